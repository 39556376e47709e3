// The end-to-end tests' wait for a text in a program's log, which reads only what was added
// since its last look: a text written in two parts, and a log that was started again (shorter,
// or another file under the name), are still found.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

// A step of the log's writer: the text added, or the file started again with it
// (replaced: a new file renamed over it; otherwise cut to nothing and written).
struct WaitForTextStep {
    enum Kind { kAppend, kRestart, kReplace } kind;
    const char* text;
};

void waitForTextWrite(const TempDir& dir, const WaitForTextStep& step) {
    const std::string log = dir.file("run.log");
    if (step.kind == WaitForTextStep::kReplace) {
        std::ofstream(dir.file("new.log"), std::ios::binary) << step.text;
        std::rename(dir.file("new.log").c_str(), log.c_str());
        return;
    }
    std::ofstream out(log, step.kind == WaitForTextStep::kAppend ? std::ios::binary | std::ios::app
                                                                 : std::ios::binary | std::ios::trunc);
    out << step.text;
}

}  // namespace

TEST(WaitForText, FindsTheTextAcrossAppendedPartsAndLogsStartedAgain) {
    using Step = WaitForTextStep;
    const struct {
        const char* what;
        std::vector<Step> steps;  // the first before the wait, the others while it polls
        const char* text;
        bool found;
    } cases[] = {
        {"written at once", {{Step::kAppend, "a\nreagent: page Menu\n"}}, "page Menu\n", true},
        {"in two parts", {{Step::kAppend, "a\nreagent: pa"}, {Step::kAppend, "ge Menu\nb\n"}}, "page Menu\n", true},
        {"in three parts",
         {{Step::kAppend, "reagent: p"}, {Step::kAppend, "age Me"}, {Step::kAppend, "nu\n"}},
         "reagent: page Menu\n",
         true},
        {"started again, shorter",
         {{Step::kAppend, "a long first run of the program\n"}, {Step::kRestart, "page Menu\n"}},
         "page Menu\n",
         true},
        {"replaced by another file",
         {{Step::kAppend, "a long first run of the program\n"}, {Step::kReplace, "page Menu\n"}},
         "page Menu\n",
         true},
        {"never written", {{Step::kAppend, "page Men"}, {Step::kAppend, "x\n"}}, "page Menu\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        waitForTextWrite(dir, c.steps.front());
        std::thread writer([&dir, &c] {
            for (size_t i = 1; i < c.steps.size(); ++i) {
                // (several polls apart)
                std::this_thread::sleep_for(std::chrono::milliseconds(120));
                waitForTextWrite(dir, c.steps[i]);
            }
        });
        const auto limit = std::chrono::milliseconds(c.found ? 5000 : 600);
        EXPECT_EQ(waitForText(dir.file("run.log"), c.text, limit), c.found);
        writer.join();
    }
}
