// The harness's group-pictures page in the real window: the pictures with new elements carry
// their badges in the top-right corner (the one without has none), the halos glow in the
// group colours around the pictures (at half strength around the picture at 0.9 of the
// standard size), and a click switches the pane controller to its plain panel.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../../tools/harness/GroupsPage.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const Rgb kBadge{230, 40, 40};
const Rgb kPlain{40, 96, 160};

// Above the centre of the badge of picture i (its dots sit on the middle row).
int badgeX(int i) { return GroupsPage::kFirstX + i * GroupsPage::kStep + GroupsPage::kPictureSize - 14; }
const int kBadgeY = GroupsPage::kTop + 6;

TEST(GroupsPage, BadgesAndHalosShowAndAClickSwitchesThePane) {
    TempDir dir;
    HarnessWindow harness(dir, "groups", {"--page", "groups"});
    ASSERT_TRUE(harness.open());
    const std::string& log = harness.log;
    const std::string& id = harness.id;

    FIBITMAP* shown = grabUntil(id, dir.file("pictures.png"), [](FIBITMAP* image) {
        return nearColour(pixelAt(image, badgeX(3), kBadgeY), kBadge, 8);
    });
    ASSERT_NE(shown, nullptr);
    // badges for 1, 2 and 5 new elements, none for 0
    for (int i : {1, 2, 3}) expectColourNear(pixelAt(shown, badgeX(i), kBadgeY), kBadge, 8, badgeX(i), kBadgeY, "badge");
    EXPECT_FALSE(nearColour(pixelAt(shown, badgeX(0), kBadgeY), kBadge, 8)) << "no badge without new elements";
    // the halo rings above the pictures: "weather" in its colour, "trail" (0.9) at half strength
    const int ringY = GroupsPage::kTop + GroupsPage::kPictureSize / 2 - 68;
    const int weatherX = GroupsPage::kFirstX + GroupsPage::kStep + GroupsPage::kPictureSize / 2;
    expectColourNear(pixelAt(shown, weatherX, ringY), Rgb{240, 140, 60}, 12, weatherX, ringY, "halo");
    const int trailHalf = GroupsPage::kPictureSize * 9 / 20;
    const int trailX = GroupsPage::kFirstX + 4 * GroupsPage::kStep + trailHalf;
    const int trailY = GroupsPage::kTop + trailHalf - 61;
    expectColourNear(pixelAt(shown, trailX, trailY), Rgb{60, 60, 70}, 12, trailX, trailY, "half halo");
    FreeImage_Unload(shown);

    xdriver::pointerTo(id, 500, 600);
    xdriver::click(1);
    ASSERT_TRUE(waitForText(log, "harness: pane plain")) << readWholeFile(log);
    FIBITMAP* plain = grabUntil(id, dir.file("plain.png"), [](FIBITMAP* image) {
        return nearColour(pixelAt(image, 500, 300), kPlain, 8);
    });
    ASSERT_NE(plain, nullptr);
    expectColourNear(pixelAt(plain, 500, 300), kPlain, 8, 500, 300, "plain pane");
    EXPECT_FALSE(nearColour(pixelAt(plain, badgeX(3), kBadgeY), kBadge, 8)) << "the pictures pane left";
    FreeImage_Unload(plain);
}

}  // namespace
