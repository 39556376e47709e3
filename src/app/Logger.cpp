/*
 * Drops lines below the threshold before any formatting is done, then formats the message into a
 * stack buffer and passes it on with local time and tag.
 */
#include "app/Logger.h"

#include <cstdarg>
#include <ctime>

#include "ofLog.h"
#include "ofUtils.h"

std::string Logger::line(int hour, int minute, int second, unsigned millis, const char* tag,
                         const char* message) {
    return formatString("%02d:%02d:%02d.%03u: %s: %s", hour, minute, second, millis,
                        tag ? tag : "", message ? message : "");
}

void Logger::log(const char* module, int level, const char* tag, const char* format, ...) {
    (void)module;
    // error lines pass whatever the threshold (the framework log sends them to its error sink)
    if (level < ofGetLogLevel() && level != OF_ERROR && level != OF_FATAL_ERROR) return;

    char message[kMessageLimit + 1];
    va_list args;
    va_start(args, format);
    portableVsnprintf(message, sizeof message, format, args);  // truncates, always terminated
    va_end(args);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own structure, so threads do not share a result buffer.
    localtime_r(&now, &local);
    unsigned millis = ofGetSystemTime() % 1000;
    // Passing the line as an argument keeps percent signs in it from being read as format
    // directives.
    ofLogf(level, "%s", line(local.tm_hour, local.tm_min, local.tm_sec, millis, tag, message).c_str());
}
