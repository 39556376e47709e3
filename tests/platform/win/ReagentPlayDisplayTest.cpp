// The first playable game end to end under X: the program started in a working folder of its
// own, Play on the main menu, both sides open the group "basics", a drag of "fire" onto
// "water" with real X input reacts: the page "Reaction" follows, the save holds "steam", and
// after a restart the save still holds it.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <unistd.h>


#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "TempDir.h"

namespace {

const std::string kProgram = std::string(QZ_BINARY_DIR) + "/reagent";
// design units on the 1366 x 768 screen (data/aspect/1366x768): the menu's Play button, the
// closed group "basics" on each side, then "fire" (left) and "water" (right) in the opened
// groups (alphabet order: air, earth, fire, water)
const int kPlayX = 683, kPlayY = 250;
const int kLeftGroupX = 345, kRightGroupX = 1018, kGroupY = 383;
const int kFireX = 291, kWaterX = 1068, kElementY = 268;

std::string findWindow() {
    std::string id = runCommand("timeout 30 xdotool search --sync --name '^TesselHalvern$' 2>/dev/null");
    return id.substr(0, id.find('\n'));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void moveTo(const std::string& id, int x, int y) {
    runCommand("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
}

void clickAt(const std::string& id, int x, int y) {
    moveTo(id, x, y);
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
        return {"/bin/sh", "-c", "cd '" + dir.path() + "' && exec '" + kProgram + "'"};
    }
    TempDir dir;
    bool ok = true;

private:
    bool had = false;
    std::string previous;
};

TEST(ReagentPlay, DraggingAReactingPairSwitchesToTheReactionPageAndTheNewElementStays) {
    Folder folder;
    ASSERT_TRUE(folder.ok);
    const std::string log = folder.dir.file("run.log");
    {
        ChildProcess child(folder.command(), log);
        ASSERT_TRUE(waitForText(log, "reagent: splash done")) << readWholeFile(log);
        const std::string id = findWindow();
        ASSERT_FALSE(id.empty());
        runCommand("xdotool windowraise " + id);
        pause(1500);
        clickAt(id, kPlayX, kPlayY);
        pause(2500);
        clickAt(id, kLeftGroupX, kGroupY);
        pause(1000);
        clickAt(id, kRightGroupX, kGroupY);
        pause(2000);
        EXPECT_EQ(mainSave(folder.dir).find("name=\"steam\""), std::string::npos);
        moveTo(id, kFireX, kElementY);
        runCommand("xdotool mousedown 1");
        for (int x = kFireX + 100; x < kWaterX; x += 150) {
            pause(150);
            moveTo(id, x, kElementY);
        }
        pause(150);
        moveTo(id, kWaterX, kElementY);
        pause(300);
        runCommand("xdotool mouseup 1");
        pause(2500);
        // the reaction plays on its own page
        EXPECT_TRUE(waitForText(log, "reagent: page Reaction", std::chrono::seconds(10))) << readWholeFile(log);
        EXPECT_NE(mainSave(folder.dir).find("name=\"steam\""), std::string::npos);
    }
    // the child ended with its scope; a second start reads the save back and keeps it
    {
        const std::string again = folder.dir.file("again.log");
        ChildProcess child(folder.command(), again);
        ASSERT_TRUE(waitForText(again, "reagent: splash done")) << readWholeFile(again);
        pause(1000);
    }
    EXPECT_NE(mainSave(folder.dir).find("name=\"steam\""), std::string::npos);
}

}  // namespace
