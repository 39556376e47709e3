/*
 * Checks a zip archive held in memory against a set of limits and, on request, unpacks it. A
 * single directory walk serves both tasks: for each entry it reads the header, then tests the
 * name, the size and the running total, and it stops at the first refusal. Unpacking runs this
 * walk first and later compares its entry count with the number of entries read. A refusal comes
 * back as false, with the reason text set at the point where the check failed.
 */
#include "utils/ZipSafety.h"

#include <climits>
#include <cstring>

#include <unzip.h>

#include "utils/InMemoryZipReader.h"
#include "utils/MemoryBuffer.h"

namespace {

// Returning false lets a caller set the reason and give its result in one expression; a null
// reason is skipped.
bool refuse(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

// Walks the directory of an archive held in memory; counts the entries on success.
bool checkDirectory(const void* bytes, std::size_t length, const ZipLimits& limits,
                    std::string* reason, int* entryCount) {
    if (!bytes || length == 0) return refuse(reason, "empty archive");
    // The buffer's capacity is an int, so a longer archive would not survive the cast below.
    if (length > static_cast<std::size_t>(INT_MAX)) return refuse(reason, "archive too large");
    if (isEmptyZipArchive(bytes, length)) {
        if (entryCount) *entryCount = 0;
        return true;
    }
    MemoryBuffer buffer;
    buffer.data = new unsigned char[length];
    std::memcpy(buffer.data, bytes, length);
    buffer.capacity = static_cast<int>(length);
    std::string name = memoryBufferRegister(&buffer);
    zlib_filefunc_def functions;
    fillMemoryFileFunctions(&functions);

    bool ok = false;
    unzFile unz = unzOpen2(name.c_str(), &functions);
    if (!unz) {
        refuse(reason, "not a zip archive");
    } else {
        unz_global_info global;
        if (unzGetGlobalInfo(unz, &global) != UNZ_OK) {
            refuse(reason, "damaged directory");
        } else if (global.number_entry > static_cast<uLong>(limits.maxEntries)) {
            refuse(reason, "too many entries");
        } else {
            std::set<std::string> seen;
            uint64_t total = 0;
            int count = 0;
            int r = unzGoToFirstFile(unz);
            ok = true;
            while (r == UNZ_OK) {
                std::string entry;
                uint64_t size = 0;
                // Here total covers the earlier entries only; this entry's size is added once it
                // has passed.
                if (!readZipEntryHeader(unz, entry, size, reason) ||
                    !checkZipEntry(entry, size, total, limits, reason)) {
                    ok = false;
                    break;
                }
                // Names are compared byte for byte, so two that differ only in case both pass.
                if (!seen.insert(entry).second) {
                    ok = refuse(reason, "duplicate entry name");
                    break;
                }
                total += size;
                // The test before the walk used the count the archive declares; this one counts
                // entries actually met. With maxEntries at 64, the 65th ends the walk.
                if (++count > limits.maxEntries) {
                    ok = refuse(reason, "too many entries");
                    break;
                }
                r = unzGoToNextFile(unz);
            }
            // An archive without entries has no first file; that is not damage.
            bool ended = r == UNZ_END_OF_LIST_OF_FILE || (count == 0 && global.number_entry == 0);
            if (ok && !ended) ok = refuse(reason, "damaged directory");
            if (ok && static_cast<uLong>(count) != global.number_entry)
                ok = refuse(reason, "damaged directory");
            if (ok && entryCount) *entryCount = count;
        }
        unzClose(unz);
    }
    // Once the buffer is registered, no path returns before this point, and the handle that reads
    // through the name is already closed.
    memoryBufferUnregister(name);
    return ok;
}

}  // namespace

bool isEmptyZipArchive(const void* bytes, std::size_t length) {
    const std::size_t kRecord = 22;
    if (!bytes || length < kRecord) return false;
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    auto le16 = [b](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
    if (std::memcmp(b, "PK\x05\x06", 4) != 0) return false;
    // disk numbers, entry counts, directory size and offset all zero
    for (std::size_t i = 4; i < 20; ++i)
        if (b[i] != 0) return false;
    // The comment length at offset 20 must account for every byte after the record: a 27-byte
    // archive passes only if it says 5.
    return le16(20) == length - kRecord;
}

bool isSafeZipEntryName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == ".") return false;
    if (name.find("..") != std::string::npos) return false;
    // The unsigned type matters: where char is signed, bytes from 0x80 up, as in UTF-8 names,
    // would be negative and count as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool checkZipEntry(const std::string& name, uint64_t declaredSize, uint64_t totalBefore,
                   const ZipLimits& limits, std::string* reason) {
    if (!isSafeZipEntryName(name)) return refuse(reason, "entry name is not a bare file name");
    if (!limits.allowedNames.empty() && !limits.allowedNames.count(name))
        return refuse(reason, "entry name is not expected");
    if (declaredSize > static_cast<uint64_t>(limits.maxEntrySize) || declaredSize > INT_MAX)
        return refuse(reason, "entry too large");
    // A total exactly at the limit passes: with 64 MiB allowed and 60 used, an entry of 4 MiB fits
    // and one of 5 does not.
    if (totalBefore + declaredSize > static_cast<uint64_t>(limits.maxTotalSize))
        return refuse(reason, "archive content too large");
    return true;
}

bool readZipEntryHeader(void* unzFileHandle, std::string& name, uint64_t& declaredSize,
                        std::string* reason) {
    unz_file_info info;
    char buffer[257];
    if (!unzFileHandle ||
        unzGetCurrentFileInfo(static_cast<unzFile>(unzFileHandle), &info, buffer, sizeof buffer,
                              nullptr, 0, nullptr, 0) != UNZ_OK)
        return refuse(reason, "damaged directory");
    // Lengths up to 256 pass, which leaves index 256 for the terminator; the 255-byte rule is
    // applied later by isSafeZipEntryName.
    if (info.size_filename >= sizeof buffer) return refuse(reason, "entry name too long");
    buffer[info.size_filename] = '\0';
    // strlen stops at the first NUL, so a 10-byte name with a NUL after 5 bytes measures 5 and is
    // refused.
    if (std::strlen(buffer) != info.size_filename)
        return refuse(reason, "entry name holds a NUL byte");
    name.assign(buffer, info.size_filename);
    declaredSize = info.uncompressed_size;
    return true;
}

bool checkZipArchive(const void* bytes, std::size_t length, const ZipLimits& limits,
                     std::string* reason) {
    return checkDirectory(bytes, length, limits, reason, nullptr);
}

bool readZipArchive(const void* bytes, std::size_t length, const ZipLimits& limits,
                    std::vector<ZipEntry>& entries, std::string* reason) {
    entries.clear();
    int expected = 0;
    if (!checkDirectory(bytes, length, limits, reason, &expected)) return false;
    std::unique_ptr<InMemoryZipReader> zip = InMemoryZipReader::openFromMemory(bytes, length, limits);
    std::vector<ZipEntry> read;
    int size = 0;
    std::string name;
    while (unsigned char* data = zip->readNextEntry(&size, &name)) {
        read.push_back(ZipEntry{name, std::string(reinterpret_cast<const char*>(data), size)});
        delete[] data;
    }
    // A null from readNextEntry ends the loop without telling why, so the failure flag and the
    // count from the directory walk decide whether the read was complete.
    if (zip->hasFailed() || static_cast<int>(read.size()) != expected)
        return refuse(reason, "entry could not be read intact");
    // The caller's vector is filled only here, after the last check, so a refusal above leaves it
    // empty.
    entries.swap(read);
    return true;
}
