#pragma once
// The overpass run: validation of the window texts and the selections, one FOV file turned
// into its document(s), and the run over a list of files with its result list and summary.

#include <string>
#include <vector>

#include "prompt.h"
#include "satellite/names.h"

namespace korvane::satellite {

// The date fields accept the years 2007 to 2099.
bool validDateText(const std::string& text);
bool validTimeText(const std::string& text);
// The message shown when a field fails.
std::string windowErrorText(const WindowTexts& window);

struct FileOutcome {
    std::string outputPath;
    bool ok = false;
    long long records = 0;       // records written
    long long skippedLines = 0;  // record lines of the input that break the record rule
    std::string failure;         // why the file failed: the caption of the message that said so
};

// Something to tell the user while a long run goes on; the GUI shows a progress dialog.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    virtual void fileStarted(int index, int total, const std::string& inputPath) = 0;
    // The records of the current document, before its writing starts; then how many are written.
    virtual void fileRecords(long long /*inWindow*/) {}
    virtual void recordsWritten(long long records) = 0;
    virtual bool cancelled() const = 0;  // looked at between files
};

// One input file to one output document: 0 written, -1 failed (its message was shown).
// threads: reading and rendering threads (0: as many as suit the machine); the document is
// the same for every choice.
int processFovFile(const std::string& inputPath, const std::string& outputPath, const WindowTexts& window,
                   const std::string& appDir, UserPrompt& prompt, FileOutcome& outcome,
                   BatchProgress* progress = nullptr, bool timeTags = false, int threads = 0, bool kmzPackage = false);

struct BatchInput {
    std::vector<std::string> files;
    std::string outDir;
    WindowTexts window;
    std::string appDir;
    std::string contactAddress;  // ends the message of an unexpected failure
    bool askToContinue = true;   // ask after a failed file that is not the last; false: go on
    bool kmzPackages = false;    // each document as a KMZ package (".kmz") with its icons and model
    bool timeTags = false;       // time spans and stamps for Google Earth's time slider
};

struct BatchResult {
    bool validated = false;      // the window and the selections passed
    bool failed = false;         // validation or any file failed
    bool stoppedByUser = false;  // "No" to the question after a failed file: no summary
    bool cancelled = false;      // cancelled between files through the progress
    std::vector<FileOutcome> outcomes;
};

// Validates, then runs every file in order. An output path used earlier in the run gets "_2"
// ("_3", ...) before ".kml", so that no document of the run replaces another. Messages and
// the question go through prompt; the summary is left to the caller (summaryText).
BatchResult runOverpassBatch(const BatchInput& input, UserPrompt& prompt, BatchProgress* progress = nullptr);

// The summary of a finished run: caption and text, listing at most maxListed output paths
// and then how many more were written.
extern const char* const summaryCaption;
std::string summaryText(const BatchResult& result, size_t maxListed);

}  // namespace korvane::satellite
