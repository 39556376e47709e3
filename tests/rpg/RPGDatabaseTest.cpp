// The mini game's data base read from small files made in the test: prototypes with their
// defaults, bodies, physics entries, graph choice and levels; sets; and the files and
// entries that must give an empty or partial data base instead of a crash.
#include "rpg/RPGDatabase.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "rpg/RPGGame.h"
#include "rpg/RpgRegistry.h"

namespace {

using rpg::RPGDatabase;
using rpg::RPGObjectInfo;
using rpg::RPGObjectSet;

// Three kinds of entry: a complete one, one with numbers left out, and one whose origin x is a
// valid float until it is scaled. At a scale of 2, 3e38 becomes 6e38, beyond the largest float of
// about 3.4e38.
const char* kDbPhysics = R"({
  "tree": {"origin": {"x": 5, "y": 6}, "body": {"x": 1, "y": 2, "w": 3, "h": 4}},
  "half": {"origin": {"x": 7}, "body": {"w": 10}},
  "huge": {"origin": {"x": 3e38, "y": 1}, "body": {"x": 1, "y": 1, "w": 1, "h": 1}}
})";

class RPGDatabaseFixture : public ::testing::Test {
protected:
    // The resource root is the temporary folder, so a path such as "rpg/physics.json" inside a
    // data base file leads to the file written here.
    void SetUp() override {
        registerRpgClasses();
        app.setResourceRoot(dir.path());
        Application::setInstance(&app);
        dir.write("rpg/physics.json", kDbPhysics);
    }
    // The application is a member of this fixture, so the global pointer to it is cleared before
    // it dies. The shared data base is dropped too, or the next test would see this one's
    // prototypes.
    void TearDown() override {
        Application::setInstance(nullptr);
        RPGDatabase::resetForTests();
    }
    // Writes the data base file and reads it into db.
    bool loadDb(const std::string& xml) {
        dir.write("rpg/database.xml", xml);
        return db.load(dir.file("rpg/database.xml"));
    }
    // Builds the element naming the physics file and its scale. The scale is passed as text so
    // that tests can hand in "nan" or "1e99".
    static std::string physics(const std::string& file, const std::string& scale) {
        return "<Physics><r640x960 file=\"" + file + "\" scale=\"" + scale + "\"/></Physics>";
    }
    TempDir dir;
    Application app;
    RPGDatabase db;
    // The design size which the graph test relies on: at 1366 x 768 the graph tagged a1366x768 is
    // the one to take.
    ScopedScreen screen{1366, 768};
};

// One prototype and what must be read from it. The cases are filled in by position, so a field
// added or moved here shifts the values of every case below.
struct DbPrototypeCase {
    const char* what;
    std::string xml;  // one prototype element with id "p"
    std::string tag, graph;
    uint32_t group, collision;
    unsigned level;
    float z;
    ofRectangle body;
    ofPoint origin;
};

}  // namespace

