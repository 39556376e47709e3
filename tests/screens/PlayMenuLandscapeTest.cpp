// The landscape play menu: the sub-layout shown on the right and its highlighted item button,
// the handler "cur_sublayout", the sub-layout remembered across an unload, and the names of
// the message list "PLAY_MENU_RIGHT".
#include "screens/PlayMenuLandscape.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "MenuWorld.h"
#include "app/MessageLists.h"
#include "core/CommandHandler.h"
#include "gui/JButton.h"
#include "gui/LayoutManager.h"

namespace {

// The page is a member and so outlives TearDown. It has to be emptied there, while the menus it
// takes its sub-layouts from still exist.
class PlayMenuLandscapeTest : public menutest::MenuWorldTest {
protected:
    // The layout files are written before loadLayouts reads their list. QuestsMenu carries a
    // btn_selected property, so its highlighted button differs from the item_ name that would
    // follow from its own name.
    void SetUp() override {
        setUpMenus();
        app.setResourceRoot(dir.path());
        app.setAspectFolder("test");
        const std::string aspect = dir.path() + "/aspect/test/";
        gametest::writeFile(aspect + "layouts.xml",
                            "<Layouts><Layout name='MainGameMenu' xml='main.xml'/>"
                            "<Layout name='QuestsMenu' xml='quests.xml'/></Layouts>");
        gametest::writeFile(aspect + "main.xml", "<Layout><Widget name='tree'/></Layout>");
        gametest::writeFile(aspect + "quests.xml",
                            "<Layout><Properties><Property key='btn_selected'>item_Special</Property></Properties>"
                            "<Widget name='quest_list'/></Layout>");
        app.loadLayouts("layouts.xml");
        TiXmlDocument document;
        // The holder mixes three item_ buttons with a plain widget named item_plain and a button
        // named other. Neither of the last two may count as an item button: one has the wrong
        // type, the other the wrong name.
        document.Parse(
            "<Layout><Widget name='button_items'><Button name='item_MainGameMenu'/><Button name='item_QuestsMenu'/>"
            "<Button name='item_Special'/><Widget name='item_plain'/><Button name='other'/></Widget>"
            "<Widget name='area' x='360'><Widget name='right'/></Widget></Layout>");
        page.loadXml("", document.RootElement());
    }
    void TearDown() override {
        page.deactivate();
        page.unload();
        page.removeAllChildren();
        tearDownMenus();
    }
    void show() {
        page.prepare();
        page.activate();
        frames();
    }
    // The step is set anew for each frame, so a value changed by update does not carry over into
    // the next one.
    void frames() {
        for (int i = 0; i < 3; ++i) {
            double step = 16;
            page.update(step);
        }
    }
    // Joins the names of all highlighted buttons. Two at once would give a joined text that
    // matches no expected name, and an empty text means that none is highlighted.
    std::string selected() {
        std::string names;
        for (JButton* button : page.getItemButtons())
            if (button->getState() == "selected") names += button->getName();
        return names;
    }
    Widget* right() { return page.findChild("right", true); }
    Layout* layout(const std::string& name) { return app.getLayoutManager()->findLayout(name); }
    // Looks with count first, because the index operator would add an empty entry for a missing
    // name.
    CommandHandler* sublayoutHandler() {
        CommandHandler::Registry& handlers = CommandHandler::registry();
        return handlers.count("cur_sublayout") ? handlers["cur_sublayout"] : nullptr;
    }

