// The log of the current game on the demo data: reactions and notifications in time order,
// rebuilt on every preparation and scrolled to the bottom, the icons of the notification rows,
// the new-entries count, the reaction rows' slots and the sharing offered on a click.
#include "playfield/ReactionLogWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoGameSetUp.h"
#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Game.h"
#include "game/Notifications.h"
#include "gui/DialogManager.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/MessageBoxShareReaction.h"
#include "playfield/ReactionLogItem.h"

namespace {

// A device whose sharing support and store the test chooses, keeping the files written.
class ReactionLogDevice : public Device {
public:
    // Keeps the text in memory under its path, where a later write replaces the earlier one, so
    // tests can read what was saved without touching the disk.
    bool writeFile(const std::string& path, const std::string& text) override {
        written[path] = text;
        return true;
    }
    std::map<std::string, std::string> written;
    bool hasFacebookSupport() override { return facebook; }
    bool hasTwitterSupport() override { return twitter; }
    std::string getStore() override { return store; }
    bool facebook = false;
    bool twitter = false;
    std::string store;
};

// The clock is installed as a plain function, so the time it returns has to live outside the
// fixture.
int64_t gReactionLogClock = 0;
int64_t reactionLogClock() { return gReactionLogClock; }

LogicReactionInfo reactionOf(const std::vector<std::string>& sources, const std::vector<std::string>& results) {
    LogicReactionInfo reaction;
    for (const std::string& s : sources) reaction.sources.add(s);
    for (const std::string& r : results) reaction.result.add(r);
    return reaction;
}

// Fixture that starts the demo's main game and puts its own device, notification manager and clock
// in place of the global ones, so a test decides times, sharing support and entries itself.
class ReactionLogWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadDemoGame(demo, saves.path());
        game = startDemoMainGame(demo);
        ASSERT_NE(game, nullptr);
        // From here on global pointers refer to members of this fixture, which is why TearDown()
        // has to take each of them back.
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Game::setClock(&reactionLogClock);
    }
    void TearDown() override {
        // The log is unloaded first, while the images, the device and the notifications it works
        // with are still there; after that the global hooks are cleared.
        if (log) log->unload();
        log.reset();
        Game::setClock(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    void addReaction(int64_t time, const std::vector<std::string>& sources, const std::vector<std::string>& results) {
        // The clock must be set before the call: the game stamps the reaction with the time it
        // reads there.
        gReactionLogClock = time;
        game->addLastReaction(reactionOf(sources, results));
    }
    void addNotification(int64_t time, const std::string& icon, const std::string& command = std::string()) {
        // The parameter "Options" goes along just when there is a command. The time is set by hand
        // before the record is added, since the log sorts its entries by it, and the record is
        // handed over to the manager, not deleted here.
        auto* info = new NotificationInfo("HINT_RECHARGED", icon, command, command.empty() ? "" : "Options");
        info->time = time;
        notifications.add(info);
    }
    // The log as the landscape pane has it, prepared.
    ReactionLogWidget& showLog() {
        // The widget is built from XML on the first call; later calls prepare the same object
        // again, which is how the tests see it rebuild its rows. A test that wants a new one
        // resets log first.
        if (!log) {
            TiXmlDocument document;
            document.Parse(
                "<ReactionLogWidget name='log' width='621' height='200' "
                "reaction_item_xml='interface/log_reaction_item.xml' "
                "notification_item_xml='interface/log_notification_item.xml'/>");
            log.reset(new ReactionLogWidget());
            log->loadXml("groups_landscape.xml", document.RootElement());
        }
        log->prepare();
        return *log;
    }
    // "R" for a reaction row, "N" for a notification row, in content order.
    std::string rowKinds() const {
        std::string kinds;
        // A child of neither row type is written as "?", so a stray widget in the content makes
        // the comparison fail instead of going unnoticed.
        for (Widget* child : log->getContent()->children())
            kinds += dynamic_cast<ReactionLogItem*>(child) ? "R" : dynamic_cast<NotificationLogItem*>(child) ? "N" : "?";
        return kinds;
    }
    // Gives null both for an index past the end and for a row that is a notification.
    ReactionLogItem* row(size_t index) const {
        const auto& rows = log->getContent()->children();
        if (index >= rows.size()) return nullptr;
        auto it = rows.begin();
        std::advance(it, static_cast<long>(index));
        return dynamic_cast<ReactionLogItem*>(*it);
    }
    // Names the picture in a slot. The result is empty when the slot is missing, hidden or does
    // not hold exactly one child, and "?" when that child is no element picture.
    static std::string pictureIn(Widget* item, const std::string& slot) {
        Widget* widget = item->findChild(slot, true);
        if (!widget || !widget->isVisible() || widget->children().size() != 1) return std::string();
        auto* picture = dynamic_cast<ElementImage*>(widget->children().front());
        return picture ? picture->getElementName() : std::string("?");
    }

    ScopedScreen scoped{1366, 768};
    DemoImages demo;
    TempDir saves;
    ReactionLogDevice device;
    NotificationMng notifications;
    Game* game = nullptr;
    // Declared last, so it would also be destroyed first, ahead of the game data and notifications
    // its rows came from.
    std::unique_ptr<ReactionLogWidget> log;
};

TEST_F(ReactionLogWidgetTest, EntriesFollowTheirTimesOldestFirstAndTheNewestIsInViewAtTheBottom) {
    // The same pair at the times 100, 101 and 102, of which the game keeps one reaction. The clock
    // then still stands at 102 for the lava reaction on the next line.
    for (int i = 0; i < 3; ++i) addReaction(100 + i, {"fire", "water"}, {"steam"});
    game->addLastReaction(reactionOf({"earth", "fire"}, {"lava"}));  // another pair, time 102
    ReactionLogWidget& list = showLog();
    // the game keeps a repeated pair once: two reactions
    EXPECT_EQ(rowKinds(), "RR");

    notifications.add(new NotificationInfo("HINT_RECHARGED", "", "", ""));
    notifications.getNotifications().back()->time = 101;
    showLog();
    // The notification at 101 lands between the two, so the steam reaction has kept its first
    // time, 100. Had the repeats moved it to 102, the notification would come first.
    EXPECT_EQ(rowKinds(), "RNR");
    EXPECT_EQ(pictureIn(row(0), "3"), "steam");
    EXPECT_EQ(pictureIn(row(2), "3"), "lava");
    const float contentHeight = list.getContent()->getFrame().height;
    // Needed for the next check to mean anything: content shorter than the list would have nothing
    // to scroll.
    EXPECT_GT(contentHeight, list.getFrame().height) << "three rows run past the list";
    // Scrolled to the bottom, the content's lower edge meets the list's. In a list 200 high,
    // content 300 high would stand at y = -100.
    EXPECT_FLOAT_EQ(list.getContent()->getFrame().y, list.getFrame().height - contentHeight);
}

TEST_F(ReactionLogWidgetTest, ShowingTheLogAgainRebuildsItAndGivesBackEveryIconItTook) {
    const std::string icon = "notification/game_unlocked.png";
    addReaction(10, {"fire", "water"}, {"steam"});
    addNotification(20, icon);
    addNotification(25, "../outside.png");  // refused: never acquired, never released
    addNotification(27, "notification/no_such_icon.png");
    addReaction(30, {"earth", "fire"}, {"lava"});
    // The use count is -1 for an image that is not known at all, so a negative start is treated
    // below as zero uses.
    const int before = demo.useCount(icon);
    showLog();
    EXPECT_EQ(rowKinds(), "RNNNR");
    // Of the three notifications just one holds this icon. The refused and the missing one still
    // get their rows, which the "NNN" above shows.
    EXPECT_EQ(demo.useCount(icon), before < 0 ? 1 : before + 1);
    showLog();
    EXPECT_EQ(rowKinds(), "RNNNR");
    // Preparing again must release the old rows' icon before or after taking it for the new ones;
    // a forgotten release would show here as one use too many.
    EXPECT_EQ(demo.useCount(icon), before < 0 ? 1 : before + 1);
    log->unload();
    EXPECT_EQ(demo.useCount(icon), before < 0 ? 0 : before);
    // Still unknown to the image store: the refused path led to no attempt to load it.
    EXPECT_EQ(demo.useCount("outside.png"), -1);
}

TEST_F(ReactionLogWidgetTest, ANotificationRowFitsItsIconWidensItsTextWithoutOneAndClicksAsTheRecordSays) {
    // One kind of row: its layout, the record's icon and command, whether the icon ends up held,
    // and the x at which the label should stand.
    struct RowCase {
        const char* xml;
        const char* icon;
        const char* command;
        bool iconHeld;
        float labelX;
    };
    const char* full =
        "<Widget width='600' height='72'><Button name='clicker' width='600' height='72'/>"
        "<Image name='1' x='12' y='8' width='56' height='56'/><Text name='2' x='80' width='500' height='64'/></Widget>";
    // This layout has no image widget and no clicker. The label stays at 80 although no icon is
    // shown, since there is no icon place to move into, and the icon is not acquired.
    const char* withoutIcon = "<Widget width='600' height='72'><Text name='2' x='80' width='500' height='64'/></Widget>";
    const RowCase cases[] = {
        {full, "notification/game_unlocked.png", "layout", true, 80},
        {full, "", "", false, 12},  // no icon: the text takes its place
        {full, "notification/no_such_icon.png", "", false, 12},
        {withoutIcon, "notification/game_unlocked.png", "", false, 80},
    };
    const std::string icon = "notification/game_unlocked.png";
    // Counts of -1 and 0 both mean that nobody holds the icon, so both are read as 0 here and
    // below.
    const int before = std::max(0, demo.useCount(icon));
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + " / " + c.command);
        TiXmlDocument document;
        document.Parse(c.xml);
        {
            // The inner block ends the item's life before the last check of the round, which is
            // how that check can see the icon given back.
            NotificationInfo info("HINT_RECHARGED", c.icon, c.command, "Options");
            NotificationLogItem item(info);
            item.loadXml("", document.RootElement());
            item.fill(info);
            item.fill(info);  // filled again: the icon is still held once
            EXPECT_EQ(!item.getIconName().empty(), c.iconHeld);
            EXPECT_EQ(std::max(0, demo.useCount(icon)), before + (c.iconHeld ? 1 : 0));
            Label* text = Widget::findLabel(&item, "2", true);
            ASSERT_NE(text, nullptr);
            EXPECT_FLOAT_EQ(text->getFrame().x, c.labelX);
            // The row's width follows from its label: it ends at the label's right edge, wherever
            // the label was placed.
            EXPECT_FLOAT_EQ(item.getFrame().width, text->getFrame().x + text->getFrame().width);
            if (auto* clicker = dynamic_cast<JButton*>(item.findChild("clicker", true))) {
                // The item has been filled twice, so one command here also shows that the second
                // filling replaces the first and does not add to it. An empty command leaves the
                // button without any.
                EXPECT_EQ(clicker->getClickCommands().size(), std::string(c.command).empty() ? 0u : 1u);
                if (!clicker->getClickCommands().empty()) {
                    EXPECT_EQ(clicker->getClickCommands()[0].name, "layout");
                    EXPECT_EQ(clicker->getClickCommands()[0].params, std::vector<std::string>{"Options"});
                }
                // The button is resized with the row, so the clickable area matches what is drawn.
                EXPECT_FLOAT_EQ(clicker->getFrame().width, item.getFrame().width);
            }
        }
        EXPECT_EQ(std::max(0, demo.useCount(icon)), before) << "the row gave its icon back";
    }
}

