#include "kml/save_track.h"

#include "kml/collection_file.h"
#include "safe_file.h"
#include "sink.h"

namespace korvane::kml {

SaveOutcome saveTrack(const calc::FlightPlan& plan, const calc::Legs& legs, const TrackOptions& options,
                      const RangeCircleSettings& circles, const std::string& kmlFileName, bool keepPrevious,
                      UserPrompt& prompt)
{
    if (!updateCollectionFile(options.appDir, kmlFileName, keepPrevious, prompt)) return SaveOutcome::CollectionFailed;
    SafeFile file;
    bool ok = file.open(kmlFileName);
    if (ok) {
        CrlfSink out(file);
        writeTrackDocument(out, plan, legs, options, circles, prompt);
        ok = file.commit();
    }
    if (!ok) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n");
        return SaveOutcome::TrackFailed;
    }
    return SaveOutcome::Written;
}

}  // namespace korvane::kml