    PlayMenuLandscape page;
};

TEST_F(PlayMenuLandscapeTest, TheFirstActivationShowsTheMainGameMenuAndHighlightsItsItem) {
    show();
    EXPECT_EQ(page.getItemButtons().size(), 3u) << "the item_ buttons of the button_ holders";
    EXPECT_FALSE(page.findChild("button_items", false)->isVisible()) << "holders are hidden when prepared";
    EXPECT_EQ(page.getCurrentName(), "MainGameMenu");
    ASSERT_NE(layout("MainGameMenu"), nullptr);
    EXPECT_EQ(layout("MainGameMenu")->getParent(), right());
    EXPECT_EQ(selected(), "item_MainGameMenu");
    // The cast gives the address of the layout's CommandHandler part, the one the registry holds.
    EXPECT_EQ(sublayoutHandler(), static_cast<CommandHandler*>(layout("MainGameMenu")));

    // "on_right" with the name shown does nothing; without a name it is refused
    EXPECT_TRUE(page.handleCommand("on_right", {"MainGameMenu"}));
    EXPECT_FALSE(page.getController().hasPendingChanges());
    EXPECT_FALSE(page.handleCommand("on_right", {}));

    // a sub-layout may name the button to highlight
    EXPECT_TRUE(page.handleCommand("on_right", {"QuestsMenu"}));
    // A switch asked for by on_right is carried out in the frames that follow, so they have to run
    // before the result is read.
    frames();
    EXPECT_EQ(page.getCurrentName(), "QuestsMenu");
    EXPECT_EQ(selected(), "item_Special");
    EXPECT_EQ(layout("MainGameMenu"), nullptr) << "released";
    // The old sub-layout has left the area, not merely been covered by the new one.
    EXPECT_EQ(right()->children().size(), 1u);
    EXPECT_EQ(sublayoutHandler(), static_cast<CommandHandler*>(layout("QuestsMenu")));
}

TEST_F(PlayMenuLandscapeTest, TheSubLayoutComesBackAfterAnUnload) {
    show();
    page.handleCommand("on_right", {"QuestsMenu"});
    frames();
    page.deactivate();
    page.unload();
    // The name is kept apart from the layout itself, which is released and loses its handler
    // entry. That name alone is enough to build the same sub-layout again below.
    EXPECT_EQ(page.getRememberedName(), "QuestsMenu");
    EXPECT_TRUE(right()->children().empty());
    EXPECT_EQ(layout("QuestsMenu"), nullptr) << "released";
    EXPECT_EQ(app.getLayoutManager()->useCount("QuestsMenu"), 0);
    EXPECT_EQ(sublayoutHandler(), nullptr);

    show();
    EXPECT_EQ(page.getCurrentName(), "QuestsMenu");
    ASSERT_NE(layout("QuestsMenu"), nullptr);
    EXPECT_EQ(layout("QuestsMenu")->getParent(), right());
    EXPECT_EQ(selected(), "item_Special");
}

TEST_F(PlayMenuLandscapeTest, TheRightListNamesTheSubLayoutAndAnUnknownNameEmptiesTheArea) {
    // The message is queued before the first show, so it takes the place of the default
    // MainGameMenu. Reading it also removes it from the list.
    app.getMessageLists().add(PlayMenuLandscape::kRightList, "QuestsMenu");
    show();
    frames();
    EXPECT_EQ(page.getCurrentName(), "QuestsMenu");
    EXPECT_FALSE(app.getMessageLists().hasMessages(PlayMenuLandscape::kRightList));

    // An unknown name is accepted and becomes the current one, although no layout exists for it.
    // The old sub-layout, its handler and the highlight must all go, so that commands do not reach
    // a page no longer shown.
    EXPECT_TRUE(page.handleCommand("on_right", {"Nowhere"}));
    frames();
    EXPECT_EQ(page.getCurrentName(), "Nowhere");
    EXPECT_TRUE(right()->children().empty());
    EXPECT_EQ(sublayoutHandler(), nullptr);
    EXPECT_EQ(selected(), "");

    // The empty area must not block the next switch: a known name fills it again.
    EXPECT_TRUE(page.handleCommand("on_right", {"MainGameMenu"}));
    frames();
    EXPECT_EQ(page.getCurrentName(), "MainGameMenu");
    EXPECT_EQ(selected(), "item_MainGameMenu");
}

}  // namespace