TEST_F(ReactionLogWidgetTest, ShowingTheLogResetsTheNewEntriesCountAndSavesItAlsoWhenEmpty) {
    // The empty log comes first, because the notification added for the second round stays in the
    // manager.
    for (bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries ? "with entries" : "empty");
        if (withEntries) addNotification(5, "");
        // Set after the notification has been added, so the count starts from 4 in both rounds
        // whatever adding did to it.
        notifications.newInLogCount = 4;
        ReactionLogWidget& list = showLog();
        EXPECT_EQ(rowKinds(), withEntries ? "N" : "");
        // The count is read after activation, as when the page is really shown. The saved file
        // must hold the zero as well, or the old number would come back with the next loading.
        list.activate();
        EXPECT_EQ(notifications.newInLogCount, 0);
        const std::string saved = device.written[demo.app.documentPath(NotificationMng::kFileName)];
        EXPECT_NE(saved.find("<NewInLogCount>0</NewInLogCount>"), std::string::npos) << saved;
    }
}

// Adds rows directly through addItem(), past the game, so that the number of results can be chosen
// freely. Slots "1" and "2" take the sources, "3" to "5" the results.
TEST_F(ReactionLogWidgetTest, AReactionRowFillsSourcesThenResultsAndEndsAtItsLastResult) {
    struct SlotCase {
        std::vector<std::string> results;
        const char* lastSlot;
        std::vector<std::string> shown;  // the pictures of "1" to "5"
    };
    const SlotCase cases[] = {
        {{"steam"}, "3", {"fire", "water", "steam", "", ""}},
        // results in name order; the fourth has no slot left
        {{"steam", "cloud", "rain", "sand"}, "5", {"fire", "water", "cloud", "rain", "sand"}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.lastSlot);
        ReactionLogWidget& list = showLog();
        // A null reaction is ignored and adds no row. In the second round the empty content also
        // shows that the row of the first is gone.
        list.addItem(nullptr);
        EXPECT_EQ(rowKinds(), "");
        LogicReactionInfo reaction = reactionOf({"fire", "water"}, c.results);
        list.addItem(&reaction);
        ReactionLogItem* item = row(0);
        ASSERT_NE(item, nullptr);
        std::vector<std::string> shown;
        for (const char* slot : {"1", "2", "3", "4", "5"}) shown.push_back(pictureIn(item, slot));
        // In the second case the results in name order are cloud, rain, sand and steam, so steam
        // is the one left out although it was given first.
        EXPECT_EQ(shown, c.shown);
        Widget* last = item->findChild(c.lastSlot, true);
        ASSERT_NE(last, nullptr);
        // The row ends at the last slot in use: at "3" for one result and at "5" for three or
        // more.
        EXPECT_FLOAT_EQ(item->getFrame().width, last->getFrame().x + last->getFrame().width);
        // The row reports its clicks to the list, which is what leads to buttonClicked() and the
        // sharing box.
        EXPECT_EQ(item->getDelegate(), &list);
        list.unload();
    }
}

