#include "ofLog.h"

#include <FreeImage.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "ofUtils.h"

namespace {
std::atomic<int> g_logLevel{OF_WARNING};

void freeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
    ofLog(OF_VERBOSE, "%s", message ? message : "");
}
}  // namespace

const char* ofLogLevelName(int level) {
    switch (level) {
        case OF_VERBOSE: return "OF_VERBOSE";
        case OF_NOTICE: return "OF_NOTICE";
        case OF_WARNING: return "OF_WARNING";
        case OF_ERROR: return "OF_ERROR";
        case OF_FATAL_ERROR: return "OF_FATAL_ERROR";
        default: return "";
    }
}

std::string ofLogTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long>(ofGetSystemTime() % 1000));
    return buf;
}

void ofLog(int level, const char* format, ...) {
    if (level < g_logLevel.load()) return;
    std::printf("%s: %s: ", ofLogTimestamp().c_str(), ofLogLevelName(level));
    va_list args;
    va_start(args, format);
    if (format) std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

void ofLogString(int level, const std::string& message) {
    if (level < g_logLevel.load()) return;
    std::printf("%s: %s: %s\n", ofLogTimestamp().c_str(), ofLogLevelName(level), message.c_str());
    std::fflush(stdout);
}

void ofLogf(int level, const char* format, ...) {
    if (level < g_logLevel.load()) return;
    const char* name = ofLogLevelName(level);
    if (*name) std::printf("%s: ", name);
    va_list args;
    va_start(args, format);
    if (format) std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
}

void ofSetLogLevel(int level) {
    g_logLevel.store(level);
    FreeImage_SetOutputMessage(level == OF_VERBOSE ? freeImageMessage : nullptr);
}

int ofGetLogLevel() { return g_logLevel.load(); }
