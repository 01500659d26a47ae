/*
 * Both save functions stream a document into a KmzPackage, let save() build and write the zip, and
 * then warn about referenced files that were not found. The href base has to be set before the
 * document is written, because the package learns which files to include from the references
 * passing through its sink. Options are taken by value, so the caller's copy keeps its own href
 * base.
 */
#include "exchange/save_package.h"

#include "exchange/kmz_writer.h"
#include "text.h"

namespace korvane::exchange {

std::vector<std::string> packageFolders(const std::string& appDir) { return {appDir + "/img", appDir + "/models"}; }

void reportMissingFiles(const std::vector<std::string>& missing, const std::string& appDir, UserPrompt& prompt)
{
    if (missing.empty()) return;
    std::string names;
    // The separator goes before every name but the first: a.gif and b.gif give "a.gif, b.gif".
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    prompt.show(MessageKind::Warning, "Save as KMZ ...",
                "These files were found neither in " + appDir + "/img nor in " + appDir +
                    "/models and are missing from the package: " + names + "\n");
}

bool saveTrackKmz(const calc::FlightPlan& plan, const calc::Legs& legs, kml::TrackOptions options,
                  const kml::RangeCircleSettings& circles, const std::string& path, UserPrompt& prompt)
{
    KmzPackage package;
    options.hrefBase = kmzHrefBase;
    options.commentsAsData = true;
    CrlfSink out(package.document());
    kml::writeTrackDocument(out, plan, legs, options, circles, prompt);
    std::string error;
    const bool ok = package.save(path, packageFolders(options.appDir), error);
    if (!ok) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n");
        return false;
    }
    // Missing files do not make the save fail; the list is read only after save() has searched the
    // folders.
    reportMissingFiles(package.missing(), options.appDir, prompt);
    return true;
}

int saveOverpassKmz(const std::string& path, const satellite::FovSeries& series, satellite::OverpassOptions options,
                    UserPrompt& prompt)
{
    KmzPackage package;
    options.hrefBase = kmzHrefBase;
    // Returning before save() leaves whatever is at path untouched.
    if (!satellite::writeOverpassDocument(package.document(), series, options)) return -2;  // cancelled
    std::string error;
    if (!package.save(path, packageFolders(options.appDir), error)) {
        prompt.show(MessageKind::Plain, "File Error", text::format("Could not open input file %s\n", path.c_str()));
        return -1;
    }
    reportMissingFiles(package.missing(), options.appDir, prompt);
    return 0;
}

}  // namespace korvane::exchange
