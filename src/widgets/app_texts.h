#pragma once
// Texts about the program and its makers, in one place so that they can be changed together.

namespace korvane::gui::texts {

inline constexpr const char* applicationTitle = "Korvane";
inline constexpr const char* versionSuffix = " (Ver 1.6.6 -- May 19, 2016)";

// The window caption: the program name followed by the authors' credit.
inline constexpr const char* authorsCredit = "by the Korvane flight-planning team";
inline constexpr const char* makerPostalAddress =
    "Korvane Flight Planning, 1 Airfield Road, Hangar 4, Research Park";
inline constexpr const char* makerWebAddress = "https://korvane.example.org/";
inline constexpr const char* authorEmail1 = "planning@korvane.example.org";
inline constexpr const char* authorEmail2 = "support@korvane.example.org";
// The package download named in the missing-folder messages.
inline constexpr const char* downloadAddress = "https://korvane.example.org/missions/etc/Korvane.zip";
// The data centre that publishes the satellite prediction (FOV) files.
inline constexpr const char* dataCentreAddress = "https://fov-predictions.example.org/";

}  // namespace korvane::gui::texts
