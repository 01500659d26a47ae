#include "safe_file.h"

#include <gtest/gtest.h>

#include "core/scratch_dir.h"
#include "core/test_support.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Runs body in a child in which the kernel fails some system calls with an error, as a file
// system or a disk would: open with O_TMPFILE (a file system without it), or fsync (a disk
// that fails). The child's exit code is returned; -1 when it was killed.
enum class Refuse { TemporaryFiles, Syncs };

int inChildWhere(Refuse refuse, const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        constexpr unsigned tmpfileFlag = 020000000;  // the kernel's own bit of O_TMPFILE (which adds O_DIRECTORY)
        const unsigned ret = SECCOMP_RET_ERRNO | (refuse == Refuse::TemporaryFiles ? EOPNOTSUPP : EIO);
        std::vector<sock_filter> prog = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        };
        if (refuse == Refuse::TemporaryFiles) {
            prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0));
            prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
            prog.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
            prog.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, tmpfileFlag, 0, 1));
            prog.push_back(BPF_STMT(BPF_RET | BPF_K, ret));
        } else {
            prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 1, 0));
            prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 0, 1));
            prog.push_back(BPF_STMT(BPF_RET | BPF_K, ret));
        }
        prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog fprog = {static_cast<unsigned short>(prog.size()), prog.data()};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) != 0)
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class SafeFileTest : public ::testing::Test {
protected:
    korvane::testing::ScratchDir scratch{"safe"};
    const fs::path dir = scratch.path();

    size_t entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(SafeFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    const fs::path target = dir / "plan.txt";
    ASSERT_TRUE(writeFileSafely(target.string(), "old"));
    ASSERT_TRUE(writeFileSafely(target.string(), "new\r\n"));
    EXPECT_EQ(testing::readBytes(target), "new\r\n");
    EXPECT_EQ(entries(), 1u);
}

// A large old file is let go of after the rename (its blocks freed off the caller's path): the
// target holds the new bytes at once, and only it is in the folder, again and again.
TEST_F(SafeFileTest, ReplacesALargeOldFile)
{
    const fs::path target = dir / "pass.kml";
    ASSERT_TRUE(writeFileSafely(target.string(), std::string(9u << 20, 'o')));
    for (const std::string& next : {std::string(10u << 20, 'n'), std::string("small"), std::string(9u << 20, 'm')}) {
        ASSERT_TRUE(writeFileSafely(target.string(), next));
        EXPECT_EQ(testing::readBytes(target), next);
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(SafeFileTest, CannotCreateInAMissingFolderOrOverAFolder)
{
    EXPECT_FALSE(writeFileSafely((dir / "missing" / "plan.txt").string(), "x"));
    fs::create_directory(dir / "sub");
    EXPECT_FALSE(writeFileSafely((dir / "sub").string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}

TEST_F(SafeFileTest, AnUncommittedFileLeavesTheTargetAsItWas)
{
    const fs::path target = dir / "track.kml";
    ASSERT_TRUE(writeFileSafely(target.string(), "whole document"));
    {
        SafeFile f(target.string());
        ASSERT_TRUE(f.isOpen());
        f.write("half a docu");
        // Google Earth reading now still sees the old document.
        EXPECT_EQ(testing::readBytes(target), "whole document");
    }
    EXPECT_EQ(testing::readBytes(target), "whole document");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, AWriteThatFailsPartWayIsReportedAndKeepsTheOldFile)
{
    const fs::path target = dir / "plan.txt";
    const std::string old(5000, 'o');
    ASSERT_TRUE(writeFileSafely(target.string(), old));

    // In a child whose file size limit is 1000 bytes, a 100 kB write fails part-way (EFBIG),
    // as it would on a full disk; the limit's signal (SIGXFSZ) does not kill it.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SafeFile f(target.string());
        if (!f.isOpen()) ::_exit(3);
        for (int i = 0; i < 100; ++i) f.write(std::string(1000, 'n'));
        ::_exit(f.commit() ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the failed write was reported as success";
    EXPECT_EQ(testing::readBytes(target), old);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, WhatIsNotARegularFileIsNotReplaced)
{
    // A FIFO stands here for every special file (/dev/null, a device, a socket): the rename
    // would put a plain file in its place. Refused, also through a symbolic link.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir / "to-pipe");
    for (const char* name : {"pipe", "to-pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeFileSafely((dir / name).string(), "x"));
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    }
    EXPECT_EQ(entries(), 2u);
}

TEST_F(SafeFileTest, WritesThroughASymbolicLink)
{
    const fs::path real = dir / "real.kml";
    const fs::path link = dir / "link.kml";
    ASSERT_TRUE(writeFileSafely(real.string(), "a"));
    fs::create_symlink(real, link);
    ASSERT_TRUE(writeFileSafely(link.string(), "b"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testing::readBytes(real), "b");
}

TEST_F(SafeFileTest, AKilledWriteLeavesNothingBehind)
{
    const fs::path target = dir / "overpass.kml";
    ASSERT_TRUE(writeFileSafely(target.string(), "old document"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SafeFile f(target.string());
        if (!f.isOpen()) ::_exit(3);
        const std::string piece(1 << 20, 'x');
        for (int mb = 0; mb < 64; ++mb) {
            f.write(piece);
            if (mb == 8) (void)!::write(ready[1], "w", 1);  // well into a large write
        }
        ::pause();  // killed before it commits
        ::_exit(4);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"overpass.kml"});
    EXPECT_EQ(testing::readBytes(target), "old document");
}

TEST_F(SafeFileTest, PermissionsOfTheOldFileAreKept)
{
    const struct {
        int oldMode;  // -1: no old file
        mode_t umask;
        int newMode;  // -1: refused
    } cases[] = {
        {0600, 022, 0600}, {0640, 077, 0640}, {0755, 022, 0755}, {0664, 022, 0664}, {0604, 022, 0604}, {-1, 022, 0644},
        {-1, 027, 0640},   {-1, 077, 0600},   {0444, 022, -1},   {0400, 022, -1},   {0555, 022, -1},
    };
    const mode_t saved = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << "old " << c.oldMode << " umask " << c.umask);
        const fs::path target = dir / "plan.txt";
        fs::remove(target);
        if (c.oldMode >= 0) {
            ASSERT_TRUE(writeFileSafely(target.string(), "old"));
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        ::umask(c.umask);
        const bool written = writeFileSafely(target.string(), "new");
        ::umask(022);
        EXPECT_EQ(written, c.newMode >= 0);
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        if (c.newMode >= 0) {
            EXPECT_EQ(testing::readBytes(target), "new");
            EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.newMode));
        } else {
            EXPECT_EQ(testing::readBytes(target), "old");  // a read-only file is not replaced
            EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.oldMode));
        }
        EXPECT_EQ(entries(), 1u);
    }
    ::umask(saved);
}

TEST_F(SafeFileTest, NamesUpToTheLimitCanBeWritten)
{
    const std::string e = "\xc3\xa9";  // two bytes
    const std::string names[] = {
        "a",
        std::string(200, 'n'),
        std::string(240, 'n'),
        std::string(241, 'n'),
        std::string(250, 'n'),
        std::string(255, 'n'),
        std::string(251, 'n') + ".kml",
        [&] {
            std::string s;
            while (s.size() < 253) s += e;
            return s + "x";  // 255 bytes, two-byte characters up to the end
        }(),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path target = dir / name;
        ASSERT_TRUE(writeFileSafely(target.string(), "first"));
        ASSERT_TRUE(writeFileSafely(target.string(), "second"));
        EXPECT_EQ(testing::readBytes(target), "second");
        EXPECT_EQ(entries(), 1u);
        fs::remove(target);
    }
    EXPECT_FALSE(writeFileSafely((dir / std::string(256, 'n')).string(), "x"));
    EXPECT_EQ(entries(), 0u);
}

TEST_F(SafeFileTest, LargePiecesAndReservedRoom)
{
    const fs::path target = dir / "big.kml";
    std::string expected;
    {
        SafeFile f(target.string());
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.reserve(8u << 20));
        const struct {
            size_t size;
            char c;
        } pieces[] = {{10, 'a'}, {SafeFile::largeWrite - 5, 'b'}, {3 * SafeFile::largeWrite + 7, 'c'},
                      {1, 'd'},  {SafeFile::largeWrite, 'e'},     {100, 'f'}};
        for (const auto& p : pieces) {
            const std::string piece(p.size, p.c);
            f.write(piece);
            expected += piece;
        }
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(fs::file_size(target), expected.size());  // the reserved room is given back
    EXPECT_EQ(testing::readBytes(target), expected);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, WithoutAnonymousFilesAHiddenNamedOneIsUsed)
{
    const fs::path target = dir / "plan.txt";
    ASSERT_TRUE(writeFileSafely(target.string(), "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string longName(255, 'n');
    const int code = inChildWhere(Refuse::TemporaryFiles, [&] {
        SafeFile f(target.string());
        if (!f.isOpen()) return 3;
        f.write("new");
        // The temporary file has a hidden name beside the target while it is written.
        int hidden = 0;
        for (const auto& e : fs::directory_iterator(dir))
            hidden += e.path().filename().string().rfind(".plan.txt.tmp-" + std::to_string(::getpid()) + "-", 0) == 0;
        if (hidden != 1) return 4;
        if (!f.commit()) return 5;
        if (!writeFileSafely((dir / longName).string(), "long")) return 6;
        SafeFile dropped((dir / "dropped.txt").string());
        dropped.write("x");
        return 0;  // dropped is discarded on the way out
    });
    ASSERT_EQ(code, 0) << "3: not opened, 4: no hidden file, 5: not committed, 6: long name";
    EXPECT_EQ(testing::readBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing::readBytes(dir / longName), "long");
    EXPECT_EQ(entries(), 2u);  // nothing else is left
}

TEST_F(SafeFileTest, AFailedSyncIsAFailedWrite)
{
    // The data must be on disk before the target is replaced: a sync that fails leaves the
    // old file.
    const fs::path target = dir / "track.kml";
    ASSERT_TRUE(writeFileSafely(target.string(), "old document"));
    const int code =
        inChildWhere(Refuse::Syncs, [&] { return writeFileSafely(target.string(), "new document") ? 1 : 0; });
    EXPECT_EQ(code, 0) << "a write whose sync failed was reported as success";
    EXPECT_EQ(testing::readBytes(target), "old document");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace korvane
