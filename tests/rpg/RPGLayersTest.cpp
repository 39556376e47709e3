// The world's layers: the level-file attributes with their clamps, the generate layers'
// sectors (the first one at start, the next one ahead, the drop rule on each side), their
// save and the regeneration after a level change, and the scrolling strips (first tile,
// picture path, pause).
#include "rpg/RPGGenerateLayer.h"

#include <gtest/gtest.h>
#include <FreeImage.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGScrollLayer.h"
#include "rpg/RPGSector.h"
#include "rpg/RpgRegistry.h"
#include "utils/XmlUtils.h"

namespace {

using namespace rpg;

// The layers under test take the hero's movement and the pause flag from the RPGGame singleton, so
// a test first sets the hero or the flag, then calls a layer's update() and compares the sector
// rectangles it holds.
class RPGLayersFixture : public gametest::GameWorldTest {
protected:
    // The world comes first because the resource root is set on its app, and the database file has
    // to be written before load() reads it. The set 'trees' is the one that the attribute test
    // names in set1.
    void SetUp() override {
        setUpWorld(nullptr);
        app.setResourceRoot(dir.path());
        registerRpgClasses();
        dir.write("rpg/database.xml", "<Database><Objects><RPGObjectInfo id='tree' class='RPGStaticObj'/></Objects>"
                                      "<Set><Set id='trees'><Object id='tree'/></Set></Set></Database>");
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
    }
    void TearDown() override {
        // The singletons outlive a test's own objects, so they are reset here, before the base
        // class takes the world down. Otherwise a walking hero or a set pause flag could reach the
        // next test.
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    // A layer of the class made from the element's text.
    template <class Layer>
    std::unique_ptr<Layer> layerFrom(const std::string& xml) {
        // The document dies when this function returns, while the layer lives on, so load() must
        // have taken what it needs from the element by then. The text must parse to a root
        // element, since it is passed on unchecked.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        std::unique_ptr<Layer> layer(new Layer());
        layer->load(document.RootElement());
        return layer;
    }
    // The hero walking at `speed` in `direction` (-1 forward).
    static void walk(float speed, float direction) {
        // The hero belongs to the singleton, so the movement set here applies to whatever layer is
        // updated next, until walk() is called again.
        RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
        hero.setSpeeds(speed, speed);
        hero.setDirection(direction);
        hero.changeState(RPGEntityLogic::kMoving);
    }
    // Copies the rectangles out, so a list taken earlier stays valid when a later update moves or
    // drops the sectors.
    static std::vector<ofRectangle> rects(const RPGGenerateLayer& layer) {
        std::vector<ofRectangle> out;
        for (const RPGSector* sector : layer.getSectors()) out.push_back(sector->getRect());
        return out;
    }
    // The saved sectors of a layer element with the rectangles.
    static std::string savedSectors(const std::string& id, const std::vector<std::string>& zones) {
        // Each sector gets a moved value of 3, which lets a test tell a loaded sector from a newly
        // made one.
        std::string xml = "<layer id='" + id + "'>";
        for (const std::string& zone : zones) xml += "<sector><zone>" + zone + "</zone><moved>3</moved></sector>";
        return xml + "</layer>";
    }
};

TEST_F(RPGLayersFixture, LevelFileAttributesAndTheirClamps) {
    // Fill is held to 0..100 and the fill length to what fill leaves of 100: with fill 80, a
    // length of 50 becomes 20, and with 120 clamped to 100, a length of 10 becomes 0. The group is
    // read as hexadecimal, so 'ff' gives 255. A missing or unreadable group gives all bits set,
    // whereas '0' stays 0. Zone numbers may be parted by spaces or commas, and missing ones count
    // as 0.
    struct Case {
        const char* attributes;
        float fill, fillLength;
        uint32_t group;
        ofRectangle zone;
        bool set1;
    } cases[] = {
        {"", 50, 0, 0xFFFFFFFFu, ofRectangle(), false},
        {"fill='120' fill_lenght='10'", 100, 0, 0xFFFFFFFFu, ofRectangle(), false},
        {"fill='80' fill_lenght='50'", 80, 20, 0xFFFFFFFFu, ofRectangle(), false},
        {"fill='-5' fill_lenght='-3'", 0, 0, 0xFFFFFFFFu, ofRectangle(), false},
        {"group='ff' set1='trees'", 50, 0, 0xFFu, ofRectangle(), true},
        {"group='0' zone='10 20'", 50, 0, 0u, ofRectangle(10, 20, 0, 0), false},
        {"group='xyz' zone='1,2,3,4'", 50, 0, 0xFFFFFFFFu, ofRectangle(1, 2, 3, 4), false},
    };
    for (const Case& c : cases) {
        auto layer = layerFrom<RPGGenerateLayer>(std::string("<RPGGenerateLayer id='a' ") + c.attributes + "/>");
        EXPECT_FLOAT_EQ(layer->getFill(), c.fill) << c.attributes;
        EXPECT_FLOAT_EQ(layer->getFillLength(), c.fillLength) << c.attributes;
        EXPECT_EQ(layer->getGroup(), c.group) << c.attributes;
        EXPECT_EQ(layer->getZone(), c.zone) << c.attributes;
        EXPECT_EQ(layer->getSet1() != nullptr, c.set1) << c.attributes;
        EXPECT_EQ(layer->getId(), "a");
    }
}

TEST_F(RPGLayersFixture, TheZoneGetsItsFirstSectorAtStartAndTheNextOneAhead) {
    auto layer = layerFrom<RPGGenerateLayer>("<RPGGenerateLayer zone='0 300 1000 200'/>");
    layer->start();
    EXPECT_EQ(rects(*layer), std::vector<ofRectangle>{ofRectangle(0, 300, 1000, 200)});
    // Speed is in units per second and update() takes milliseconds: 40 * 25 / 1000 = 1 unit.
    walk(40, -1);
    layer->update(25);  // one unit to the left
    // The first sector now ends at -1 + 1000 = 999, and the next one begins exactly there, so no
    // gap opens between them.
    const std::vector<ofRectangle> expected = {ofRectangle(-1, 300, 1000, 200), ofRectangle(999, 300, 1000, 200)};
    EXPECT_EQ(rects(*layer), expected);
    // The distance moved counts up as a positive number, although x went down to -1.
    EXPECT_FLOAT_EQ(layer->getSectors().front()->getMoved(), 1.0f);

    // paused: nothing moves
    RPGGame::instance().paused = true;
    // Without the pause, this full second would carry the sectors 40 units further.
    layer->update(1000);
    EXPECT_EQ(rects(*layer), expected);
    layer->stop();

    auto flat = layerFrom<RPGGenerateLayer>("<RPGGenerateLayer zone='0 300 0 200'/>");
    flat->start();
    // The pause from above is lifted first, so that the empty result comes from the zero width and
    // not from a paused update.
    RPGGame::instance().paused = false;
    flat->update(25);
    EXPECT_TRUE(flat->getSectors().empty()) << "a zone without width makes no sector";
}

TEST_F(RPGLayersFixture, SectorsLeftBehindAreDroppedOnTheSideTheWorldMovesTo) {
    // The same rectangle can be kept or dropped depending on the direction: the one spanning -1500
    // to -500 goes when the world moves left and stays when it moves right.
    struct Case {
        float direction;
        const char* sector;
        bool kept;
    } cases[] = {
        {-1, "-1500, 300, 1000, 200", false},  // wholly left, moving left
        {-1, "4000, 300, 1000, 200", true},    // wholly right
        {-1, "0, 300, 1000, 200", true},       // at x = 0, never
        {1, "4000, 300, 1000, 200", false},    // wholly right, moving right
        {1, "-1500, 300, 1000, 200", true},
    };
    for (const Case& c : cases) {
        auto layer = layerFrom<RPGGenerateLayer>("<RPGGenerateLayer id='s' zone='2000 300 1000 200'/>");
        TiXmlDocument saved;
        saved.Parse(savedSectors("s", {c.sector}).c_str());
        layer->deserialize(saved.RootElement());
        walk(0, c.direction);  // moving, but no distance: only the drop rule acts
        layer->update(16);
        const std::vector<ofRectangle> now = rects(*layer);
        // A layer whose saved sector was dropped must have made another in the same update. The
        // check also has to stop the test here, as front() on an empty vector is undefined.
        ASSERT_FALSE(now.empty());
        // With speed 0 a kept sector still has its saved rectangle, so comparing the front one
        // tells whether it survived. The expected value is read from the same XML, which avoids a
        // second copy of the numbers.
        EXPECT_EQ(now.front() == getXmlTextRect(saved.RootElement()->FirstChildElement("sector")->FirstChildElement("zone"),
                                                ofRectangle()),
                  c.kept)
            << c.direction << " " << c.sector;
    }
}

TEST_F(RPGLayersFixture, SavedSectorsComeBackUnlessTheLevelChanged) {
    auto generate = layerFrom<RPGGenerateLayer>("<RPGGenerateLayer id='g' zone='0 300 1000 200'/>");
    auto horizontal = layerFrom<RPGHorizontalGenerateLayer>("<RPGHorizontalGenerateLayer id='h' zone='0 300 1000 200'/>");
    generate->start();
    horizontal->start();
    EventDispatcher::instance().post("e_change_level", nullptr);
    EXPECT_TRUE(generate->isLevelChanged());
    TiXmlDocument saved;
    // The id 'x' belongs to neither layer, yet the sectors load: the saved id is not matched
    // against the layer's own.
    saved.Parse(savedSectors("x", {"5000, 300, 1000, 200", "6000, 300, 1000, 200"}).c_str());
    // Both layers get the same saved element after the same event. The plain one ignores it, makes
    // its first sector at its zone again and lowers its flag, while the horizontal one reads the
    // saved sectors regardless.
    for (RPGGenerateLayer* layer : std::vector<RPGGenerateLayer*>{generate.get(), horizontal.get()}) {
        layer->clear();
        layer->deserialize(saved.RootElement());
    }
    EXPECT_EQ(rects(*generate), std::vector<ofRectangle>{ofRectangle(0, 300, 1000, 200)}) << "regenerated";
    EXPECT_FALSE(generate->isLevelChanged());
    const std::vector<ofRectangle> loaded = {ofRectangle(5000, 300, 1000, 200), ofRectangle(6000, 300, 1000, 200)};
    EXPECT_EQ(rects(*horizontal), loaded);
    // The cast gives null for any other sector class, so this proves that loading creates the
    // horizontal layer's own kind.
    EXPECT_NE(dynamic_cast<RPGHorizontalSector*>(horizontal->getSectors().front()), nullptr);
    EXPECT_FLOAT_EQ(horizontal->getSectors().front()->getMoved(), 3.0f);

    // the next load of the same level reads the sectors, and they are written back as read
    generate->clear();
    generate->deserialize(saved.RootElement());
    EXPECT_EQ(rects(*generate), loaded);
    TiXmlDocument written;
    // LinkEndChild() hands the element to the document, which deletes it, so the test must not.
    TiXmlElement* element = new TiXmlElement("layer");
    written.LinkEndChild(element);
    generate->serialize(element);
    EXPECT_STREQ(element->Attribute("id"), "g");
    TiXmlElement* first = element->FirstChildElement("sector");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getXmlText(first->FirstChildElement("zone"), ""), "5000.000000, 300.000000, 1000.000000, 200.000000");
    std::vector<std::string> children;
    for (TiXmlElement* child = first->FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->ValueStr());
    // The saved sectors held just zone and moved, but the full list of children is written.
    // Comparing the vectors pins their order as well as their names.
    const std::vector<std::string> order = {"zone", "blend", "fillPercent", "allArea", "occupiedAreaSet1",
                                            "occupiedAreaSet2", "group", "moved", "objects"};
    EXPECT_EQ(children, order);
    generate->stop();
    horizontal->stop();
}

TEST_F(RPGLayersFixture, StripTilesStartWithinOneTileLeftOfTheEdge) {
    // The result lies above -size and at most 0, so the tiles cover the left edge. An offset of
    // 250 with size 100 leaves 50, and one tile back gives -50, while a whole multiple gives 0. A
    // size of 0 returns 0 instead of dividing by it.
    struct Case {
        float offset, size, first;
    } cases[] = {{-250, 100, -50}, {250, 100, -50}, {0, 100, 0}, {100, 100, 0}, {-100, 100, 0}, {37, 0, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RPGScrollLayer::firstTile(c.offset, c.size), c.first) << c.offset << " " << c.size;
}

// A child that counts its updates.
class RPGLayersCountingChild : public Widget {
public:
    void update(double& elapsed) override { ++updates; }
    int updates = 0;
};

TEST_F(RPGLayersFixture, AStripScrollsWithTheHeroAndStandsStillWhilePaused) {
    TiXmlDocument document;
    document.Parse("<RPGScrollLayer width='100' height='50' image='forest/sky.png' speed_mult='0.5'/>");
    RPGScrollLayer strip;
    // The picture path is resolved against the level file's folder and loses the leading slash,
    // giving 'rpg/forest/sky.png'.
    strip.loadXml("/rpg/lvl_forest_01.xml", document.RootElement());
    EXPECT_EQ(strip.getImage(), "rpg/forest/sky.png");
    EXPECT_FLOAT_EQ(strip.getSpeedMult(), 0.5f);
    auto* child = new RPGLayersCountingChild();
    strip.addChild(child, 0, true);

    walk(40, -1);
    RPGGame::instance().paused = true;
    // update() takes its time by reference to a double, so a named variable is needed rather than
    // a literal.
    double frame = 1000;
    strip.update(frame);
    EXPECT_FLOAT_EQ(strip.getOffset().x, 0.0f);
    // The pause holds back the children's updates too, not just the scrolling.
    EXPECT_EQ(child->updates, 0);
    RPGGame::instance().paused = false;
    strip.update(frame);
    // One second at speed 40, halved by speed_mult 0.5, moves the strip 20 to the left. The paused
    // second adds nothing.
    EXPECT_FLOAT_EQ(strip.getOffset().x, -20.0f);
    EXPECT_EQ(child->updates, 1);
    // The child is taken out before it is deleted, because the strip lives until the end of the
    // test and would otherwise keep a dangling pointer.
    strip.removeChild(child);
    delete child;

    // Paths that step up through parent folders like these end as an empty picture path, and
    // loading textures then leaves the texture null.
    for (const char* image : {"../../../outside.png", "/../x.png"}) {
        TiXmlDocument bad;
        bad.Parse((std::string("<RPGScrollLayer image='") + image + "'/>").c_str());
        RPGScrollLayer blank;
        blank.loadXml("/rpg/lvl_forest_01.xml", bad.RootElement());
        EXPECT_EQ(blank.getImage(), "") << image;
        blank.loadTextures(false);
        EXPECT_EQ(blank.getTexture(), nullptr);
    }
}

}  // namespace

// The ground strips scroll under the whole window, tile after tile: a dark vertical streak in
// them reads as a seam running from the road to the bottom edge.
TEST(RPGStripPictures, TheGroundBelowTheRoadHoldsNoDarkStreak) {
    for (const char* level : {"forest", "cave"}) {
        const std::string file =
            std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/rpg/" + level + "/strip_ground.png";
        FIBITMAP* loaded = FreeImage_Load(FIF_PNG, file.c_str());
        ASSERT_NE(loaded, nullptr) << file;
        // FreeImage_GetPixelColor() does not read palette images, hence the conversion. It returns
        // a new bitmap, so the loaded one is freed separately.
        FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
        FreeImage_Unload(loaded);
        const int width = static_cast<int>(FreeImage_GetWidth(image));
        const int height = static_cast<int>(FreeImage_GetHeight(image));
        // FreeImage counts rows from the bottom; the road's band lies in the top 40 rows
        auto luminance = [&](int x, int yFromTop) {
            RGBQUAD c;
            FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(height - 1 - yFromTop), &c);
            return (c.rgbRed * 299 + c.rgbGreen * 587 + c.rgbBlue * 114) / 1000;
        };
        // The bottom left pixel serves as the reference for the plain ground colour, so it must
        // not lie in a streak itself.
        const int fill = luminance(0, height - 1);
        int streaks = 0;
        for (int x = 0; x < width; ++x) {
            int dark = 0;
            for (int y = 40; y < height; ++y)
                if (luminance(x, y) < fill - 30) ++dark;
            // A column counts when more than a third of its rows below the road are over 30 levels
            // darker than the reference; they need not adjoin. For a height of 190 that is 150 / 3
            // = 50, so 51 dark rows are needed.
            if (dark > (height - 40) / 3) ++streaks;
        }
        // The lambda reads this bitmap by reference and must not be called after this point.
        FreeImage_Unload(image);
        EXPECT_EQ(streaks, 0) << level << ": columns darkened down a third of the ground";
    }
}
