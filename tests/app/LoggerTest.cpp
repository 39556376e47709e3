/*
 * Checks the layout of a log line, the level filter and the cut of long messages. The layout is
 * read from a return value; the other tests capture standard output while a guard sets the global
 * log level and puts the old one back on leaving the scope, so one test's level doesn't reach the
 * next.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Logger.h"
#include "ofLog.h"

namespace {
class LogLevelGuard {
public:
    explicit LogLevelGuard(int level) : old_(ofGetLogLevel()) { ofSetLogLevel(level); }
    ~LogLevelGuard() { ofSetLogLevel(old_); }

private:
    int old_;
};
}  // namespace

TEST(Logger, LineCarriesTimeAndTag) {
    EXPECT_EQ(Logger::line(7, 5, 9, 42, "HTTP", "done"), "07:05:09.042: HTTP: done");
}

TEST(Logger, WritesThroughTheFrameworkLogAtItsLevel) {
    LogLevelGuard level(OF_WARNING);
    testing::internal::CaptureStdout();
    Logger::log("net", OF_NOTICE, "HTTP", "dropped %d", 1);
    Logger::log("net", OF_ERROR, "HTTP", "kept %s", "100%");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("dropped"), std::string::npos);
    ASSERT_NE(out.find("OF_ERROR: "), std::string::npos);
    EXPECT_NE(out.find(": HTTP: kept 100%\n"), std::string::npos);
}

TEST(Logger, CutsLongMessages) {
    LogLevelGuard level(OF_VERBOSE);
    std::string big(10000, 'x');
    testing::internal::CaptureStdout();
    Logger::log("m", OF_NOTICE, "T", "%s", big.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    std::size_t begin = out.find(": T: ");
    ASSERT_NE(begin, std::string::npos);
    // The marker is five characters long, so the message starts at begin + 5. Its closing newline
    // isn't counted against the limit.
    std::string message = out.substr(begin + 5);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.back(), '\n');
    EXPECT_EQ(message.size() - 1, static_cast<std::size_t>(Logger::kMessageLimit));
}
