// The harness's buttons page in the real window, driven by real X input: the demo button
// shows its pressed picture while the mouse button is held on it and its normal picture
// again after the release, which clicks it. Screenshots of the window are probed.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../../tools/harness/ButtonsPage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {


// The picture colours of tools/art/make_ui.py.
const Rgb kNormal{40, 120, 220}, kPressed{230, 120, 30}, kSelectedTab{60, 180, 90}, kTab{40, 120, 220};
const Rgb kLeftHalf{220, 60, 60}, kRightHalf{60, 200, 220}, kCorner{200, 40, 60}, kEdge{240, 200, 40},
    kCentre{30, 60, 110}, kBackground{20, 20, 30};

const int kTolerance = 8;

void expectPixel(FIBITMAP* image, int x, int y, Rgb want, const std::string& what) {
    expectColourNear(pixelAt(image, x, y), want, kTolerance, x, y, what);
}

TEST(ButtonsPage, TheDemoButtonShowsItsPressedPictureWhileHeld) {
    TempDir dir;
    HarnessWindow harness(dir, "buttons", {"--page", "buttons"});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;
    EXPECT_TRUE(waitForText(log, "harness: tab tab1 selected")) << readWholeFile(log);

    // the window is 1024 x 768, the design too: window pixels are design units
    const int cx = ButtonsPage::kButtonX + ButtonsPage::kButtonW / 2;
    const int cy = ButtonsPage::kButtonY + ButtonsPage::kButtonH / 2;

    FIBITMAP* before = grabWhenPixel(id, dir.file("before.png"), cx, cy, kNormal, kTolerance);
    ASSERT_NE(before, nullptr);
    expectPixel(before, cx, cy, kNormal, "demo button before the press");
    expectPixel(before, 40 + 60, 600 + 20, kSelectedTab, "first tab, selected");
    expectPixel(before, 160 + 60, 600 + 20, kTab, "second tab");
    // the 100 x 50 picture of two halves, shown in every way (see harness_buttons.xml)
    const struct {
        int x, y;
        Rgb want;
        const char* what;
    } probes[] = {
        {80, 90, kLeftHalf, "stretched, left"},
        {200, 90, kRightHalf, "stretched, right"},
        {330, 140, kLeftHalf, "fitted, left"},
        {430, 140, kRightHalf, "fitted, right"},
        {380, 60, kBackground, "above the fitted picture"},
        {560, 140, kLeftHalf, "filled, left"},
        {690, 140, kRightHalf, "filled, right"},
        {740, 140, kBackground, "right of the filled frame: clipped"},
        {780, 65, kRightHalf, "mirrored, left"},
        {840, 65, kLeftHalf, "mirrored, right"},
        {785, 165, kLeftHalf, "texture rectangle of the left half"},
        {50, 310, kCorner, "panel, top-left corner"},
        {100, 310, kEdge, "panel, top edge beyond the corner's width"},
        {240, 410, kCentre, "panel, centre"},
        {430, 510, kCorner, "panel, bottom-right corner"},
    };
    for (const auto& p : probes) expectPixel(before, p.x, p.y, p.want, p.what);
    FreeImage_Unload(before);

    xdriver::pointerTo(id, cx, cy);
    xdriver::buttonDown(1);
    ASSERT_TRUE(waitForText(log, "harness: demo button pressed")) << readWholeFile(log);
    FIBITMAP* held = grabWhenPixel(id, dir.file("held.png"), cx, cy, kPressed, kTolerance);
    ASSERT_NE(held, nullptr);
    expectPixel(held, cx, cy, kPressed, "demo button while held");
    FreeImage_Unload(held);

    xdriver::buttonUp(1);
    ASSERT_TRUE(waitForText(log, "harness: demo button clicked")) << readWholeFile(log);
    EXPECT_TRUE(waitForText(log, "harness: switch posted e_demo_switched")) << readWholeFile(log);
    FIBITMAP* after = grabWhenPixel(id, dir.file("after.png"), cx, cy, kNormal, kTolerance);
    ASSERT_NE(after, nullptr);
    expectPixel(after, cx, cy, kNormal, "demo button after the release");
    FreeImage_Unload(after);

    // a click on the second tab moves the selection
    xdriver::pointerTo(id, 220, 620);
    xdriver::click(1);
    EXPECT_TRUE(waitForText(log, "harness: tab tab2 selected")) << readWholeFile(log);
}

}  // namespace
