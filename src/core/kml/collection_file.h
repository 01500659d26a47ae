#pragma once
// The collection file ZeDazodaDeriro.kml in the program's folder: one network link per
// flight-track document, each re-read by Google Earth every 2 seconds. Google Earth is opened
// on this file, so a later QuickUpdate of a track shows there by itself.

#include <string>

#include "file_lock.h"
#include "prompt.h"
#include "safe_file.h"

namespace korvane::kml {

// appDir + "/ZeDazodaDeriro.kml"
std::string collectionPath(const std::string& appDir);
// The lock file beside it that serialises the rewrites of several instances of the program.
std::string collectionLockPath(const std::string& appDir);

// The rewrite of the collection with the entry of kmlFileName first (unless it is already
// listed) and, when keepPrevious, the entries of the old file after it (at most 128, in their
// order). It is done in two steps so that the list changes only once the track document is
// written: the constructor takes the lock (held for the object's life), reads the old list and
// creates the new file, which commit() completes. An update that is not committed leaves the
// old collection as it was.
class CollectionUpdate {
public:
    CollectionUpdate(const std::string& appDir, const std::string& kmlFileName, bool keepPrevious, UserPrompt& prompt);
    CollectionUpdate(const CollectionUpdate&) = delete;
    CollectionUpdate& operator=(const CollectionUpdate&) = delete;

    // False, after its message, when the collection file cannot be written: the save stops.
    bool ready() const { return ready_; }
    // Writes the new list over the old one; false after its message.
    bool commit();

private:
    UserPrompt& prompt_;
    FileLock lock_;
    SafeFile file_;
    std::string content_;
    bool ready_ = false;
};

// The whole rewrite at once: CollectionUpdate, then its commit.
bool updateCollectionFile(const std::string& appDir, const std::string& kmlFileName, bool keepPrevious,
                          UserPrompt& prompt);

}  // namespace korvane::kml
