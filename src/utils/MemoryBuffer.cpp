/*
 * Lets minizip work on byte arrays as if they were files. An owner registers a buffer and gets a
 * name; memOpen turns that name into a stream handle, and the read, write, tell and seek callbacks
 * look the buffer up again from the handle. Reads and writes share one position per buffer. The
 * registry lock covers the name map, not the buffers' contents, so callers must not use one buffer
 * from two threads at once.
 */
#include "utils/MemoryBuffer.h"

#include <climits>
#include <cstring>

#include "base/Mutex.h"

namespace {

struct Registry {
    Mutex lock;
    std::map<std::string, MemoryBuffer*> buffers;
    unsigned long long nextName = 0;
};

Registry& registry() {
    // Never deleted, so objects destroyed during static shutdown can still unregister their
    // buffers.
    static Registry* r = new Registry;  // lives until the process ends
    return *r;
}

// The stream handle minizip passes back to us is the registry key's text.
MemoryBuffer* bufferOf(voidpf stream) {
    if (!stream) return nullptr;
    return memoryBufferFind(*static_cast<const std::string*>(stream));
}

voidpf ZCALLBACK memOpen(voidpf, const char* filename, int) {
    if (!filename) return nullptr;
    Registry& r = registry();
    ScopedLock guard(r.lock);
    auto it = r.buffers.find(filename);
    if (it == r.buffers.end()) return nullptr;
    // Map nodes do not move when other buffers are added or removed, so the key's address stays
    // valid until this name is unregistered; the archive must be closed before that. The open mode
    // is ignored: nothing is created or truncated, and the position stays where it was.
    return const_cast<std::string*>(&it->first);
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    MemoryBuffer* b = bufferOf(stream);
    if (!b || !buf || size == 0) return 0;
    // A seek may leave the position past the end; reading there gives 0 bytes.
    if (b->position < 0 || b->position >= b->capacity || !b->data) return 0;
    uLong available = static_cast<uLong>(b->capacity - b->position);
    // Short read at the end: with capacity 10 and position 8, a request for 5 bytes returns 2.
    uLong n = size < available ? size : available;
    std::memcpy(buf, b->data + b->position, n);
    b->position += static_cast<int>(n);
    return n;
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    MemoryBuffer* b = bufferOf(stream);
    if (!b || !buf || size == 0 || size > static_cast<uLong>(INT_MAX)) return 0;
    return static_cast<uLong>(memoryBufferWrite(b, static_cast<int>(size), buf));
}

long ZCALLBACK memTell(voidpf, voidpf stream) {
    MemoryBuffer* b = bufferOf(stream);
    return b ? b->position : -1;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, uLong offset, int origin) {
    MemoryBuffer* b = bufferOf(stream);
    if (!b) return -1;
    long long base;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = b->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = b->capacity; break;
        default: return -1;
    }
    // Computed in 64 bits so the range check comes before narrowing to int. A target beyond the
    // capacity is accepted; the array grows at the next write.
    long long target = base + static_cast<long long>(offset);
    if (target < 0 || target > INT_MAX) return -1;
    b->position = static_cast<int>(target);
    return 0;
}

// Closing frees nothing: the buffer belongs to the object that registered it, which can still take
// the bytes afterwards.
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf) { return 0; }

}  // namespace

// The source must not point into the buffer's own array, which is freed on growth before the copy.
// Example: capacity 10, position 14, count 4 gives a new array of 18 bytes, with 10 kept, 4 zeroed
// and 4 written.
int memoryBufferWrite(MemoryBuffer* buffer, int count, const void* source) {
    if (!buffer || !source || count <= 0 || buffer->position < 0) return 0;
    long long end = static_cast<long long>(buffer->position) + count;
    if (end > INT_MAX) return 0;
    if (end > buffer->capacity) {
        unsigned char* grown = new unsigned char[static_cast<size_t>(end)];
        // Keep the valid bytes; a gap between the old end and the position reads as zeros.
        if (buffer->data && buffer->capacity > 0) std::memcpy(grown, buffer->data, buffer->capacity);
        if (buffer->position > buffer->capacity)
            std::memset(grown + buffer->capacity, 0, buffer->position - buffer->capacity);
        delete[] buffer->data;
        buffer->data = grown;
        buffer->capacity = static_cast<int>(end);
    }
    std::memcpy(buffer->data + buffer->position, source, count);
    buffer->position += count;
    return count;
}

std::string memoryBufferRegister(MemoryBuffer* buffer) {
    Registry& r = registry();
    ScopedLock guard(r.lock);
    // The counter only goes up, so a name is not handed out again after its buffer is
    // unregistered.
    std::string name = std::to_string(r.nextName++);
    r.buffers[name] = buffer;
    return name;
}

void memoryBufferUnregister(const std::string& name) {
    Registry& r = registry();
    ScopedLock guard(r.lock);
    r.buffers.erase(name);
}

// The lock is released on return, so the pointer is good only as long as the owner keeps the
// buffer alive.
MemoryBuffer* memoryBufferFind(const std::string& name) {
    Registry& r = registry();
    ScopedLock guard(r.lock);
    auto it = r.buffers.find(name);
    return it == r.buffers.end() ? nullptr : it->second;
}

int memoryBufferCount() {
    Registry& r = registry();
    ScopedLock guard(r.lock);
    return static_cast<int>(r.buffers.size());
}

void fillMemoryFileFunctions(zlib_filefunc_def* def) {
    def->zopen_file = memOpen;
    def->zread_file = memRead;
    def->zwrite_file = memWrite;
    def->ztell_file = memTell;
    def->zseek_file = memSeek;
    def->zclose_file = memClose;
    def->zerror_file = memError;
    def->opaque = nullptr;
}
