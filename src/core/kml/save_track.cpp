#include "kml/save_track.h"

#include <filesystem>

#include "kml/collection_file.h"
#include "safe_file.h"
#include "sink.h"

namespace korvane::kml {

namespace {

// Whether the track document would be written over the collection file, by its own name or
// another one ("sub/../ZeDazodaDeriro.kml", a link to it).
bool isCollectionFile(const std::string& appDir, const std::string& kmlFileName)
{
    namespace fs = std::filesystem;
    const fs::path collection = collectionPath(appDir);
    std::error_code ec;
    if (fs::equivalent(collection, kmlFileName, ec)) return true;
    const fs::path a = fs::weakly_canonical(collection, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(kmlFileName, ec);
    return !ec && a == b;
}

}  // namespace

SaveOutcome saveTrack(const calc::FlightPlan& plan, const calc::Legs& legs, const TrackOptions& options,
                      const RangeCircleSettings& circles, const std::string& kmlFileName, bool keepPrevious,
                      UserPrompt& prompt)
{
    if (isCollectionFile(options.appDir, kmlFileName)) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nZeDazodaDeriro.kml in the program folder is the list of "
                    "tracks for Google Earth; give the track another name.\n");
        return SaveOutcome::CollectionFailed;
    }
    // The collection links the track only once the track is written: a save that fails keeps
    // the list that Google Earth shows.
    CollectionUpdate collection(options.appDir, kmlFileName, keepPrevious, prompt);
    if (!collection.ready()) return SaveOutcome::CollectionFailed;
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
    return collection.commit() ? SaveOutcome::Written : SaveOutcome::CollectionFailed;
}

}  // namespace korvane::kml
