// The program's command line: a value out of range, with more than the option takes, or with a
// blank or sign before it, prints the usage and ends with status 2 before anything starts; a good
// one goes on (here to the check of the X display, which is unset).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

TEST(ReagentOptions, ValuesOutOfRangeAreRefusedNeverWrapped) {
    struct Case {
        const char* options;
        bool accepted;
    };
    const Case cases[] = {
        {"--windowed 100x100", true},
        {"--windowed 64x16384", true},
        {"--windowed 4294967396x4294967396", false},  // 100x100 when wrapped to 32 bits
        {"--windowed 4294967396x100", false},
        {"--windowed 100x99999999999999999999", false},
        {"--windowed 63x100", false},
        {"--windowed 100x16385", false},
        {"--windowed -100x100", false},
        {"--windowed +100x100", false},
        {"--windowed 100x100x", false},
        {"--windowed 100x", false},
        {"--frames 4294967297", false},
        {"--frames 99999999999999999999", false},
        {"--frames 3", true},
        {"--date 4294967396", true},  // a date past 32-bit seconds is a date
        {"--date 253402300799", true},  // the last second of the year 9999
        {"--date 253402300800", false},
        {"--date 18446744073709551716", false},  // 100 when wrapped to 64 bits
        {"--seed 4294967297", false},
        {"--test-clock 4294967297", false},
        // a value holding a blank is one argument: "|" parts the arguments of these
        {"--date| 5", false},
        {"--date|5 ", false},
        {"--date|+5", false},
        {"--date|5", true},
        {"--seed| 5", false},
    };
    TempDir dir;
    ScopedEnvironment noDisplay("DISPLAY", "");
    for (const Case& c : cases) {
        std::vector<std::string> args = {std::string(QZ_BINARY_DIR) + "/reagent"};
        const std::string options = c.options;
        if (options.find('|') != std::string::npos) {
            for (std::size_t at = 0, end; at <= options.size(); at = end + 1) {
                end = std::min(options.find('|', at), options.size());
                args.push_back(options.substr(at, end - at));
            }
        } else {
            std::istringstream words(options);
            for (std::string word; words >> word;) args.push_back(word);
        }
        const std::string log = dir.file("run.log");
        ChildProcess child(args, log);
        ASSERT_TRUE(child.started()) << c.options;
        EXPECT_EQ(child.waitForExit(), 2) << c.options;
        const std::string output = readWholeFile(log);
        EXPECT_EQ(output.find("usage: reagent") == std::string::npos, c.accepted) << c.options << "\n" << output;
        EXPECT_EQ(output.find("no X display") != std::string::npos, c.accepted) << c.options << "\n" << output;
    }
}
