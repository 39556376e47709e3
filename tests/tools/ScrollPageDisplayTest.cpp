// The harness's scroll page in the real window, driven by real X input: the list and the bars
// show the expected pixels, a drag scrolls the list, the wheel scrolls it by its amount, a tap
// clicks the row under it, and presses and the wheel over a bar set its value. Screenshots of
// the window are probed; the page logs where the list comes to rest.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/harness/ScrollPage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {


// The picture colours of tools/art/make_scroll_art.py and the page's background.
const Rgb kRows[4] = {{200, 70, 70}, {70, 170, 90}, {70, 110, 210}, {220, 190, 60}};
const Rgb kFill{60, 200, 120}, kBarBackground{60, 60, 70}, kDisc{240, 140, 40}, kBackground{20, 20, 30};
const int kTolerance = 8;

// Every "list at rest y=..." of the log, in order.
std::vector<double> restPositions(const std::string& log) {
    std::vector<double> out;
    const std::string text = readWholeFile(log), key = "harness: list at rest y=";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        out.push_back(std::atof(text.c_str() + at + key.size()));
    return out;
}

// Waits (up to 20 s) for one more rest position than `seen`; the newest, or NAN.
double nextRest(const std::string& log, size_t seen) {
    for (int i = 0; i < 200; ++i) {
        std::vector<double> all = restPositions(log);
        if (all.size() > seen) return all.back();
        usleep(100 * 1000);
    }
    return NAN;
}

// The row of the list at a window y for the content offset, and a probe y well inside it.
int rowAt(int y, double offset) {
    return static_cast<int>(std::floor((y - ScrollPage::kListY - offset) / ScrollPage::kRowH));
}
int probeInsideRow(int y, double offset) {
    const double inRow = std::fmod(y - ScrollPage::kListY - offset, static_cast<double>(ScrollPage::kRowH));
    return (inRow < 10 || inRow > ScrollPage::kRowH - 10) ? y + ScrollPage::kRowH / 2 : y;
}

void expectRows(const std::string& id, const std::string& path, double offset, const char* when) {
    const int x = 100;
    int ys[2] = {probeInsideRow(300, offset), probeInsideRow(450, offset)};
    FIBITMAP* shot = grabWhenPixel(id, path, x, ys[0], kRows[rowAt(ys[0], offset) % 4], kTolerance);
    ASSERT_NE(shot, nullptr);
    for (int y : ys)
        expectColourNear(pixelAt(shot, x, y), kRows[rowAt(y, offset) % 4], kTolerance, x, y,
                         std::string(when) + ", row " + std::to_string(rowAt(y, offset)));
    FreeImage_Unload(shot);
}

TEST(ScrollPage, TheListScrollsByDragAndWheelAndTheBarsFollowThePointer) {
    TempDir dir;
    HarnessWindow harness(dir, "scroll", {"--page", "scroll"});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;
    ASSERT_EQ(restPositions(log).size(), 1u) << readWholeFile(log);

    // the window is 1024 x 768, the design too: window pixels are design units
    FIBITMAP* start = grabWhenPixel(id, dir.file("start.png"), 100, 90, kRows[0], kTolerance);
    ASSERT_NE(start, nullptr);
    for (int row = 0; row < 4; ++row) {
        const int y = ScrollPage::kListY + row * ScrollPage::kRowH + 30;
        expectColourNear(pixelAt(start, 100, y), kRows[row], kTolerance, 100, y, "row at the start");
    }
    const int barY = ScrollPage::kEastY + ScrollPage::kEastH / 2;
    expectColourNear(pixelAt(start, ScrollPage::kEastX + 30, barY), kFill, kTolerance, 0, 0, "east bar at 0.25: filled");
    expectColourNear(pixelAt(start, ScrollPage::kEastX + 200, barY), kBarBackground, kTolerance, 0, 0,
                     "east bar at 0.25: background beyond its quarter");
    const int cx = ScrollPage::kRadialX + ScrollPage::kRadialSize / 2, cy = ScrollPage::kRadialY + ScrollPage::kRadialSize / 2;
    expectColourNear(pixelAt(start, cx + 40, cy), kDisc, kTolerance, cx + 40, cy, "radial bar at 0.5: right half");
    expectColourNear(pixelAt(start, cx + 5, cy - 60), kDisc, kTolerance, cx + 5, cy - 60, "radial: just right of the top");
    expectColourNear(pixelAt(start, cx - 40, cy), kBackground, kTolerance, cx - 40, cy, "radial: left half empty");
    expectColourNear(pixelAt(start, cx - 5, cy + 60), kBackground, kTolerance, cx - 5, cy + 60, "radial: left of the bottom");
    FreeImage_Unload(start);

    // a drag up by 200 units through real pointer motion
    xdriver::pointerTo(id, 200, 500);
    xdriver::buttonDown(1);
    for (int y = 460; y >= 300; y -= 40) {
        usleep(60 * 1000);
        xdriver::pointerTo(id, 200, y);
    }
    usleep(60 * 1000);
    xdriver::buttonUp(1);
    const double dragged = nextRest(log, 1);
    ASSERT_FALSE(std::isnan(dragged)) << readWholeFile(log);
    EXPECT_LE(dragged, -199) << "the content follows the pointer (and a fling may carry it further)";
    EXPECT_GE(dragged, -1800) << "never past the end of 40 rows";
    EXPECT_EQ(readWholeFile(log).find("clicked"), std::string::npos) << "a drag clicks no row";
    expectRows(id, dir.file("dragged.png"), dragged, "after the drag");

    // three wheel turns towards the user over the list scroll 64 units each
    xdriver::pointerTo(id, 200, 400);
    for (int turn = 0; turn < 3; ++turn) {
        if (turn > 0) usleep(50 * 1000);
        xdriver::click(5);
    }
    const double wheeled = nextRest(log, 2);
    ASSERT_FALSE(std::isnan(wheeled)) << readWholeFile(log);
    EXPECT_NEAR(wheeled, dragged - 192, 1.5);
    expectRows(id, dir.file("wheeled.png"), wheeled, "after the wheel");

    // a tap clicks the row under it
    const int tapY = probeInsideRow(330, wheeled);
    xdriver::pointerTo(id, 200, tapY);
    xdriver::click(1);
    EXPECT_TRUE(waitForText(log, "harness: row " + std::to_string(rowAt(tapY, wheeled)) + " clicked"))
        << readWholeFile(log);

    // a press at three quarters of the east bar, then a wheel turn away from the user over it
    xdriver::pointerTo(id, ScrollPage::kEastX + 225, barY);
    xdriver::click(1);
    ASSERT_TRUE(waitForText(log, "harness: bar bar_east at 0.75")) << readWholeFile(log);
    FIBITMAP* bar = grabWhenPixel(id, dir.file("bar.png"), ScrollPage::kEastX + 200, barY, kFill, kTolerance);
    ASSERT_NE(bar, nullptr);
    expectColourNear(pixelAt(bar, ScrollPage::kEastX + 200, barY), kFill, kTolerance, 0, 0, "east bar at 0.75");
    expectColourNear(pixelAt(bar, ScrollPage::kEastX + 280, barY), kBarBackground, kTolerance, 0, 0,
                     "east bar at 0.75: background in its last quarter");
    FreeImage_Unload(bar);
    xdriver::click(4);
    EXPECT_TRUE(waitForText(log, "harness: bar bar_east at 0.80")) << readWholeFile(log);
    EXPECT_EQ(restPositions(log).size(), 3u) << "the wheel over a bar leaves the list alone";
}

}  // namespace
