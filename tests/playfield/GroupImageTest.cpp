/*
 * Checks the picture of an element group: its cell and halo from the image manager, its badge for
 * new elements, and its caption. Most tests prepare a picture, change one input (group, frame,
 * switch, new-element count), and read the result. The badge is worked out in update, so a changed
 * count or frame shows there only after the next update. The layouts' aspect and the application's
 * fonts are shared state that prepare depends on, so they are set before it. Use counts show that
 * each picture taken is given back, by unload or by the destructor.
 */
#include "playfield/GroupImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameRegistry.h"
#include "graphics/GlyphIndexMap.h"
#include "title/TitleRegistry.h"
#include "gui/FontManager.h"
#include "gui/LayoutManager.h"
#include "desktop/SteamDevice.h"
#include "playfield/GroupImagesManager.h"
#include "game/GameModule.h"
#include "playfield/PlayfieldModule.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

// The class registry and the images are ready before each test; a current game, layouts and fonts
// are added by the tests that need them.
class GroupImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
        // Borrowed from the playfield module of the demo application, which lives as long as the
        // fixture.
        groups = PlayfieldModule::of(demo.app).getGroupImagesManager();
    }
    // The demo game as the current game, its saves in a temporary folder.
    Game* startGame() {
        // The game, condition and commodity classes are registered before init reads the game
        // file, and the document root is moved to the temporary folder before a game is made
        // current.
        registerGameClasses();
        registerConditionClasses();
        registerCommodityClasses();
        demo.app.setDocumentRoot(saves.path());
        Device::setInstance(&device);
        GameFlow& flow = GameModule::of(demo.app).getGameFlow();
        flow.init(kData + "/tessel_zorvan.xml");
        flow.setCurrentGame("main_game_1");
        return flow.getCurrentGame();
    }
    // Runs before the members are destroyed, so the global device pointer does not outlive the
    // device it points to. Clearing it is harmless in tests that never started a game.
    void TearDown() override { Device::setInstance(nullptr); }
    // The list of pages says the layouts are the landscape (or portrait) set.
    void useLayouts(bool landscape) {
        const std::string path = demo.app.aspectPath("group_image_test_layouts.xml");
        {
            // The inner block closes the stream, so the text is on disk before loadLayouts reads
            // it. The file lies in the application's aspect folder and is deleted straight after
            // loading.
            std::ofstream out(path);
            out << "<Layouts aspect=\"" << (landscape ? "landscape" : "portrait") << "\"/>";
        }
        demo.app.loadLayouts("group_image_test_layouts.xml");
        std::remove(path.c_str());
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    GroupImagesManager* groups = nullptr;
};

TEST_F(GroupImageTest, MadeForAGroupItTakesTheStandardSizeAndTheGroupsCell) {
    // An empty name falls back to the group's; a given one, such as "w", is kept.
    GroupImage picture("weather", "");
    EXPECT_EQ(picture.getName(), "weather");
    EXPECT_EQ(GroupImage("weather", "w").getName(), "w");
    EXPECT_EQ(picture.getFrame(), ofRectangle(0, 0, 120, 120));
    EXPECT_EQ(picture.getXmlRect(), picture.getFrame());
    EXPECT_FALSE(picture.isHoverable());
    ASSERT_NE(picture.getBadge(), nullptr);
    EXPECT_EQ(picture.getBadge()->getParent(), &picture);

    picture.prepare();
    EXPECT_EQ(picture.getImage(), groups->getImage("weather").image);
    EXPECT_EQ(picture.getTexRect(), groups->getImage("weather").rect);
    EXPECT_EQ(picture.getHaloColor(), groups->getGroupColor("weather"));
    // This test never loads landscape layouts, which would leave the halo picture out.
    EXPECT_NE(picture.getHaloPicture(), nullptr);

    // the same name changes nothing; another reloads with its cell
    picture.setGroup("weather");
    // One use after the repeated name, and still one after the change to "land": a reload must
    // give the halo back before taking it again, or the count would climb to 2.
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 1);
    picture.setGroup("land");
    EXPECT_EQ(picture.getTexRect(), groups->getImage("land").rect);
    EXPECT_EQ(picture.getHaloColor(), groups->getGroupColor("land"));
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 1);

    // a copy takes the group, frame and switches of the other
    GroupImage copy("basics", "copy");
    copy.prepare();
    picture.setFrame(ofRectangle(30, 40, 96, 96));
    picture.setShowHalo(true);
    picture.setShowBadge(false);
    copy.assign(&picture);
    EXPECT_EQ(copy.getGroup(), "land");
    EXPECT_EQ(copy.getFrame(), ofRectangle(30, 40, 96, 96));
    EXPECT_TRUE(copy.isShowHalo());
    EXPECT_FALSE(copy.isShowBadge());
    EXPECT_EQ(copy.getTexRect(), groups->getImage("land").rect);
    copy.unload();
    picture.unload();
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 0);
}

