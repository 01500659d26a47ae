/*
 * Collects a KML document in a temporary file while it is being written, then packs it with the
 * files it refers to into a KMZ archive. DocumentSink stores each write and notes the names in
 * href elements that begin with kmzHrefBase. save() adds the document as doc.kml and each noted
 * file found in the given folders, builds the archive in memory and copies it into a SafeFile. The
 * document must be complete before save(), which hands the temporary file to libzip and so works
 * once.
 */
#include "exchange/kmz_writer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "safe_file.h"
#include "text.h"

namespace korvane::exchange {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view hrefOpen = "<href>";
constexpr std::string_view hrefClose = "</href>";
constexpr size_t maxNameLength = 255;

// A name this package may hold: a plain file name, no folder, nothing to climb out with.
bool plainFileName(std::string_view name)
{
    if (name.empty() || name.size() > maxNameLength || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Discards on every early return; after a successful zip_close the pointer must be released
// instead.
struct ZipDeleter {
    void operator()(zip_t* z) const { zip_discard(z); }
};

std::string zipError(zip_t* zip) { return zip_strerror(zip); }

}  // namespace

bool isKmzPath(const std::string& path) { return text::endsWithNoCase(path, ".kmz"); }

// tmpfile may give null. Writes then do nothing, and save() reports the failure.
KmzPackage::KmzPackage() { sink_.file = std::tmpfile(); }

KmzPackage::~KmzPackage()
{
    if (sink_.file) std::fclose(sink_.file);
}

void KmzPackage::DocumentSink::write(std::string_view bytes)
{
    if (!file || failed) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failed = true;

    // Note the references; one may be split over two writes, so the unfinished end of the
    // text is carried into the next.
    std::string text = tail_;
    // If one write ends in "<hre" and the next begins with "f>", the carried tail makes the tag
    // whole here.
    text.append(bytes);
    size_t pos = 0;
    // The last 5 bytes are enough to hold any unfinished "<href>", which has 6. A shorter text is
    // kept whole.
    size_t keepFrom = text.size() >= hrefOpen.size() ? text.size() - (hrefOpen.size() - 1) : 0;
    for (;;) {
        const size_t at = text.find(hrefOpen, pos);
        if (at == std::string::npos) break;
        const size_t start = at + hrefOpen.size();
        const size_t end = text.find(hrefClose, start);
        if (end == std::string::npos) {
            // The name is not complete yet, so the text is kept from the opening tag on.
            keepFrom = at;
            break;
        }
        const std::string_view href = std::string_view(text).substr(start, end - start);
        const std::string_view base(kmzHrefBase);
        if (href.substr(0, base.size()) == base) names.emplace(href.substr(base.size()));
        pos = end + hrefClose.size();
        keepFrom = std::max(keepFrom, pos);
    }
    tail_ = text.substr(std::min(keepFrom, text.size()));
    if (tail_.size() > 1024) tail_.clear();  // no reference of ours is that long
}

bool KmzPackage::save(const std::string& path, const std::vector<std::string>& folders, std::string& error)
{
    missing_.clear();
    // Write errors were only remembered until now. The flush brings out those still waiting in the
    // stream's buffer.
    if (!sink_.file || sink_.failed || std::fflush(sink_.file) != 0) {
        error = "the document could not be stored while the package was made";
        return false;
    }
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    if (!archive) {
        error = zip_error_strerror(&zerror);
        zip_error_fini(&zerror);
        return false;
    }
    // The open below takes over one reference, which closing the archive gives up. This second one
    // keeps the bytes readable afterwards and must be freed on each way out.
    zip_source_keep(archive);  // it holds the finished package after zip_close
    std::unique_ptr<zip_t, ZipDeleter> zip(zip_open_from_source(archive, ZIP_TRUNCATE, &zerror));
    if (!zip) {
        error = zip_error_strerror(&zerror);
        zip_error_fini(&zerror);
        zip_source_free(archive);
        return false;
    }
    zip_error_fini(&zerror);

    bool ok = true;
    std::rewind(sink_.file);
    // libzip reads the document from the stream and closes it when it is done.
    zip_source_t* docSource = zip_source_filep(zip.get(), sink_.file, 0, -1);
    // From here the stream belongs to libzip; clearing the pointer keeps the destructor from
    // closing it a second time.
    if (docSource)
        sink_.file = nullptr;
    else
        ok = false;
    zip_int64_t index = ok ? zip_file_add(zip.get(), "doc.kml", docSource, ZIP_FL_ENC_UTF_8) : -1;
    // A source passes to the archive only when the add succeeds, so after a failure it is freed
    // here.
    if (ok && index < 0) {
        zip_source_free(docSource);
        ok = false;
    }
    if (ok) ok = zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) == 0;

    for (const std::string& name : sink_.names) {
        if (!ok) break;
        std::string found;
        std::error_code ec;
        // The first folder that holds the file wins, so the order of folders matters.
        if (plainFileName(name))
            for (const std::string& folder : folders) {
                const fs::path candidate = fs::path(folder) / name;
                if (fs::is_regular_file(candidate, ec)) {
                    found = candidate.string();
                    break;
                }
            }
        // A file not found does not fail the package; its name is kept in missing_.
        if (found.empty()) {
            missing_.push_back(name);
            continue;
        }
        zip_source_t* fileSource = zip_source_file(zip.get(), found.c_str(), 0, -1);
        // The entry is named exactly as the document refers to it, base included, so the link
        // works inside the package.
        const zip_int64_t i =
            fileSource ? zip_file_add(zip.get(), (kmzHrefBase + name).c_str(), fileSource, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            if (fileSource) zip_source_free(fileSource);
            ok = false;
            break;
        }
        ok = zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0) == 0;
    }
    if (!ok) {
        // Read while the archive still exists, since the text belongs to it.
        error = zipError(zip.get());
        zip_source_free(archive);
        return false;
    }
    // The added sources are read only now, so a file that cannot be read may show up first as an
    // error here.
    if (zip_close(zip.get()) != 0) {
        error = zipError(zip.get());
        zip_source_free(archive);
        return false;
    }
    zip.release();  // closed, and freed by zip_close

    // The finished package, out of memory into the safe file.
    SafeFile file;
    // path is opened only once the package is finished in memory, so earlier failures do not touch
    // it.
    ok = file.open(path);
    if (ok && zip_source_open(archive) == 0) {
        char buffer[1 << 16];
        zip_int64_t n;
        while ((n = zip_source_read(archive, buffer, sizeof buffer)) > 0) file.write(buffer, static_cast<size_t>(n));
        if (n < 0) ok = false;
        zip_source_close(archive);
    } else {
        ok = false;
    }
    zip_source_free(archive);
    // Commits only after the package was read to its end; a read error leaves ok false and skips
    // this.
    if (ok) ok = file.commit();
    if (!ok) error = "the package could not be written";
    return ok;
}

}  // namespace korvane::exchange
