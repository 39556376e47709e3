// Sectors filling themselves: the clamps of setup, the stop rules of the fill (covered share,
// nothing fitting, eight failed tries, the cap on bodiless prototypes), the blend of two sets,
// the group and chance rules of the choice, the horizontal row, the forgetting of destroyed
// objects and "e_chest_generated".
#include "rpg/RPGSector.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGObjectSet.h"
#include "rpg/RPGWorld.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"

namespace {

using namespace rpg;

// Prototypes: "small" and "other" 10 x 10 from two sets, "wide" 1000 x 100, "huge" larger than
// any sector here, "ghost" without a body, "chest" a chest, "tall" with its origin far from
// its body; "zero" only with chance 0; "road" only in group 4.
const char* const kRPGSectorDatabase = R"(<Database><Objects>
<RPGObjectInfo id='small' class='RPGStaticObj' group='8'><Body>0, 0, 10, 10</Body></RPGObjectInfo>
<RPGObjectInfo id='other' class='RPGStaticObj' group='8'><Body>0, 0, 10, 10</Body></RPGObjectInfo>
<RPGObjectInfo id='wide' class='RPGStaticObj' group='8'><Body>0, 0, 1000, 100</Body></RPGObjectInfo>
<RPGObjectInfo id='huge' class='RPGStaticObj' group='8'><Body>0, 0, 2000, 300</Body></RPGObjectInfo>
<RPGObjectInfo id='ghost' class='RPGStaticObj' group='8'><Body>0, 0, 0, 0</Body><Center>0, 0</Center></RPGObjectInfo>
<RPGObjectInfo id='chest' class='RPGItemChest' group='8'><Body>0, 0, 48, 36</Body></RPGObjectInfo>
<RPGObjectInfo id='tall' class='RPGStaticObj' group='8'><Body>4, 10, 20, 30</Body><Center>14, 40</Center></RPGObjectInfo>
<RPGObjectInfo id='road' class='RPGStaticObj' group='4'><Body>0, 0, 10, 10</Body></RPGObjectInfo>
</Objects><Set>
<Set id='smalls'><Object id='small'/></Set>
<Set id='others'><Object id='other'/></Set>
<Set id='wides'><Object id='wide'/></Set>
<Set id='huges'><Object id='huge'/></Set>
<Set id='ghosts'><Object id='ghost'/></Set>
<Set id='zeros'><Object id='small' chance='0'/><Object id='other' chance='0'/></Set>
<Set id='mixed'><Object id='road'/><Object id='small'/></Set>
<Set id='chests'><Object id='chest'/><Object id='small'/></Set>
<Set id='talls'><Object id='tall'/></Set>
</Set></Database>)";

// A sector whose placements succeed or fail as scripted (then always fail), counting tries.
class RPGSectorScripted : public RPGSector {
public:
    using RPGSector::RPGSector;
    // Placement is decided by the script and not by geometry: each call eats one entry from the
    // front, and an empty script means failure. That lets a test fix exactly which tries succeed,
    // whatever the random numbers are.
    bool findPlace(RPGObjectInfo* prototype, ofPoint& point) override {
        // Counted before the empty check, so the failures after the script has run out are
        // included in the total.
        ++calls;
        if (script.empty()) return false;
        const bool result = script.front();
        script.pop_front();
        // Successful points lie at least 20 apart in x, so the 10 wide "small" bodies never
        // overlap; on failure the point is left untouched.
        if (result) point = ofPoint(static_cast<float>(calls) * 20, 0, 0);
        return result;
    }
    std::deque<bool> script;
    int calls = 0;
};

class RPGSectorFixture : public gametest::GameWorldTest {
protected:
    // The database file must be written before it is loaded, and the classes its prototypes name
    // are registered first. The fixed seed makes the random choices and places repeat from run to
    // run.
    void SetUp() override {
        setUpWorld(nullptr);
        app.setResourceRoot(dir.path());
        registerRpgClasses();
        dir.write("rpg/database.xml", kRPGSectorDatabase);
        RPGDatabase::instance().load(dir.file("rpg/database.xml"));
        RPGObject::resetIdsForTests();
        layer_.setWorld(&world_);
        qzSrand(7);
    }
    // Sectors are locals of the test bodies, so they are already gone when the database with their
    // sets and prototypes is reset here.
    void TearDown() override {
        RPGGame::resetForTests();
        RPGDatabase::resetForTests();
        gametest::GameWorldTest::TearDown();
    }
    static RPGObjectSet* set(const std::string& id) { return RPGDatabase::instance().getObjectSet(id); }
    // Keeps the order of getPlaced(), which the blend test reads as the order of placement.
    static std::vector<std::string> ids(const RPGSector& sector) {
        std::vector<std::string> out;
        for (RPGObject* object : sector.getPlaced()) out.push_back(object->getInfo()->id);
        return out;
    }

