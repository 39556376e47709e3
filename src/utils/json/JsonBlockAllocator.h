#pragma once
// Bump allocator of a JSON document: a list of malloc'ed blocks, newest first. A request
// that does not fit in the newest block's free space takes a new block of
// max(step, request + header) bytes, where the step starts at the block size and doubles
// with each new block up to kLargeBlock; the rest of the old block stays unused. Memory is
// released only all together, when the allocator goes.
//
// Small documents stay in one or two small blocks. A large one reaches blocks of kLargeBlock
// bytes, which go to a small cache of the thread when released instead of back to the C
// library: freed in numbers, they would merge and go back to the system and come back as
// page faults on the next large parse. The cache keeps at most kCacheLimit bytes.
#include <cstddef>

class JsonBlockAllocator {
public:
    explicit JsonBlockAllocator(std::size_t blockSize = 1024);
    ~JsonBlockAllocator();
    JsonBlockAllocator(const JsonBlockAllocator&) = delete;
    JsonBlockAllocator& operator=(const JsonBlockAllocator&) = delete;

    // Memory for size bytes, aligned for any value; throws std::bad_alloc when the system
    // has none.
    void* allocate(std::size_t size) { return bump(size, kAlign); }
    // Memory for size bytes aligned for a JsonNode only: value nodes are packed closer than
    // the general alignment would allow.
    void* allocateNode(std::size_t size) { return bump(size, kNodeAlign); }
    // The whole free space of the newest block, or of a new block when the newest has less
    // than minSize bytes free, aligned for a JsonNode: at least minSize bytes, all counted as
    // used; *end is set past its last byte. For a caller that places many nodes in a row
    // (the parser); it gives the unused tail back with returnTail.
    char* takeNodeRun(std::size_t minSize, char** end);
    // Gives back the bytes from unusedStart to the end of the newest block, which must be
    // the tail of the last run taken.
    void returnTail(char* unusedStart);
    // A copy of a NUL-terminated text, NUL included.
    char* copyText(const char* text);

    // Frees every block.
    void releaseAll();

    std::size_t blockSize() const { return m_blockSize_; }
    std::size_t blockCount() const;

    // The largest step of the blocks, the size the cache keeps.
    static constexpr std::size_t kLargeBlock = 64 * 1024;
    // Bytes of large blocks the cache of one thread keeps at most.
    static constexpr std::size_t kCacheLimit = 8 * 1024 * 1024;

private:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kInlineLimit = 4096;

    struct Block {
        std::size_t size;  // whole block, header included
        std::size_t used;  // bytes handed out, header included
        char* start;
        Block* next;       // next older block
    };

    static constexpr std::size_t kNodeAlign = alignof(void*);

    void* bump(std::size_t size, std::size_t align) {
        if (size - 1 < kInlineLimit && m_newest_) {  // 1..kInlineLimit: no overflow possible
            const std::size_t start = (m_newest_->used + align - 1) & ~(align - 1);
            const std::size_t end = start + ((size + align - 1) & ~(align - 1));
            if (end <= m_newest_->size) {
                m_newest_->used = end;
                return m_newest_->start + start;
            }
        }
        return allocateSlow(size, align);
    }
    void* allocateSlow(std::size_t size, std::size_t align);
    static std::size_t alignUp(std::size_t n);

    Block* m_newest_ = nullptr;
    std::size_t m_blockSize_;
    std::size_t m_step_;  // the size of the next block
};
