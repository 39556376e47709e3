/*
 * Checks the in-memory zip reader and writer, the archive checks built on top, and the
 * memory-backed file functions for zlib. Most tests build an archive with makeArchive, sometimes
 * patch its bytes, then hand it to readAll, which drains it entry by entry, or to checkZipArchive
 * and readZipArchive, which judge it as a whole. The two paths differ on a bad archive: the reader
 * hands out the entries before the fault, while readZipArchive leaves its output empty. Replaced
 * array allocation functions record the largest request in a shared atomic, which one test resets
 * before it reads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "utils/InMemoryZipReader.h"
#include "utils/MemoryBuffer.h"
#include "utils/ZipSafety.h"

// Array allocations of this test program are watched, so that a test can show that an
// oversized entry is refused before its bytes are allocated. ThreadSanitizer's run-time defines
// the allocation functions itself: in its build they are not replaced, and nothing is watched.
#if defined(__SANITIZE_THREAD__)
#define QZ_WATCH_ARRAYS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The nested #if keeps __has_feature(...) away from a preprocessor that lacks it: joined to the
// #elif with &&, the line would still have to parse there and would fail.
#define QZ_WATCH_ARRAYS 0
#endif
#endif
#ifndef QZ_WATCH_ARRAYS
#define QZ_WATCH_ARRAYS 1
#endif

namespace {
// Holds the largest size since it was last set to 0. It is atomic because array new may run on
// several threads.
std::atomic<size_t> g_largestArray{0};
}

#if QZ_WATCH_ARRAYS
// Raises the maximum without a lock: when another thread changes the value first,
// compare_exchange_weak reloads seen, and the loop ends once the stored value is at least size. A
// request for 0 bytes becomes malloc(1), because operator new[] must not return null.
void* operator new[](size_t size) {
    size_t seen = g_largestArray.load();
    while (size > seen && !g_largestArray.compare_exchange_weak(seen, size)) {}
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced new[] comes from malloc, so both the plain and the sized delete[] must
// be replaced too and hand it to free.
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds an archive in memory and returns it as a string, so that tests can patch single bytes.
// The writer accepts unsafe and duplicate names, which lets the tests produce archives that the
// reading side must refuse.
std::string makeArchive(const Entries& entries) {
    auto zip = InMemoryZipReader::openForWriting();
    EXPECT_FALSE(zip->isClosed());
    for (const auto& e : entries)
        EXPECT_TRUE(zip->addEntry(e.first, e.second.data(), static_cast<int>(e.second.size())));
    int length = 0;
    // The caller owns the returned array and must release it with delete[]. The copy goes by
    // length because an archive contains zero bytes.
    unsigned char* bytes = zip->takeArchive(&length);
    std::string archive(reinterpret_cast<const char*>(bytes), length);
    delete[] bytes;
    return archive;
}

// Collects entries until readNextEntry returns null. Null means the end as well as an error, so
// only hasFailed tells them apart; pass failed wherever the difference matters.
Entries readAll(const std::string& archive, bool* failed = nullptr) {
    auto zip = InMemoryZipReader::openFromMemory(archive.data(), archive.size());
    Entries out;
    int size = -1;
    std::string name;
    while (unsigned char* data = zip->readNextEntry(&size, &name)) {
        out.emplace_back(name, std::string(reinterpret_cast<const char*>(data), size));
        delete[] data;
    }
    EXPECT_TRUE(zip->isClosed());
    if (failed) *failed = zip->hasFailed();
    return out;
}

// Writes the low byte first, as zip headers store numbers: 0x7ffffff0 becomes f0 ff ff 7f.
void putLE32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Sets the declared uncompressed size of every entry, in the local headers and in the
// central directory.
void declareSize(std::string& archive, uint32_t size) {
    // The uncompressed size is at offset 22 of a local header and at offset 24 of a central
    // directory record. The search goes by signature alone, so entry data that happened to contain
    // one would be patched as well; keep the contents simple in tests that use this.
    for (size_t at = archive.find("PK\x03\x04"); at != std::string::npos;
         at = archive.find("PK\x03\x04", at + 4))
        putLE32(archive, at + 22, size);
    for (size_t at = archive.find("PK\x01\x02"); at != std::string::npos;
         at = archive.find("PK\x01\x02", at + 4))
        putLE32(archive, at + 24, size);
}

}  // namespace

TEST(InMemoryZipReader, TwoEntriesRoundTripThroughMemory) {
    // The length 6 must be given: without it the string would end at the first zero byte and be
    // empty.
    std::string binary("\x00\x01\xff\x00zz", 6);
    std::string text(5000, 'x');
    Entries entries = {{"main_save.xml", text}, {"profile.bin", binary}};
    std::string archive = makeArchive(entries);
    ASSERT_GT(archive.size(), 22u);
    EXPECT_LT(archive.size(), text.size()) << "entries are deflated";

    // readAll destroys its reader before it returns, so the count must be back at this value
    // afterwards.
    int before = memoryBufferCount();
    // Starts as true so that the check below also proves that readAll set it.
    bool failed = true;
    EXPECT_EQ(readAll(archive, &failed), entries);
    EXPECT_FALSE(failed) << "reaching the end is not a failure";
    EXPECT_EQ(memoryBufferCount(), before) << "buffers leave the registry with their object";

    std::vector<ZipEntry> safe;
    std::string reason;
    ASSERT_TRUE(readZipArchive(archive.data(), archive.size(), ZipLimits(), safe, &reason)) << reason;
    ASSERT_EQ(safe.size(), 2u);
    EXPECT_EQ(safe[1].name, "profile.bin");
    EXPECT_EQ(safe[1].bytes, binary);
}

TEST(InMemoryZipReader, EmptyOrForeignBytesGiveAClosedReader) {
    std::string archive = makeArchive({{"a.txt", "alpha"}});
    const std::string cases[] = {
        std::string(),
        std::string("this is not a zip archive at all, just some text......"),
        archive.substr(0, archive.size() - 10),  // end of directory cut off
        makeArchive({}),                          // a valid archive without entries
    };
    for (const std::string& bytes : cases) {
        auto zip = InMemoryZipReader::openFromMemory(bytes.data(), bytes.size());
        int size = 0;
        std::string name;
        EXPECT_TRUE(zip->isClosed());
        EXPECT_EQ(zip->readNextEntry(&size, &name), nullptr);
    }
    std::string reason;
    EXPECT_FALSE(checkZipArchive(cases[1].data(), cases[1].size(), ZipLimits(), &reason));
    EXPECT_EQ(reason, "not a zip archive");
}

TEST(InMemoryZipReader, DamagedEntryDataIsRefused) {
    std::string content;
    // Steps of 7 modulo 26 visit all letters (a, h, o, v, c, ...), so the deflated data begins
    // with many different literals and is long enough for the flipped range.
    for (int i = 0; i < 3000; ++i) content += static_cast<char>('a' + (i * 7) % 26);
    std::string archive = makeArchive({{"save.xml", content}});
    // Flip bytes in the middle of the deflated data (after the 30-byte local header and name).
    for (size_t i = 45; i < 55; ++i) archive[i] = static_cast<char>(archive[i] ^ 0x5a);
    bool failed = false;
    EXPECT_TRUE(readAll(archive, &failed).empty());
    EXPECT_TRUE(failed);
    std::vector<ZipEntry> entries;
    EXPECT_FALSE(readZipArchive(archive.data(), archive.size(), ZipLimits(), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(InMemoryZipReader, UnsafeEntryNameRefusesTheWholeArchive) {
    for (const char* bad : {"../x", "sub/x.xml", "..", "/etc/passwd", "C:x", "a\\b"}) {
        SCOPED_TRACE(bad);
        // The good entry comes first on purpose: the reader can then deliver it before it meets
        // the bad name, while readZipArchive must hold it back.
        std::string archive = makeArchive({{"good.xml", "fine"}, {bad, "evil"}});
        std::string reason;
        EXPECT_FALSE(checkZipArchive(archive.data(), archive.size(), ZipLimits(), &reason));
        EXPECT_EQ(reason, "entry name is not a bare file name");

        // All or nothing: not even the good entry is handed out.
        std::vector<ZipEntry> entries;
        EXPECT_FALSE(readZipArchive(archive.data(), archive.size(), ZipLimits(), entries));
        EXPECT_TRUE(entries.empty());

        // Entry by entry, the reader stops at the bad name.
        bool failed = false;
        Entries read = readAll(archive, &failed);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].first, "good.xml");
        EXPECT_TRUE(failed);
    }
}

TEST(InMemoryZipReader, OversizedDeclaredSizeIsRefusedBeforeAllocating) {
    std::string archive = makeArchive({{"save.xml", "small"}});
    // 0x7ffffff0 is 15 below the largest 32-bit int, so the size is refused for being too large
    // and not because it turned negative.
    declareSize(archive, 0x7ffffff0u);
    // Reset after the archive is built, so that only allocations made while reading and checking
    // count.
    g_largestArray = 0;
    auto zip = InMemoryZipReader::openFromMemory(archive.data(), archive.size());
    int size = 0;
    std::string name;
    EXPECT_EQ(zip->readNextEntry(&size, &name), nullptr);
    EXPECT_TRUE(zip->hasFailed());
    std::string reason;
    EXPECT_FALSE(checkZipArchive(archive.data(), archive.size(), ZipLimits(), &reason));
    EXPECT_EQ(reason, "entry too large");
#if QZ_WATCH_ARRAYS
    // One MiB leaves room for working buffers but is far below the declared size of almost 2 GiB.
    EXPECT_LT(g_largestArray.load(), size_t(1) << 20);
#endif
}

TEST(InMemoryZipReader, DeclaredSizeThatDisagreesWithTheDataIsRefused) {
    std::string archive = makeArchive({{"save.xml", std::string(100, 'q')}});
    // The real size is 100, so one value is too small for the data and the other promises more
    // than there is.
    for (uint32_t declared : {50u, 200u}) {
        std::string patched = archive;
        declareSize(patched, declared);
        bool failed = false;
        EXPECT_TRUE(readAll(patched, &failed).empty()) << declared;
        EXPECT_TRUE(failed);
    }
}

TEST(InMemoryZipReader, LimitsOnCountTotalAndNames) {
    std::string archive = makeArchive({{"a.xml", std::string(600, 'a')}, {"b.xml", std::string(600, 'b')}});
    std::string reason;
    ZipLimits fewer;
    fewer.maxEntries = 1;
    EXPECT_FALSE(checkZipArchive(archive.data(), archive.size(), fewer, &reason));
    EXPECT_EQ(reason, "too many entries");
    ZipLimits total;
    // Each entry of 600 bytes fits by itself; only the sum of 1200 exceeds 1000.
    total.maxTotalSize = 1000;
    EXPECT_FALSE(checkZipArchive(archive.data(), archive.size(), total, &reason));
    EXPECT_EQ(reason, "archive content too large");
    ZipLimits known;
    known.allowedNames = {"a.xml"};
    EXPECT_FALSE(checkZipArchive(archive.data(), archive.size(), known, &reason));
    EXPECT_EQ(reason, "entry name is not expected");
    known.allowedNames.insert("b.xml");
    EXPECT_TRUE(checkZipArchive(archive.data(), archive.size(), known, &reason));

    std::string twice = makeArchive({{"a.xml", "1"}, {"a.xml", "2"}});
    EXPECT_FALSE(checkZipArchive(twice.data(), twice.size(), ZipLimits(), &reason));
    EXPECT_EQ(reason, "duplicate entry name");
}

TEST(InMemoryZipReader, SafeEntryNames) {
    for (const char* ok : {"main_save.xml", "profile.json", "a.b.c", "x"})
        EXPECT_TRUE(isSafeZipEntryName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/../b", "dir/file", "\\x", "C:\\x", "d:x",
                            "a..b", "tab\there"})
        EXPECT_FALSE(isSafeZipEntryName(bad)) << bad;
    EXPECT_FALSE(isSafeZipEntryName(std::string(256, 'n')));
}

TEST(InMemoryZipReader, ClosedOrWrongModeObjectsAnswerFalseOrNull) {
    auto writer = InMemoryZipReader::openForWriting();
    int size = 0;
    std::string name;
    EXPECT_EQ(writer->readNextEntry(&size, &name), nullptr);
    auto reader = InMemoryZipReader::openFromMemory(nullptr, 0);
    EXPECT_FALSE(reader->addEntry("a", "b", 1));
    // A value other than 0 shows that takeArchive clears the length even when it returns null.
    int length = 7;
    EXPECT_EQ(reader->takeArchive(&length), nullptr);
    EXPECT_EQ(length, 0);

    std::string archive = makeArchive({{"a", "b"}});
    auto good = InMemoryZipReader::openFromMemory(archive.data(), archive.size());
    EXPECT_EQ(good->readNextEntry(nullptr, &name), nullptr);
    EXPECT_EQ(good->readNextEntry(&size, nullptr), nullptr);
}

TEST(InMemoryZipReader, EntryTimeStampComesFromTheTimeSource) {
    InMemoryZipReader::setTimeSource([]() -> int64_t { return 1700000000; });
    std::string archive = makeArchive({{"a", "b"}});
    // Removed before the checks, so that later tests do not inherit the fixed time.
    InMemoryZipReader::setTimeSource(nullptr);
    // DOS time in the local header at offset 10 (time) and 12 (date).
    std::time_t t = 1700000000;
    std::tm local;
    localtime_r(&t, &local);
    // The casts matter where char is signed: a byte from 0x80 up would otherwise extend its sign
    // into the higher bits. The date holds the day in bits 0 to 4, the month in 5 to 8 and the
    // years since 1980 above. Expected values come from localtime_r, so the test holds in any time
    // zone.
    unsigned dosDate = static_cast<unsigned char>(archive[12]) | static_cast<unsigned char>(archive[13]) << 8;
    EXPECT_EQ(dosDate >> 9, static_cast<unsigned>(local.tm_year + 1900 - 1980));
    EXPECT_EQ((dosDate >> 5) & 15, static_cast<unsigned>(local.tm_mon + 1));
    EXPECT_EQ(dosDate & 31, static_cast<unsigned>(local.tm_mday));
}

TEST(MemoryBuffer, FileFunctionsSeekReadAndWrite) {
    MemoryBuffer buffer;
    // The file functions find a buffer by this name, so it is registered before the open and
    // unregistered while the buffer still exists.
    std::string name = memoryBufferRegister(&buffer);
    zlib_filefunc_def f;
    fillMemoryFileFunctions(&f);
    EXPECT_EQ(f.zopen_file(nullptr, "no such buffer", 0), nullptr);
    voidpf s = f.zopen_file(nullptr, name.c_str(), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.zwrite_file(nullptr, s, "abc", 3), 3u);
    EXPECT_EQ(f.zwrite_file(nullptr, s, nullptr, 3), 0u);
    char out[8] = {};
    EXPECT_EQ(f.zseek_file(nullptr, s, 10, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(f.zread_file(nullptr, s, out, 4), 0u) << "nothing past the end";
    // Writing after a seek past the end fills the gap with zeros.
    EXPECT_EQ(f.zwrite_file(nullptr, s, "Z", 1), 1u);
    // The seek to 10 plus one written byte gives 11; the seek alone did not make the buffer grow.
    EXPECT_EQ(buffer.capacity, 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), 11), std::string("abc\0\0\0\0\0\0\0Z", 11));
    EXPECT_EQ(f.zseek_file(nullptr, s, 1, ZLIB_FILEFUNC_SEEK_SET), 0);
    // Relative to the position: 1 + 1 = 2, where "c" and the first zero of the gap follow.
    EXPECT_EQ(f.zseek_file(nullptr, s, 1, ZLIB_FILEFUNC_SEEK_CUR), 0);
    EXPECT_EQ(f.ztell_file(nullptr, s), 2);
    EXPECT_EQ(f.zread_file(nullptr, s, out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), std::string("c\0", 2));
    EXPECT_EQ(f.zseek_file(nullptr, s, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(f.ztell_file(nullptr, s), 11);
    // An unknown origin is refused and leaves the position at 11.
    EXPECT_EQ(f.zseek_file(nullptr, s, 0, 99), -1);
    EXPECT_EQ(f.ztell_file(nullptr, s), 11);
    memoryBufferUnregister(name);
}

TEST(InMemoryZipReader, ReadsArchivesMadeByAnotherTool) {
    // Seeds of the zip fuzz target, written by tools/corpus/make_zip_corpus.py.
    auto load = [](const char* name) {
        // A file that cannot be opened gives an empty string here, so the failure shows up in the
        // checks below.
        std::ifstream in(std::string(QZ_SOURCE_DIR) + "/tests/fuzz/corpus/Zip/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<ZipEntry> entries;
    std::string reason;
    std::string saves = load("two_saves.zip");
    ASSERT_TRUE(readZipArchive(saves.data(), saves.size(), ZipLimits(), entries, &reason)) << reason;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "main_save.xml");
    EXPECT_EQ(entries[1].bytes, "{\"name\":\"player\",\"level\":3}");
    std::string stored = load("stored.zip");
    ASSERT_TRUE(readZipArchive(stored.data(), stored.size(), ZipLimits(), entries, &reason)) << reason;
    EXPECT_EQ(entries.at(0).bytes, "stored, not deflated\n");
    std::string outside = load("path_entry.zip");
    // entries still holds the result of the previous read, so the check after this shows that a
    // refusal clears it.
    EXPECT_FALSE(readZipArchive(outside.data(), outside.size(), ZipLimits(), entries, &reason));
    EXPECT_TRUE(entries.empty());
}

// An archive written without entries is still an archive: its end record alone, which reads
// back as an archive with no entries rather than as damage.
TEST(InMemoryZipReader, EmptyArchiveRoundTrip) {
    const std::string archive = makeArchive({});
    EXPECT_EQ(archive.size(), 22u) << "just the end-of-directory record";
    bool failed = true;
    EXPECT_TRUE(readAll(archive, &failed).empty());
    EXPECT_FALSE(failed);

    // Starts with an old entry to show that success replaces the list and does not append to it.
    std::vector<ZipEntry> entries = {ZipEntry{"stale", "x"}};
    std::string reason;
    EXPECT_TRUE(readZipArchive(archive.data(), archive.size(), ZipLimits(), entries, &reason))
        << reason;
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(checkZipArchive(archive.data(), archive.size(), ZipLimits(), &reason)) << reason;
}
