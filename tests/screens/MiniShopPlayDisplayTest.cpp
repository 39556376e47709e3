// The play page's hints for mana end to end under X, with real input: the program started in a
// working folder of its own, the demo game continued from the main menu, the button "Hints for
// mana" pressed: the buy box names the pack of element hints as the shop does, with the shop's
// price; buying takes that price from the mana, adds the pack to the hints and shows them in
// the reward box. After a new start the shop's entry of the element hints asks the same price
// for the same pack. (A screenshot of the box goes to the file QZ_MINI_SHOP_SHOT names, when
// set.) Both amounts are read from the player's settings file.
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
    std::istringstream in(base64DecodeLines(readWholeFile(path)));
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
        EXPECT_EQ(box.nodes[static_cast<size_t>(message)].text, "Buy 3 element hints for\xC2\xA0" "150\xC2\xA0mana?");
        if (const char* shot = std::getenv("QZ_MINI_SHOP_SHOT")) FreeImage_Unload(grabWindow(session.id(), shot));
        const int dialog = box.nodes[static_cast<size_t>(field)].parent;
        const int buy = box.find("left", dialog);
        ASSERT_GE(buy, 0);
        pauseMs(800);
        session.click(box.nodes[static_cast<size_t>(buy)]);

        // the reward box shows the pack, as after every purchase
        int content = -1;
        const WidgetTree reward = session.treeWhen([&content](const WidgetTree& t) {
            content = t.find("bonus_content");
            const int amount = content < 0 ? -1 : t.find("pos_amount", content);
            return amount >= 0 && t.nodes[static_cast<size_t>(amount)].seen() &&
                   t.nodes[static_cast<size_t>(content)].alpha > 0.95f;
        });
        ASSERT_GE(content, 0) << session.log();
        const int amount = reward.find("pos_amount", content);
        ASSERT_GE(amount, 0);
        EXPECT_EQ(reward.nodes[static_cast<size_t>(amount)].text, "3");
        const int ok = reward.find("middle", reward.nodes[static_cast<size_t>(content)].parent);
        ASSERT_GE(ok, 0);
        session.click(reward.nodes[static_cast<size_t>(ok)]);
        session.treeWhen([](const WidgetTree& t) {
            const int gone = t.find("bonus_content");
            return gone < 0 || !t.nodes[static_cast<size_t>(gone)].seen();
        });
        pauseMs(1000);
    }
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_mana", "1000"), "850");
    EXPECT_EQ(miniShopSetting(settings, "initgame_params_hint1", "5"), "8");
    {
        // the shop sells the same pack for the same price
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
        ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
        for (const auto& shown : {std::pair<const char*, const char*>{"price", "150"}, {"qty", "+3"}}) {
            WidgetTree t;
            const int node = session.waitSteady(t, "Shop", shown.first, "hint1");
            ASSERT_GE(node, 0) << shown.first << "\n" << session.log();
            EXPECT_EQ(t.nodes[static_cast<size_t>(node)].text, shown.second) << shown.first;
        }
        ASSERT_TRUE(session.clickUntilShown("Shop", "buy", "hint1", "message_field")) << session.log();
        const WidgetTree asked = session.treeWhen([](const WidgetTree& t) {
            const int message = t.find("message");
            return message >= 0 && t.nodes[static_cast<size_t>(message)].seen();
        });
        const int message = asked.find("message");
        ASSERT_GE(message, 0) << session.log();
        EXPECT_EQ(asked.nodes[static_cast<size_t>(message)].text, "Buy element hints?");
    }
}

}  // namespace
