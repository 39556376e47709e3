#include "ReagentFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "GameClock.h"
#include "XDriver.h"

namespace {

// The lines of the demo's settings that switch the timed offers on (and give the player the
// mana that opens one at once), and the shop's discounts (announced in a box on the shop).
bool reagentFolderOfferLine(const std::string& line) {
    static const char* const kKeys[] = {"initgame_params_mana", "auto_offers_enabled", "inapp_mulx2_bonuses_enabled",
                                        "inapp4_x2", "auto_action_enable", "messagebox_inapp_bonus_show",
                                        "price_shop_discounts"};
    for (const char* key : kKeys) {
        const std::string prefix = std::string(key) + " ";
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// "data/rpg" as the demo's folder entry by entry, with a conditions file without steps.
bool linkMiniGameWithoutTutorial(const TempDir& dir, const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directory(dir.file("data/rpg"), error);
    if (error) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "conditions.xml") continue;
        if (symlink(entry.path().c_str(), dir.file("data/rpg/" + name).c_str()) != 0) return false;
    }
    std::ofstream out(dir.file("data/rpg/conditions.xml"));
    out << "<Conditions/>\n";
    return !error && out.good();
}

// "data" as the demo's folder entry by entry: the settings file without the offers' lines
// unless they are asked for, the mini game without its tutorial unless it is asked for.
bool linkDataEntries(const TempDir& dir, bool offers, bool tutorial) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QZ_SOURCE_DIR) / "data";
    std::error_code error;
    fs::create_directory(dir.file("data"), error);
    if (error) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "config.txt" && !offers) continue;
        if (name == "rpg" && !tutorial) {
            if (!linkMiniGameWithoutTutorial(dir, entry.path())) return false;
            continue;
        }
        if (symlink(entry.path().c_str(), dir.file("data/" + name).c_str()) != 0) return false;
    }
    if (offers) return !error;
    std::ifstream in(source / "config.txt");
    std::ofstream out(dir.file("data/config.txt"));
    std::string line;
    while (std::getline(in, line))
        if (!reagentFolderOfferLine(line)) out << line << "\n";
    return !error && in.eof() && out.good();
}

}  // namespace

ReagentFolder::ReagentFolder(const std::string& windowed, OfferSettings offers, MiniGameTutorial tutorial) {
    if (offers == kWithOffers && tutorial == kWithMiniGameTutorial) {
        if (symlink((std::string(QZ_SOURCE_DIR) + "/data").c_str(), dir.file("data").c_str()) != 0) ok = false;
    } else if (!linkDataEntries(dir, offers == kWithOffers, tutorial == kWithMiniGameTutorial)) {
        ok = false;
    }
    const char* old = std::getenv("QZ_REGISTRY_FILE");
    hadRegistry_ = old != nullptr;
    if (old) oldRegistry_ = old;
    // the settings file's own format: a key line, then "V", key, name and value
    if (!windowed.empty())
        dir.write("settings.txt", "K\tSoftware\\\\Vantrel\\\\qj\nV\tSoftware\\\\Vantrel\\\\qj\tWindowed\t" + windowed + "\n");
    ::setenv("QZ_REGISTRY_FILE", dir.file("settings.txt").c_str(), 1);
}

ReagentFolder::~ReagentFolder() {
    if (hadRegistry_)
        ::setenv("QZ_REGISTRY_FILE", oldRegistry_.c_str(), 1);
    else
        ::unsetenv("QZ_REGISTRY_FILE");
}

std::vector<std::string> ReagentFolder::command(const std::string& options) const {
    const std::string program = std::string(QZ_BINARY_DIR) + "/reagent";
    // the program runs on its test clock (a fixed step a frame, seed 1 unless the test's
    // environment names another) and reports its time in the folder's clock file, which the
    // tests' waits read (GameClock.h)
    const std::string clockFile = dir.file("clock.txt");
    // a program started again in the folder goes on from the date where the one before stopped,
    // as a player's next start comes after the last one (the program's own date otherwise)
    gameclock::follow(clockFile);
    const std::string date = " QZ_TEST_DATE=${QZ_TEST_DATE:-" + std::to_string(gameclock::nextStartDate()) + "}";
    return {"/bin/sh", "-c",
            "cd '" + dir.path() + "' && QZ_TEST_CLOCK=${QZ_TEST_CLOCK:-" + std::to_string(gameclock::kStepMs) +
                "} QZ_SEED=${QZ_SEED:-1}" + date + " QZ_TEST_CLOCK_FILE='" + clockFile + "' exec '" + program + "' " +
                options};
}

