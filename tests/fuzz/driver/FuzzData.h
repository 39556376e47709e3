#pragma once
// The fuzz targets' data folders (tests/fuzz/data/<name>/, see its README): what a target
// reads besides its input, copied into the target's private folder once per process.
#include <string>

namespace fuzzdata {

// tests/fuzz/data of the source tree (driver/FuzzData.cpp holds the one path).
const char* folder();

// Copies data/<name>/ with its sub-folders into destination (made as needed); false when the
// data folder is missing or a file cannot be copied.
bool copy(const std::string& name, const std::string& destination);

}  // namespace fuzzdata
