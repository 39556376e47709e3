// The play page's hints for mana end to end under X, with real input: the program started in a
// working folder of its own, the demo game continued from the main menu, the button "Hints for
// mana" pressed: the buy box shows the price of a pack of hints (the demo configuration's
// "price_hint1"), and buying takes the price from the mana and adds the pack to the hints.
// (A screenshot of the box goes to the file QZ_MINI_SHOP_SHOT names, when set.)
// Both amounts are read from the player's settings file and stay after a new start.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

// A setting of the player's configuration file (Base64 of "key value" lines); the fallback
// (the built-in default) when the file does not hold it.
std::string miniShopSetting(const std::string& path, const std::string& key, const std::string& fallback) {
    std::istringstream in(base64Decode(readWholeFile(path)));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return fallback;
}

TEST(ReagentMiniShop, HintsBoughtForManaOnThePlayPageStayAfterANewStart) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string settings = folder.dir.file("temp/default/config.txt");
    {
        ReagentSession session(folder, "first", 1366, 768);
        ASSERT_TRUE(session.open());
        pauseMs(1500);
        ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
        ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
        ASSERT_TRUE(session.clickUntilShown("Groups", "mana_hints", "", "message_field")) << session.log();

        // the buy box with the price of one pack
        int field = -1;
        const WidgetTree box = session.treeWhen([&field](const WidgetTree& t) {
            field = t.find("message_field");
            return field >= 0 && t.nodes[static_cast<size_t>(field)].seen();
        });
        ASSERT_GE(field, 0) << session.log();
        const int price = box.find("price", field);
        ASSERT_GE(price, 0);
        // the tag draws its text itself: it is shown, and the amount taken below is its price
        EXPECT_TRUE(box.nodes[static_cast<size_t>(price)].seen());
        const int message = box.find("message", field);
        ASSERT_GE(message, 0);
        EXPECT_EQ(box.nodes[static_cast<size_t>(message)].text, "Buy 3 pair hints for 90 mana?");
        if (const char* shot = std::getenv("QZ_MINI_SHOP_SHOT")) FreeImage_Unload(grabWindow(session.id(), shot));
        const int dialog = box.nodes[static_cast<size_t>(field)].parent;
        const int buy = box.find("left", dialog);
        ASSERT_GE(buy, 0);
        pauseMs(800);
        session.click(box.nodes[static_cast<size_t>(buy)]);
        session.treeWhen([](const WidgetTree& t) {
            const int gone = t.find("message_field");
            return gone < 0 || !t.nodes[static_cast<size_t>(gone)].seen();
        });
        pauseMs(1000);
    }
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_mana", "1000"), "910");
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_hint1", "5"), "8");
    {
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open());
        pauseMs(1500);
        ASSERT_TRUE(pressOnMainMenu(session.id(), "continue"));
        ASSERT_TRUE(session.waitForPage("Groups", 1)) << session.log();
        pauseMs(1500);
    }
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_mana", "1000"), "910");
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_hint1", "5"), "8");
}

}  // namespace