    // the world outlives the sectors of a test (declared first, destroyed last)
    RPGWorld world_;
    // Sectors receive a pointer to this layer, so it has to outlive them; as a fixture member it
    // does.
    RPGGenerateLayer layer_;
};

TEST_F(RPGSectorFixture, SetupClampsTheFillShareAndTheBlend) {
    struct Case {
        float fill, blend, wantFill, wantBlend;
    };
    // The first two cases leave the range on opposite sides for each value (150 becomes 100, -1
    // becomes 0); the third lies inside both ranges and must pass unchanged.
    for (const Case& c : std::vector<Case>{{150, -1, 100, 0}, {-5, 2, 0, 1}, {40, 0.25f, 40, 0.25f}}) {
        RPGSector sector(ofRectangle(0, 0, 100, 100), &layer_);
        sector.setup(nullptr, nullptr, c.fill, c.blend);
        EXPECT_FLOAT_EQ(sector.getFillPercent(), c.wantFill) << c.fill;
        EXPECT_FLOAT_EQ(sector.getBlend(), c.wantBlend) << c.blend;
        EXPECT_TRUE(sector.getPlaced().empty()) << "no sets, nothing placed";
    }
}

TEST_F(RPGSectorFixture, TheFillStopsWhenTheShareIsCoveredOrNothingFits) {
    struct Case {
        const char* set;
        float fill;
        std::size_t placed;
        float covered;
    };
    // 1000 x 200: one wide object covers 100,000, exactly half; more than half asks for a
    // second, which overlaps wherever it falls; nothing larger than the free area is tried
    for (const Case& c : std::vector<Case>{{"wides", 50, 1, 100000}, {"wides", 51, 1, 100000}, {"huges", 100, 0, 0}}) {
        RPGSector sector(ofRectangle(0, 0, 1000, 200), &layer_);
        sector.setup(set(c.set), nullptr, c.fill, 0);
        EXPECT_EQ(sector.getPlaced().size(), c.placed) << c.set << " " << c.fill;
        EXPECT_FLOAT_EQ(sector.getOccupiedAreaSet1(), c.covered) << c.set << " " << c.fill;
        // Only the first set is given, so the free area is the whole 200,000 less what that set
        // covers: 100,000 after one "wide", all of it after "huges", whose 600,000 exceeds the
        // sector.
        EXPECT_FLOAT_EQ(sector.freeArea(), 200000 - c.covered);
    }
}

TEST_F(RPGSectorFixture, TheSecondSetLeadsWhileItsShareIsBelowTheBlend) {
    RPGSector sector(ofRectangle(0, 0, 1000, 1000), &layer_);
    // The fill goes on while the covered area is below the target, so it may overshoot by part of
    // an object: 39 objects cover 3,900, still short of 3,950, and the 40th brings it to 4,000.
    sector.setup(set("smalls"), set("others"), 0.395f, 0.25f);  // 3,950: 40 objects of 100
    const std::vector<std::string> placed = ids(sector);
    ASSERT_EQ(placed.size(), 40u);
    EXPECT_EQ(placed.front(), "small") << "nothing placed yet: the first set leads";
    int first = 0, second = 0;
    // Replays the choice from the running counts. Both prototypes cover 100, so a share of the
    // count equals a share of the area.
    for (const std::string& id : placed) {
        if (first + second > 0) {
            // The comparison is strict. After one "small" the share is 0 and "other" follows; at 1
            // of 2, 1 of 3 and 1 of 4 "small" follows, since 0.25 is not above 0.25; at 1 of 5
            // "other" leads again.
            const bool secondLeads = 0.25f > static_cast<float>(second) / static_cast<float>(first + second);
            EXPECT_EQ(id, secondLeads ? "other" : "small") << first << " " << second;
        }
        (id == "small" ? first : second) += 1;
    }
    EXPECT_FLOAT_EQ(sector.getOccupiedAreaSet2(), static_cast<float>(second) * 100);

    RPGSector single(ofRectangle(0, 0, 1000, 1000), &layer_);
    // A blend of 1 would favour the second set at every step after the first, so this is the
    // hardest case for a missing one. The target of 950 takes ten objects.
    single.setup(set("smalls"), nullptr, 0.095f, 1.0f);
    EXPECT_EQ(ids(single), std::vector<std::string>(10, "small")) << "without a second set only the first";
}

