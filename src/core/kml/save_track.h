#pragma once
// Save as KML and QuickUpdate, past the file choice: the collection file, then the track
// document, each written safely.

#include <string>

#include "kml/track_document.h"
#include "prompt.h"

namespace korvane::kml {

enum class SaveOutcome {
    Written,           // both files written
    CollectionFailed,  // the collection file could not be written, or the track would have been written
                       // over it (message shown); nothing else done
    TrackFailed,       // the track document could not be written (message shown); the old one is whole
};

SaveOutcome saveTrack(const calc::FlightPlan& plan, const calc::Legs& legs, const TrackOptions& options,
                      const RangeCircleSettings& circles, const std::string& kmlFileName, bool keepPrevious,
                      UserPrompt& prompt);

}  // namespace korvane::kml
