#include "utils/ResourceAccess.h"

#include <atomic>
#include <cstdio>

namespace resource_access {

namespace {
std::atomic<FileReader> g_reader{nullptr};
std::atomic<TextLookup> g_lookup{nullptr};
}  // namespace

void setFileReader(FileReader reader) { g_reader.store(reader); }
void setTextLookup(TextLookup lookup) { g_lookup.store(lookup); }

bool readFile(const std::string& path, std::string& out) {
    FileReader reader = g_reader.load();
    return reader ? reader(path, out) : readFileFromDisk(path, out);
}

bool lookupText(const std::string& key, std::string& out) {
    TextLookup lookup = g_lookup.load();
    return lookup ? lookup(key, out) : false;
}

bool readFileFromDisk(const std::string& path, std::string& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) out.append(block, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace resource_access
