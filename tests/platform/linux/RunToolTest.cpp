// The end-to-end tests' run of a tool (runTool, tests/support/ChildProcess.h): its answer is
// kept apart from its failure, so that a tool that printed nothing because it failed is told
// from one that answered with nothing.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

TEST(RunTool, TellsTheToolsFailureWithItsStatusAndErrorFromItsAnswer) {
    const struct {
        const char* command;
        int status;
        const char* out;
        const char* inFailure;  // "" : the run is no failure
    } cases[] = {
        // an answer, with lines on standard error beside it, and an empty answer
        {"echo '{\"opened\": []}'; echo 'a warning' >&2", 0, "{\"opened\": []}\n", ""},
        {"true", 0, "", ""},
        // a failure: its status and its standard error, whatever it printed before it
        {"echo partial; echo 'no such package' >&2; exit 3", 3, "partial\n", "ended with 3"},
        {"echo 'no such package' >&2; exit 3", 3, "", "no such package"},
        // killed (as a loaded machine's out-of-memory killer does)
        {"kill -9 $$", 137, "", "signal 9"},
        // a tool that is not there
        {"/nonexistent/qz_tool --play x", 127, "", "/nonexistent/qz_tool"},
        // the command's own redirection of its standard error still holds
        {"{ echo hidden >&2; } 2>/dev/null; ls /nonexistent 2>/dev/null; exit 2", 2, "", "nothing on its standard error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun run = runTool(c.command);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.ok(), c.status == 0);
        if (*c.inFailure) {
            EXPECT_NE(run.failure().find(c.inFailure), std::string::npos) << run.failure();
            EXPECT_NE(run.failure().find(c.command), std::string::npos) << run.failure();
        } else {
            EXPECT_EQ(run.failure(), "");
        }
    }
}