TEST_F(RPGDatabaseFixture, PrototypesReadTheirAttributesBodiesAndLevels) {
    // A missing or unreadable group or collision leaves all 32 bits set, so such a prototype
    // shares a bit with any mask that is not zero.
    const uint32_t all = 0xFFFFFFFFu;
    // Group and collision are read as hexadecimal with or without "0x", so "1f" is 31, while "zz"
    // falls back to the default. A Body of 10, 20, 30, 40 without a Center gets the origin 10 +
    // 30/2 = 25 and 20 + 40/2 = 40; a Center of "5" then replaces x alone. Numbers that are not
    // finite read 0 one by one: "nan, 1e50, 30, inf" keeps its width of 30 and so has its centre
    // at x 15.
    const std::vector<DbPrototypeCase> cases = {
        {"defaults", R"(<RPGObjectInfo id="p"/>)", "", "default", all, 0, 0, 0, {}, {}},
        {"every attribute",
         R"(<RPGObjectInfo id="p" tag="enemy" class="RPGStaticObj" element="fire" z="7" graph="walk" group="1f" collision="0x6"/>)",
         "enemy", "walk", 0x1f, 6, 0, 7, {}, {}},
        {"bad numbers read as defaults", R"(<RPGObjectInfo id="p" z="many" group="zz" collision="g1"/>)", "", "default",
         all, 0, 0, 0, {}, {}},
        {"huge z saturates", R"(<RPGObjectInfo id="p" z="99999999999999"/>)", "", "default", all, 0, 0,
         static_cast<float>(INT_MAX), {}, {}},
        {"Body without Center: its centre", R"(<RPGObjectInfo id="p"><Body>10, 20, 30, 40</Body></RPGObjectInfo>)", "",
         "default", all, 0, 0, 0, {10, 20, 30, 40}, {25, 40, 0}},
        {"Center with one number changes only x",
         R"(<RPGObjectInfo id="p"><Body>10 20 30 40</Body><Center>5</Center></RPGObjectInfo>)", "", "default", all, 0,
         0, 0, {10, 20, 30, 40}, {5, 40, 0}},
        {"Body with missing numbers", R"(<RPGObjectInfo id="p"><Body>8</Body><Center>1,2</Center></RPGObjectInfo>)", "",
         "default", all, 0, 0, 0, {8, 0, 0, 0}, {1, 2, 0}},
        {"non-finite Body numbers read 0",
         R"(<RPGObjectInfo id="p"><Body>nan, 1e50, 30, inf</Body></RPGObjectInfo>)", "", "default", all, 0, 0, 0,
         {0, 0, 30, 0}, {15, 0, 0}},
        {"phy scaled by the physics scale", R"(<RPGObjectInfo id="p" phy="tree"/>)", "", "default", all, 0, 0, 0,
         {2, 4, 6, 8}, {10, 12, 0}},
        {"phy ignored beside Body", R"(<RPGObjectInfo id="p" phy="tree"><Body>0 0 2 2</Body></RPGObjectInfo>)", "",
         "default", all, 0, 0, 0, {0, 0, 2, 2}, {1, 1, 0}},
        {"phy entry with missing numbers", R"(<RPGObjectInfo id="p" phy="half"/>)", "", "default", all, 0, 0, 0,
         {0, 0, 20, 0}, {14, 0, 0}},
        {"phy of an unknown entry", R"(<RPGObjectInfo id="p" phy="nothing"/>)", "", "default", all, 0, 0, 0, {}, {}},
        {"phy product beyond float range reads 0", R"(<RPGObjectInfo id="p" phy="huge"/>)", "", "default", all, 0, 0, 0,
         {2, 2, 2, 2}, {0, 2, 0}},
        {"level integer", R"(<RPGObjectInfo id="p"><Info>{"info": {"level": 4}}</Info></RPGObjectInfo>)", "", "default",
         all, 0, 4, 0, {}, {}},
        {"level 2.9 truncated", R"(<RPGObjectInfo id="p"><Info>{"info": {"level": 2.9}}</Info></RPGObjectInfo>)", "",
         "default", all, 0, 2, 0, {}, {}},
        {"level text reads 0", R"(<RPGObjectInfo id="p"><Info>{"info": {"level": "3"}}</Info></RPGObjectInfo>)", "",
         "default", all, 0, 0, 0, {}, {}},
        {"huge level saturates", R"(<RPGObjectInfo id="p"><Info>{"info": {"level": 1e30}}</Info></RPGObjectInfo>)", "",
         "default", all, 0, static_cast<unsigned>(INT_MAX), 0, {}, {}},
        {"Info that is no JSON", R"(<RPGObjectInfo id="p"><Info>{"info": {"level": </Info></RPGObjectInfo>)", "",
         "default", all, 0, 0, 0, {}, {}},
    };
    for (const DbPrototypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The prototypes share the id "p", so a data base of its own keeps a case from passing on
        // what an earlier one left behind.
        RPGDatabase fresh;
        // The scale of 2 applies to bodies and origins taken through phy: the tree's body 1, 2, 3,
        // 4 becomes 2, 4, 6, 8 and its origin 5, 6 becomes 10, 12. Bodies written in the prototype
        // itself stay unscaled.
        dir.write("rpg/one.xml", "<Db>" + physics("rpg/physics.json", "2") + "<Objects>" + c.xml + "</Objects></Db>");
        ASSERT_TRUE(fresh.load(dir.file("rpg/one.xml")));
        const RPGObjectInfo* p = fresh.getObject("p");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tag, c.tag);
        EXPECT_EQ(p->graphName, c.graph);
        EXPECT_EQ(p->group, c.group);
        EXPECT_EQ(p->collision, c.collision);
        EXPECT_EQ(p->level, c.level);
        // Exact comparison works for the saturated case as well, since the expected value goes
        // through the same conversion of INT_MAX to float.
        EXPECT_EQ(p->z, c.z);
        EXPECT_EQ(p->body, c.body) << p->body.x << " " << p->body.y << " " << p->body.width << " " << p->body.height;
        EXPECT_FLOAT_EQ(p->origin.x, c.origin.x);
        EXPECT_FLOAT_EQ(p->origin.y, c.origin.y);
    }
}

