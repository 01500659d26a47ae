#pragma once
// Save as KMZ: the flight-track document packaged with the waypoint icons it shows.

#include <string>
#include <vector>

#include "kml/track_document.h"
#include "prompt.h"
#include "satellite/overpass_writer.h"

namespace korvane::exchange {

// Writes the package to path: doc.kml is the track document with its icons referred to as
// "files/k.gif", then those icons from options.appDir's img folder. False after the
// "Can't create destination file." box; a warning names icons that were not found.
bool saveTrackKmz(const calc::FlightPlan& plan, const calc::Legs& legs, kml::TrackOptions options,
                  const kml::RangeCircleSettings& circles, const std::string& path, UserPrompt& prompt);

// An overpass document as a KMZ package: its sun, moon and arrow icons and its 3-D model as
// "files/NAME", taken from options.appDir's img and models folders. 0, -1 after the
// "File Error" message, or -2 when it was cancelled (nothing written), as for the document
// itself.
int saveOverpassKmz(const std::string& path, const satellite::FovSeries& series, satellite::OverpassOptions options,
                    UserPrompt& prompt);

// The folders a package takes its files from: appDir/img, appDir/models.
std::vector<std::string> packageFolders(const std::string& appDir);

// After the package was built: the warning about referenced files that were not found.
void reportMissingFiles(const std::vector<std::string>& missing, const std::string& appDir, UserPrompt& prompt);

}  // namespace korvane::exchange
