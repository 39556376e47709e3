// The harness's "layouts" page in the real window, driven by real X input: the demo pages'
// buttons switch to the pages their commands name, Escape presses a page's back button, and
// Escape on the main menu, which has none, asks the exit question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness";

size_t countOf(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Polls the log until the line has appeared `times` times.
bool waitForCount(const std::string& log, const std::string& line, size_t times) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (countOf(readWholeFile(log), line + "\n") >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(LayoutsPage, ButtonsSwitchToThePagesTheyNameAndEscapeGoesBack) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string title = "qz_harness_layouts_" + std::to_string(getpid());
    // the window matches the 1366 x 768 design, so window and page coordinates agree
    ChildProcess child({kHarness, "--page", "layouts", "--size", "1366x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForCount(log, "harness: layout MainMenu", 1)) << readWholeFile(log);

    const std::string id = xdriver::findWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::raise(id);
    xdriver::focus(id);

    auto click = [&](int x, int y) {
        xdriver::pointerTo(id, x, y);
        xdriver::click(1);
    };
    auto key = [&](const char* name) { xdriver::key(id, name); };

    // MainMenu's Play opens its page "play", whose second button names "Options"
    // (data/aspect/1366x768/main_menu.xml)
    click(683, 540);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click(573, 635);
    ASSERT_TRUE(waitForCount(log, "harness: layout Options", 1)) << readWholeFile(log);

    // Escape presses Options' back button: back to MainMenu
    key("Escape");
    ASSERT_TRUE(waitForCount(log, "harness: layout MainMenu", 2)) << readWholeFile(log);

    // the page "play" is still shown: its third button names "Credits", whose button at the
    // bottom right goes back to MainMenu
    click(793, 635);
    ASSERT_TRUE(waitForCount(log, "harness: layout Credits", 1)) << readWholeFile(log);
    click(1206, 688);
    ASSERT_TRUE(waitForCount(log, "harness: layout MainMenu", 3)) << readWholeFile(log);

    // MainMenu has no back button: Escape asks whether to quit
    EXPECT_EQ(readWholeFile(log).find("harness: exit question"), std::string::npos);
    key("Escape");
    EXPECT_TRUE(waitForCount(log, "harness: exit question", 1)) << readWholeFile(log);
}
