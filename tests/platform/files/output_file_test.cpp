// The output file seen from the folder it writes into: nothing shows before
// commit(), nothing is left by a failure or by a kill, and the file takes an
// older file's permissions.
#include "platform/files/output_file.h"

#include "support/temp_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test works in a folder that SetUp empties and TearDown removes, so a listing shows exactly
// what OutputFile or the test itself put there.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = uniqueTempPath("output-file");
        // create_directory accepts a folder that already exists and keeps its contents, so
        // anything left under this path has to go first.
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The names a reader sees: a hidden temporary name does not count.
    std::set<std::string> visibleNames() const
    {
        std::set<std::string> result;
        for (const std::string &name : names()) {
            if (name.front() != '.')
                result.insert(name);
        }
        return result;
    }
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        // The iterator skips "." and "..", so an empty set means a truly empty folder and no name
        // here is an empty string.
        for (const auto &entry : fs::directory_iterator(folder))
            result.insert(entry.path().filename().string());
        return result;
    }
    static std::string read(const std::string &path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::string &path, const std::string &text)
    {
        // The stream is a temporary: it closes at the end of the statement, so the text can be
        // read back straight after the call.
        std::ofstream(path) << text;
    }

    std::string folder;
};

TEST_F(OutputFileTest, ShowsNothingBeforeCommitAndNothingWithoutIt)
{
    const std::string path = folder + "/a.pdf";
    {
        // The inner scope ends without commit(), so the check after it sees what the destructor
        // leaves. That check uses names(), which also counts hidden names, while the one inside
        // allows a hidden temporary.
        files::OutputFile file(path);
        file.write("half", 4);
        EXPECT_TRUE(visibleNames().empty());
    }
    EXPECT_TRUE(names().empty());
    write(path, "older");
    {
        files::OutputFile file(path);
        file.write("newer", 5);
        EXPECT_EQ(read(path), "older");
        file.commit();
    }
    EXPECT_EQ(read(path), "newer");
    EXPECT_EQ(names(), std::set<std::string>{"a.pdf"});
}

TEST_F(OutputFileTest, NewFilesFollowTheUmaskOldOnesKeepTheirMode)
{
    // The mask makes the two outcomes distinct: a new file gets 0666 without 027, which is 0640,
    // while 0604 keeps a read bit for others that this mask would clear. The mask belongs to the
    // whole process, so it is put back before the ASSERT lines, which can leave the test early.
    const mode_t saved = ::umask(027);
    const std::string fresh = folder + "/new.pdf";
    const std::string old = folder + "/old.pdf";
    write(old, "older");
    ::chmod(old.c_str(), 0604);
    for (const std::string &path : {fresh, old}) {
        files::OutputFile file(path);
        file.write("x", 1);
        file.commit();
    }
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A writer killed at any moment leaves the folder as it was. A hidden
// temporary name cannot outlive SIGINT or SIGTERM; only an unnamed file
// also outlives no SIGKILL.
#ifdef OUTPUT_FILE_NAMED_ONLY
const int stopSignals[] = {SIGTERM, SIGINT};
#else
const int stopSignals[] = {SIGKILL, SIGTERM, SIGINT};
#endif

TEST_F(OutputFileTest, AKilledWriterLeavesNothing)
{
    const std::string path = folder + "/a.pdf";
    write(path, "older");
    for (const int signalNumber : stopSignals) {
        SCOPED_TRACE(signalNumber);
        // The child sends one byte once its data is written, so the signal arrives while an
        // uncommitted file is open and not before it exists.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The object must still be alive when the signal comes, so the child waits in pause()
            // inside its scope. Should pause() return, _exit ends the child without running the
            // parent's test code.
            files::OutputFile file(path);
            file.write("half", 4);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            ::pause();
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, signalNumber);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // The child has to die by the signal itself; a handler that cleaned up and then exited
        // with a code would fail here.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(read(path), "older");
        EXPECT_EQ(names(), std::set<std::string>{"a.pdf"});
    }
}

TEST_F(OutputFileTest, FailuresNameWhatFailed)
{
    const struct {
        const char *name;
        std::string path;
        const char *says;
    } cases[] = {
        {"a folder that is not there", folder + "/missing/a.pdf", "missing"},
        {"a folder as the name", folder + "/", "not a file name"},
        {"a name too long", folder + "/" + std::string(300, 'a'), "File name too long"},
    };
    // The error may come from the constructor, write() or commit(), so all three sit in the try
    // block. The 300-character name exceeds the usual limit of 255 bytes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            files::OutputFile file(c.path);
            file.write("x", 1);
            file.commit();
            ADD_FAILURE() << "no error";
        } catch (const files::OutputFileError &error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
        EXPECT_TRUE(names().empty());
    }
}

} // namespace