TEST_F(RPGSectorFixture, TheChoiceKeepsToTheLayersGroupAndToChances) {
    // a layer of group 4 takes only "road" from the mixed set
    TiXmlDocument document;
    document.Parse("<RPGGenerateLayer group='4'/>");
    RPGGenerateLayer roadLayer;
    roadLayer.load(document.RootElement());
    roadLayer.setWorld(&world_);
    RPGSector road(ofRectangle(0, 0, 1000, 1000), &roadLayer);
    // "small" is in group 8 and must never be picked here. The target is 450, so four objects are
    // too few and five end the fill.
    road.setup(set("mixed"), nullptr, 0.045f, 0);
    EXPECT_EQ(ids(road), std::vector<std::string>(5, "road"));

    RPGSector zeros(ofRectangle(0, 0, 1000, 1000), &layer_);
    // A chance of 0 excludes an entry even when the set holds nothing else, so the result is null
    // and not a fallback to some entry.
    EXPECT_EQ(zeros.choosePrototype(set("zeros")), nullptr);
    zeros.setup(set("zeros"), set("zeros"), 50, 0.5f);
    EXPECT_TRUE(zeros.getPlaced().empty()) << "neither set yields one: the fill ends";
    EXPECT_EQ(zeros.choosePrototype(nullptr), nullptr);
}

TEST_F(RPGSectorFixture, AHorizontalSectorPlacesOnItsTopEdge) {
    RPGHorizontalSector sector(ofRectangle(0, 400, 2000, 100), &layer_);
    // The area is 200,000 and "tall" covers 20 x 30 = 600: four make 2,400, below the target, and
    // five make 3,000.
    sector.setup(set("talls"), nullptr, 1.4f, 0);  // 2,800: five objects of 600
    ASSERT_EQ(sector.getPlaced().size(), 5u);
    for (RPGObject* object : sector.getPlaced()) {
        EXPECT_FLOAT_EQ(object->getPosition().y, 400) << "whatever the origin";
        EXPECT_EQ(object->getZ(), 400) << "z of the layer (0) plus y";
        EXPECT_EQ(object->getParent(), &world_);
        // Parent and owner are separate roles: the world holds the object as a child, while the
        // sector that placed it is its owner.
        EXPECT_EQ(object->getOwner(), &sector);
    }
    // Same rectangle, set and share in a plain sector, for contrast: there the whole body is kept
    // within y 400 to 500, so the position itself is not what gets compared.
    RPGSector plain(ofRectangle(0, 400, 2000, 100), &layer_);
    plain.setup(set("talls"), nullptr, 1.4f, 0);
    for (RPGObject* object : plain.getPlaced()) {
        const ofRectangle body = object->getBodyRect();
        EXPECT_GE(body.y, 400) << "the body inside the rectangle";
        EXPECT_LE(body.y + body.height, 500);
    }
}

TEST_F(RPGSectorFixture, EightFailedTriesInARowStopTheFill) {
    struct Case {
        std::deque<bool> script;
        int calls;
        std::size_t placed;
    };
    const bool F = false, T = true;
    // A success resets the run of failures. Five failures and a success are 6 calls, then eight
    // more failures give 14; seven and a success give 8 + 8 = 16, which also shows that seven in a
    // row do not stop the fill.
    for (const Case& c : std::vector<Case>{{{}, 8, 0}, {{F, F, F, F, F, T}, 14, 1}, {{F, F, F, F, F, F, F, T}, 16, 1}}) {
        RPGSectorScripted sector(ofRectangle(0, 0, 1000, 1000), &layer_);
        sector.script = c.script;
        // Half of 1,000,000 is far beyond the one "small" of 100 that gets placed, so only the
        // failed tries can end this fill.
        sector.setup(set("smalls"), nullptr, 50, 0);
        EXPECT_EQ(sector.calls, c.calls) << c.script.size();
        EXPECT_EQ(sector.getPlaced().size(), c.placed);
    }
}