TEST_F(GroupImageTest, BadgesFollowTheNewElementsOfTheCurrentGame) {
    GroupImage picture("basics", "");
    picture.prepare();
    double ms = 16;
    picture.update(ms);  // no current game: no badge
    EXPECT_EQ(picture.getBadgeName(), "");

    Game* game = startGame();
    ASSERT_NE(game, nullptr);
    struct Case {
        int added;  // new elements added to the group before the step
        const char* badge;
    };
    // The counts add up over the steps: 0, 1, 2, then 5. The number on the badge stops at three,
    // so five new elements show new3.
    const Case cases[] = {{0, ""}, {1, "interface/new1.png"}, {1, "interface/new2.png"}, {3, "interface/new3.png"}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.added; ++i) game->addNew("basics");
        picture.update(ms);
        EXPECT_EQ(picture.getBadgeName(), c.badge) << game->getNewCount("basics");
        // Exactly the badge on show is held: going from new1 to new2 must release new1, and with
        // no badge none of the three is in use.
        for (const char* name : {"interface/new1.png", "interface/new2.png", "interface/new3.png"})
            EXPECT_EQ(demo.useCount(name) > 0 ? 1 : 0, std::string(name) == c.badge ? 1 : 0) << name;
    }
    EXPECT_EQ(game->getNewCount("basics"), 5);

    // the badge sits in the top-right corner, scaled as the picture is
    const ofRectangle badge = picture.getBadge()->getFrame();
    EXPECT_EQ(badge, ofRectangle(120 - 28, 0, 28, 28));
    // Twice as wide and one and a half times as high as the standard 120: the 28 by 28 badge
    // becomes 56 by 42, and its left edge moves to 240 - 56 = 184. The update is what applies the
    // new size.
    picture.setFrame(ofRectangle(0, 0, 240, 180));
    picture.update(ms);
    EXPECT_EQ(picture.getBadge()->getFrame(), ofRectangle(240 - 56, 0, 56, 42));

    game->clearNewCount("basics");
    picture.update(ms);
    EXPECT_EQ(picture.getBadgeName(), "");
    EXPECT_EQ(demo.useCount("interface/new3.png"), 0);

    // turned off, the badge is left as it is; unloading gives every picture back
    game->addNew("basics");
    picture.update(ms);
    picture.setShowBadge(false);
    game->addNew("basics");
    picture.update(ms);
    EXPECT_EQ(picture.getBadgeName(), "interface/new1.png");
    picture.unload();
    EXPECT_EQ(picture.getBadgeName(), "");
    EXPECT_EQ(demo.useCount("interface/new1.png"), 0);
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 0);

    // made by the class factory: the badge is not in the tree
    std::unique_ptr<Widget> built(createWidget("GroupImage"));
    TiXmlDocument doc;
    doc.Parse("<GroupImage group=\"basics\" show_halo=\"1\" show_text=\"0\" show_badge=\"1\" width=\"60\" height=\"60\"/>");
    built->loadXml("layout.xml", doc.RootElement());
    GroupImage* fromXml = dynamic_cast<GroupImage*>(built.get());
    ASSERT_NE(fromXml, nullptr);
    EXPECT_EQ(fromXml->getGroup(), "basics");
    EXPECT_TRUE(fromXml->isShowHalo());
    fromXml->prepare();
    fromXml->update(ms);
    EXPECT_EQ(fromXml->getBadgeName(), "interface/new2.png");
    EXPECT_EQ(fromXml->getBadge(), nullptr);
    built.reset();  // deleted while prepared: its pictures go back all the same
    EXPECT_EQ(demo.useCount("interface/new2.png"), 0);
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 0);
}

