#pragma once
// A small in-memory file system for minizip: named byte buffers in one process-wide
// registry, and the zlib_filefunc_def callbacks that read, write and seek in them. minizip
// is given the buffer name where it expects a file name.
#include <map>
#include <string>

#include <ioapi.h>

struct MemoryBuffer {
    unsigned char* data = nullptr;  // owned, new[]; may be null
    int capacity = 0;               // valid bytes: the high-water mark of writing
    int position = 0;               // where the next read or write happens

    MemoryBuffer() = default;
    ~MemoryBuffer() { delete[] data; }
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;
};

// Writes count bytes at the position, growing the array to exactly position + count bytes
// when needed (a gap left by a seek past the end is zero-filled). Returns the bytes
// written: count, or 0 for a null source, a zero count, or a size beyond the int range.
int memoryBufferWrite(MemoryBuffer* buffer, int count, const void* source);

// The registry of named buffers. Registering returns a fresh unique name (a decimal
// number); the registry does not own the buffer, the registering object does.
std::string memoryBufferRegister(MemoryBuffer* buffer);
void memoryBufferUnregister(const std::string& name);
// The buffer registered under name, or null.
MemoryBuffer* memoryBufferFind(const std::string& name);
// Number of buffers registered right now.
int memoryBufferCount();

// Fills def with the callbacks over the registry (opaque value null).
void fillMemoryFileFunctions(zlib_filefunc_def* def);
