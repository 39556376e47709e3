// A reaction made by taps on the portrait play page end to end: the program started in a
// portrait window of its own (--windowed 432x768, the 768x1366 design), Play on the main menu,
// a tap opens the group "basics", a tap on "fire" selects it and a tap on "water" combines the
// two with real X input: the page "Reaction" follows and the save holds "steam".
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const int kWindowW = 432, kWindowH = 768;
const float kDesignW = 768, kDesignH = 1366;
// design units of data/aspect/768x1366: the one opened group
// "basics" alone in the centred column of the field (x 100, y 150, 568 x 1040) as an 84-unit
// cell at (342, 628); its centre is not in the field's left half, so it opens on the right:
// the panel's outer column of 100 x 120 element cells at x 468 from y 430, in name order
// (air, earth, fire, water)
const int kBasicsX = 384, kBasicsY = 670;
const int kElementX = 518, kFireY = 730, kWaterY = 850;

void pause(int ms) { waitGameMs(ms); }

TEST(ReagentPortraitReaction, TapOnFireThenOnWaterReactsAndSwitchesToTheReactionPage) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command("--windowed " + std::to_string(kWindowW) + "x" + std::to_string(kWindowH)), log);
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty());
    xdriver::raise(id);
    pause(1500);
    const DesignFit fit = fitDesign(id, kDesignW, kDesignH, kWindowH);

    EXPECT_TRUE(pressOnMainMenu(id, "continue"));
    ASSERT_TRUE(waitForText(log, "reagent: page Groups", std::chrono::seconds(10))) << readWholeFile(log);
    pause(2000);
    tapAt(id, fit, kBasicsX, kBasicsY);
    pause(1500);
    EXPECT_EQ(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    // the first tap selects fire, the second combines water with it
    tapAt(id, fit, kElementX, kFireY);
    pause(800);
    tapAt(id, fit, kElementX, kWaterY);
    EXPECT_TRUE(waitForText(log, "reagent: page Reaction", std::chrono::seconds(10))) << readWholeFile(log);
    pause(500);
    EXPECT_NE(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
}

}  // namespace