TEST_F(RPGDatabaseFixture, APrototypeWithoutAttributesHasTheEmptyIdAndAnEmptyInfo) {
    ASSERT_TRUE(loadDb("<Db><Objects><RPGObjectInfo/></Objects></Db>"));
    // Without an id attribute the prototype is still stored, under the empty string as its key.
    const RPGObjectInfo* p = db.getObject("");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->className.empty());
    // Missing JSON comes back as an absent value that can be asked further, so callers test
    // isAbsent() instead of a pointer.
    EXPECT_TRUE(p->getInfo().isAbsent());
    EXPECT_TRUE(p->getGraph().isAbsent());
}

TEST_F(RPGDatabaseFixture, LaterPrototypesReplaceEarlierOnesAndOtherKindsAreDropped) {
    // Dropped elements are reported on standard output. The capture has to be ended before another
    // one starts, because googletest allows one at a time.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadDb(R"(<Db><Objects>
        <RPGObjectInfo id="dup" tag="first"/>
        <Bogus id="bogus"/>
        <RPGStaticObj id="widget"/>
        <RPGObjectInfo id="dup" tag="second"/>
        <rpgobjectinfo id="lower"/>
    </Objects></Db>)"));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(db.getObject("dup"), nullptr);
    EXPECT_EQ(db.getObject("dup")->tag, "second");
    EXPECT_EQ(db.getObject("bogus"), nullptr);
    // RPGStaticObj is a valid value for a prototype's class attribute, yet as an element name it
    // does not make a prototype.
    EXPECT_EQ(db.getObject("widget"), nullptr);
    EXPECT_NE(db.getObject("lower"), nullptr);  // class names ignore letter case
    // Five elements leave two entries: "dup" counts once, "lower" is accepted, and the other two
    // are dropped.
    EXPECT_EQ(db.getObjects().size(), 2u);
    EXPECT_NE(log.find("Bogus"), std::string::npos);
    EXPECT_NE(log.find("RPGStaticObj"), std::string::npos);
}

TEST_F(RPGDatabaseFixture, TheGraphOfTheDesignSizeIsTakenElseTheFirst) {
    // The graph's child elements are named "a" plus width x height. At 1366 x 768 the second one
    // matches and gives size 2; at 800 x 600 none matches, so the first one is used and gives size
    // 1.
    const std::string xml = R"(<Db><Objects><RPGObjectInfo id="p"><Graph>
        <a1024x768>{"graph": {"size": 1}}</a1024x768><a1366x768>{"graph": {"size": 2}}</a1366x768>
    </Graph></RPGObjectInfo><RPGObjectInfo id="empty"><Graph/></RPGObjectInfo></Objects></Db>)";
    ASSERT_TRUE(loadDb(xml));
    // getGraph() already stands inside the outer "graph" key, so "size" is asked for directly.
    EXPECT_EQ(db.getObject("p")->getGraph().getMember("size").asInt(), 2);
    EXPECT_TRUE(db.getObject("empty")->getGraph().isAbsent());
    {
        ScopedScreen other(800, 600);
        // The same file is loaded again into a new data base while the other screen size is in
        // force, so the choice is made afresh.
        RPGDatabase fresh;
        ASSERT_TRUE(fresh.load(dir.file("rpg/database.xml")));
        EXPECT_EQ(fresh.getObject("p")->getGraph().getMember("size").asInt(), 1);
    }
}

