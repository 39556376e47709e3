#pragma once
// What the helpers of this layer ask of the shell above them: reading a data file through
// the platform device, and looking up a localised text. The device and the localisation
// store install their functions when they are published; until then files are read from
// disk and there is no text store.
#include <string>

namespace resource_access {

// Reads the whole file; false on failure.
using FileReader = bool (*)(const std::string& path, std::string& out);
// Looks a key up; false when no text store exists.
using TextLookup = bool (*)(const std::string& key, std::string& out);

void setFileReader(FileReader reader);
void setTextLookup(TextLookup lookup);

bool readFile(const std::string& path, std::string& out);
bool lookupText(const std::string& key, std::string& out);

// The plain read of a whole file from disk, appended to out; false when it cannot be opened
// or a read fails. Used while no reader is installed, and by every layer that reads a file
// straight from disk.
bool readFileFromDisk(const std::string& path, std::string& out);

}  // namespace resource_access