TEST_F(GroupImageTest, TheHaloFadesInFromFourFifthsOfTheStandardSize) {
    // Portrait layouts, because landscape ones switch the halo off whatever the size.
    useLayouts(false);
    GroupImage picture("weather", "");
    picture.setShowHalo(true);
    picture.prepare();
    struct Case {
        float size;
        int alpha;  // x 255, truncated
    };
    // The fade runs from 96 (four fifths of 120) to 120 and is clamped at both ends. Size 100
    // gives 4 / 24 of 255, which is 42.5 and truncates to 42; 108 is half way, 127.5, so 127; 180
    // stays at 255.
    const Case cases[] = {{0, 0}, {96, 0}, {100, 42}, {108, 127}, {120, 255}, {180, 255}};
    for (const Case& c : cases) {
        picture.setFrame(ofRectangle(0, 0, c.size, c.size));
        EXPECT_EQ(static_cast<int>(picture.haloAlpha() * 255.0f), c.alpha) << c.size;
    }
    // the smaller side counts
    picture.setFrame(ofRectangle(0, 0, 200, 108));
    EXPECT_EQ(static_cast<int>(picture.haloAlpha() * 255.0f), 127);
    picture.setShowHalo(false);
    EXPECT_EQ(picture.haloAlpha(), 0.0f);
    picture.unload();
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 0);
}

TEST_F(GroupImageTest, TheLandscapeLayoutsShowNoHaloAndGiveBackNoneTheyDidNotTake) {
    // someone else holds the halo picture: its count must come back to exactly that
    ASSERT_NE(demo.images->getImage(GroupImage::kHaloPicture), nullptr);
    useLayouts(true);
    {
        GroupImage picture("weather", "");
        picture.setShowHalo(true);
        picture.prepare();
        EXPECT_EQ(picture.getHaloPicture(), nullptr);
        EXPECT_EQ(picture.haloAlpha(), 0.0f);
        EXPECT_EQ(picture.getHaloColor(), 0xFFFFFFFFu);
        picture.unload();
        EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 1);
        // Left prepared so that the destructor does the clean-up this time; it too must leave the
        // other holder's use alone.
        picture.prepare();
    }
    EXPECT_EQ(demo.useCount(GroupImage::kHaloPicture), 1);
    demo.images->releaseImage(GroupImage::kHaloPicture);
}

TEST_F(GroupImageTest, TheCaptionTakesTheSmallFontOnlyInTheFallbackPair) {
    EXPECT_EQ(GroupImage::textRect(120, 120), ofRectangle(3, 77, 116, 19));
    // A picture without size gives an empty box rather than one of negative width or height.
    EXPECT_EQ(GroupImage::textRect(0, 0), ofRectangle(3, -3, 0, 0));

    // Replaces the application's fonts, with or without the "group" font. Without it a caption
    // uses the pair "medium" and "small". The glyph map is shared by the fonts, and release gives
    // up the reference made here once they exist.
    auto makeFonts = [this](bool withGroupFont) {
        GlyphIndexMap* glyphs = new GlyphIndexMap(GlyphIndexMap::defaultCharacters());
        std::unique_ptr<FontManager> fonts(new FontManager());
        const std::string sans = demo.app.resourcePath("fonts/DejaVuSans.ttf");
        if (withGroupFont) fonts->createFont("group", sans, 16, 20, glyphs);
        fonts->createFont("medium", sans, 14, 18, glyphs);
        fonts->createFont("small", sans, 8, 10, glyphs);
        glyphs->release();
        demo.app.setFontManager(std::move(fonts));
    };
    const std::string longName = "a group name far too long for one line";
    makeFonts(false);
    {
        // The inner block ends before the fonts are replaced, so neither of these pictures
        // outlives the font manager it was prepared with.
        GroupImage picture(longName, "long");
        picture.setShowText(true);
        picture.prepare();
        // The long name does not fit in the medium font, so it takes the small one and is broken
        // over lines; "land" below fits and keeps both the medium font and its single line.
        EXPECT_TRUE(picture.isSmallFont());
        EXPECT_NE(picture.getCaption().find('\n'), std::string::npos);
        EXPECT_EQ(picture.getTextColor(), PlayfieldModule::of(demo.app).getElementImagesManager()->getFrameColor(kFrameSolid));
        GroupImage shortOne("land", "");
        shortOne.setShowText(true);
        shortOne.prepare();
        EXPECT_FALSE(shortOne.isSmallFont());
        EXPECT_EQ(shortOne.getCaption(), "land");
    }
    // With the group font present, the same long name no longer switches to the small font.
    makeFonts(true);
    GroupImage picture(longName, "long");
    picture.setShowText(true);
    picture.prepare();
    EXPECT_FALSE(picture.isSmallFont());
}

