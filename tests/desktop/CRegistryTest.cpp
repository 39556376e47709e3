/*
 * Checks a registry-like settings store kept in a text file, and the configuration class built on
 * it. An environment variable names the file, so each test that needs one points it at a temporary
 * folder before opening a key. The tests cover exact storage of awkward strings, the error texts,
 * how a damaged or unusual file is set aside before it is replaced, and sharing between processes.
 * For sharing, this same program is started again to run one of the disabled tests.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "OddFiles.h"
#include "TempDir.h"
#include "desktop/CRegistry.h"
#include "desktop/Win32ExternalCfg.h"


namespace {

// Win32ExternalCfg stores its values under this same key, so a test can look at them through a
// plain CRegistry.
const char* const kKey = "Software\\Vantrel\\qj";

// Points the settings file at a test folder for the test's duration.
class ScopedSettingsFile {
public:
    // Create this before any registry object, and after the TempDir, so that the variable is
    // restored before the folder object goes away.
    explicit ScopedSettingsFile(const std::string& path) {
        const char* old = std::getenv(kRegistryFileVariable);
        hadOld_ = old != nullptr;
        // The old value is copied because the pointer from getenv may become invalid once setenv
        // changes the variable.
        if (old) old_ = old;
        ::setenv(kRegistryFileVariable, path.c_str(), 1);
    }
    ~ScopedSettingsFile() {
        // An unset variable and an empty one differ, so the flag decides whether to restore or
        // remove.
        if (hadOld_)
            ::setenv(kRegistryFileVariable, old_.c_str(), 1);
        else
            ::unsetenv(kRegistryFileVariable);
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

// Starts one disabled test of this program in a child process with the same environment;
// answers its process id, or -1.
pid_t startChildTest(const std::string& testName) {
    std::string filter = "--gtest_filter=" + testName;
    // On Linux this link leads to the running program itself, so the child has the same tests
    // compiled in.
    std::string exe = "/proc/self/exe";
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()),
                    const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    // The environment is copied at call time, so the child inherits the settings path set by
    // ScopedSettingsFile.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    std::vector<char*> envp;
    // Pointers are taken only after the vector is complete; growing it could move the strings and
    // leave earlier pointers dangling.
    for (std::string& s : envStrings) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number, with 0 for success.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// Waits for a child started above and answers its exit status (-1 when it did not exit).
int waitChild(pid_t pid) {
    // Needed because waitpid(-1) would wait for any child instead of reporting the failed start.
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(CRegistry, CreatesTheKeyAndStoresStrings) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("sub/registry.txt"));
    CRegistry registry(kKey);
    // Opening the key is enough to create both the missing folder "sub" and the file with the key
    // in it.
    EXPECT_NE(dir.read("sub/registry.txt").find("Vantrel"), std::string::npos);

    std::string out = "untouched";
    EXPECT_EQ(registry.readString(out, "Windowed"), uint32_t(CRegistry::kFileNotFound));
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(out, "untouched");

    const std::string awkward = "tab\there\nline\\back\rslash";
    EXPECT_EQ(registry.writeString("Windowed", "1"), uint32_t(CRegistry::kSuccess));
    EXPECT_EQ(registry.writeString("Odd", awkward.c_str()), uint32_t(CRegistry::kSuccess));
    // A null value is refused and the stored "1" stays, as the read below shows.
    EXPECT_EQ(registry.writeString("Windowed", nullptr), uint32_t(CRegistry::kInvalidParameter));

    EXPECT_EQ(registry.readString(out, "WINDOWED"), uint32_t(CRegistry::kSuccess));  // names ignore case
    EXPECT_EQ(out, "1");
    // A second object on the same key sees the values written through the first.
    CRegistry again(kKey);
    EXPECT_EQ(again.readString(out, "Odd"), uint32_t(CRegistry::kSuccess));
    EXPECT_EQ(out, awkward);

    CRegistry otherKey("Software\\Vantrel\\qx");
    EXPECT_EQ(otherKey.readString(out, "Windowed"), uint32_t(CRegistry::kFileNotFound));
}

TEST(CRegistry, OpeningErrorsThrowTheirTexts) {
    TempDir dir;
    try {
        CRegistry registry(nullptr);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "pszSubKey is a NULL Pointer");
    }

    dir.write("folder/placeholder", "");
    {
        ScopedSettingsFile settings(dir.file("folder"));  // a folder cannot be read as the file
        try {
            CRegistry registry(kKey);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Couldn't open a Registry Key HKEY_CURRENT_USER. Access is denied.");
        }
    }
    // The parent of the settings path is a plain file here, so no file can be created below it.
    dir.write("plain", "a file, not a folder");
    {
        ScopedSettingsFile settings(dir.file("plain/registry.txt"));
        try {
            CRegistry registry(kKey);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 tests for a prefix; the rest of the message is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Couldn't open or create a Registry Key. ", 0), 0u)
                << e.what();
        }
    }
}

TEST(CRegistry, FormatsSystemErrors) {
    std::string text;
    formatSystemError(text, 5);
    EXPECT_EQ(text, "Access is denied.");
    formatSystemError(text, 87);
    EXPECT_EQ(text, "The parameter is incorrect.");
    formatSystemError(text, 123456);
    // A code without a known text falls back to a message that carries the number.
    EXPECT_EQ(text, "Unknown Error (123456)");
}

TEST(CRegistry, DamagedFileIsKeptAsideBeforeItIsReplaced) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    // The first line is a valid key record, with tabs between fields and doubled backslashes; the
    // second makes the file count as damaged.
    dir.write("registry.txt", "K\tSoftware\\\\Vantrel\\\\qj\ngarbage line\n");
    CRegistry registry(kKey);
    EXPECT_EQ(registry.writeString("Windowed", "0"), uint32_t(CRegistry::kSuccess));
    // The copy must hold the damaged text byte for byte, bad line included.
    EXPECT_EQ(dir.read("registry.txt.bad"), "K\tSoftware\\\\Vantrel\\\\qj\ngarbage line\n");
    std::string out;
    EXPECT_EQ(registry.readString(out, "Windowed"), uint32_t(CRegistry::kSuccess));
    EXPECT_EQ(out, "0");
}

// A named pipe in the settings file's place is never waited on, and a file over the bound is
// never read nor copied: both are moved aside whole before the first write.
TEST(CRegistry, APipeOrAHugeFileIsMovedAsideBeforeItIsReplaced) {
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("registry.txt");
        ScopedSettingsFile settings(path);
        // 256ull << 20 is 268435456 bytes, or 256 MiB; a sparse file has that length without
        // filling the disk.
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path) : oddfiles::makeSparse(path, 256ull << 20));
        // A rename keeps the inode while a copy would get a new one, so comparing it later shows
        // which of the two happened.
        const std::uint64_t inode = oddfiles::inodeOf(path);
        oddfiles::PipeUnblocker unblock(path);
        CRegistry registry(kKey);
        EXPECT_EQ(registry.writeString("Windowed", "0"), uint32_t(CRegistry::kSuccess));
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        // The write has put an ordinary file in the place of the pipe or the huge file.
        EXPECT_TRUE(oddfiles::isRegular(path));
        std::string out;
        EXPECT_EQ(registry.readString(out, "Windowed"), uint32_t(CRegistry::kSuccess));
        EXPECT_EQ(out, "0");
    }
}

TEST(CRegistry, DamagedFileIsNeverReplacedWhenNoCopyCanBeKept) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    const std::string damaged = "K\tSoftware\\\\Vantrel\\\\qj\ngarbage line\n";
    dir.write("registry.txt", damaged);
    dir.write("registry.txt.bad", "older copy");
    // Together with the plain ".bad" this occupies 1000 names, up to ".bad.999", so no free name
    // is left for another copy.
    for (int i = 1; i < 1000; ++i) dir.write("registry.txt.bad." + std::to_string(i), "older copy");
    CRegistry registry(kKey);
    // With nowhere to keep the damaged text, the write must fail rather than lose it.
    EXPECT_NE(registry.writeString("Windowed", "0"), uint32_t(CRegistry::kSuccess));
    EXPECT_EQ(dir.read("registry.txt"), damaged);
    EXPECT_EQ(dir.read("registry.txt.bad.999"), "older copy");
}

TEST(CRegistry, ValuesComeBackExactlyWhateverTheyHold) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    // The first value imitates a record of the file: if its line feed were written raw, the next
    // load would find a value named Windowed. The last two cases put separators in the name
    // instead.
    const std::pair<const char*, std::string> cases[] = {
        {"line feed", "abc\nV\tSoftware\\Vantrel\\qj\tWindowed\t1"},
        {"carriage return", "a\rb"},
        {"tab", "a\tb"},
        {"backslashes", "C:\\temp\\n\\t\\\\"},
        {"blanks at the ends", "  x  "},
        {"empty", ""},
        {"name with\ta tab", "x"},
        {"name with\na line feed", "y"},
    };
    {
        // The inner scope ends this object before the key is reopened, so the values must come
        // from the file.
        CRegistry registry(kKey);
        for (const auto& c : cases) ASSERT_EQ(registry.writeString(c.first, c.second.c_str()), 0u) << c.first;
    }
    CRegistry reopened(kKey);
    for (const auto& c : cases) {
        // Starts with a different text so that the empty value is seen to be read, not merely left
        // over.
        std::string out = "unset";
        EXPECT_EQ(reopened.readString(out, c.first), 0u) << c.first;
        EXPECT_EQ(out, c.second) << c.first;
    }
    std::string windowed;
    EXPECT_EQ(reopened.readString(windowed, "Windowed"), uint32_t(CRegistry::kFileNotFound));  // nothing injected
}

TEST(Win32ExternalCfg, WindowedAndKnownKeys) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    Win32ExternalCfg config;
    EXPECT_TRUE(Win32ExternalCfg::exists());
    EXPECT_FALSE(config.getBool("Windowed"));  // fresh user: full screen
    config.setBool("Windowed", true);
    std::string raw;
    EXPECT_EQ(CRegistry(kKey).readString(raw, "Windowed"), 0u);
    EXPECT_EQ(raw, "1");
    EXPECT_TRUE(config.getBool("Windowed"));

    // CustomCursor is reported as present although nothing has been written to it yet.
    EXPECT_TRUE(config.hasKey("CustomCursor"));
    EXPECT_TRUE(config.hasKey("Windowed"));
    EXPECT_FALSE(config.hasKey("ScreenMode"));
    config.setString("ScreenMode", "2");  // any name can be written
    EXPECT_EQ(config.getString("ScreenMode"), "2");

    config.setString("CustomCursor", "");  // empty values are not written
    EXPECT_EQ(config.getString("CustomCursor"), "");
    // An empty name is not stored, and reading it gives an empty string and false.
    config.setString("", "x");
    EXPECT_EQ(config.getString(""), "");
    EXPECT_FALSE(config.getBool(""));
}

TEST(Win32ExternalCfg, GetBoolReadsASignedNumber) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    Win32ExternalCfg config;
    // The leading number decides: "12abc" reads as 12 and so true, while "abc" has no digits and
    // reads as 0.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"0", false}, {"-3", true}, {"12abc", true}, {"abc", false}, {" 0", false}};
    for (const auto& c : cases) {
        config.setString("Value", c.first);
        EXPECT_EQ(config.getBool("Value"), c.second) << c.first;
    }
}

TEST(Win32ExternalCfg, InstanceIsCreatedOnce) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    Win32ExternalCfg* first = Win32ExternalCfg::instance();
    // The same pointer must come back, so the object is shared by later callers in the process.
    EXPECT_EQ(Win32ExternalCfg::instance(), first);
    EXPECT_TRUE(Win32ExternalCfg::exists());
    EXPECT_STREQ(Win32ExternalCfg::productKey(), "qj");
}

// Child halves of the two-process tests below; they run only when started by them.
TEST(CRegistryChild, DISABLED_SetsWindowed) {
    // Finds the parent's settings file through the inherited environment variable.
    Win32ExternalCfg config;
    config.setBool("Windowed", true);
    config.setString("CustomCursor", "0");
}

TEST(CRegistryChild, DISABLED_WritesManyValues) {
    CRegistry registry(kKey);
    // A failed write ends the test as failed, which the parent sees as a nonzero exit status.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(registry.writeString(("child" + std::to_string(i)).c_str(), "c"), 0u);
}

TEST(CRegistry, ValueSetInOneProcessIsReadByAnother) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    Win32ExternalCfg before;
    EXPECT_FALSE(before.getBool("Windowed"));
    // The child must have ended before the value is checked. The filter string repeats the child
    // test's name, so rename both together.
    ASSERT_EQ(waitChild(startChildTest("CRegistryChild.DISABLED_SetsWindowed")), 0);
    EXPECT_TRUE(before.getBool("Windowed"));  // an open key sees the other process's write
    Win32ExternalCfg after;
    EXPECT_TRUE(after.getBool("Windowed"));
    EXPECT_EQ(after.getString("CustomCursor"), "0");
}

TEST(CRegistry, TwoProcessesWritingAtOnceKeepEveryValue) {
    TempDir dir;
    ScopedSettingsFile settings(dir.file("registry.txt"));
    CRegistry registry(kKey);
    // Started before the parent's loop so that the two can write at the same time. A process that
    // wrote back an outdated copy of the file would erase the other's values.
    pid_t child = startChildTest("CRegistryChild.DISABLED_WritesManyValues");
    ASSERT_GT(child, 0);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(registry.writeString(("parent" + std::to_string(i)).c_str(), "p"), 0u);
    // Wait for the child before reading, or some of its values might not be written yet.
    ASSERT_EQ(waitChild(child), 0);
    std::string out;
    // The prefixes keep the names apart, so 80 values must be present: 40 from each process.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(registry.readString(out, ("parent" + std::to_string(i)).c_str()), 0u) << i;
        EXPECT_EQ(registry.readString(out, ("child" + std::to_string(i)).c_str()), 0u) << i;
    }
}
