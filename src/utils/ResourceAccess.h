#pragma once
// What the helpers of this layer ask of the shell above them: reading a data file through
// the platform device, and looking up a localised text. The device and the localisation
// store install their functions when they are published; until then files are read from
// disk and there is no text store.
#include <cstddef>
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

// How a read of a file from disk ended.
enum class FileRead {
    Read,        // the whole file was appended
    Missing,     // nothing of that name
    NotRegular,  // a folder, a named pipe, a device or a socket: never opened for reading
    TooLarge,    // larger than the bound (on the opened file, before anything was read)
    Failed,      // it could not be opened, or a read failed part-way
};

// Reads a regular file whole and appends it to out. The file is opened without blocking and
// checked on its descriptor before anything is read: anything other than a regular file (a
// named pipe, which would wait for a writer for ever, a device, a folder) is refused, and so
// is a file larger than maxBytes. A symbolic link is followed; what it names must pass the
// same checks. Nothing is appended unless the answer is Read (a failed read part-way leaves
// what it appended).
FileRead readRegularFile(const std::string& path, std::string& out, std::size_t maxBytes);

// The plain read of a whole file from disk, appended to out; false when it cannot be opened,
// is refused (see readRegularFile; the bound is the innermost FileReadBound of this thread,
// none without one) or a read fails. Used while no reader is installed, and by every layer
// that reads a file straight from disk.
bool readFileFromDisk(const std::string& path, std::string& out);

// While it lives, every read from disk through readFileFromDisk on this thread refuses files
// larger than maxBytes (the smaller bound wins when such scopes nest), whichever device or
// reader passes the read on; outcome() tells how the last such read ended. So a record whose
// text reaches its reader through the device is bounded before it is read.
class FileReadBound {
public:
    explicit FileReadBound(std::size_t maxBytes);
    ~FileReadBound();
    FileReadBound(const FileReadBound&) = delete;
    FileReadBound& operator=(const FileReadBound&) = delete;

    // How the last read from disk under this scope ended (Missing when there was none).
    FileRead outcome() const { return outcome_; }

private:
    std::size_t previousBound_;
    FileReadBound* previousScope_;
    FileRead outcome_ = FileRead::Missing;
    friend bool readFileFromDisk(const std::string& path, std::string& out);
};

}  // namespace resource_access
