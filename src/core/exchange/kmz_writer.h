#pragma once
// A KMZ package: a zip whose first entry is doc.kml (deflated), followed by the files the
// document refers to as "files/NAME" (stored: images and models do not shrink), so that the
// package shows its icons and models wherever it is opened. The zip is made with libzip.
//
// The document is streamed into a temporary file; the package is built in memory and then
// written through a SafeFile, so a failed save leaves no partial package.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "sink.h"

namespace korvane::exchange {

// The folder prefix of the icon and model references in a packaged document.
inline constexpr const char* kmzHrefBase = "files/";

class KmzPackage {
public:
    KmzPackage();
    ~KmzPackage();
    KmzPackage(const KmzPackage&) = delete;
    KmzPackage& operator=(const KmzPackage&) = delete;

    // Where the writer streams doc.kml. Every <href>files/NAME</href> in it is noted.
    ByteSink& document() { return sink_; }

    // Builds the package and writes it to path. Each noted NAME is looked for in the folders,
    // in order (the program's img and models folders). False with a reason in error when the
    // package cannot be built or written; missing() then or afterwards lists the names that
    // were found in no folder (the package is written without them).
    bool save(const std::string& path, const std::vector<std::string>& folders, std::string& error);

    const std::set<std::string>& referenced() const { return sink_.names; }
    const std::vector<std::string>& missing() const { return missing_; }

private:
    class DocumentSink : public ByteSink {
    public:
        void write(std::string_view bytes) override;
        std::FILE* file = nullptr;
        bool failed = false;
        std::set<std::string> names;

    private:
        std::string tail_;  // the end of the text so far that may begin a reference
    };
    DocumentSink sink_;
    std::vector<std::string> missing_;
};

// The ".kmz" rule: true when path ends in ".kmz" in any letter case.
bool isKmzPath(const std::string& path);

}  // namespace korvane::exchange
