// Replays a fuzz target's corpus without libFuzzer: `fuzz_replay <target> <file or folder>...`
// feeds every file named on the command line, or every file inside a folder named there, once
// to the named target's entry point. `fuzz_replay --all <corpus folder>` replays every target
// in turn, each from the folder of its name there, in a child process forked for it (a
// program's start costs more than most targets' whole corpus, under the sanitizers most); it
// names each target before its replay and each that fails after it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Every file named, or inside a folder named, once to `run`, then the empty input; the count of
// files replayed, or -1 when one could not be read.
static int replay(FuzzRun run, const std::vector<std::string>& args) {
    int files = 0, failures = 0;
    for (const std::string& a : args) {
        fs::path arg(a);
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
    return failures ? -1 : files;
}

// Says how a replay went; the program's status for it.
static int replayStatus(int files) {
    if (files > 0) {
        std::printf("replayed %d corpus files\n", files);
        return 0;
    }
    std::fprintf(stderr, "%s\n", files == 0 ? "no corpus files found" : "a corpus file could not be read");
    return 1;
}

static int replayAll(const fs::path& corpus) {
    int failed = 0;
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        const FuzzEntry& entry = kFuzzEntries[i];
        std::printf("== %s\n", entry.name);
        std::fflush(stdout);
        std::fflush(stderr);
        // each target in a process of its own, as the fuzz build runs it (its globals, its
        // leak check at exit), forked rather than started: no loading of the program again
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) std::exit(replayStatus(replay(entry.run, {(corpus / entry.name).string()})));
        int status = 0;
        pid_t waited = -1;
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        ++failed;
        if (waited != child) std::printf("%s: its end could not be waited for\n", entry.name);
        else if (WIFSIGNALED(status)) std::printf("%s: ended by signal %d\n", entry.name, WTERMSIG(status));
        else std::printf("%s: ended with status %d\n", entry.name, WEXITSTATUS(status));
    }
    std::printf("%zu targets replayed, %d failed\n", kFuzzEntryCount, failed);
    return failed ? 1 : 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--all") == 0) return replayAll(argv[2]);
    FuzzRun run = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzEntryCount; ++i)
        if (std::strcmp(kFuzzEntries[i].name, argv[1]) == 0) run = kFuzzEntries[i].run;
    if (!run) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>... | --all <corpus folder>; targets:", argv[0]);
        for (size_t i = 0; i < kFuzzEntryCount; ++i) std::fprintf(stderr, " %s", kFuzzEntries[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    return replayStatus(replay(run, std::vector<std::string>(argv + 2, argv + argc)));
}
