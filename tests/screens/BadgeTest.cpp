// Badges: the picture for each count and its use count in the image cache, the payloads a
// badge ignores, the count of new episodes and the steps of progress since last viewed.
#include "screens/Badge.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "game/Game.h"

namespace {

const char* const kFiles = "<File>menus/badge_1.png</File><File></File><File>menus/badge_2.png</File>"
                           "<File>menus/badge_3.png</File>";

// A game whose progress is set by the test.
class ProgressGame : public Game {
public:
    // Progress is a pair of the part done and the whole; with 100 as the whole, `done` reads as a
    // percentage.
    std::pair<int32_t, int32_t> getProgress(bool, bool, bool) override { return {done, 100}; }
    int32_t done = 0;
};

// Replaces the lookup of the game with a pointer the test sets. The badge does not own that game,
// so the game must outlive it.
class TestProgressBadge : public QuestProgressBadge {
public:
    Game* shown = nullptr;

protected:
    Game* progressGame() const override { return shown; }
};

class BadgeTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        useDemoPictures();
    }
    // The fixture's members are destroyed only after TearDown, so the badges are unloaded and
    // taken off `parent` here, while the menus they took pictures from are still set up.
    void TearDown() override {
        parent.unload();
        parent.removeAllChildren();
        tearDownMenus();
    }
    // Loads the badge from XML as a child of `parent` and prepares it.
    template <class T>
    T* load(T* badge, const std::string& attributes) {
        const std::string xml = "<Badge name='badge' " + attributes + ">" + kFiles + "</Badge>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // The document ends with this function, so a badge must keep copies of what it reads, not
        // pointers into the XML.
        badge->loadXml("", document.RootElement());
        badge->setOwned(true);
        parent.addChild(badge, 0, true);
        badge->prepare();
        return badge;
    }
    static std::string file(int n) { return "menus/badge_" + std::to_string(n) + ".png"; }

    Widget parent;
};

TEST_F(BadgeTest, EachCountShowsItsPictureTheLastOneForAllLargerCounts) {
    Badge* badge = load(new Badge, "events='badge_count'");
    ASSERT_EQ(badge->getFiles().size(), 3u) << "empty file names are left out";
    struct Case {
        int64_t count;
        int index;
        const char* picture;
    };
    // Counts start at 1 and indexes at 0, so count 2 shows index 1. Count 7 is held to the last
    // index, 2, and anything below 1 gives -1 and no picture.
    const Case cases[] = {{1, 0, "menus/badge_1.png"}, {2, 1, "menus/badge_2.png"}, {3, 2, "menus/badge_3.png"},
                          {7, 2, "menus/badge_3.png"}, {0, -1, nullptr},           {-1, -1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EventDispatcher::instance().post("badge_count", nullptr, c.count);
        EXPECT_EQ(badge->getIndex(), c.index);
        EXPECT_EQ(badge->getImage() != nullptr, c.picture != nullptr);
        // one picture held at a time
        for (int n = 1; n <= 3; ++n) {
            // The null check has to come first, because comparing a string with a null pointer is
            // undefined.
            const bool held = c.picture && file(n) == c.picture;
            EXPECT_EQ(useCount(file(n)) > 0, held) << file(n);
        }
    }
    // The last row left the badge without a picture, so the size it took from an earlier one must
    // have stayed.
    EXPECT_GT(badge->getFrame().width, 0) << "a badge without a size takes its picture's";
}

TEST_F(BadgeTest, TheSameCountTwiceTakesThePictureOnceAndUnloadGivesItBack) {
    Badge* badge = load(new Badge, "events='badge_count'");
    badge->setCount(2);
    badge->setCount(2);
    EXPECT_EQ(useCount(file(2)), 1);
    // Count 5 moves on to the third picture, and the second must be given back in the same step.
    badge->setCount(5);
    EXPECT_EQ(useCount(file(2)), 0);
    EXPECT_EQ(useCount(file(3)), 1);
    badge->unload();
    EXPECT_EQ(useCount(file(3)), 0);
    EXPECT_EQ(badge->getIndex(), -1);
}

TEST_F(BadgeTest, OnlyAnIntegerPayloadSetsTheCount) {
    // Event names may be separated by semicolons as well as commas.
    Badge* badge = load(new Badge, "events='first; second,third'");
    EXPECT_EQ(badge->getEvents(), (std::vector<std::string>{"first", "second", "third"}));
    // Sets a known index first; if any payload below were read as 3, the index would move from 1
    // to 2.
    EventDispatcher::instance().post("third", nullptr, int64_t{2});
    ASSERT_EQ(badge->getIndex(), 1);

    const std::vector<std::string> list{"3"};
    EventDispatcher::instance().post("first", nullptr, &list);
    JEvent json("second", nullptr, "{\"count\":3}");
    EventDispatcher::instance().dispatch(&json);
    EventDispatcher::instance().post("first", nullptr);
    const std::string text = "3";
    EventDispatcher::instance().post("first", nullptr, &text);
    EXPECT_EQ(badge->getIndex(), 1) << "unchanged";
    EXPECT_EQ(useCount(file(2)), 1);
}

TEST_F(BadgeTest, AnEpisodeBadgeCountsTheNewGamesOfItsKindUntilTheirMenuWasShown) {
    startFlow();
    game("quest_a")->set("new", "1");
    game("quest_b")->set("new", "1");
    game("puzzle_p")->set("new", "1");
    // The flags were set before the badge existed and no event is posted, so loading and preparing
    // it must already do the count. The new puzzle is not counted, as its kind differs.
    EpisodeBadge* badge = load(new EpisodeBadge, "game_type='quest' events='e_change_flag_new'");
    EXPECT_EQ(badge->getIndex(), 1) << "two new quests";
    flow->clearNewFlag("quest");  // what the quests menu does when prepared
    // Nothing touches the badge directly: it has to hear of the cleared flags through the event it
    // was given.
    EXPECT_EQ(badge->getIndex(), -1);
    EXPECT_EQ(badge->getImage(), nullptr);

    // Without a game_type there is no kind to count, so the badge stays empty.
    EpisodeBadge* untyped = load(new EpisodeBadge, "events='e_change_flag_new'");
    EXPECT_EQ(untyped->getIndex(), -1);
}

TEST_F(BadgeTest, TheProgressBadgeCountsTenPercentStepsSinceLastViewed) {
    ProgressGame current;
    current.set("last_viewed_progress", "20");
    struct Case {
        int done;
        int index;
        bool visible;
    };
    // From 20, progress of 47 is two full steps of ten and shows index 1, while 25 is not one full
    // step and hides the badge. 95 is seven steps, more than there are pictures, so the last one
    // shows.
    const Case cases[] = {{47, 1, true}, {25, -1, false}, {20, -1, false}, {95, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        current.done = c.done;
        TestProgressBadge* badge = new TestProgressBadge;
        // Must be set before prepare, since the index is checked right after it with no event in
        // between.
        badge->shown = &current;
        const std::string xml = std::string("<QuestProgressBadge>") + kFiles + "</QuestProgressBadge>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        badge->loadXml("", document.RootElement());
        badge->setOwned(true);
        parent.addChild(badge, 0, true);
        badge->prepare();
        EXPECT_EQ(badge->getIndex(), c.index);
        EXPECT_EQ(badge->isVisible(), c.visible);
        badge->unload();
        // The badge points at `current`, a local that is gone by the time TearDown runs, so it is
        // unloaded and removed within the loop.
        parent.removeChild(badge);
    }
}

}  // namespace
