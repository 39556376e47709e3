#pragma once
// Helpers for the end-to-end tests of the game's program: a working folder of its own (the
// data linked in, its own settings file), the program started there, its window on the X
// display and pointer input in design units.
#include <string>
#include <vector>

#include "TempDir.h"

// A working folder with the data and its own settings file: the program writes its settings,
// configuration and saves there, not into the source tree. The settings file is named by
// QZ_REGISTRY_FILE while the folder lives.
//
// The demo's settings ("data/config.txt") switch the timed offers on and start a player with
// mana enough for one, whose box then shows over any page after five seconds. A folder gives
// the program those settings only when asked (kWithOffers); otherwise its "data" holds the
// demo's data with a "config.txt" that leaves the offers' lines out (kWithoutOffers), so a test
// of another page plays on as before the offers.
//
// Likewise the mini game's tutorial ("data/rpg/conditions.xml") stops the world at the first
// chest until it is tapped: a folder holds it only when asked (kWithMiniGameTutorial);
// otherwise its "rpg" folder has a conditions file without steps.
class ReagentFolder {
public:
    enum OfferSettings { kWithoutOffers, kWithOffers };
    enum MiniGameTutorial { kWithoutMiniGameTutorial, kWithMiniGameTutorial };
    // windowed: the value of the setting "Windowed", or "" for no setting at all
    explicit ReagentFolder(const std::string& windowed, OfferSettings offers = kWithoutOffers,
                           MiniGameTutorial tutorial = kWithoutMiniGameTutorial);
    ~ReagentFolder();
    ReagentFolder(const ReagentFolder&) = delete;
    ReagentFolder& operator=(const ReagentFolder&) = delete;

    // The command that starts the program in this folder with the options.
    std::vector<std::string> command(const std::string& options) const;

    // The mini game's data base replaced by one that tools/gamedata/make_rpg_data.py writes with
    // the option (say "--boss-only"). A "rpg" folder linked whole is first linked file by file,
    // and only the data base's link goes, so the script writes a file of this folder's own,
    // never the linked one. False (and ok false) when any step fails.
    bool writeMiniGameDataBase(const std::string& option);

    TempDir dir;
    // false when the data could not be linked in
    bool ok = true;
    // Writes the first player's settings file (temp/default/config.txt, its folder made too).
    void writeSettings(const std::string& lines) const { dir.write("temp/default/config.txt", lines); }

private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

// The X id of the program's window (waiting up to 2 minutes of the machine's time for it, far
// more than a loaded machine needs); empty when there is none.
std::string findReagentWindow();
void pointerTo(const std::string& id, int x, int y);
// A left click at the point of the window.
void clickAt(const std::string& id, int x, int y);

// The decoded main game's save of the folder ("episode1_save.xml" is stored in Base64).
std::string decodedMainSave(const TempDir& dir);

// Design units of an aspect to window pixels: the design fitted into the window as it came
// out (the window manager may trim a pixel to keep the aspect), centred.
struct DesignFit {
    float scale = 1.0f;
    float offsetX = 0, offsetY = 0;
    int x(float v) const;
    int y(float v) const;
};
// The window's size as the X server has it; false when it cannot be read.
bool readWindowSize(const std::string& id, int& w, int& h);
// The fit of a design of designW x designH into a window of w x h.
DesignFit fitDesignInto(int w, int h, float designW, float designH);
// The fit into the window as it is now; the plain scale of the height asked for when its
// size cannot be read.
DesignFit fitDesign(const std::string& id, float designW, float designH, float windowH);
// A left click at the design point.
void tapAt(const std::string& id, const DesignFit& fit, int x, int y);

// The main menu (data/aspect/*/main_menu.xml): the one route of the end-to-end tests from it
// to the other pages, so a change of the menu touches this place only.
// The window shape of a window of w x h: 0 landscape 1366x768, 1 4:3 1024x768, 2 portrait.
int mainMenuShape(int w, int h);
// The window point of a main-menu button: "play", or a button of its page "play"
// ("continue", "to_options", "to_credits", "to_players", "to_play_menu"); false for another name or a window
// whose size cannot be read.
bool mainMenuButtonAt(const std::string& id, const std::string& button, int& x, int& y);
// Presses Play on the main menu, then the named button of its page "play" ("continue" plays
// the current game); false when either point is unknown.
bool pressOnMainMenu(const std::string& id, const std::string& button);