TEST_F(RPGSectorFixture, BodilessPrototypesEndTheFill) {
    RPGSectorScripted always(ofRectangle(0, 0, 1000, 1000), &layer_);
    // Far more successes than the fill can use, so the script never runs out and the stop comes
    // from the zero area alone.
    always.script = std::deque<bool>(1000, true);
    always.setup(set("ghosts"), nullptr, 50, 0);
    EXPECT_LE(always.getPlaced().size(), RPGSector::kMaxObjects);
    EXPECT_EQ(always.getPlaced().size(), 8u) << "a placement covering nothing counts as a failed try";

    RPGSector real(ofRectangle(0, 0, 1000, 1000), &layer_);
    // The same set with the real search for a place. No object adds area, so the share can never
    // be reached and the free area stays at the full 1,000,000.
    real.setup(set("ghosts"), nullptr, 100, 0);
    EXPECT_LE(real.getPlaced().size(), RPGSector::kMaxObjects);
    EXPECT_FLOAT_EQ(real.freeArea(), 1000000);
}

TEST_F(RPGSectorFixture, ADestroyedObjectLeavesTheListButItsAreaStaysCounted) {
    RPGSector sector(ofRectangle(0, 0, 1000, 1000), &layer_);
    // The target is 250, so three objects covering 300 are placed.
    sector.setup(set("smalls"), nullptr, 0.025f, 0);
    ASSERT_EQ(sector.getPlaced().size(), 3u);
    RPGObject* gone = sector.getPlaced()[1];
    // Deleted directly and not through the sector, which still has to drop its pointer; otherwise
    // the list would keep a dangling entry.
    delete gone;
    EXPECT_EQ(sector.getPlaced().size(), 2u);
    // Still three times 100. As the counted area remains above the target, the move below finds
    // the share covered and places no replacement.
    EXPECT_FLOAT_EQ(sector.getOccupiedAreaSet1(), 300);
    sector.moveBy(ofPoint(-5, 0));
    EXPECT_FLOAT_EQ(sector.getMoved(), 5);
    EXPECT_EQ(sector.getPlaced().size(), 2u) << "no refill";
    std::vector<Watch> alive;
    {
        auto* held = new RPGSector(ofRectangle(0, 0, 100, 100), &layer_);
        held->setup(set("smalls"), nullptr, 2, 0);
        // A watch turns false once its object is deleted, so it can be tested after the raw
        // pointers have become invalid.
        for (RPGObject* object : held->getPlaced()) alive.push_back(object->watch());
        // A copy, because the sector's own list goes away with the sector.
        std::vector<RPGObject*> objects = held->getPlaced();
        // Deleting a sector only marks its objects for removal and clears their owner. They stay
        // alive until the world removes marked children, which is why the loop below may still
        // read them.
        delete held;
        for (RPGObject* object : objects) {
            EXPECT_TRUE(object->isRemoveLater());
            EXPECT_EQ(object->getOwner(), nullptr);
        }
    }
    world_.removeMarkedChildren();
    for (const auto& watch : alive) EXPECT_FALSE(watch) << "the world deleted the dropped sector's objects";
}

TEST_F(RPGSectorFixture, OnlyChestsAreAnnounced) {
    // Must exist before setup, since the events are sent while the sector fills.
    gametest::EventCounter events({"e_chest_generated"});
    RPGSector sector(ofRectangle(0, 0, 1000, 1000), &layer_);
    sector.setup(set("chests"), nullptr, 2, 0);
    int chests = 0;
    for (RPGObject* object : sector.getPlaced()) chests += object->getInfo()->id == "chest" ? 1 : 0;
    // Both kinds have to be present: with no chests, or with nothing but chests, the final count
    // could not show that "small" stays silent.
    ASSERT_GT(chests, 0);
    ASSERT_LT(static_cast<std::size_t>(chests), sector.getPlaced().size());
    EXPECT_EQ(events.counts["e_chest_generated"], chests);
}

}  // namespace
