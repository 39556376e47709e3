#include "utils/json/JsonBlockAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// No single allocation of a document comes near this; larger requests are refused before any
// size arithmetic could wrap.
constexpr std::size_t kMaxRequest = SIZE_MAX / 4;

// Released large blocks of this thread, for the next document. Plain data, so that it stays
// usable for documents that outlive the thread's end (statics of the main thread): once the
// closer below has freed the blocks it keeps none.
struct LargeBlockCache {
    void* blocks[JsonBlockAllocator::kCacheLimit / JsonBlockAllocator::kLargeBlock];
    std::size_t count;
    bool closed;
};
thread_local LargeBlockCache tLargeBlocks;

// Frees the kept blocks when the thread ends.
struct LargeBlockCacheCloser {
    ~LargeBlockCacheCloser() {
        tLargeBlocks.closed = true;
        while (tLargeBlocks.count) std::free(tLargeBlocks.blocks[--tLargeBlocks.count]);
    }
};
thread_local LargeBlockCacheCloser tLargeBlockCloser;

void* takeLargeBlock() {
    LargeBlockCache& cache = tLargeBlocks;
    return cache.count ? cache.blocks[--cache.count] : nullptr;
}

bool keepLargeBlock(void* block) {
    LargeBlockCache& cache = tLargeBlocks;
    if (cache.closed || cache.count == sizeof cache.blocks / sizeof cache.blocks[0]) return false;
    (void)&tLargeBlockCloser;  // its first use in the thread registers its end
    cache.blocks[cache.count++] = block;
    return true;
}
}

JsonBlockAllocator::JsonBlockAllocator(std::size_t blockSize)
    : m_blockSize_(blockSize), m_step_(blockSize) {}

JsonBlockAllocator::~JsonBlockAllocator() { releaseAll(); }

std::size_t JsonBlockAllocator::alignUp(std::size_t n) {
    if (n > kMaxRequest) throw std::bad_alloc();
    return (n + kAlign - 1) & ~(kAlign - 1);
}

void* JsonBlockAllocator::allocateSlow(std::size_t size, std::size_t align) {
    // Each allocation starts at its alignment: nodes follow texts of any length in the same
    // block. Blocks themselves start aligned for any value.
    size = alignUp(size == 0 ? 1 : size);
    const std::size_t header = alignUp(sizeof(Block));
    if (m_newest_) {
        const std::size_t start = (m_newest_->used + align - 1) & ~(align - 1);
        if (start <= m_newest_->size && m_newest_->size - start >= size) {
            m_newest_->used = start + size;
            return m_newest_->start + start;
        }
    }
    std::size_t total = size + header;
    if (total < m_step_) total = m_step_;
    if (m_step_ < kLargeBlock) m_step_ = m_step_ * 2 < kLargeBlock ? m_step_ * 2 : kLargeBlock;
    void* memory = total == kLargeBlock ? takeLargeBlock() : nullptr;
    if (!memory) memory = std::malloc(total);
    if (!memory) throw std::bad_alloc();
    Block* block = static_cast<Block*>(memory);
    block->size = total;
    block->used = header;
    block->start = static_cast<char*>(memory);
    block->next = m_newest_;
    m_newest_ = block;
    void* result = m_newest_->start + m_newest_->used;
    m_newest_->used += size;
    return result;
}

char* JsonBlockAllocator::takeNodeRun(std::size_t minSize, char** end) {
    char* run = static_cast<char*>(bump(minSize, kNodeAlign));
    *end = m_newest_->start + m_newest_->size;
    m_newest_->used = m_newest_->size;
    return run;
}

void JsonBlockAllocator::returnTail(char* unusedStart) {
    if (!m_newest_ || !unusedStart) return;
    char* const blockEnd = m_newest_->start + m_newest_->size;
    if (unusedStart >= m_newest_->start && unusedStart <= blockEnd)
        m_newest_->used = static_cast<std::size_t>(unusedStart - m_newest_->start);
}

char* JsonBlockAllocator::copyText(const char* text) {
    std::size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate(length));
    std::memcpy(copy, text, length);
    return copy;
}

void JsonBlockAllocator::releaseAll() {
    while (m_newest_) {
        Block* older = m_newest_->next;
        if (m_newest_->size != kLargeBlock || !keepLargeBlock(m_newest_->start))
            std::free(m_newest_->start);
        m_newest_ = older;
    }
    m_step_ = m_blockSize_;
}

std::size_t JsonBlockAllocator::blockCount() const {
    std::size_t n = 0;
    for (Block* b = m_newest_; b; b = b->next) ++n;
    return n;
}
