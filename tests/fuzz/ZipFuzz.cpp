// Fuzz target for reading zip archives received from outside: the checked all-or-nothing
// reader, and the entry-by-entry reader under the same limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ofLog.h"
#include "utils/InMemoryZipReader.h"
#include "utils/ZipSafety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    ZipLimits limits;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;

    std::vector<ZipEntry> entries;
    std::string reason;
    if (readZipArchive(data, size, limits, entries, &reason)) {
        for (const ZipEntry& e : entries)
            if (!isSafeZipEntryName(e.name)) __builtin_trap();
    }

    auto zip = InMemoryZipReader::openFromMemory(data, size, limits);
    int length = 0;
    std::string name;
    int64_t total = 0;
    while (unsigned char* bytes = zip->readNextEntry(&length, &name)) {
        total += length;
        if (!isSafeZipEntryName(name) || length > limits.maxEntrySize || total > limits.maxTotalSize)
            __builtin_trap();
        delete[] bytes;
    }
    return 0;
}
