#pragma once
// The framework log: one line per call on standard output, filtered by a threshold.
#include <string>

enum ofLogLevel {
    OF_VERBOSE = 0,
    OF_NOTICE = 1,
    OF_WARNING = 2,
    OF_ERROR = 3,
    OF_FATAL_ERROR = 4,
    OF_SILENT = 5
};

// "<date time.ms>: <LEVEL>: <text>\n", flushed. The format is a literal of the calling code;
// texts from data go through "%s".
void ofLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ofLogString(int level, const std::string& message);
// "<LEVEL>: <text>\n", no time stamp, not flushed.
void ofLogf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void ofSetLogLevel(int level);
int ofGetLogLevel();

// The level's printed name ("OF_NOTICE"), or "" outside 0..4.
const char* ofLogLevelName(int level);
// The time stamp ofLog puts in front of its lines.
std::string ofLogTimestamp();
