// Replays a fuzz target's corpus without libFuzzer: `fuzz_replay <target> <file or folder>...`
// feeds every file named on the command line, or every file inside a folder named there, once
// to the named target's entry point.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/FuzzEntries.h"

namespace fs = std::filesystem;

using FuzzRun = int (*)(const uint8_t* data, size_t size);

// the quarantine of driver/FuzzQuarantine.h, for every target of the program
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

static int runFile(FuzzRun run, const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.string().c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

int main(int argc, char** argv) {
    FuzzRun run = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzEntryCount; ++i)
        if (std::strcmp(kFuzzEntries[i].name, argv[1]) == 0) run = kFuzzEntries[i].run;
    if (!run) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...; targets:", argv[0]);
        for (size_t i = 0; i < kFuzzEntryCount; ++i) std::fprintf(stderr, " %s", kFuzzEntries[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int files = 0, failures = 0;
    for (int i = 2; i < argc; ++i) {
        fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            std::vector<fs::path> entries;
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file()) entries.push_back(e.path());
            std::sort(entries.begin(), entries.end());
            for (const auto& e : entries) { failures += runFile(run, e); ++files; }
        } else {
            failures += runFile(run, arg);
            ++files;
        }
    }
    // An empty input is always worth one run.
    run(reinterpret_cast<const uint8_t*>(""), 0);
    std::printf("replayed %d corpus files\n", files);
    if (files == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    return failures ? 1 : 0;
}
