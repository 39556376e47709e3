#pragma once
// Checks for zip archives that come from outside (cloud saves): entry names must be bare
// file names, sizes are capped before anything is allocated, and the bytes read must be
// exactly the bytes declared. readZipArchive gives all entries or none, so a caller that
// writes the entries to files writes nothing from an archive that fails any check.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct ZipLimits {
    int maxEntries = 64;
    int64_t maxEntrySize = 16 * 1024 * 1024;   // uncompressed bytes of one entry
    int64_t maxTotalSize = 64 * 1024 * 1024;   // uncompressed bytes of all entries
    // When not empty, the only entry names accepted (for instance the known save names).
    std::set<std::string> allowedNames;
};

// A bare file name: not empty, at most 255 bytes, no "/", "\", ":" (drive forms), no ".."
// anywhere, not ".", and no control characters.
bool isSafeZipEntryName(const std::string& name);

// Whether an entry's declared name and uncompressed size pass the limits, given the total
// declared so far by earlier entries. On refusal, reason (when given) says why.
bool checkZipEntry(const std::string& name, uint64_t declaredSize, uint64_t totalBefore,
                   const ZipLimits& limits, std::string* reason = nullptr);

// Reads the name and declared uncompressed size of the current entry of a minizip unzFile,
// refusing names that are cut short or hold a NUL byte. Used by the readers here.
bool readZipEntryHeader(void* unzFile, std::string& name, uint64_t& declaredSize,
                        std::string* reason = nullptr);

// An archive with no entries: nothing but the end-of-directory record (and its comment).
// minizip cannot open such an archive (it never finds a record at offset 0), so the readers
// here recognise it themselves.
bool isEmptyZipArchive(const void* bytes, std::size_t length);

// Walks the archive's directory without unpacking anything and checks every entry.
bool checkZipArchive(const void* bytes, std::size_t length, const ZipLimits& limits,
                     std::string* reason = nullptr);

struct ZipEntry {
    std::string name;
    std::string bytes;
};

// checkZipArchive, then reads every entry (each verified against its declared size and
// checksum). On any failure entries is left empty and false is returned.
bool readZipArchive(const void* bytes, std::size_t length, const ZipLimits& limits,
                    std::vector<ZipEntry>& entries, std::string* reason = nullptr);
