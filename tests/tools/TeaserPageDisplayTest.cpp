// The harness's "teaser" page in the real window, driven by real X input: the sun's teaser
// starts on its first stage, and each click starts the next one, which the page reports with
// the stage's text key; the last stage stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const std::string kHarness = std::string(QZ_BINARY_DIR) + "/tools/harness/qz_harness";

}  // namespace

TEST(TeaserPage, EachClickStartsTheNextStage) {
    TempDir dir;
    const std::string log = dir.file("harness.log");
    const std::string title = "qz_harness_teaser_" + std::to_string(getpid());
    ChildProcess child({kHarness, "--page", "teaser", "--size", "1366x768", "--title", title}, log);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitForText(log, "harness: layout Teaser")) << readWholeFile(log);
    const std::string id = xdriver::findWindow(title);
    ASSERT_FALSE(id.empty()) << "no window named " << title;
    xdriver::raise(id);
    // the stages also move on by themselves: each click starts the one after the one shown,
    // so the keys reported follow the scene's order and end with the last stage
    const std::vector<std::string> order = {"TEASER_SUN_2", "TEASER_SUN_3", "TEASER_SUN_4"};
    std::vector<std::string> reported;
    for (int click = 0; click < 4 && (reported.empty() || reported.back() != order.back()); ++click) {
        xdriver::pointerTo(id, 683, 300);
        xdriver::click(1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> now;
        while (std::chrono::steady_clock::now() < end) {
            now.clear();
            const std::string text = readWholeFile(log);
            const std::string mark = "harness: teaser skip ";
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
                now.push_back(text.substr(at + mark.size(), text.find('\n', at) - at - mark.size()));
            if (now.size() > reported.size()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(now.size(), reported.size() + 1) << "a click started no stage\n" << readWholeFile(log);
        reported = now;
    }
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), order.back());
    for (size_t i = 1; i < reported.size(); ++i) {
        const auto previous = std::find(order.begin(), order.end(), reported[i - 1]);
        const auto current = std::find(order.begin(), order.end(), reported[i]);
        EXPECT_TRUE(current != order.end() && current > previous) << reported[i - 1] << " then " << reported[i];
    }
    // nothing is left to skip to: the page stays on its last stage
    xdriver::pointerTo(id, 683, 300);
    xdriver::click(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(child.running());
}