TEST_F(ReactionLogWidgetTest, ARowClickOffersSharingOnlyWhereItIsPossibleAndReusesTheBox) {
    // Two reactions, so the second click below can ask for a different row and show that the
    // reused box takes over the new reaction.
    addReaction(10, {"fire", "water"}, {"steam"});
    addReaction(20, {"earth", "fire"}, {"lava"});
    struct ShareCase {
        bool facebook, twitter;
        const char* store;
        bool hidden;
        bool offered;
    };
    const ShareCase cases[] = {
        {false, false, "", false, false},       // no sharing support
        {true, false, "Steam", false, false},  // the store named "steam" in any case
        {false, true, "STEAM", false, false},
        {true, false, "", true, false},         // hidden by the configuration
        {true, false, "", false, true},
        {false, true, "web", false, true},
    };
    // Sharing is offered when at least one network is supported, the store is not Steam and the
    // configuration does not hide it. Each refused case breaks one of these conditions and keeps
    // the others.
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::string(c.store) + (c.facebook ? " facebook" : "") + (c.twitter ? " twitter" : "") +
                     (c.hidden ? " hidden" : ""));
        device.facebook = c.facebook;
        device.twitter = c.twitter;
        device.store = c.store;
        demo.app.getConfig()->setBool("social_net_config_hidden", c.hidden);
        // A new log for each case, because the sharing box is kept by the log and one from an
        // earlier case would make the null check below fail.
        log.reset();
        showLog();
        ASSERT_EQ(rowKinds(), "RR");
        // Measured anew in each case, since boxes queued by earlier cases may still be counted;
        // just the difference matters.
        const size_t waiting = demo.app.getDialogManager().waitingCount();
        log->buttonClicked(row(0));
        EXPECT_EQ(log->getShareBox() != nullptr, c.offered);
        EXPECT_EQ(demo.app.getDialogManager().waitingCount(), waiting + (c.offered ? 1 : 0));
        if (!c.offered) continue;

        MessageBoxShareReaction* box = log->getShareBox();
        ASSERT_NE(box->getReactionLine(), nullptr);
        // The reactions are compared by their text form, which covers the sources and results
        // without needing the same object.
        EXPECT_EQ(box->getReactionLine()->getReaction().toString(), row(0)->getReaction().toString());
        // The line in the box is for looking at: disabled, it cannot be clicked to ask for sharing
        // again.
        EXPECT_FALSE(box->getReactionLine()->isEnabled());
        // the box closes without sharing; the second row's click shows the same box again
        box->result = JMessageBox::ResultRight;
        // Called by hand in place of the dialog manager, with the answer set beforehand because
        // the handler reads it from the box.
        box->dialogClosed(box, 0);
        log->buttonClicked(row(1));
        EXPECT_EQ(log->getShareBox(), box);
        EXPECT_EQ(box->getReactionLine()->getReaction().toString(), row(1)->getReaction().toString());
        box->dialogClosed(box, 0);
    }
    log->buttonClicked(nullptr);  // not a row: nothing
}

}  // namespace