// A caption breaks only between the words of the name: a word wider than the text box draws
// the caption smaller rather than cutting the word ("Снаряже" over "ние" in a Russian tile).
TEST_F(GroupImageTest, TheCaptionBreaksOnlyBetweenWords) {
    // No "group" font is created, so the captions go through the medium and small pair.
    GlyphIndexMap* glyphs = new GlyphIndexMap(GlyphIndexMap::defaultCharacters());
    std::unique_ptr<FontManager> fonts(new FontManager());
    const std::string sans = demo.app.resourcePath("fonts/DejaVuSans.ttf");
    fonts->createFont("medium", sans, 14, 18, glyphs);
    fonts->createFont("small", sans, 8, 10, glyphs);
    glyphs->release();
    demo.app.setFontManager(std::move(fonts));
    // Length alone does not shrink a caption: the long name of short words wraps at full scale.
    // One word wider than the box does, whether it stands alone or among others.
    const struct {
        const char* name;
        bool smaller;  // drawn below the font's size
    } cases[] = {
        {"land", false},
        {"a group name far too long for one line", false},
        {"Extraordinarilywidegroupname", true},
        {"the Extraordinarilywidegroupname of things", true},
    };
    for (const auto& c : cases) {
        GroupImage picture(c.name, "");
        picture.setShowText(true);
        picture.prepare();
        // the caption's words, split at its line feeds and spaces, are the name's
        std::vector<std::string> words, captionWords;
        // Splits the name and the caption by the same rule, each into its own list. The added
        // space ends the last word, which would otherwise never be stored.
        for (const auto& from : {std::make_pair(std::string(c.name), &words), std::make_pair(picture.getCaption(), &captionWords)}) {
            std::string word;
            for (char ch : from.first + " ") {
                if (ch == ' ' || ch == '\n') {
                    if (!word.empty()) from.second->push_back(word);
                    word.clear();
                } else {
                    word += ch;
                }
            }
        }
        // A word cut by a line feed would count as two and make the lists differ, while a line
        // feed in place of a space changes nothing.
        EXPECT_EQ(captionWords, words) << c.name << ": \"" << picture.getCaption() << "\"";
        EXPECT_EQ(picture.getCaptionScale() < 1, c.smaller) << c.name << ": drawn at " << picture.getCaptionScale();
        EXPECT_GE(picture.getCaptionScale(), GroupImage::kSmallestCaptionScale) << c.name;
    }
}

}  // namespace

// The badge is an ordinary child: data may remove it, and the picture carries on without it.
TEST_F(GroupImageTest, ABadgeRemovedByDataIsForgotten) {
    // On the heap, so that destruction after the badge is gone is part of the test as well.
    std::unique_ptr<GroupImage> picture(new GroupImage("weather", ""));
    picture->prepare();
    ASSERT_NE(picture->getBadge(), nullptr);
    // This only marks the badge; the update below removes it, and the picture's pointer must be
    // null from then on.
    picture->getBadge()->setRemoveLater(true);
    double elapsed = 16;
    picture->update(elapsed);
    EXPECT_EQ(picture->getBadge(), nullptr);
    // Layout, update, unload and destruction each run once more without a badge, as any of them
    // could still reach for the removed child.
    picture->layoutChildren();
    picture->update(elapsed);
    picture->unload();
    picture.reset();
}
