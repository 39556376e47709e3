// The first playable game end to end under X: the program started in a working folder of its
// own, Play and Continue on the main menu, both sides open the group "basics", a drag of "fire" onto
// "water" with real X input reacts: the page "Reaction" plays, the page "ReactionResult" shows
// "steam", a click (or Escape) goes back to the play field "Groups", where the new group
// "weather" holds the picture of "steam"; the save holds "steam", also after a restart.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

// design units on the 1366 x 768 screen (data/aspect/1366x768): the closed group "basics" on
// each side, then "fire" (left) and "water" (right) in the opened
// groups (alphabet order: air, earth, fire, water)
const int kLeftGroupX = 345, kRightGroupX = 1018, kGroupY = 383;
const int kFireX = 291, kWaterX = 1068, kElementY = 268;
// colours of the demo pictures: the middle of "fire" (its flame's yellow heart) and of "water"
// (its drop's blue) in the opened group "basics", the orange of the group "weather" and of its
// element "steam" with its grey bowl
const Rgb kFirePetal{255, 235, 120}, kWaterSquare{58, 126, 223};
const Rgb kWeatherOrange{240, 140, 60}, kSteamDiamond{150, 160, 175};
const int kFirePetalX = 291, kFirePetalY = 268, kWaterSquareX = 1068, kWaterSquareY = 268;
// the result page: the picture of the first result sits in the middle of "elements"
const int kResultPictureX = 660, kResultPictureY = 320;
// a spot of the result page off its buttons; the closed group "weather" next to "basics" once both are
// opened; the picture of "steam" in its grid
const int kOffButtonsX = 400, kOffButtonsY = 500;
const int kWeatherGroupX = 405, kWeatherGroupY = 383;
const int kSteamX = 570, kSteamY = 300, kSteamDiamondX = 603, kSteamDiamondY = 285;
const int kTolerance = 12;

void pause(int ms) { waitGameMs(ms); }

// Reads the screen's pixel until it is near the colour; answers the last colour seen.
Rgb waitForPixel(int x, int y, const Rgb& want,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    GameDeadline end(timeout);
    Rgb got = screenPixel(x, y);
    while (!nearColour(got, want, kTolerance) && !end.passed()) {
        pause(250);
        got = screenPixel(x, y);
    }
    return got;
}

// Polls the log until `text` follows the last line holding `after`.
bool waitForTextAfter(const std::string& log, const std::string& after, const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    GameDeadline end(timeout);
    for (;;) {
        const std::string all = readWholeFile(log);
        const std::string::size_type mark = all.rfind(after);
        if (mark != std::string::npos && all.find(text, mark + after.size()) != std::string::npos) return true;
        if (end.passed()) return false;
        pause(200);
    }
}

