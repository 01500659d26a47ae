#include "safe_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace korvane {

namespace fs = std::filesystem;

namespace {

// The target as the rename must see it: a symbolic link is written through, not replaced.
std::string resolvedTarget(const std::string& path)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path real = fs::weakly_canonical(fs::path(path), ec);
        if (!ec) return real.string();
    }
    return path;
}

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(static_cast<unsigned long long>(ticks) & 0xffffffu) + "-" +
           std::to_string(counter++);
}

}  // namespace

SafeFile::~SafeFile() { discard(); }

bool SafeFile::open(const std::string& targetPath)
{
    discard();
    failed_ = false;
    target_ = resolvedTarget(targetPath);
    const fs::path target(target_);
    if (target.filename().empty()) return false;
    std::error_code ec;
    if (fs::is_directory(target, ec)) return false;
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
        fs::path temp = target;
        temp.replace_filename("." + target.filename().string() + ".tmp-" + uniqueSuffix());
        temp_ = temp.string();
        // "x": never reuse or follow an existing file.
        file_ = std::fopen(temp_.c_str(), "wbx");
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) temp_.clear();
    return file_ != nullptr;
}

void SafeFile::write(const char* bytes, size_t n)
{
    if (!file_ || failed_ || n == 0) return;
    if (std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
}

void SafeFile::write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

void SafeFile::put(char c)
{
    if (!file_ || failed_) return;
    if (std::fputc(static_cast<unsigned char>(c), file_) == EOF) failed_ = true;
}

bool SafeFile::commit()
{
    if (!file_) return false;
    bool ok = !failed_;
    if (std::fflush(file_) != 0 || std::ferror(file_)) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp_.c_str());
    temp_.clear();
    return ok;
}

void SafeFile::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

bool writeFileSafely(const std::string& path, std::string_view content)
{
    SafeFile file;
    if (!file.open(path)) return false;
    file.write(content);
    return file.commit();
}

}  // namespace korvane
