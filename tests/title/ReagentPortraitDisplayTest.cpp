// The portrait play page end to end: the program started in a portrait window of its own
// (--windowed 432x768, which picks the 768x1366 design), Play on the main menu reaches the page
// "Groups" of the portrait layouts, and real X taps open two groups, one on each side, ending
// with both panel pictures fully drawn at the field's edges.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "HarnessProbe.h"
#include "TempDir.h"
#include "XDriver.h"

namespace {

const int kWindowW = 432, kWindowH = 768;
const float kDesignW = 768, kDesignH = 1366;
// two opened groups on the field (x 100, y 150, 568 x 1040): one column of 84-unit cells at
// x 342, "basics" at y 586, "weather" at y 670; after "basics" opened on the right the column
// moves to the field's left edge (x 100)
const int kColumnX = 384, kSideColumnX = 142, kBasicsY = 628, kWeatherY = 712;
// the panel pictures once both panels are open: 200 x 240 at the screen's edges
const int kPanelY = 550, kPanelW = 200, kPanelH = 240, kLeftPanelX = 0, kRightPanelX = 568;
// the demo group colours (groups/groups.xml)
const Rgb kBasics{220, 80, 60};
const Rgb kWeather{240, 140, 60};

void pause(int ms) { waitGameMs(ms); }

// A save of the main game with the four start elements and "steam", so that two groups are open.
std::string savedGame() {
    std::string elements;
    for (const char* name : {"water", "fire", "earth", "air"})
        elements += std::string("<Element name=\"") + name + "\" count=\"1\" initial=\"1\" discovered=\"1\"/>";
    elements += "<Element name=\"steam\" count=\"1\" initial=\"0\" discovered=\"1\"/>";
    return "<Save completed=\"0\" save_version=\"2\" episode_version=\"2\"><ElementList>" + elements +
           "</ElementList><Unlocked value=\"1\"/></Save>";
}

// The program's folder with a save of the main game in which two groups are open.
class PortraitFolder : public ReagentFolder {
public:
    PortraitFolder() : ReagentFolder("1") {
        // the save is kept Base64-encoded, as the program writes it
        dir.write("plain_save.xml", savedGame());
        runCommand("mkdir -p '" + dir.path() + "/temp/default' && base64 -w0 '" + dir.file("plain_save.xml") + "' > '" +
                   dir.path() + "/temp/default/episode1_save.xml'");
    }
};

// The window's pixels, from the X server; null when the screenshot fails.
FIBITMAP* screenshot(const std::string& id, const std::string& path) {
    runCommand("import -window " + id + " PNG24:'" + path + "' 2>/dev/null");
    return FreeImage_Load(FIF_PNG, path.c_str());
}

// Pixels near the colour inside the design rectangle (x, y, w, h).
int countNear(FIBITMAP* image, const DesignFit& fit, int x, int y, int w, int h, const Rgb& colour) {
    const int x0 = std::max(0, fit.x(static_cast<float>(x))), y0 = std::max(0, fit.y(static_cast<float>(y)));
    const int x1 = std::min(static_cast<int>(FreeImage_GetWidth(image)), fit.x(static_cast<float>(x + w)));
    const int y1 = std::min(static_cast<int>(FreeImage_GetHeight(image)), fit.y(static_cast<float>(y + h)));
    int n = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            if (nearColour(pixelAt(image, px, py), colour, 24)) ++n;
    return n;
}

// Screenshots until the condition holds on one or ten seconds have passed; the last one (the
// caller unloads it), null when none could be taken.
template <typename Condition>
FIBITMAP* shotWhen(const std::string& id, const std::string& path, Condition condition) {
    FIBITMAP* image = nullptr;
    for (int i = 0; i < 40; ++i) {
        if (image) FreeImage_Unload(image);
        image = screenshot(id, path);
        if (image && condition(image)) break;
        pause(250);
    }
    return image;
}

TEST(ReagentPortrait, PlayReachesThePortraitPageAndTwoTapsShowBothPanels) {
    PortraitFolder folder;
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command("--windowed " + std::to_string(kWindowW) + "x" + std::to_string(kWindowH)), log);
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
    const std::string id = findReagentWindow();
    ASSERT_FALSE(id.empty());
    xdriver::raise(id);
    pause(1500);
    int w = 0, h = 0;
    ASSERT_TRUE(readWindowSize(id, w, h));
    // a portrait window of about the size asked for
    EXPECT_NEAR(w, kWindowW, 4);
    EXPECT_EQ(h, kWindowH);
    const DesignFit fit = fitDesignInto(w, h, kDesignW, kDesignH);

