#pragma once
// Save as KML and QuickUpdate, past the file choice: the track document, then the collection
// file that links it (prepared, under its lock, before the track is written), each written
// safely.

#include <string>

#include "kml/track_document.h"
#include "prompt.h"

namespace korvane::kml {

enum class SaveOutcome {
    Written,           // both files written
    CollectionFailed,  // the collection file could not be written, or the track would have been written
                       // over it (message shown); the old list stands. Nothing else done, unless the
                       // collection's write failed only after the track document was written
    TrackFailed,       // the track document could not be written (message shown); the old one is whole,
                       // and so is the collection
};

SaveOutcome saveTrack(const calc::FlightPlan& plan, const calc::Legs& legs, const TrackOptions& options,
                      const RangeCircleSettings& circles, const std::string& kmlFileName, bool keepPrevious,
                      UserPrompt& prompt);

}  // namespace korvane::kml
