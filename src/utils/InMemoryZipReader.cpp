/*
 * Zip archives are written and read entirely in memory: each object owns a buffer registered under
 * a name, and minizip opens that name through memory file functions as if it were a file. A writer
 * goes from openForWriting through addEntry to takeArchive, which hands the finished bytes over. A
 * reader made by openFromMemory stands on the next unread entry, and readNextEntry checks it
 * against the limits, returns its data and moves on. Once closed_ is set, no more entries are
 * added or read; failed_ tells a broken read from a normal end.
 */
#include "utils/InMemoryZipReader.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>

#include <unzip.h>
#include <zip.h>

#include "ofLog.h"
#include "ofUtils.h"

namespace {

int64_t systemNow() { return ofGetUnixTime(); }
// Shared by all objects; atomic so that the clock can be replaced while another thread adds an
// entry.
std::atomic<int64_t (*)()> g_now{systemNow};

}  // namespace

void InMemoryZipReader::setTimeSource(int64_t (*now)()) { g_now = now ? now : systemNow; }

InMemoryZipReader::InMemoryZipReader() : buffer_(new MemoryBuffer) {
    name_ = memoryBufferRegister(buffer_);
}

std::unique_ptr<InMemoryZipReader> InMemoryZipReader::openForWriting() {
    std::unique_ptr<InMemoryZipReader> z(new InMemoryZipReader);
    zlib_filefunc_def functions;
    fillMemoryFileFunctions(&functions);
    z->zip_ = zipOpen2(z->name_.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    z->writing_ = true;
    // The object is returned even when opening fails; being closed, it makes addEntry return
    // false.
    if (!z->zip_) z->closed_ = true;
    return z;
}

std::unique_ptr<InMemoryZipReader> InMemoryZipReader::openFromMemory(const void* bytes,
                                                                     std::size_t length,
                                                                     const ZipLimits& limits) {
    std::unique_ptr<InMemoryZipReader> z(new InMemoryZipReader);
    z->limits_ = limits;
    // The buffer keeps its size in an int, hence the limit. The bytes are copied, so the caller
    // may release its own after the call.
    if (bytes && length > 0 && length <= static_cast<std::size_t>(INT_MAX)) {
        z->buffer_->data = new unsigned char[length];
        std::memcpy(z->buffer_->data, bytes, length);
        z->buffer_->capacity = static_cast<int>(length);
    }
    if (isEmptyZipArchive(bytes, length)) {
        z->closed_ = true;   // read to its end at once, which is not a failure
        return z;
    }
    zlib_filefunc_def functions;
    fillMemoryFileFunctions(&functions);
    z->unzip_ = unzOpen2(z->name_.c_str(), &functions);
    if (!z->unzip_) {
        z->closed_ = true;
    } else if (unzGoToFirstFile(z->unzip_) != UNZ_OK) {
        z->close();
    }
    return z;
}

InMemoryZipReader::~InMemoryZipReader() {
    // Closing a writer still writes the archive's directory into the buffer, so the handle must be
    // closed before the buffer is unregistered and deleted.
    if (!closed_) close();
    memoryBufferUnregister(name_);
    delete buffer_;
}

// At most one of the two handles is open. Closing a writer leaves its bytes in the buffer and
// writing_ set, so takeArchive can still collect them.
void InMemoryZipReader::close() {
    if (unzip_) {
        unzClose(unzip_);
        unzip_ = nullptr;
    } else if (zip_) {
        zipClose(zip_, nullptr);
        zip_ = nullptr;
    }
    closed_ = true;
}

bool InMemoryZipReader::addEntry(const std::string& name, const void* bytes, int length) {
    if (closed_ || !zip_ || length < 0 || (!bytes && length > 0)) return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    std::time_t now = static_cast<std::time_t>(g_now.load()());
    std::tm local;
    if (localtime_r(&now, &local)) {
        info.tmz_date.tm_sec = local.tm_sec;
        info.tmz_date.tm_min = local.tm_min;
        info.tmz_date.tm_hour = local.tm_hour;
        info.tmz_date.tm_mday = local.tm_mday;
        info.tmz_date.tm_mon = local.tm_mon;
        // tm_year counts from 1900, so 124 is stored as 2024; the month stays zero-based, as
        // minizip expects. If the conversion fails, the date fields remain zero.
        info.tmz_date.tm_year = local.tm_year + 1900;
    }
    // The negative window size selects raw deflate data without a zlib header, which is what a zip
    // entry holds.
    if (zipOpenNewFileInZip3(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                             Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                             0) != ZIP_OK)
        return false;
    bool written = zipWriteInFileInZip(zip_, length > 0 ? bytes : "", length) == ZIP_OK;
    // The entry is closed even after a failed write, so that it does not stay open when the next
    // one is added.
    bool closedEntry = zipCloseFileInZip(zip_) == ZIP_OK;
    return written && closedEntry;
}

// The caller owns the returned array and frees it with delete[]. size and name are set only on
// success, and a refused entry ends the whole archive, not just itself.
unsigned char* InMemoryZipReader::readNextEntry(int* size, std::string* name) {
    if (closed_ || !unzip_ || !size || !name) return nullptr;
    std::string entryName;
    uint64_t declared = 0;
    std::string reason;
    // The order matters: the header supplies the name and size that checkZipEntry tests. The count
    // test sets no reason, so an empty one gets the text below.
    if (!readZipEntryHeader(unzip_, entryName, declared, &reason) ||
        entriesRead_ >= limits_.maxEntries ||
        !checkZipEntry(entryName, declared, totalRead_, limits_, &reason)) {
        if (reason.empty()) reason = "too many entries";
        ofLog(OF_WARNING, "zip archive refused: %s", reason.c_str());
        failed_ = true;
        close();
        return nullptr;
    }
    if (unzOpenCurrentFile(unzip_) != UNZ_OK) {
        failed_ = true;
        close();
        return nullptr;
    }
    const int length = static_cast<int>(declared);  // capped by checkZipEntry
    // At least one byte is allocated, so an empty entry returns a non-null pointer and cannot be
    // taken for the end.
    unsigned char* data = new unsigned char[length > 0 ? length : 1];
    int got = length > 0 ? unzReadCurrentFile(unzip_, data, static_cast<unsigned>(length)) : 0;
    // The entry must end exactly where its declared size says, and its checksum (tested by
    // closing it once everything was read) must match.
    unsigned char extra;
    // If 10 bytes are declared and an eleventh can be read, the extra read returns 1 instead of 0
    // and the entry is refused.
    bool intact = got == length && unzReadCurrentFile(unzip_, &extra, 1) == 0;
    bool checksum = unzCloseCurrentFile(unzip_) == UNZ_OK;
    if (!intact || !checksum) {
        ofLog(OF_WARNING, "zip archive refused: %s",
              intact ? "entry checksum does not match" : "entry size does not match");
        delete[] data;
        failed_ = true;
        close();
        return nullptr;
    }
    totalRead_ += declared;
    ++entriesRead_;
    *size = length;
    *name = entryName;
    // Moving on now closes the reader together with its last entry. If the move fails, this entry
    // is still returned, as its data has passed the checks, and only failed_ records the problem.
    int next = unzGoToNextFile(unzip_);
    if (next != UNZ_OK) {
        if (next != UNZ_END_OF_LIST_OF_FILE) failed_ = true;
        close();
    }
    return data;
}

unsigned char* InMemoryZipReader::takeArchive(int* length) {
    if (length) *length = 0;
    if (!writing_) return nullptr;
    closed_ = true;
    if (zip_) {
        // zipClose writes the archive's directory, so the buffer's pointer and size must be read
        // only after it.
        zipClose(zip_, nullptr);
        zip_ = nullptr;
    }
    writing_ = false;
    unsigned char* bytes = buffer_->data;
    int size = buffer_->capacity;
    // Ownership passes to the caller, who frees the bytes with delete[]; clearing the pointer
    // keeps the buffer from holding them too. As writing_ is now false, a second call returns
    // null.
    buffer_->data = nullptr;
    buffer_->capacity = 0;
    buffer_->position = 0;
    if (!bytes || size == 0) {
        delete[] bytes;
        return nullptr;
    }
    if (length) *length = size;
    return bytes;
}