TEST_F(RPGDatabaseFixture, PhysicsFilesOutsideTheRootOrUnreadableGiveNoBodies) {
    struct Case {
        const char* what;
        std::string physics;
        std::string logged;
        // The scale expected after loading. It is kept even though no physics file could be read,
        // as with "3"; a scale that is not a finite float falls back to 1.
        float scale;
    };
    const std::vector<Case> cases = {
        {"climbs out of the root", physics("../outside.json", "2"), "leaves the resource folder", 2},
        {"missing file", physics("rpg/none.json", "3"), "cannot be read", 3},
        {"scale that is not finite", physics("rpg/none.json", "nan"), "cannot be read", 1},
        {"huge scale", physics("rpg/none.json", "1e99"), "cannot be read", 1},
    };
    dir.write("outside.json", kDbPhysics);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RPGDatabase fresh;
        dir.write("rpg/one.xml", "<Db>" + c.physics + R"(<Objects><RPGObjectInfo id="p" phy="tree"/></Objects></Db>)");
        testing::internal::CaptureStdout();
        // A physics file that cannot be used costs the bodies, not the data base: loading succeeds
        // and the prototype is there with an empty rectangle.
        ASSERT_TRUE(fresh.load(dir.file("rpg/one.xml")));
        const std::string log = testing::internal::GetCapturedStdout();
        // The log text is what tells a refused path from a file that could not be read, since both
        // leave getPhysics() null.
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(fresh.getPhysics(), nullptr);
        EXPECT_EQ(fresh.getPhysicsScale(), c.scale);
        EXPECT_EQ(fresh.getObject("p")->body, ofRectangle());
    }
}

