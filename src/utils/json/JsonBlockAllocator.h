#pragma once
// Bump allocator of a JSON document: a list of malloc'ed blocks, newest first. A request
// that does not fit in the newest block's free space takes a new block of
// max(block size, request + header) bytes; the rest of the old block stays unused.
// Memory is released only all together, when the allocator goes.
//
// Blocks stay small on purpose: the C library keeps freed blocks of this size for the
// next document, where large blocks would go back to the system and come back as page
// faults on every parse.
#include <cstddef>

class JsonBlockAllocator {
public:
    explicit JsonBlockAllocator(std::size_t blockSize = 1024);
    ~JsonBlockAllocator();
    JsonBlockAllocator(const JsonBlockAllocator&) = delete;
    JsonBlockAllocator& operator=(const JsonBlockAllocator&) = delete;

    // Memory for size bytes, aligned for any value; throws std::bad_alloc when the system
    // has none.
    void* allocate(std::size_t size) {
        if (size - 1 < kInlineLimit) {  // 1..kInlineLimit: no overflow check needed
            size = (size + kAlign - 1) & ~(kAlign - 1);
            if (m_newest && m_newest->size - m_newest->used >= size) {
                void* result = m_newest->start + m_newest->used;
                m_newest->used += size;
                return result;
            }
        }
        return allocateSlow(size);
    }
    // A copy of a NUL-terminated text, NUL included.
    char* copyText(const char* text);

    // Frees every block.
    void releaseAll();

    std::size_t blockSize() const { return m_blockSize; }
    std::size_t blockCount() const;

private:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kInlineLimit = 4096;

    struct Block {
        std::size_t size;  // whole block, header included
        std::size_t used;  // bytes handed out, header included
        char* start;
        Block* next;       // next older block
    };

    void* allocateSlow(std::size_t size);
    static std::size_t alignUp(std::size_t n);

    Block* m_newest = nullptr;
    std::size_t m_blockSize;
};
