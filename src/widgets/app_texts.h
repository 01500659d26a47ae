#pragma once
// Texts about the program and its makers, in one place so that they can be changed together.

namespace korvane::gui::texts {

inline constexpr const char* applicationTitle = "Korvane";
inline constexpr const char* versionSuffix = " (Ver 1.6.6 -- May 19, 2016)";

// The window caption: the program name followed by the authors' credit.
inline constexpr const char* authorsCredit = "by the Korvane flight-planning team";
inline constexpr const char* makerPostalAddress = "Korvane Flight Planning, 1 Airfield Road, Hangar 4, Research Park";
inline constexpr const char* makerWebAddress = "https://korvane.example.org/";
inline constexpr const char* authorEmail1 = "planning@korvane.example.org";
inline constexpr const char* authorEmail2 = "support@korvane.example.org";
// The package download named in the missing-folder messages.
inline constexpr const char* downloadAddress = "https://korvane.example.org/missions/etc/Korvane.zip";
// The data centre that publishes the satellite prediction (FOV) files.
inline constexpr const char* dataCentreAddress = "https://fov-predictions.example.org/";

// The warning of the export and the profile plot while the results are not current.
inline constexpr const char* notCurrentCaption = "Warning -- updating the KML file ... ";
// The same warning in the coincidence window, where no KML file is being updated.
inline constexpr const char* coincidenceNotCurrentCaption = "Warning -- Times & distances out of date ...";
inline constexpr const char* notCurrentText = "Changes to the worksheet were detected. First, you need to press the\n"
                                              "\"Calculate...\" button to update the \"Times & distances\" values.\n";

// The coordinate entry dialog of the latitude and longitude cells, and its three messages.
inline constexpr const char* coordinateEntryCaption = "Please enter in \"+-dd mm.m\" format";
inline constexpr const char* coordinateEntryPrompt = "This is another format (preferred by pilots)\n"
                                                     "____________________________________\n\n"
                                                     "Ranges: +-180 for \"LON\" and +-90 for \"LAT\"\n"
                                                     "Enter \" - \" sign for West and South coordinates";
inline constexpr const char* coordinateEntryErrorCaption = "Error: Incorrect Format...";
inline constexpr const char* coordinateSignMessage =
    "Incorrect Format: can't read the \"+-\" sign or the degrees value.\n\n.";
inline constexpr const char* coordinateDegreesMessage =
    "Incorrect Format: can't read the \"+-\" sign or degrees value.\n\n"
    "Please make sure there's no space between them.";
inline constexpr const char* coordinateMinutesMessage = "Incorrect Format: can't read the minutes value (mm.m).\n\n"
                                                        "Please make sure the value is less than 60.0.";

}  // namespace korvane::gui::texts
