#pragma once
// The framework log's error sink (ofLog.h) and the log file. Error and fatal-error lines are
// never lost to the log threshold: whatever it is, they also go to standard error and, once a
// log file is set, to that file, which also keeps the lines written to it alone.
#include <cstddef>
#include <string>

// The file that keeps every error and fatal-error line ("" stops it). It is appended to and
// bounded: a line that would take it past maxBytes first renames it to "<path>.1" (replacing
// an older one) and starts it afresh, so both together stay under twice the bound. Lines are
// whole (one write each); a file that cannot be opened or written is given up silently (the
// same line has gone to standard error). Any thread.
void ofSetLogFile(const std::string& path, std::size_t maxBytes = 256 * 1024);
std::string ofGetLogFile();
// One line ("<date time.ms>: <LEVEL>: <text>") into the log file alone, whatever the threshold,
// bounded like the error lines: what a run notes for its log only (its start). Nothing while no
// log file is set. Any thread.
void ofLogToFile(int level, const std::string& message);
