// The shop end to end under X: the program started in a working folder of its own, the shop
// opened from the main menu with real X input. The mana label shows the player's mana; a
// light bought for mana (after its question) flies its icon to the status bar's light button (read from the
// program's dumps of the widget tree) and the price is taken; a new start keeps the amount.
// With the starter-kit offer a quarter of an hour from its end, the kit's countdown changes
// from one dump to the next a second later. With the hints used up, the hint dialog's buy
// button opens the shop scrolled to the hint items.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "utils/Base64.h"
#include "XDriver.h"

namespace {

// design units of the 1366 x 768 shop (tools/art/make_shop_art.py): the light item's buy
// button and the "Yes" of the box that asks before the purchase (the default message box);
// of the 768 x 1366 pages: the play page's hint button, the continue button of the box that
// explains a used-up hint once, and the hint dialog's buy button of the second kind
const int kLightBuyX = 688, kLightBuyY = 150;
const int kBuyYesX = 543, kBuyYesY = 476;
const int kHintX = 608, kHintY = 1296;
const int kExplainedX = 380, kExplainedY = 773;
const int kHintBuyX = 608, kHintBuyY = 703;

void shopPause(int ms) { waitGameMs(ms); }

// One line of the widget tree dump.
struct ShopTreeLine {
    int depth = 0;
    std::string name, kind, text;
    float x = 0, y = 0, w = 0, h = 0, opacity = 0;
    bool shown = false;
};

std::vector<ShopTreeLine> parseShopTree(const std::string& dump) {
    std::vector<ShopTreeLine> lines;
    std::istringstream in(dump);
    std::string row;
    while (std::getline(in, row)) {
        ShopTreeLine line;
        std::size_t at = 0;
        while (at < row.size() && row[at] == ' ') ++at;
        line.depth = int(at / 2);
        std::vector<std::string> cells;
        std::istringstream fields(row.substr(at));
        std::string cell;
        while (std::getline(fields, cell, '\t')) cells.push_back(cell);
        if (cells.size() < 8) continue;
        line.name = cells[0];
        line.kind = cells[1];
        line.x = std::stof(cells[2]);
        line.y = std::stof(cells[3]);
        line.w = std::stof(cells[4]);
        line.h = std::stof(cells[5]);
        line.opacity = std::stof(cells[6]);
        line.shown = cells[7] == "1";
        if (cells.size() > 8) line.text = cells[8];
        lines.push_back(line);
    }
    return lines;
}

// The first widget named `name` below the first one named `parent` (any depth); an empty
// parent searches the whole tree. A line with an empty name when there is none.
ShopTreeLine findInShopTree(const std::vector<ShopTreeLine>& lines, const std::string& parent, const std::string& name) {
    std::size_t from = 0;
    int depth = -1;
    if (!parent.empty()) {
        while (from < lines.size() && lines[from].name != parent) ++from;
        if (from == lines.size()) return ShopTreeLine();
        depth = lines[from].depth;
        ++from;
    }
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (depth >= 0 && lines[i].depth <= depth) break;
        if (lines[i].name == name) return lines[i];
    }
    return ShopTreeLine();
}

// F12, then the dump once the log says it was written.
std::vector<ShopTreeLine> dumpShopTree(const std::string& id, const std::string& log, const std::string& tree, int& count) {
    xdriver::key(id, "F12");
    ++count;
    EXPECT_TRUE(waitForText(log, "reagent: widget tree " + std::to_string(count))) << readWholeFile(log);
    return parseShopTree(readWholeFile(tree));
}

int countInShopLog(const std::string& log, const std::string& text) {
    const std::string all = readWholeFile(log);
    int seen = 0;
    for (std::string::size_type at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++seen;
    return seen;
}

bool waitForShopPage(const std::string& log, const std::string& page, int visit) {
    GameDeadline end(std::chrono::seconds(30));
    while (countInShopLog(log, "reagent: page " + page) < visit) {
        if (end.passed()) return false;
        shopPause(200);
    }
    return true;
}

std::string shopWindow(const std::string& log) {
    if (!waitForText(log, "reagent: splash done", std::chrono::seconds(60))) {
        ADD_FAILURE() << readWholeFile(log);
        return std::string();
    }
    const std::string id = findReagentWindow();
    if (id.empty()) ADD_FAILURE() << "no window";
    xdriver::raise(id);
    shopPause(1500);
    return id;
}

// Rewrites settings of the player's configuration file (Base64 of "key value" lines).
void setPlayerSettings(const std::string& path, const std::map<std::string, std::string>& values) {
    std::string text = base64DecodeLines(readWholeFile(path));
    std::istringstream in(text);
    std::string line, out;
    std::map<std::string, std::string> left = values;
    while (std::getline(in, line)) {
        const std::string key = line.substr(0, line.find(' '));
        // the game's first and last lines (its checks) come off, as docs/settings.md says
        if (key == "#checked" || key == "#end") continue;
        std::map<std::string, std::string>::iterator it = left.find(key);
        if (it != left.end()) {
            line = key + " " + it->second;
            left.erase(it);
        }
        out += line + "\n";
    }
    for (const auto& entry : left) out += entry.first + " " + entry.second + "\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << base64Encode(out);
}

}  // namespace