// From the start of the program to the result page of "fire" on "water": Play and Continue, open "basics"
// on both sides, drag with real X input; waits on the log and the screen, not on fixed times
// alone. Answers the window's X id (empty on failure; the failures are reported).
std::string playFireOntoWater(const ReagentFolder& folder, const std::string& log) {
    if (!waitForText(log, "reagent: splash done")) {
        ADD_FAILURE() << readWholeFile(log);
        return std::string();
    }
    const std::string id = findReagentWindow();
    if (id.empty()) {
        ADD_FAILURE() << "no window";
        return id;
    }
    xdriver::raise(id);
    pause(1500);
    EXPECT_TRUE(pressOnMainMenu(id, "continue"));
    EXPECT_TRUE(waitForText(log, "reagent: page Groups", std::chrono::seconds(60))) << readWholeFile(log);
    pause(1500);
    clickAt(id, kLeftGroupX, kGroupY);
    expectColourNear(waitForPixel(kFirePetalX, kFirePetalY, kFirePetal), kFirePetal, kTolerance, kFirePetalX,
                     kFirePetalY, "fire in the opened group on the left");
    clickAt(id, kRightGroupX, kGroupY);
    expectColourNear(waitForPixel(kWaterSquareX, kWaterSquareY, kWaterSquare), kWaterSquare, kTolerance,
                     kWaterSquareX, kWaterSquareY, "water in the opened group on the right");
    pause(500);
    EXPECT_EQ(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    pointerTo(id, kFireX, kElementY);
    xdriver::buttonDown(1);
    for (int x = kFireX + 100; x < kWaterX; x += 150) {
        pause(150);
        pointerTo(id, x, kElementY);
    }
    pause(150);
    pointerTo(id, kWaterX, kElementY);
    pause(300);
    xdriver::buttonUp(1);
    // the reaction plays on its own page, then hands over to the result page on its own
    EXPECT_TRUE(waitForText(log, "reagent: page Reaction\n", std::chrono::seconds(30))) << readWholeFile(log);
    EXPECT_TRUE(waitForText(log, "reagent: page ReactionResult", std::chrono::seconds(30))) << readWholeFile(log);
    EXPECT_NE(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    // the result page shows the picture of "steam" (the orange of its group)
    expectColourNear(waitForPixel(kResultPictureX, kResultPictureY, kWeatherOrange), kWeatherOrange,
                     kTolerance, kResultPictureX, kResultPictureY, "steam on the result page");
    return id;
}

TEST(ReagentPlay, AReactionPlaysShowsItsResultAndAClickReturnsToTheNewElementInItsGroup) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    {
        ChildProcess child(folder.command(""), log);
        const std::string id = playFireOntoWater(folder, log);
        ASSERT_FALSE(id.empty());
        ASSERT_FALSE(::testing::Test::HasFailure());
        // a click off the buttons leaves the result page for the play field
        clickAt(id, kOffButtonsX, kOffButtonsY);
        ASSERT_TRUE(waitForTextAfter(log, "reagent: page ReactionResult", "reagent: page Groups")) << readWholeFile(log);
        // after the first reaction of a new player the tutorial closes "basics" on the left by
        // itself, so that its arrow points at the new element's group: the closed groups now
        // hold "weather" beside it; opening it shows "steam"
        // the picture's plain margin left of its drawings
        expectColourNear(waitForPixel(kWeatherGroupX - 53, kWeatherGroupY, kWeatherOrange),
                         kWeatherOrange, kTolerance, kWeatherGroupX - 53, kWeatherGroupY,
                         "the closed group weather");
        pause(500);
        clickAt(id, kWeatherGroupX, kWeatherGroupY);
        expectColourNear(waitForPixel(kSteamDiamondX, kSteamDiamondY, kSteamDiamond), kSteamDiamond,
                         kTolerance, kSteamDiamondX, kSteamDiamondY, "the bowl of steam in the group weather");
        expectColourNear(screenPixel(kSteamX, kSteamY), kWeatherOrange, kTolerance, kSteamX, kSteamY,
                         "the picture of steam in the group weather");
    }
    // the child ended with its scope; a second start reads the save back and keeps it
    {
        const std::string again = folder.dir.file("again.log");
        ChildProcess child(folder.command(""), again);
        ASSERT_TRUE(waitForText(again, "reagent: splash done")) << readWholeFile(again);
        pause(1000);
    }
    EXPECT_NE(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
}

TEST(ReagentPlay, EscapeOnTheResultPageReturnsToThePlayField) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command(""), log);
    const std::string id = playFireOntoWater(folder, log);
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(::testing::Test::HasFailure());
    pointerTo(id, kOffButtonsX, kOffButtonsY);
    xdriver::key(id, "Escape");
    ASSERT_TRUE(waitForTextAfter(log, "reagent: page ReactionResult", "reagent: page Groups")) << readWholeFile(log);
    // back on the play field, where the tutorial closes "basics" on the left so that the new
    // element's group shows among the closed ones, and the new element kept
    expectColourNear(waitForPixel(kWeatherGroupX - 53, kWeatherGroupY, kWeatherOrange),
                     kWeatherOrange, kTolerance, kWeatherGroupX - 53, kWeatherGroupY, "the closed group weather");
    EXPECT_NE(decodedMainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    // the result page was left once: it is not shown again
    pause(1000);
    const std::string all = readWholeFile(log);
    EXPECT_EQ(all.find("reagent: page ReactionResult"), all.rfind("reagent: page ReactionResult")) << all;
}

// After a reaction the play field's way back (Escape: the groups close, then the menu) leads
// to the main menu, not to the result page again: the reaction pages stay out of the history.
TEST(ReagentPlay, AfterAReactionTheWayBackFromThePlayFieldLeadsToTheMainMenu) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command(""), log);
    const std::string id = playFireOntoWater(folder, log);
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(::testing::Test::HasFailure());
    clickAt(id, kOffButtonsX, kOffButtonsY);
    ASSERT_TRUE(waitForTextAfter(log, "reagent: page ReactionResult", "reagent: page Groups")) << readWholeFile(log);
    pause(1000);
    for (int step = 0; step < 4 && !waitForTextAfter(log, "reagent: page ReactionResult", "reagent: page MainMenu",
                                                      std::chrono::seconds(step == 0 ? 0 : 4));
         ++step)
        xdriver::key(id, "Escape");
    EXPECT_TRUE(waitForTextAfter(log, "reagent: page ReactionResult", "reagent: page MainMenu")) << readWholeFile(log);
    const std::string all = readWholeFile(log);
    EXPECT_EQ(all.find("reagent: page ReactionResult"), all.rfind("reagent: page ReactionResult")) << all;
}

}  // namespace
