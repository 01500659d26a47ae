#include "safe_file.h"

#include <gtest/gtest.h>

#include "core/scratch_dir.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
protected:
    korvane::testing::ScratchDir scratch{"safe"};
    const fs::path dir = scratch.path();

    static std::string slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
    EXPECT_EQ(slurp(target), "new\r\n");
    EXPECT_EQ(entries(), 1u);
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
        EXPECT_EQ(slurp(target), "whole document");
    }
    EXPECT_EQ(slurp(target), "whole document");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, AWriteThatFailsPartWayIsReportedAndKeepsTheOldFile)
{
    const fs::path target = dir / "plan.txt";
    const std::string old(5000, 'o');
    ASSERT_TRUE(writeFileSafely(target.string(), old));

    // In a child whose file size limit is 1000 bytes, a 100 kB write fails part-way (EFBIG),
    // as it would on a full disk.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SafeFile f(target.string());
        if (!f.isOpen()) ::_exit(3);
        for (int i = 0; i < 100; ++i) f.write(std::string(1000, 'n'));
        ::_exit(f.commit() ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the failed write was reported as success";
    EXPECT_EQ(slurp(target), old);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SafeFileTest, WritesThroughASymbolicLink)
{
    const fs::path real = dir / "real.kml";
    const fs::path link = dir / "link.kml";
    ASSERT_TRUE(writeFileSafely(real.string(), "a"));
    fs::create_symlink(real, link);
    ASSERT_TRUE(writeFileSafely(link.string(), "b"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), "b");
}

}  // namespace
}  // namespace korvane
