#pragma once
// A zip archive that lives in memory: either a new archive being written (to upload as a
// cloud save) or an archive received as bytes whose entries are read in order. Built on
// minizip over the memory file system of MemoryBuffer.h.
//
// Reading is guarded (see ZipSafety.h): an entry whose name is not a bare file name or
// whose declared size breaks the limits is refused before anything is allocated, and an
// entry whose bytes do not match its declared size and checksum is refused. A refusal
// closes the archive.
#include <cstdint>
#include <memory>
#include <string>

#include "utils/MemoryBuffer.h"
#include "utils/ZipSafety.h"

class InMemoryZipReader {
public:
    // A new, empty archive to write; closed when minizip cannot start it.
    static std::unique_ptr<InMemoryZipReader> openForWriting();
    // An archive read from a copy of the bytes; closed when they are not a zip archive or
    // hold no entries.
    static std::unique_ptr<InMemoryZipReader> openFromMemory(const void* bytes, std::size_t length,
                                                             const ZipLimits& limits = ZipLimits());
    ~InMemoryZipReader();
    InMemoryZipReader(const InMemoryZipReader&) = delete;
    InMemoryZipReader& operator=(const InMemoryZipReader&) = delete;

    bool isClosed() const { return closed_; }
    // True once an entry was refused or the archive turned out damaged (as opposed to
    // having been read to its end).
    bool hasFailed() const { return failed_; }
    const std::string& bufferName() const { return name_; }

    // Adds one deflated entry stamped with the current time. False when closed, not open
    // for writing, or when minizip fails.
    bool addEntry(const std::string& name, const void* bytes, int length);

    // The current entry's bytes in a new[] array the caller frees (size and name set), then
    // moves on; null when closed, not open for reading, an out parameter is null, or the
    // entry is refused or unreadable. The last entry closes the archive, so loop until null.
    unsigned char* readNextEntry(int* size, std::string* name);

    // Finishes a written archive and hands over its bytes (a new[] array the caller frees,
    // null with length 0 when empty). The object is closed afterwards.
    unsigned char* takeArchive(int* length);

    // The clock for entry time stamps: seconds since 1970. The application sets its frame
    // clock here; by default the system time is used.
    static void setTimeSource(int64_t (*now)());

private:
    InMemoryZipReader();
    void close();

    std::string name_;
    MemoryBuffer* buffer_ = nullptr;
    bool closed_ = false;
    bool failed_ = false;
    bool writing_ = false;
    void* zip_ = nullptr;    // zipFile while writing
    void* unzip_ = nullptr;  // unzFile while reading
    ZipLimits limits_;
    uint64_t totalRead_ = 0;
    int entriesRead_ = 0;
};