TEST(ShopPlay, ALightBoughtForManaFliesToTheStatusBarTheAmountStaysAndTheHintLeadsToTheShop) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    {
        const std::string log = folder.dir.file("first.log");
        const std::string tree = folder.dir.file("tree1.txt");
        ChildProcess child(folder.command("--windowed 1366x768 --widget-tree '" + tree + "'"), log);
        const std::string id = shopWindow(log);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(pressOnMainMenu(id, "to_shop"));
        ASSERT_TRUE(waitForShopPage(log, "Shop", 1)) << readWholeFile(log);
        shopPause(1500);
        int dumps = 0;
        std::vector<ShopTreeLine> lines = dumpShopTree(id, log, tree, dumps);
        EXPECT_EQ(findInShopTree(lines, "", "mana_amount_label").text, "1000");
        const ShopTreeLine start = findInShopTree(lines, "light1", "anim_icon");
        const ShopTreeLine target = findInShopTree(lines, "status_bar", "pentagram_btn");
        ASSERT_FALSE(start.name.empty());
        ASSERT_FALSE(target.name.empty());

        const DesignFit fit = fitDesign(id, 1366, 768, 768);
        tapAt(id, fit, kLightBuyX, kLightBuyY);
        shopPause(900);
        tapAt(id, fit, kBuyYesX, kBuyYesY);
        // the flight looked for in the listings of the next second and a half: the program draws
        // ten frames a second in the tests, and the box closes before the icon sets off
        ShopTreeLine flying;
        for (int look = 0; look < 8; ++look) {
            shopPause(look == 0 ? 250 : 100);
            lines = dumpShopTree(id, log, tree, dumps);
            flying = findInShopTree(lines, "light1", "anim_icon");
            if (flying.y < start.y) break;
        }
        EXPECT_LT(flying.y, start.y) << "the icon rises towards the status bar";
        EXPECT_LT(flying.opacity, 1.0f);
        shopPause(2000);
        lines = dumpShopTree(id, log, tree, dumps);
        const ShopTreeLine rest = findInShopTree(lines, "light1", "anim_icon");
        EXPECT_NEAR(rest.x, start.x, 1);
        EXPECT_NEAR(rest.y, start.y, 1);
        EXPECT_NEAR(rest.w, start.w, 1);
        EXPECT_FLOAT_EQ(rest.opacity, 0.0f) << "after the flight the icon rests transparent at its start";
        // the wah burst is centred on the light button's box
        const ShopTreeLine wah = findInShopTree(lines, "status_bar", "wah");
        const ShopTreeLine box = findInShopTree(lines, "status_bar", "light_box");
        EXPECT_NEAR(wah.x + wah.w / 2, box.x + box.w / 2, 1);
        // the new player's candle burns at 80: the missing fifth of its price is taken
        EXPECT_EQ(findInShopTree(lines, "", "mana_amount_label").text, "960") << "the light's price is taken";
        shopPause(1000);
    }
    // the starter kit's offer ends in a quarter of an hour; the hints are used up
    const long long now = static_cast<long long>(gameclock::nextStartDate());
    setPlayerSettings(folder.dir.file("temp/default/config.txt"),
                      {{"notify_first_run_time", std::to_string(now - 172800 + 900)},
                       {"tutorial_complete", "1"},
                       {"initgame_params_hint", "0"}, {"initgame_params_hint_buy", "0"},
                       {"initgame_params_hint2", "0"}, {"initgame_params_hint2_buy", "0"},
                       {"initgame_params_hint3", "0"}, {"initgame_params_hint3_buy", "0"}});
    {
        const std::string log = folder.dir.file("second.log");
        const std::string tree = folder.dir.file("tree2.txt");
        ChildProcess child(folder.command("--windowed 1366x768 --widget-tree '" + tree + "'"), log);
        const std::string id = shopWindow(log);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(pressOnMainMenu(id, "to_shop"));
        ASSERT_TRUE(waitForShopPage(log, "Shop", 1)) << readWholeFile(log);
        shopPause(1500);
        int dumps = 0;
        std::vector<ShopTreeLine> lines = dumpShopTree(id, log, tree, dumps);
        EXPECT_EQ(findInShopTree(lines, "", "mana_amount_label").text, "960") << "the amount stays after a new start";
        const ShopTreeLine first = findInShopTree(lines, "kit_timer", "time");
        EXPECT_TRUE(first.shown);
        EXPECT_FALSE(first.text.empty());
        shopPause(1200);
        lines = dumpShopTree(id, log, tree, dumps);
        const ShopTreeLine second = findInShopTree(lines, "kit_timer", "time");
        EXPECT_NE(first.text, second.text) << "the countdown goes on";
    }
    {
        // in a portrait window: into the game, the hint dialog and its buy button
        const std::string log = folder.dir.file("third.log");
        const std::string tree = folder.dir.file("tree3.txt");
        ChildProcess child(folder.command("--windowed 432x768 --widget-tree '" + tree + "'"), log);
        const std::string id = shopWindow(log);
        ASSERT_FALSE(id.empty());
        const DesignFit fit = fitDesign(id, 768, 1366, 768);
        ASSERT_TRUE(pressOnMainMenu(id, "continue"));
        ASSERT_TRUE(waitForShopPage(log, "Groups", 1)) << readWholeFile(log);
        shopPause(2500);
        tapAt(id, fit, kHintX, kHintY);
        shopPause(2000);
        tapAt(id, fit, kExplainedX, kExplainedY);
        shopPause(2000);
        tapAt(id, fit, kHintBuyX, kHintBuyY);
        ASSERT_TRUE(waitForShopPage(log, "Shop", 1)) << readWholeFile(log);
        shopPause(2500);
        int dumps = 0;
        std::vector<ShopTreeLine> lines = dumpShopTree(id, log, tree, dumps);
        const ShopTreeLine view = findInShopTree(lines, "", "scroll_field");
        const ShopTreeLine hint = findInShopTree(lines, "scroll_field", "hint2");
        ASSERT_FALSE(hint.name.empty());
        // unscrolled, hint2 would stand across the view's lower edge
        EXPECT_GE(hint.y, view.y - 1) << "hint2 is inside the list's view";
        EXPECT_LE(hint.y + hint.h, view.y + view.h + 1);
    }
}
