// The options page end to end under X: the program started in a working folder of its own,
// Options opened from the main menu, the kids switch leads to the PIN page, where four digit
// pictures tapped twice with real X input switch the kids mode on; a new start shows it on and
// the same four taps switch it off. Then the RU button of the options page and a yes switch
// the game to Russian: the main menu comes back with its Russian texts (read from the
// program's dump of the widget tree), also after a new start.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "XDriver.h"

namespace {

// design units of the 1366 x 768 pages (tools/art/make_options_art.py writes the options and
// PIN layouts): the kids switch, the mark on it, the first four digit pictures, the RU button
// and the box's yes button
const int kKidsX = 540, kKidsY = 598;
const int kKidsMarkX = 484, kKidsMarkY = 598;
const int kDigitY = 430;
const int kDigitX[4] = {433, 553, 673, 793};
const int kRussianX = 955, kRussianY = 268;
const int kYesX = 542, kYesY = 476;
const Rgb kOnMark{0x30, 0xc0, 0x50}, kOffMark{0xd0, 0x30, 0x30};
const int kTolerance = 16;

void pause(int ms) { waitGameMs(ms); }

Rgb waitForPixel(int x, int y, const Rgb& want) {
    GameDeadline end(std::chrono::seconds(20));
    Rgb got = screenPixel(x, y);
    while (!nearColour(got, want, kTolerance) && !end.passed()) {
        pause(250);
        got = screenPixel(x, y);
    }
    return got;
}

// Polls the log until `text` appears after the `count`-th line holding `after`.
bool waitForNth(const std::string& log, const std::string& text, int count) {
    GameDeadline end(std::chrono::seconds(30));
    for (;;) {
        const std::string all = readWholeFile(log);
        int seen = 0;
        for (std::string::size_type at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++seen;
        if (seen >= count) return true;
        if (end.passed()) return false;
        pause(200);
    }
}

// The way from the main menu to the options page (the main menu's Options button).
void openOptionsFromMainMenu(const std::string& id, const std::string& log, int visit) {
    ASSERT_TRUE(pressOnMainMenu(id, "to_options"));
    ASSERT_TRUE(waitForNth(log, "reagent: page Options", visit)) << readWholeFile(log);
    pause(1500);
}

// Starts waiting for the window after the splash; answers its X id (empty on failure).
std::string startedWindow(const std::string& log) {
    if (!waitForText(log, "reagent: splash done", std::chrono::seconds(60))) {
        ADD_FAILURE() << readWholeFile(log);
        return std::string();
    }
    const std::string id = findReagentWindow();
    if (id.empty()) ADD_FAILURE() << "no window";
    xdriver::raise(id);
    pause(1500);
    return id;
}

// The kids switch, then four digit pictures `times` times; back on the options page after.
void enterPinFromOptions(const std::string& id, const std::string& log, int times, int visit) {
    clickAt(id, kKidsX, kKidsY);
    ASSERT_TRUE(waitForNth(log, "reagent: page PinCode", visit)) << readWholeFile(log);
    pause(1500);
    for (int round = 0; round < times; ++round) {
        for (int x : kDigitX) {
            clickAt(id, x, kDigitY);
            pause(400);
        }
        pause(800);
    }
}

TEST(OptionsPlay, TheKidsModeGoesOnAndOffThroughThePinAndTheLanguageChangesToRussian) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        const std::string log = folder.dir.file("first.log");
        ChildProcess child(folder.command(""), log);
        const std::string id = startedWindow(log);
        ASSERT_FALSE(id.empty());
        openOptionsFromMainMenu(id, log, 1);
        expectColourNear(waitForPixel(kKidsMarkX, kKidsMarkY, kOffMark), kOffMark, kTolerance, kKidsMarkX,
                         kKidsMarkY, "the kids mode off");
        enterPinFromOptions(id, log, 2, 1);
        ASSERT_TRUE(waitForNth(log, "reagent: page Options", 2)) << readWholeFile(log);
        expectColourNear(waitForPixel(kKidsMarkX, kKidsMarkY, kOnMark), kOnMark, kTolerance, kKidsMarkX,
                         kKidsMarkY, "the kids mode on");
        pause(1000);
    }
    {
        const std::string log = folder.dir.file("second.log");
        const std::string tree = folder.dir.file("tree.txt");
        ChildProcess child(folder.command("--widget-tree '" + tree + "'"), log);
        const std::string id = startedWindow(log);
        ASSERT_FALSE(id.empty());
        openOptionsFromMainMenu(id, log, 1);
        expectColourNear(waitForPixel(kKidsMarkX, kKidsMarkY, kOnMark), kOnMark, kTolerance, kKidsMarkX,
                         kKidsMarkY, "the kids mode still on after a new start");
        enterPinFromOptions(id, log, 1, 1);
        ASSERT_TRUE(waitForNth(log, "reagent: page Options", 2)) << readWholeFile(log);
        expectColourNear(waitForPixel(kKidsMarkX, kKidsMarkY, kOffMark), kOffMark, kTolerance, kKidsMarkX,
                         kKidsMarkY, "the kids mode off again");

        // the language: RU on the options page, yes in the box; the options page stays, made
        // again in Russian, and Back leads to the main menu in Russian
        clickAt(id, kRussianX, kRussianY);
        pause(1500);
        clickAt(id, kYesX, kYesY);
        pause(1500);
        xdriver::key(id, "F12");
        ASSERT_TRUE(waitForText(log, "reagent: widget tree 1")) << readWholeFile(log);
        const std::string options = readWholeFile(tree);
        EXPECT_NE(options.find("page\tOptions"), std::string::npos) << options;
        EXPECT_NE(options.find("Звуки"), std::string::npos) << options;
        xdriver::key(id, "Escape");
        ASSERT_TRUE(waitForNth(log, "reagent: page MainMenu", 2)) << readWholeFile(log);
        pause(1500);
        xdriver::key(id, "F12");
        ASSERT_TRUE(waitForText(log, "reagent: widget tree 2")) << readWholeFile(log);
        const std::string dump = readWholeFile(tree);
        EXPECT_NE(dump.find("page\tMainMenu"), std::string::npos) << dump;
        EXPECT_NE(dump.find("Играть"), std::string::npos) << dump;
    }
    {
        const std::string log = folder.dir.file("third.log");
        const std::string tree = folder.dir.file("tree3.txt");
        ChildProcess child(folder.command("--widget-tree '" + tree + "'"), log);
        const std::string id = startedWindow(log);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(waitForText(log, "reagent: page MainMenu")) << readWholeFile(log);
        pause(1000);
        xdriver::key(id, "F12");
        ASSERT_TRUE(waitForText(log, "reagent: widget tree 1")) << readWholeFile(log);
        EXPECT_NE(readWholeFile(tree).find("Играть"), std::string::npos) << readWholeFile(tree);
    }
}

}  // namespace