TEST_F(RPGDatabaseFixture, BadFilesGiveAnEmptyDataBaseWithALogLine) {
    // 300 open and 300 closing tags, well formed in themselves, so that it is the depth which
    // makes the load fail.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<n>";
    for (int i = 0; i < 300; ++i) deep += "</n>";
    // The first two cases hold a prototype ahead of the trouble. It must not survive, which shows
    // that a file is taken whole or not at all.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not XML", "<Db><Objects><RPGObjectInfo id=\"p\"></Db>"},
        {"nested deeper than the XML limit", "<Db><Objects><RPGObjectInfo id=\"p\"/></Objects>" + deep + "</Db>"},
        {"no root element", "<!-- nothing -->"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        RPGDatabase fresh;
        dir.write("rpg/bad.xml", c.second);
        testing::internal::CaptureStdout();
        // A failed load returns false but leaves an object that can still be queried: lookups give
        // null and the shop items are absent.
        EXPECT_FALSE(fresh.load(dir.file("rpg/bad.xml")));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("data base is empty"), std::string::npos) << log;
        EXPECT_TRUE(fresh.getObjects().empty());
        EXPECT_EQ(fresh.getRandomSet(), nullptr);
        EXPECT_EQ(fresh.getSequenceSet(), nullptr);
        EXPECT_EQ(fresh.getRandomEnemy(10), nullptr);
        EXPECT_TRUE(fresh.getShopItems().isAbsent());
    }
    // A file that does not exist is logged with its path and a different wording from a file that
    // was read and rejected.
    RPGDatabase missing;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(missing.load(dir.file("rpg/absent.xml")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("absent.xml\" cannot be read"), std::string::npos);
    // a file beyond the size limit is not parsed, however well formed
    const std::string body = "<Db><Objects><RPGObjectInfo id=\"p\"/></Objects>";
    // The body is padded with spaces to kMaxFileBytes + 1 characters, and the closing tag adds 5
    // more. Spaces between elements keep the XML well formed, so nothing but the size can be the
    // reason for refusing it.
    dir.write("rpg/huge.xml", body + std::string(RPGDatabase::kMaxFileBytes - body.size() + 1, ' ') + "</Db>");
    RPGDatabase huge;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(huge.load(dir.file("rpg/huge.xml")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is larger than"), std::string::npos);
    EXPECT_EQ(huge.getObject("p"), nullptr);
}

TEST_F(RPGDatabaseFixture, DeeplyNestedJsonInsideAPrototypeIsReadWithoutHarm) {
    // The level stands before 20000 nested arrays. A reader that recursed once per bracket could
    // run out of stack here; the load must return, and still deliver the level.
    std::string nested = "{\"info\": {\"level\": 3, \"deep\": ";
    for (int i = 0; i < 20000; ++i) nested += "[";
    for (int i = 0; i < 20000; ++i) nested += "]";
    nested += "}}";
    ASSERT_TRUE(loadDb("<Db><Objects><RPGObjectInfo id=\"p\"><Info>" + nested + "</Info></RPGObjectInfo></Objects></Db>"));
    EXPECT_EQ(db.getObject("p")->level, 3u);
}

TEST_F(RPGDatabaseFixture, LaterSetsReplaceEarlierOnesAndBadChancesReadAsDefaults) {
    // The first "s" would have three known members and a chance of 2.5, so the values checked
    // below cannot come from it or from a mixture of both sets.
    ASSERT_TRUE(loadDb(R"(<Db><Objects>
        <RPGObjectInfo id="high"><Info>{"info": {"level": 5}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="low"><Info>{"info": {"level": 1}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="mid"><Info>{"info": {"level": 3}}</Info></RPGObjectInfo>
    </Objects><Set>
        <Set id="s" chance="2.5">
            <Object id="high" chance="4"/><Object id="ghost"/><Object id="low"/><Object id="mid" chance="nan"/>
        </Set>
        <Set id="plain"/>
        <Set id="s" chance="7"><Object id="low"/></Set>
        <Set id="kept" chance="1e60"><Object id="mid" chance="-inf"/></Set>
    </Set></Db>)"));
    // the later "s" replaces the earlier one
    ASSERT_NE(db.getObjectSet("s"), nullptr);
    // Replacement is complete: the chance and the members come from the later set, with nothing
    // merged in.
    EXPECT_EQ(db.getObjectSet("s")->chance, 7.0f);
    EXPECT_EQ(db.getObjectSet("s")->entries.size(), 1u);
    // The defaults differ by kind: a set without a usable chance gets 0, a member without one gets
    // 1.
    EXPECT_EQ(db.getObjectSet("plain")->chance, 0.0f);
    EXPECT_EQ(db.getObjectSet("kept")->chance, 0.0f);  // beyond float range: the default
    // "-inf" parses as a number but is not finite, so the member's default applies.
    EXPECT_EQ(db.getObjectSet("kept")->entries.at(0).chance, 1.0f);
    EXPECT_EQ(db.getObjectSet("missing"), nullptr);
}

TEST_F(RPGDatabaseFixture, SetMembersAreSortedAndUnknownIdsDropped) {
    // The members are written out of level order, 5, 1 and 3, with the unknown "ghost" between
    // them, so neither the sorting nor the dropping can succeed by accident.
    ASSERT_TRUE(loadDb(R"(<Db><Objects>
        <RPGObjectInfo id="high"><Info>{"info": {"level": 5}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="low"><Info>{"info": {"level": 1}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="mid"><Info>{"info": {"level": 3}}</Info></RPGObjectInfo>
    </Objects><Set><Set id="s" chance="2.5">
        <Object id="high" chance="4"/><Object id="ghost"/><Object id="low"/><Object id="mid" chance="nan"/>
    </Set></Set></Db>)"));
    const RPGObjectSet* s = db.getObjectSet("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->chance, 2.5f);
    // Checked with ASSERT because the indexing below would run past the end if a member were
    // missing.
    ASSERT_EQ(s->entries.size(), 3u);
    // Members are ordered by rising level, 1, 3, 5, and their chances move with them: the 4
    // written first ends up last.
    EXPECT_EQ(s->entries[0].prototype->id, "low");
    EXPECT_EQ(s->entries[0].chance, 1.0f);
    EXPECT_EQ(s->entries[1].prototype->id, "mid");
    EXPECT_EQ(s->entries[1].chance, 1.0f);  // not a finite number: the default
    EXPECT_EQ(s->entries[2].prototype->id, "high");
    EXPECT_EQ(s->entries[2].chance, 4.0f);
    // A freshly read set starts its walk at the first member and has not been round yet.
    EXPECT_EQ(s->cursor, 0u);
    EXPECT_FALSE(s->cycled);
    // The set points back to the data base that read it, so it must not be used after that data
    // base is gone.
    EXPECT_EQ(s->database, &db);
}

TEST_F(RPGDatabaseFixture, ShopItemsComeFromTheShopItemsPrototype) {
    ASSERT_TRUE(loadDb(R"(<Db><Objects>
        <RPGObjectInfo id="shopItems"><Info>{"info": {"shopItems": [{"id": "a", "group": "sword"}, {"id": "b", "group": "helmet"}]}}</Info></RPGObjectInfo>
    </Objects></Db>)"));
    // getShopItems() leads straight to the inner array, so the elements are the item records
    // themselves.
    EXPECT_EQ(db.getShopItems().childCount(), 2);
    EXPECT_EQ(db.getShopItems().getElement(1).getMember("id").asString(), "b");
    EXPECT_EQ(db.getShopItems().getElement(1).getMember("group").asString(), "helmet");
    // loading again starts from an empty data base
    ASSERT_TRUE(loadDb(R"(<Db><Objects><RPGObjectInfo id="other"/></Objects></Db>)"));
    // The second load goes into the same object; an item list left over from the first would show
    // up here.
    EXPECT_TRUE(db.getShopItems().isAbsent());
    EXPECT_EQ(db.getObject("shopItems"), nullptr);
}

// The inventory saves a worn item under its group and reads items back by id: a record
// without a group, or repeating an id, could not come back from a save, so the catalogue
// refuses it when the data base is read (the first record of an id stays).
TEST_F(RPGDatabaseFixture, TheCatalogueRefusesItemsWithoutAGroupOrWithARepeatedId) {
    ASSERT_TRUE(loadDb(R"(<Db><Objects>
        <RPGObjectInfo id="shopItems"><Info>{"info": {"shopItems": [
            {"id": "cap", "group": "helmet", "price": {"value": 1}},
            {"id": "stick"},
            {"id": "rag", "group": ""},
            {"id": "pole", "group": 3},
            {"group": "armor"},
            {"id": "cap", "group": "armor", "price": {"value": 2}},
            "cap",
            {"id": "blade", "group": "sword"}]}}</Info></RPGObjectInfo>
    </Objects></Db>)"));
    const JsonValue items = db.getShopItems();
    // Eight records go in and two stay. "stick" has no group, that of "rag" is empty and that of
    // "pole" is a number; one record has no id, the second "cap" repeats one, and the bare text
    // "cap" is no record.
    ASSERT_EQ(items.childCount(), 2);
    EXPECT_EQ(items.getElement(0).getMember("id").asString(), "cap");
    // "helmet" proves that the first "cap" was kept, as the repeated one says "armor".
    EXPECT_EQ(items.getElement(0).getMember("group").asString(), "helmet");
    EXPECT_EQ(items.getElement(1).getMember("id").asString(), "blade");
}

TEST_F(RPGDatabaseFixture, TheInstanceReadsTheResourceFolderOnceUntilReset) {
    dir.write("rpg/database.xml", R"(<Db><Objects><RPGObjectInfo id="first"/></Objects></Db>)");
    // The first call reads rpg/database.xml from the resource root, so the file must be written
    // before it.
    RPGDatabase& one = RPGDatabase::instance();
    EXPECT_NE(one.getObject("first"), nullptr);
    dir.write("rpg/database.xml", R"(<Db><Objects><RPGObjectInfo id="second"/></Objects></Db>)");
    // The file has changed by now, but the same object comes back with its old content.
    EXPECT_EQ(&RPGDatabase::instance(), &one);
    EXPECT_EQ(RPGDatabase::instance().getObject("second"), nullptr);
    // After the reset the next instance() reads the folder again. The reference taken above is not
    // used past this point.
    RPGDatabase::resetForTests();
    EXPECT_NE(RPGDatabase::instance().getObject("second"), nullptr);
}

TEST_F(RPGDatabaseFixture, TheDemoDataBaseHasEveryPrototypeTheMiniGameLooksUp) {
    // Points at the data shipped in the source tree instead of the temporary folder. Nothing has
    // to be put back, since googletest builds a new fixture, and with it a new application, for
    // the next test.
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    RPGDatabase demo;
    ASSERT_TRUE(demo.load(app.resourcePath("rpg/database.xml")));
    ASSERT_NE(demo.getPhysics(), nullptr);
    // Ids looked up by name; renaming one in the data has to be matched here.
    for (const char* id : {"hero", "chest", "tavern", "mistress", "health", "power", "empty_bottle", "enemy_gen_cfg",
                           "dustshake", "bossshake", "skillpoints", "boss_fighting_cfg", "dressed", "shopItems"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(demo.getObject(id), nullptr);
    }
    for (const char* id : {"enemies", "bosses", "items"}) {
        SCOPED_TRACE(id);
        ASSERT_NE(demo.getObjectSet(id), nullptr);
        EXPECT_FALSE(demo.getObjectSet(id)->entries.empty());
    }
    // These counts mirror the demo data, so adding or removing an enemy, boss or shop item there
    // means changing them here.
    EXPECT_EQ(demo.getObjectSet("enemies")->entries.size(), 4u);
    EXPECT_EQ(demo.getObjectSet("bosses")->entries.size(), 2u);
    EXPECT_EQ(demo.getShopItems().childCount(), 8);
    // every body that can collide has an area; hero and enemies meet, scenery meets nothing
    for (const auto& slot : demo.getObjects()) {
        const RPGObjectInfo& p = *slot.second;
        // Prototypes without a class, such as plain settings, are not required to have a body.
        if (p.className.empty()) continue;
        SCOPED_TRACE(p.id);
        EXPECT_GT(p.body.width * p.body.height, 0.0f);
    }
    const RPGObjectInfo* hero = demo.getObject("hero");
    const RPGObjectInfo* enemy = demo.getObjectSet("enemies")->entries[0].prototype;
    // Two objects meet when the collision mask of one shares a bit with the group of the other.
    // Both directions are checked because the masks are set separately for each prototype.
    EXPECT_NE(hero->collision & enemy->group, 0u);
    EXPECT_NE(enemy->collision & hero->group, 0u);
    for (const auto& slot : demo.getSets()) {
        // rfind() with position 0 can match at the very start alone, so this is a prefix test:
        // sets whose id begins with "scenery" go on.
        if (slot.first.rfind("scenery", 0) != 0) continue;
        for (const RPGObjectSet::Entry& e : slot.second->entries) {
            EXPECT_EQ(e.prototype->collision, 0u) << e.prototype->id;
            // A scenery mask of 0 is not enough by itself: the hero's mask must not take in the
            // scenery's group either.
            EXPECT_EQ(e.prototype->group & hero->collision, 0u) << e.prototype->id;
        }
    }
}
