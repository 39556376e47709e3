// The harness's toggles page in the real window, driven by real X input: a click into the
// name field and typed keys show the text in the field (white pixels appear on its dark strip,
// braces included), and a click on the check button switches it from red to green.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../../tools/harness/TogglesPage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const Rgb kOff{192, 64, 64}, kOn{64, 192, 96};
const int kTolerance = 8;

// Near-white pixels inside the field (the text is white, the strip dark, the caret green).
int whitePixelsInField(FIBITMAP* image) {
    int count = 0;
    for (int y = TogglesPage::kFieldY + 2; y < TogglesPage::kFieldY + TogglesPage::kFieldH - 2; ++y) {
        for (int x = TogglesPage::kFieldX + 2; x < TogglesPage::kFieldX + TogglesPage::kFieldW - 2; ++x) {
            const Rgb p = pixelAt(image, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
        }
    }
    return count;
}

TEST(TogglesPage, TypedKeysShowInTheFieldAndTheCheckButtonToggles) {
    TempDir dir;
    HarnessWindow harness(dir, "toggles", {"--page", "toggles"});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;
    xdriver::focus(id);

    const int checkX = TogglesPage::kCheckX + TogglesPage::kCheckSize / 2;
    const int checkY = TogglesPage::kCheckY + TogglesPage::kCheckSize / 2;
    FIBITMAP* before = grabUntil(id, dir.file("before.png"), [&](FIBITMAP* image) {
        return nearColour(pixelAt(image, checkX, checkY), kOff, kTolerance);
    });
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(whitePixelsInField(before), 0);
    expectColourNear(pixelAt(before, checkX, checkY), kOff, kTolerance, checkX, checkY, "check button, off");
    FreeImage_Unload(before);

    // the window is 1024 x 768, the design too: window pixels are design units
    const int fieldX = TogglesPage::kFieldX + TogglesPage::kFieldW / 2;
    const int fieldY = TogglesPage::kFieldY + TogglesPage::kFieldH / 2;
    xdriver::pointerTo(id, fieldX, fieldY);
    xdriver::click(1);
    xdriver::type("Ab {{x}}", std::chrono::milliseconds(30));
    ASSERT_TRUE(waitForText(log, "harness: edit text Ab {{x}}")) << readWholeFile(log);
    FIBITMAP* typed = grabUntil(id, dir.file("typed.png"), [](FIBITMAP* image) {
        return whitePixelsInField(image) > 100;
    });
    ASSERT_NE(typed, nullptr);
    EXPECT_GT(whitePixelsInField(typed), 100);
    FreeImage_Unload(typed);

    xdriver::pointerTo(id, checkX, checkY);
    xdriver::click(1);
    ASSERT_TRUE(waitForText(log, "harness: check on")) << readWholeFile(log);
    FIBITMAP* after = grabUntil(id, dir.file("after.png"), [&](FIBITMAP* image) {
        return nearColour(pixelAt(image, checkX, checkY), kOn, kTolerance);
    });
    ASSERT_NE(after, nullptr);
    expectColourNear(pixelAt(after, checkX, checkY), kOn, kTolerance, checkX, checkY, "check button, on");
    FreeImage_Unload(after);
}

}  // namespace