    EXPECT_TRUE(pressOnMainMenu(id, "continue"));
    ASSERT_TRUE(waitForText(log, "reagent: page Groups", std::chrono::seconds(10))) << readWholeFile(log);
    {
        // once the groups have flown in, both stand in the centred column; no panel is open yet
        FIBITMAP* field = shotWhen(id, folder.dir.file("field.png"), [&fit](FIBITMAP* image) {
            return countNear(image, fit, 342, 586, 84, 84, kBasics) > 200 &&
                   countNear(image, fit, 342, 670, 84, 84, kWeather) > 200;
        });
        ASSERT_NE(field, nullptr);
        EXPECT_GT(countNear(field, fit, 342, 586, 84, 84, kBasics), 200);
        EXPECT_GT(countNear(field, fit, 342, 670, 84, 84, kWeather), 200);
        EXPECT_EQ(countNear(field, fit, kRightPanelX, kPanelY, kPanelW, kPanelH, kBasics), 0);
        FreeImage_Unload(field);
    }
    pause(300);

    // the column's centre is not in the field's left half: "basics" opens on the right, and
    // the column moves to the field's left edge
    const int area = static_cast<int>(kPanelW * fit.scale) * static_cast<int>(kPanelH * fit.scale);
    tapAt(id, fit, kColumnX, kBasicsY);
    {
        FIBITMAP* one = shotWhen(id, folder.dir.file("one.png"), [&fit, area](FIBITMAP* image) {
            return countNear(image, fit, kRightPanelX, kPanelY, kPanelW, kPanelH, kBasics) > area / 3 &&
                   countNear(image, fit, 100, 670, 84, 84, kWeather) > 200;
        });
        ASSERT_NE(one, nullptr);
        ASSERT_GT(countNear(one, fit, 100, 670, 84, 84, kWeather), 200);
        FreeImage_Unload(one);
    }
    pause(300);
    // "weather" opens as the second panel, on the left
    tapAt(id, fit, kSideColumnX, kWeatherY);

    FIBITMAP* moving = shotWhen(id, folder.dir.file("moving.png"), [&fit, area](FIBITMAP* image) {
        return countNear(image, fit, kLeftPanelX, kPanelY, kPanelW, kPanelH, kWeather) > area / 3;
    });
    if (moving) FreeImage_Unload(moving);
    // well after the 200 ms transition: the state with both panels open
    pause(600);
    FIBITMAP* both = screenshot(id, folder.dir.file("both.png"));
    ASSERT_NE(both, nullptr);
    // each panel picture is a 200 x 240 stretch of its group's cell: most of it in the group colour
    EXPECT_GT(countNear(both, fit, kLeftPanelX, kPanelY, kPanelW, kPanelH, kWeather), area / 3);
    EXPECT_GT(countNear(both, fit, kRightPanelX, kPanelY, kPanelW, kPanelH, kBasics), area / 3);
    // and hardly any of the other group's colour (the pictures' drawings may hold a little of it)
    EXPECT_LT(countNear(both, fit, kLeftPanelX, kPanelY, kPanelW, kPanelH, kBasics), area / 20);
    EXPECT_LT(countNear(both, fit, kRightPanelX, kPanelY, kPanelW, kPanelH, kWeather), area / 20);
    FreeImage_Unload(both);
}

}  // namespace
