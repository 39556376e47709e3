#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "utils/json/JsonBlockAllocator.h"

TEST(JsonBlockAllocator, BumpsInsideABlockAndGrowsByBlocks) {
    JsonBlockAllocator alloc(1024);
    EXPECT_EQ(alloc.blockCount(), 0u);
    char* a = static_cast<char*>(alloc.allocate(100));
    char* b = static_cast<char*>(alloc.allocate(100));
    EXPECT_EQ(alloc.blockCount(), 1u);
    EXPECT_GE(b - a, 100);
    EXPECT_LT(b - a, 200);
    for (int i = 0; i < 20; ++i) alloc.allocate(100);
    EXPECT_GT(alloc.blockCount(), 1u);

    // A request larger than the block size gets a block of its own.
    std::size_t before = alloc.blockCount();
    char* big = static_cast<char*>(alloc.allocate(10000));
    std::memset(big, 0xAB, 10000);
    EXPECT_EQ(alloc.blockCount(), before + 1);

    alloc.releaseAll();
    EXPECT_EQ(alloc.blockCount(), 0u);
    EXPECT_NE(alloc.allocate(8), nullptr);
}

TEST(JsonBlockAllocator, AllocationsAreAlignedAndTextsCopied) {
    JsonBlockAllocator alloc(1024);
    for (std::size_t size : {1u, 3u, 7u, 13u, 56u}) {
        void* p = alloc.allocate(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    }
    // nodes are packed at their own alignment; general requests after them still start
    // aligned for any value, and nothing handed out overlaps
    char* previousEnd = nullptr;
    for (int i = 0; i < 200; ++i) {
        const bool node = i % 3 != 0;
        const std::size_t size = node ? 56 : 1 + i % 40;
        char* p = static_cast<char*>(node ? alloc.allocateNode(size) : alloc.allocate(size));
        const std::size_t align = node ? alignof(void*) : alignof(std::max_align_t);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << i;
        if (previousEnd && p >= previousEnd - 4096 && p < previousEnd) ADD_FAILURE() << i;
        std::memset(p, 0x5A, size);
        previousEnd = p + size;
    }
    char original[] = "hello";
    char* copy = alloc.copyText(original);
    original[0] = 'j';
    EXPECT_STREQ(copy, "hello");
    EXPECT_STREQ(alloc.copyText(""), "");
}

TEST(JsonBlockAllocator, ImpossibleRequestThrowsInsteadOfOverflowing) {
    JsonBlockAllocator alloc(1024);
    EXPECT_THROW(alloc.allocate(SIZE_MAX - 8), std::bad_alloc);
    EXPECT_THROW(alloc.allocate(SIZE_MAX / 2), std::bad_alloc);
    EXPECT_EQ(alloc.blockCount(), 0u);
}

TEST(JsonBlockAllocator, NodeRunsGiveTheirTailBack) {
    JsonBlockAllocator alloc(1024);
    char* end = nullptr;
    char* run = alloc.takeNodeRun(40, &end);
    ASSERT_GE(end - run, 40);
    alloc.returnTail(run + 40);
    // the rest of the run serves the next request of the same block
    EXPECT_EQ(static_cast<char*>(alloc.allocateNode(40)), run + 40);
    EXPECT_EQ(alloc.blockCount(), 1u);

    // a run larger than what is left takes a block of its own
    char* big = alloc.takeNodeRun(4000, &end);
    EXPECT_EQ(alloc.blockCount(), 2u);
    EXPECT_GE(end - big, 4000);
    std::memset(big, 0xCD, 4000);
}
