#pragma once
// The program's own timed log line: "hh:mm:ss.mmm: <tag>: <message>" written through the
// framework log at `level` (OF_VERBOSE .. OF_FATAL_ERROR), so it appears only at or above the
// current threshold. The milliseconds come from the millisecond timer and are not aligned with
// the wall-clock second. Error and fatal-error lines also reach standard error and the log file
// whatever the threshold (ofLog.h). The message is formatted into a 4096-byte buffer and cut at 4095
// bytes. `format` is a literal of the calling code; texts from data go through "%s".
// Safe to call from any thread.
#include <string>

class Logger {
public:
    static const int kMessageLimit = 4095;

    static void log(const char* module, int level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // The line log() would write, without the level prefix (kept apart for tests).
    static std::string line(int hour, int minute, int second, unsigned millis, const char* tag,
                            const char* message);
};
