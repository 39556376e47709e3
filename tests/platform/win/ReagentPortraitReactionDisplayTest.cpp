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

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/reagent";
const int kWindowW = 432, kWindowH = 768;
const float kDesignW = 768, kDesignH = 1366;
// design units of data/aspect/768x1366: the menu's Play button; the one opened group
// "basics" alone in the centred column of the field (x 100, y 150, 568 x 1040) as an 84-unit
// cell at (342, 628); its centre is not in the field's left half, so it opens on the right:
// the panel's outer column of 100 x 120 element cells at x 468 from y 430, in name order
// (air, earth, fire, water)
const int kPlayX = 384, kPlayY = 500;
const int kBasicsX = 384, kBasicsY = 670;
const int kElementX = 518, kFireY = 730, kWaterY = 850;

std::string findWindow() {
    std::string id = runCommand("timeout 30 xdotool search --sync --name '^TesselHalvern$' 2>/dev/null");
    return id.substr(0, id.find('\n'));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Design units to window pixels: the design fitted into the window as it came out, centred.
struct Fit {
    float scale = kWindowH / kDesignH;
    float offsetX = 0, offsetY = 0;
    int x(float v) const { return static_cast<int>(std::lround(v * scale + offsetX)); }
    int y(float v) const { return static_cast<int>(std::lround(v * scale + offsetY)); }
};

Fit fitOf(const std::string& id) {
    Fit fit;
    const std::string shell = runCommand("xdotool getwindowgeometry --shell " + id);
    const size_t wAt = shell.find("WIDTH="), hAt = shell.find("HEIGHT=");
    if (wAt == std::string::npos || hAt == std::string::npos) return fit;
    const int w = std::atoi(shell.c_str() + wAt + 6);
    const int h = std::atoi(shell.c_str() + hAt + 7);
    if (w <= 0 || h <= 0) return fit;
    fit.scale = std::min(w / kDesignW, h / kDesignH);
    fit.offsetX = (w - kDesignW * fit.scale) * 0.5f;
    fit.offsetY = (h - kDesignH * fit.scale) * 0.5f;
    return fit;
}

void tapAt(const std::string& id, const Fit& fit, int x, int y) {
    runCommand("xdotool mousemove --window " + id + " " + std::to_string(fit.x(static_cast<float>(x))) + " " +
               std::to_string(fit.y(static_cast<float>(y))));
    runCommand("xdotool click 1");
}

// The decoded main game's save ("episode1_save.xml" is stored in Base64).
std::string mainSave(const TempDir& dir) {
    return runCommand("base64 -d '" + dir.path() + "/temp/default/episode1_save.xml' 2>/dev/null");
}

class Folder {
public:
    Folder() {
        ok = symlink((std::string(QZ_SOURCE_DIR) + "/data").c_str(), dir.file("data").c_str()) == 0;
        const char* old = std::getenv("QZ_REGISTRY_FILE");
        had = old != nullptr;
        if (old) previous = old;
        dir.write("settings.txt", "K\tSoftware\\\\Vantrel\\\\qj\nV\tSoftware\\\\Vantrel\\\\qj\tWindowed\t1\n");
        ::setenv("QZ_REGISTRY_FILE", dir.file("settings.txt").c_str(), 1);
    }
    ~Folder() {
        if (had)
            ::setenv("QZ_REGISTRY_FILE", previous.c_str(), 1);
        else
            ::unsetenv("QZ_REGISTRY_FILE");
    }
    std::vector<std::string> command() const {
        return {"/bin/sh", "-c",
                "cd '" + dir.path() + "' && exec '" + kProgram + "' --windowed " + std::to_string(kWindowW) + "x" +
                    std::to_string(kWindowH)};
    }
    TempDir dir;
    bool ok = true;

private:
    bool had = false;
    std::string previous;
};

TEST(ReagentPortraitReaction, TapOnFireThenOnWaterReactsAndSwitchesToTheReactionPage) {
    Folder folder;
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    ChildProcess child(folder.command(), log);
    ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
    const std::string id = findWindow();
    ASSERT_FALSE(id.empty());
    runCommand("xdotool windowraise " + id);
    pause(1500);
    const Fit fit = fitOf(id);

    tapAt(id, fit, kPlayX, kPlayY);
    ASSERT_TRUE(waitForText(log, "reagent: page Groups", std::chrono::seconds(10))) << readWholeFile(log);
    pause(2000);
    tapAt(id, fit, kBasicsX, kBasicsY);
    pause(1500);
    EXPECT_EQ(mainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    // the first tap selects fire, the second combines water with it
    tapAt(id, fit, kElementX, kFireY);
    pause(800);
    tapAt(id, fit, kElementX, kWaterY);
    EXPECT_TRUE(waitForText(log, "reagent: page Reaction", std::chrono::seconds(10))) << readWholeFile(log);
    pause(500);
    EXPECT_NE(mainSave(folder.dir).find("name=\"steam\""), std::string::npos);
}

}  // namespace
