// The shop button of the toolbar keeps its price tag on the player's mana.
#include "playfield/ShopToolbarButton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "gui/PriceTag.h"
#include "title/TitleRegistry.h"
#include "utils/XmlUtils.h"

namespace {

// A fixed time, so no result depends on when the test runs.
int64_t shopToolbarButtonClock() { return 1700000000; }

class ShopToolbarButtonTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        registerAllClasses();
        setUpWorld(&shopToolbarButtonClock);
        // Besides mana there is a second commodity, needed to show that changes of others refresh
        // the tag too.
        registry.loadText("<Commodities><Commodity name='mana'/><Commodity name='hint1'/></Commodities>", "test");
    }
    // Returns a loaded but not yet prepared button, so each test decides when it starts to listen.
    // Ownership moves only after the cast has succeeded; on a wrong class the first pointer still
    // deletes the widget and the caller gets null.
    std::unique_ptr<ShopToolbarButton> make(const std::string& children) {
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText("<ShopToolbarButton name='shop' width='160' height='64'>" + children +
                                     "</ShopToolbarButton>",
                                 &document));
        std::unique_ptr<Widget> widget(createWidget("ShopToolbarButton"));
        auto* button = dynamic_cast<ShopToolbarButton*>(widget.get());
        if (!button) return nullptr;
        widget.release();
        button->loadXml("", document.RootElement());
        return std::unique_ptr<ShopToolbarButton>(button);
    }
    // Searches all levels, and the "(none)" text keeps a missing tag apart from an empty one.
    std::string tagText(Widget* button) {
        auto* tag = dynamic_cast<PriceTag*>(button->findChild("price_tag", true));
        return tag ? tag->getLabel().getText() : "(none)";
    }
};

TEST_F(ShopToolbarButtonTest, ThePriceTagFollowsEveryChangeOfMana) {
    app.getConfig()->setUInt("initgame_params_mana", 120);
    std::unique_ptr<ShopToolbarButton> button = make("<PriceTag name='price_tag' text='KEY'/>");
    ASSERT_NE(button, nullptr);
    button->prepare();
    EXPECT_EQ(tagText(button.get()), "120");
    EXPECT_FALSE(dynamic_cast<PriceTag*>(button->findChild("price_tag", false))->getLabel().isLocalized());
    registry.get("mana")->add(30, true);
    EXPECT_EQ(tagText(button.get()), "150");
    // The free mana is spent first: 120 - 100 leaves 20, and with the 30 bought that makes 50.
    // This is why the 30 are still whole in the sum further down.
    registry.get("mana")->consume(100);
    EXPECT_EQ(tagText(button.get()), "50");
    // any commodity's change refreshes it (77 free and the 30 bought)
    app.getConfig()->setUInt("initgame_params_mana", 77);
    registry.get("hint1")->add(1, false);
    EXPECT_EQ(tagText(button.get()), "107");

    button->unload();
    // The amount is now 108, but an unloaded button no longer listens and keeps 107 until prepare
    // reads the amount again.
    registry.get("mana")->add(1, false);
    EXPECT_EQ(tagText(button.get()), "107");
    button->prepare();
    EXPECT_EQ(tagText(button.get()), "108");
    // destroyed while subscribed: later changes reach nobody
    button.reset();
    registry.get("mana")->add(1, false);
}

// Only a direct child named "price_tag" is the button's tag.
TEST_F(ShopToolbarButtonTest, ATagFurtherDownIsNotTheButtonsTag) {
    std::unique_ptr<ShopToolbarButton> button =
        make("<Widget name='box'><PriceTag name='price_tag' text='KEY'/></Widget>");
    button->prepare();
    // The text from the XML is untouched, although tagText itself does find the nested tag.
    EXPECT_EQ(tagText(button.get()), "KEY");
    button->unload();
}

}  // namespace
