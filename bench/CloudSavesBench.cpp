// Cloud saves: making an upload of save sets of 100 KB, 1 MB and 5 MB, and reading a
// downloaded entity, beside the codecs' own time on the same bytes:
//   BM_CloudUpload       zip of the save set (10 files), Base64, cut into pieces, the entry
//   BM_MinizipOnly       the zip of the same files alone
//   BM_Base64Only        Base64 of the same archive alone
//   BM_ChunkOnly         cutting the same Base64 text into pieces alone
//   BM_ReadEntity40      reading an answer of 40 pieces (parse, join, decode)
//   BM_Base64DecodeOnly  decoding the same 40 pieces' text alone
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/CloudTableStore.h"
#include "utils/Base64.h"
#include "utils/InMemoryZipReader.h"

namespace {

// Ten save files of XML-like text (compressible, not trivially) totalling about bytes.
std::vector<std::pair<std::string, std::string>> cloudBenchSaveSet(std::size_t bytes) {
    std::vector<std::pair<std::string, std::string>> files;
    // The fixed seed makes the files the same on each call with the same size, so the upload and
    // the codec benchmarks work on equal input.
    uint32_t seed = 12345;
    for (int f = 0; f < 10; ++f) {
        std::string text = "<Elements>";
        // The length is tested before an element is added, and an element has at most 36
        // characters, so with the closing tag a file ends up to 46 characters over its tenth.
        while (text.size() < bytes / 10) {
            // The product wraps modulo 2^32, which is well defined for unsigned values. The shift
            // below drops the low bits, which repeat after short periods in such a generator.
            seed = seed * 1103515245u + 12345u;
            text += "<Element name=\"e" + std::to_string(seed % 9973) + "\" t=\"" + std::to_string(seed >> 8) +
                    "\"/>";
        }
        text += "</Elements>";
        files.emplace_back("part" + std::to_string(f) + "_save.xml", std::move(text));
    }
    return files;
}

// The archive is built wholly in memory. Its copy into a string is part of the time in both
// BM_CloudUpload and BM_MinizipOnly, so it cancels out when the two are compared.
std::string cloudBenchZip(const std::vector<std::pair<std::string, std::string>>& files) {
    std::unique_ptr<InMemoryZipReader> zip = InMemoryZipReader::openForWriting();
    for (const auto& file : files)
        zip->addEntry(file.first, file.second.data(), static_cast<int>(file.second.size()));
    int length = 0;
    // The buffer passes to the caller, who must free it with delete[], and only after the bytes
    // have been copied out.
    unsigned char* bytes = zip->takeArchive(&length);
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    delete[] bytes;
    return out;
}

// Derived once and kept; the benchmarks first ask for the keys before their loops, so the
// derivation is not timed.
const cloudstore::Keys& cloudBenchKeys() {
    static const cloudstore::Keys keys = cloudstore::keysForUserId("1234567");
    return keys;
}

void BM_CloudUpload(benchmark::State& state) {
    const auto files = cloudBenchSaveSet(static_cast<std::size_t>(state.range(0)));
    const std::string path = cloudstore::entityPath("TesselHalvernFacebookSaves", cloudBenchKeys());
    for (auto _ : state) {
        // The arguments nest the whole chain, worked from the inside out: zip, Base64, the
        // properties with the pieces, then the entry. Only the files and the path are made
        // beforehand.
        const std::string entry = cloudstore::makeEntry(
            "store.example", path,
            cloudstore::makeUploadProperties(cloudBenchKeys(), "1.0", 10, 2, 1, base64Encode(cloudBenchZip(files)),
                                             "PC"));
        benchmark::DoNotOptimize(entry.data());
    }
    // Counts the size asked for, not the archive's or the entry's, so the rate can be set beside
    // BM_MinizipOnly's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_MinizipOnly(benchmark::State& state) {
    const auto files = cloudBenchSaveSet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string zip = cloudBenchZip(files);
        benchmark::DoNotOptimize(zip.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Base64Only(benchmark::State& state) {
    const std::string zip = cloudBenchZip(cloudBenchSaveSet(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string text = base64Encode(zip);
        benchmark::DoNotOptimize(text.data());
    }
    // Counted on compressed bytes, unlike the two benchmarks above: compare times with
    // BM_CloudUpload, not rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(zip.size()));
}

void BM_ChunkOnly(benchmark::State& state) {
    // Zip and Base64 are done once here, outside the timing, and the rate below counts Base64
    // characters.
    const std::string text = base64Encode(cloudBenchZip(cloudBenchSaveSet(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state) {
        std::string pieces = cloudstore::makeSaveChunks(text);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// 40 full pieces of Base64 text.
std::string cloudBenchFortyPieces() {
    // Base64 makes 4 characters of 3 bytes, so the sum runs backwards from the text wanted: pieces
    // of 1000 characters would need 40 * 1000 / 4 * 3 = 30000 bytes. That is a multiple of 3, so
    // no padding appears.
    std::string bytes(40 * cloudstore::kSaveChunkChars / 4 * 3, '\0');
    uint32_t seed = 99;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        // The top byte is the best mixed part of the seed.
        c = static_cast<char>(seed >> 24);
    }
    return base64Encode(bytes);
}

void BM_ReadEntity40(benchmark::State& state) {
    const std::string text = cloudBenchFortyPieces();
    // The answer is made by the upload's own writer; the same keys and the same "1.0" are given to
    // the reader below, and the two sides have to stay in step.
    const std::string body = cloudstore::makeEntry(
        "store.example", cloudstore::entityPath("TesselHalvernFacebookSaves", cloudBenchKeys()),
        cloudstore::makeUploadProperties(cloudBenchKeys(), "1.0", 10, 2, 1, text, "PC"));
    for (auto _ : state) {
        cloudstore::DownloadOutcome out = cloudstore::readDownloadAnswer(200, body, cloudBenchKeys(), "1.0");
        benchmark::DoNotOptimize(out.archive.data());
    }
    // Includes the entry's text around the pieces, whereas BM_Base64DecodeOnly counts the Base64
    // letters alone.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_Base64DecodeOnly(benchmark::State& state) {
    // The same fixed seed gives the same text as in BM_ReadEntity40, so the difference in time is
    // what parsing and joining cost.
    const std::string text = cloudBenchFortyPieces();
    for (auto _ : state) {
        std::string bytes = base64Decode(text);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

// The argument is the size of the save set in bytes: 102400, 1048576 and 5242880. The first four
// benchmarks take the same three, so their rows can be compared size by size.
BENCHMARK(BM_CloudUpload)->Arg(100 << 10)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinizipOnly)->Arg(100 << 10)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Only)->Arg(100 << 10)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkOnly)->Arg(100 << 10)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);
// The two reading benchmarks take no argument, their input being fixed at 40 pieces.
BENCHMARK(BM_ReadEntity40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
