#pragma once
// The collection file ZeDazodaDeriro.kml in the program's folder: one network link per
// flight-track document, each re-read by Google Earth every 2 seconds. Google Earth is opened
// on this file, so a later QuickUpdate of a track shows there by itself.

#include <string>

#include "prompt.h"

namespace korvane::kml {

// appDir + "/ZeDazodaDeriro.kml"
std::string collectionPath(const std::string& appDir);
// The lock file beside it that serialises the rewrites of several instances of the program.
std::string collectionLockPath(const std::string& appDir);

// Rewrites the collection with the entry of kmlFileName first (unless it is already listed)
// and, when keepPrevious, the entries of the old file after it (at most 128, in their order).
// False, after its message, when the collection file cannot be written: the save stops.
bool updateCollectionFile(const std::string& appDir, const std::string& kmlFileName, bool keepPrevious,
                          UserPrompt& prompt);

}  // namespace korvane::kml