// An element picture covers its box with the larger of its two ratios: in the square slots of the
// log's rows it was drawn taller than its slot (the frame picture is taller than wide) and hid
// the top of the row below, in every window shape. Each picture now keeps its frame's shape
// inside its slot, and the rows of each shape hold their slots.
TEST_F(ReactionLogWidgetTest, EveryPictureOfARowIsDrawnInsideItsSlotAndItsRowInEveryShape) {
    // The size of the frame picture as loaded. The checks below multiply it by the drawing scale,
    // since a picture's box alone does not tell how large it is drawn.
    const ofRectangle natural = ElementImage("fire", "").getFrame();
    ASSERT_GT(natural.width, 0.0f);
    ASSERT_GT(natural.height, natural.width) << "the demo's frame picture is taller than wide";
    // A picture of 100 by 120 in a slot of 80 by 80 takes the smaller ratio, 80 / 120 = 2/3, and
    // becomes 66.7 by 80. The spare 13.3 is shared between both sides, giving x = 6.7. The slot's
    // own place (8, 4) does not enter, as the result is relative to the slot.
    const ofRectangle fitted = ReactionLogItem::fitInSlot(ofRectangle(0, 0, 100, 120), ofRectangle(8, 4, 80, 80));
    EXPECT_NEAR(fitted.x, 20.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(fitted.y, 0.0f, 1e-3f);
    EXPECT_NEAR(fitted.width, 200.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(fitted.height, 80.0f, 1e-3f);
    // A picture without a size has no ratio to keep, so it gets the whole slot.
    EXPECT_EQ(ReactionLogItem::fitInSlot(ofRectangle(0, 0, 0, 0), ofRectangle(8, 4, 80, 80)), ofRectangle(0, 0, 80, 80));
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(shape);
        if (log) log->unload();
        log.reset();
        // The layout files have the same names in every shape, so cached documents must go before
        // the folder is switched; otherwise the rows of the previous shape would be measured
        // again.
        clearXmlDocumentCache();
        demo.app.setAspectFolder(shape);
        ReactionLogWidget& list = showLog();
        LogicReactionInfo reaction = reactionOf({"fire", "water"}, {"steam", "cloud", "rain"});
        list.addItem(&reaction);
        ReactionLogItem* item = row(0);
        ASSERT_NE(item, nullptr);
        const float rowHeight = item->getFrame().height;
        int pictures = 0;
        for (const char* name : {"1", "2", "3", "4", "5"}) {
            Widget* slot = item->findChild(name, true);
            if (!slot || !slot->isVisible() || slot->children().size() != 1) continue;
            auto* picture = dynamic_cast<ElementImage*>(slot->children().front());
            ASSERT_NE(picture, nullptr);
            ++pictures;
            const ofRectangle box = picture->getFrame();
            const float drawnWidth = natural.width * picture->drawScale();
            const float drawnHeight = natural.height * picture->drawScale();
            // The slot's frame is relative to the row and the picture's box relative to the slot.
            // The first four checks therefore compare with the slot's size, and the last one adds
            // place.y to reach the row's height.
            const ofRectangle place = slot->getFrame();
            EXPECT_GE(box.x, -0.01f) << name;
            EXPECT_GE(box.y, -0.01f) << name;
            EXPECT_LE(box.x + drawnWidth, place.width + 0.01f) << name << ": wider than its slot";
            EXPECT_LE(box.y + drawnHeight, place.height + 0.01f) << name << ": taller than its slot";
            EXPECT_LE(place.y + box.y + drawnHeight, rowHeight + 0.01f) << name << ": into the next row";
        }
        // Slots that are missing or hidden are skipped above, so this count makes sure that two
        // sources and three results were really measured.
        EXPECT_EQ(pictures, 5);
    }
    if (log) log->unload();
    log.reset();
    // Leaves no cached layout of the last shape behind for the tests that follow, and goes back to
    // the shape the fixture's screen has.
    clearXmlDocumentCache();
    demo.app.setAspectFolder("1366x768");
}
