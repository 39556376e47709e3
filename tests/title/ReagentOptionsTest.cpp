// The program's command line: a value out of range, or with more than the option takes, prints
// the usage on standard error and ends with status 2 before anything starts (so does one with a
// blank or a sign before it); --help (or -h)
// prints it on standard output and ends with 0; a good one goes on (here to the check of the X
// display, which is unset). Before that check the program says which folder it reads and writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace {

// The program started in the folder with the options, its standard output and error apart.
struct OptionsRun {
    int status = -1;
    std::string out, err;
};

OptionsRun runReagent(const TempDir& dir, const std::string& folder, const std::string& options) {
    const std::string outFile = dir.file("out.log"), errFile = dir.file("err.log");
    ChildProcess child({"/bin/sh", "-c",
                        "cd '" + folder + "' && exec '" + std::string(QZ_BINARY_DIR) + "/reagent' " + options +
                            " 2>'" + errFile + "'"},
                       outFile);
    OptionsRun run;
    if (!child.started()) return run;
    run.status = child.waitForExit();
    run.out = readWholeFile(outFile);
    run.err = readWholeFile(errFile);
    return run;
}

}  // namespace

TEST(ReagentOptions, ValuesOutOfRangeAreRefusedNeverWrappedAndHelpIsNoError) {
    enum Outcome { kAccepted, kRefused, kHelp };
    struct Case {
        const char* options;
        Outcome outcome;
    };
    const Case cases[] = {
        {"--windowed 100x100", kAccepted},
        {"--windowed 64x16384", kAccepted},
        {"--windowed 4294967396x4294967396", kRefused},  // 100x100 when wrapped to 32 bits
        {"--windowed 4294967396x100", kRefused},
        {"--windowed 100x99999999999999999999", kRefused},
        {"--windowed 63x100", kRefused},
        {"--windowed 100x16385", kRefused},
        {"--windowed -100x100", kRefused},
        {"--windowed +100x100", kRefused},
        {"--windowed 100x100x", kRefused},
        {"--windowed 100x", kRefused},
        {"--frames 4294967297", kRefused},
        {"--frames 99999999999999999999", kRefused},
        {"--frames 3", kAccepted},
        {"--date 4294967396", kAccepted},  // a date past 32-bit seconds is a date
        {"--date 253402300799", kAccepted},  // the last second of the year 9999
        {"--date 253402300800", kRefused},
        {"--date 18446744073709551716", kRefused},  // 100 when wrapped to 64 bits
        {"--seed 4294967297", kRefused},
        {"--test-clock 4294967297", kRefused},
        // a value with a blank or a sign before it (the options go through the shell here)
        {"--date ' 5'", kRefused},
        {"--date '5 '", kRefused},
        {"--date +5", kRefused},
        {"--date 5", kAccepted},
        {"--seed ' 5'", kRefused},
        {"--frames ' 5'", kRefused},
        {"--frames '5 '", kRefused},
        {"--frames +5", kRefused},
        {"--frames -5", kRefused},
        {"--frames 0", kRefused},
        {"--frames 100000000", kAccepted},
        {"--frames 100000001", kRefused},
        {"--help", kHelp},
        {"-h", kHelp},
        {"--frames 3 --help", kHelp},
        {"--frames 0 --help", kHelp},
        {"--helpx", kRefused},
    };
    TempDir dir;
    ScopedEnvironment noDisplay("DISPLAY", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const OptionsRun run = runReagent(dir, dir.path(), c.options);
        const std::string said = run.out + "\n--- standard error:\n" + run.err;
        EXPECT_EQ(run.status, c.outcome == kHelp ? 0 : 2) << said;
        EXPECT_EQ(run.out.find("usage: reagent") != std::string::npos, c.outcome == kHelp) << said;
        EXPECT_EQ(run.err.find("usage: reagent") != std::string::npos, c.outcome == kRefused) << said;
        EXPECT_EQ(run.err.find("no X display") != std::string::npos, c.outcome == kAccepted) << said;
    }
}

// A folder with data/ is read and written where it is; from one without, the program works in
// the source checkout it was built from. Either way its first line names both folders.
TEST(ReagentOptions, TheProgramNamesTheFolderItReadsAndWrites) {
    namespace fs = std::filesystem;
    TempDir dir;
    ScopedEnvironment noDisplay("DISPLAY", "");
    const std::string withData = dir.file("with"), without = dir.file("without");
    fs::create_directories(withData + "/data");
    fs::create_directories(without);
    const std::string here = fs::canonical(withData).string();
    const std::string source = fs::canonical(QZ_SOURCE_DIR).string();
    const struct {
        std::string folder, named;
    } cases[] = {{withData, here}, {without, source}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const OptionsRun run = runReagent(dir, c.folder, "");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("reagent: data from " + c.named + "/data, progress in " + c.named + "/temp\n"),
                  std::string::npos)
            << run.err;
        // (no display: nothing was written there)
        EXPECT_FALSE(fs::exists(c.folder + "/temp"));
    }
}