bool ReagentFolder::writeMiniGameDataBase(const std::string& option) {
    namespace fs = std::filesystem;
    const fs::path rpg = dir.file("data/rpg");
    std::error_code error;
    ok = false;
    if (fs::is_symlink(rpg)) {
        const fs::path source = fs::read_symlink(rpg, error);
        if (error || !fs::remove(rpg, error) || !fs::create_directory(rpg, error)) return false;
        for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
            fs::create_symlink(entry.path(), rpg / entry.path().filename(), error);
        if (error) return false;
    }
    if (!fs::remove(rpg / "database.xml", error) || error) return false;
    // Debian's own Python where it is there: a version manager's shim on PATH costs more than the script
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string made = runCommand(python + " '" + std::string(QZ_SOURCE_DIR) + "/tools/gamedata/make_rpg_data.py' " +
                                        option + " '" + dir.path() + "' 2>&1 && echo made");
    ok = made.find("made") != std::string::npos;
    return ok;
}

std::string findReagentWindow() {
    return xdriver::findWindow("TesselHalvern", std::chrono::seconds(120));
}

void pointerTo(const std::string& id, int x, int y) {
    xdriver::pointerTo(id, x, y);
}

void clickAt(const std::string& id, int x, int y) {
    pointerTo(id, x, y);
    // the move and the press a whole frame apart, as the game saw them when each came from a
    // program of its own
    waitFrames(2);
    xdriver::click(1);
}

std::string decodedMainSave(const TempDir& dir) {
    return runCommand("base64 -d '" + dir.path() + "/temp/default/episode1_save.xml' 2>/dev/null");
}

int DesignFit::x(float v) const { return static_cast<int>(std::lround(v * scale + offsetX)); }

int DesignFit::y(float v) const { return static_cast<int>(std::lround(v * scale + offsetY)); }

bool readWindowSize(const std::string& id, int& w, int& h) {
    xdriver::Geometry g;
    if (!xdriver::geometry(id, g)) return false;
    w = g.width;
    h = g.height;
    return w > 0 && h > 0;
}

DesignFit fitDesignInto(int w, int h, float designW, float designH) {
    DesignFit fit;
    fit.scale = std::min(w / designW, h / designH);
    fit.offsetX = (w - designW * fit.scale) * 0.5f;
    fit.offsetY = (h - designH * fit.scale) * 0.5f;
    return fit;
}

DesignFit fitDesign(const std::string& id, float designW, float designH, float windowH) {
    int w = 0, h = 0;
    if (readWindowSize(id, w, h)) return fitDesignInto(w, h, designW, designH);
    DesignFit fit;
    fit.scale = windowH / designH;
    return fit;
}

void tapAt(const std::string& id, const DesignFit& fit, int x, int y) {
    clickAt(id, fit.x(static_cast<float>(x)), fit.y(static_cast<float>(y)));
}

// --- the main menu ------------------------------------------------------------------------------

namespace {

struct MenuButton {
    const char* name;
    int x[3], y[3];  // design points in the 1366x768, 1024x768 and 768x1366 pages
};
// data/aspect/*/main_menu.xml: Play, then the buttons of the page "play"
const MenuButton kMenuButtons[] = {
    {"play", {683, 512, 384}, {540, 540, 780}},
    {"continue", {353, 182, 224}, {635, 635, 900}},
    {"to_options", {573, 402, 544}, {635, 635, 900}},
    {"to_credits", {793, 622, 224}, {635, 635, 1000}},
    {"to_players", {1013, 842, 544}, {635, 635, 1000}},
    {"to_play_menu", {353, 182, 224}, {715, 715, 1100}},
    {"to_shop", {573, 402, 544}, {715, 715, 1100}},
    {"to_achievements", {793, 622, 224}, {715, 715, 1200}},
    {"to_encyclopedia", {1013, 842, 544}, {715, 715, 1200}},
};
const float kMenuDesigns[3][2] = {{1366, 768}, {1024, 768}, {768, 1366}};

}  // namespace

int mainMenuShape(int w, int h) {
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(ratio - kMenuDesigns[i][0] / kMenuDesigns[i][1]) <
            std::fabs(ratio - kMenuDesigns[best][0] / kMenuDesigns[best][1]))
            best = i;
    return best;
}

bool mainMenuButtonAt(const std::string& id, const std::string& button, int& x, int& y) {
    int w = 0, h = 0;
    if (!readWindowSize(id, w, h)) return false;
    const int shape = mainMenuShape(w, h);
    const DesignFit fit = fitDesignInto(w, h, kMenuDesigns[shape][0], kMenuDesigns[shape][1]);
    for (const MenuButton& entry : kMenuButtons) {
        if (button != entry.name) continue;
        x = fit.x(static_cast<float>(entry.x[shape]));
        y = fit.y(static_cast<float>(entry.y[shape]));
        return true;
    }
    return false;
}

bool pressOnMainMenu(const std::string& id, const std::string& button) {
    int x = 0, y = 0;
    if (!mainMenuButtonAt(id, "play", x, y)) return false;
    clickAt(id, x, y);
    if (!mainMenuButtonAt(id, button, x, y)) return false;
    // Play shows the page "play" in the next frame
    waitGameMs(600);
    clickAt(id, x, y);
    return true;
}
