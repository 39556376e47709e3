// The main menu end to end under X, with real input: the program started as the README says
// (in a working folder of its own), the gallery dragged left past one item follows with its
// dots, the item shown comes back after a restart, Play opens the page "play" and Continue
// the play field; the exit button and Yes end the program with code 0.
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

// design units of data/aspect/1366x768/main_menu.xml, shown one to one in a 1366x768 window:
// the gallery's centre card, the first two page dots (tools/art/make_main_menu_art.py), the
// exit button and the exit question's left button (message_box/message_box.xml)
const int kCardX = 683, kCardY = 280;
const int kDot0X = 632, kDot1X = 666, kDotY = 472;
const Rgb kDotOn{250, 210, 60}, kDotOff{90, 100, 130};
const int kExitX = 1318, kExitY = 48;
const int kYesX = 483, kYesY = 476;
// a point of "Continue" off its text, on the page "play" of the controller
const int kContinueX = 268, kContinueY = 612;
const Rgb kBackground{30, 42, 68};
const int kTolerance = 12;

void pause(int ms) { waitGameMs(ms); }

// The colour of the demo's button picture, as "Continue" shows it.
Rgb buttonColour() {
    const std::string file = std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/ui/button_normal.png";
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, file.c_str());
    if (!loaded) return Rgb{0, 0, 0};
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    const Rgb colour = pixelAt(image, 15, 12);
    FreeImage_Unload(image);
    return colour;
}

// Starts the program in the folder and answers its window (empty on failure, reported).
std::string startMenu(const ReagentFolder& folder, const std::string& log, ChildProcess& child) {
    if (!child.started() || !waitForText(log, "reagent: splash done")) {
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
    return id;
}

// Waits for the pixel; reports what was seen otherwise.
void expectPixel(const std::string& id, const std::string& shot, int x, int y, const Rgb& want, const char* what) {
    FIBITMAP* image = grabWhenPixel(id, shot, x, y, want, kTolerance);
    ASSERT_NE(image, nullptr) << what;
    expectColourNear(pixelAt(image, x, y), want, kTolerance, x, y, what);
    FreeImage_Unload(image);
}

}  // namespace

TEST(ReagentMainMenu, TheGalleryKeepsItsItemPlayOpensItsPageContinuePlaysAndExitQuits) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string shot = folder.dir.file("shot.png");
    {
        const std::string log = folder.dir.file("run1.log");
        ChildProcess child(folder.command("--windowed 1366x768"), log);
        const std::string id = startMenu(folder, log, child);
        ASSERT_FALSE(id.empty());
        expectPixel(id, shot, kDot0X, kDotY, kDotOn, "the first dot is lit at the start");

        // drag the gallery left past one item, slowly at the end so it settles on the next item
        pointerTo(id, kCardX, kCardY);
        xdriver::buttonDown(1);
        for (int x = kCardX - 40; x >= kCardX - 280; x -= 40) {
            pause(60);
            pointerTo(id, x, kCardY);
        }
        pause(60);
        pointerTo(id, kCardX - 282, kCardY);
        pause(60);
        xdriver::buttonUp(1);
        expectPixel(id, shot, kDot1X, kDotY, kDotOn, "the second dot follows the gallery");
        expectPixel(id, shot, kDot0X, kDotY, kDotOff, "the first dot goes out");

        // the exit button asks whether to quit; yes ends the program with code 0
        pause(1000);
        clickAt(id, kExitX, kExitY);
        int code = -1;
        for (int attempt = 0; attempt < 40 && code == -1; ++attempt) {
            pause(250);
            clickAt(id, kYesX, kYesY);
            code = child.waitForExit(std::chrono::milliseconds(250));
        }
        EXPECT_EQ(code, 0) << readWholeFile(log);
    }
    {
        const std::string log = folder.dir.file("run2.log");
        ChildProcess child(folder.command("--windowed 1366x768"), log);
        const std::string id = startMenu(folder, log, child);
        ASSERT_FALSE(id.empty());
        expectPixel(id, shot, kDot1X, kDotY, kDotOn, "the item shown last time is shown again");

        FIBITMAP* before = grabWindow(id, shot);
        ASSERT_NE(before, nullptr);
        expectColourNear(pixelAt(before, kContinueX, kContinueY), kBackground, kTolerance, kContinueX, kContinueY,
                         "no Continue before Play");
        FreeImage_Unload(before);
        int x = 0, y = 0;
        ASSERT_TRUE(mainMenuButtonAt(id, "play", x, y));
        clickAt(id, x, y);
        expectPixel(id, shot, kContinueX, kContinueY, buttonColour(), "Play shows the page with Continue");
        ASSERT_TRUE(mainMenuButtonAt(id, "continue", x, y));
        clickAt(id, x, y);
        EXPECT_TRUE(waitForText(log, "reagent: page Groups", std::chrono::seconds(30))) << readWholeFile(log);
    }
}
