// The framework log: the threshold filters standard output, while error and fatal-error lines
// always reach standard error and the bounded log file, which is rotated once it is full.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "TempDir.h"
#include "ofLog.h"
#include "ofLogFile.h"

namespace {

class LogSettings {
public:
    LogSettings(int level, const std::string& file, std::size_t maxBytes)
        : level_(ofGetLogLevel()), file_(ofGetLogFile()) {
        ofSetLogLevel(level);
        ofSetLogFile(file, maxBytes);
    }
    ~LogSettings() {
        ofSetLogLevel(level_);
        ofSetLogFile(file_);
    }

private:
    int level_;
    std::string file_;
};

std::size_t sizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ofLog, ErrorLinesPassEveryThresholdToStandardErrorAndTheFile) {
    struct Case {
        int threshold;
        int level;
        bool out, err;  // on standard output, on standard error (and in the file)
    };
    const Case cases[] = {
        {OF_SILENT, OF_NOTICE, false, false},  {OF_SILENT, OF_WARNING, false, false},
        {OF_SILENT, OF_ERROR, false, true},    {OF_SILENT, OF_FATAL_ERROR, false, true},
        {OF_WARNING, OF_NOTICE, false, false}, {OF_WARNING, OF_WARNING, true, false},
        {OF_WARNING, OF_ERROR, true, true},    {OF_VERBOSE, OF_VERBOSE, true, false},
    };
    TempDir dir;
    int line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " level " << c.level);
        const std::string text = "line " + std::to_string(++line) + " 100%s";
        LogSettings settings(c.threshold, dir.file("game.log"), 1 << 20);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ofLog(c.level, "line %d %s", line, "100%s");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(has(out, text), c.out) << out;
        EXPECT_EQ(has(err, text), c.err) << err;
        EXPECT_EQ(has(dir.read("game.log"), std::string(ofLogLevelName(c.level)) + ": " + text), c.err);
        // the other two ways of logging take the same paths
        testing::internal::CaptureStderr();
        ofLogString(c.level, text + " string");
        ofLogf(c.level, "%s formatted", text.c_str());
        const std::string more = testing::internal::GetCapturedStderr();
        EXPECT_EQ(has(more, text + " string"), c.err);
        EXPECT_EQ(has(dir.read("game.log"), text + " formatted"), c.err);
    }
}

TEST(ofLog, TheLogFileStaysBoundedAndKeepsTheLinesBeforeInASecondFile) {
    TempDir dir;
    const std::string file = dir.file("game.log");
    const std::size_t bound = 1000;
    {
        LogSettings settings(OF_SILENT, file, bound);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 200; ++i) ofLog(OF_ERROR, "error number %03d", i);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_LE(sizeOf(file), bound);
    EXPECT_LE(sizeOf(file + ".1"), bound);
    EXPECT_GT(sizeOf(file + ".1"), bound / 2);
    // the newest line is in the file, whole lines only
    const std::string text = dir.read("game.log");
    EXPECT_TRUE(has(text, "error number 199\n"));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_FALSE(has(dir.read("game.log.1"), "error number 199"));
    // no file once it is switched off
    ::remove(file.c_str());
    LogSettings off(OF_SILENT, "", bound);
    testing::internal::CaptureStderr();
    ofLog(OF_ERROR, "to standard error only");
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "to standard error only"));
    EXPECT_EQ(sizeOf(file), 0u);
}

TEST(ofLog, AFileThatCannotBeOpenedLosesNothingOnStandardError) {
    LogSettings settings(OF_SILENT, "/nonexistent-folder/game.log", 1000);
    testing::internal::CaptureStderr();
    ofLog(OF_ERROR, "still said");
    EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "still said"));
}

TEST(ofLog, TimeStampsNeverGoBackAcrossASecondBoundary) {
    // the stamps share one format, so their text order is their time order; the loop runs
    // until the seconds field has changed twice (about one to two seconds)
    std::string previous = ofLogTimestamp();
    ASSERT_EQ(previous.size(), 23u) << previous;
    int secondsChanged = 0;
    while (secondsChanged < 2) {
        const std::string stamp = ofLogTimestamp();
        ASSERT_GE(stamp, previous);
        if (stamp.compare(0, 19, previous, 0, 19) != 0) ++secondsChanged;
        previous = stamp;
    }
}

// A run notes its start in the log file alone: there whatever the threshold, on neither
// standard output nor standard error, and nowhere while no file is set.
TEST(ofLog, ALineForTheFileAloneGoesOnlyThere) {
    TempDir dir;
    const std::string file = dir.file("game.log");
    {
        LogSettings settings(OF_SILENT, file, 1 << 20);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ofLogToFile(OF_NOTICE, "started 100%s");
        EXPECT_FALSE(has(testing::internal::GetCapturedStderr(), "started"));
        EXPECT_FALSE(has(testing::internal::GetCapturedStdout(), "started"));
        EXPECT_TRUE(has(dir.read("game.log"), ": OF_NOTICE: started 100%s\n")) << dir.read("game.log");
    }
    ::remove(file.c_str());
    LogSettings off(OF_VERBOSE, "", 1 << 20);
    testing::internal::CaptureStdout();
    ofLogToFile(OF_NOTICE, "no file");
    EXPECT_FALSE(has(testing::internal::GetCapturedStdout(), "no file"));
    EXPECT_EQ(sizeOf(file), 0u);
}
