#pragma once
// The framework log's error sink (ofLog.h). Error and fatal-error lines are never lost to the
// log threshold: whatever it is, they also go to standard error and, once a log file is set,
// to that file.
#include <cstddef>
#include <string>

// The file that keeps every error and fatal-error line ("" stops it). It is appended to and
// bounded: a line that would take it past maxBytes first renames it to "<path>.1" (replacing
// an older one) and starts it afresh, so both together stay under twice the bound. Lines are
// whole (one write each); a file that cannot be opened or written is given up silently (the
// same line has gone to standard error). Any thread.
void ofSetLogFile(const std::string& path, std::size_t maxBytes = 256 * 1024);
std::string ofGetLogFile();
