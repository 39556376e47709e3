// Picks from object sets with the seeded generator: weighted choice, filters, the level-ordered
// cursor, the sequence of enemies and bosses, and resources acquired once per prototype.
#include "rpg/RPGObjectSet.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"

namespace {

using rpg::RPGDatabase;
using rpg::RPGObjectInfo;
using rpg::RPGObjectSet;

// A seed whose first value is 0 (u = 0).
unsigned objectSetSeedOfZero() {
    // Tries seeds upwards and reseeds for each. The test uses up the very value it looks for, so
    // callers seed once more with the result to get the 0 as their own first draw.
    for (unsigned seed = 0;; ++seed) {
        qzSrand(seed);
        if (qzRand() == 0) return seed;
    }
}

// A data base read from text: prototypes "a" (level 0, group 1), "b" (level 1, group 2),
// "c" (level 2, group 4), "d" (level 3, group 6) and the sets given.
std::unique_ptr<RPGDatabase> objectSetDb(const std::string& sets) {
    registerRpgClasses();
    // The prototypes stand in neither id nor level order, so an ordered result comes from the
    // code. "a" has no Info and so reads as level 0.
    const std::string xml = R"(<Db><Objects>
        <RPGObjectInfo id="c" group="4"><Info>{"info": {"level": 2}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="a" group="1"/>
        <RPGObjectInfo id="d" group="6"><Info>{"info": {"level": 3}}</Info></RPGObjectInfo>
        <RPGObjectInfo id="b" group="2"><Info>{"info": {"level": 1}}</Info></RPGObjectInfo>
    </Objects><Set>)" + sets + "</Set></Db>";
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    std::unique_ptr<RPGDatabase> db(new RPGDatabase());
    db->read(doc.RootElement());
    return db;
}

// Counts the calls of the resource hooks.
class CountingObjectSetInfo : public RPGObjectInfo {
public:
    // The overrides leave resourcesAcquired alone, so the once-only rule tested below must be kept
    // by the caller of the hooks.
    void acquireResources() override { ++acquired; }
    void releaseResources() override { ++released; }
    int acquired = 0, released = 0;
};

}  // namespace

TEST(RPGObjectSet, ZeroDrawTakesTheFirstCandidateEvenAtChanceZero) {
    auto db = objectSetDb(R"(<Set id="s"><Object id="a" chance="0"/><Object id="b" chance="5"/></Set>)");
    RPGObjectSet::FilterList none;
    qzSrand(objectSetSeedOfZero());
    EXPECT_EQ(db->getObjectSet("s")->getRandom(none)->id, "a");
    // otherwise a chance of 0 is never taken
    qzSrand(1);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(db->getObjectSet("s")->getRandom(none)->id, "b");
}

TEST(RPGObjectSet, ChoicesFollowTheChances) {
    auto db = objectSetDb(R"(<Set id="s"><Object id="a" chance="1"/><Object id="b" chance="3"/></Set>)");
    RPGObjectSet::FilterList none;
    // "b" is due 3 of every 4 picks, so 3000 of 4000. The standard deviation is about 27, which
    // makes 150 a wide margin, and the fixed seed makes the run repeatable.
    qzSrand(7);
    std::map<std::string, int> count;
    for (int i = 0; i < 4000; ++i) ++count[db->getObjectSet("s")->getRandom(none)->id];
    EXPECT_NEAR(count["b"], 3000, 150);
    EXPECT_EQ(count["a"] + count["b"], 4000);
}

TEST(RPGObjectSet, FiltersChooseTheCandidates) {
    auto db = objectSetDb(R"(<Set id="s"><Object id="a"/><Object id="b"/><Object id="c"/><Object id="d"/></Set>)");
    const RPGObjectSet& s = *db->getObjectSet("s");
    struct Case {
        const char* what;
        RPGObjectSet::FilterList filters;
        std::vector<std::string> ids;
    };
    std::vector<Case> cases;
    cases.push_back({"no filters", {}, {"a", "b", "c", "d"}});
    // A level filter lets through everything up to its level: 1 passes a (0) and b (1).
    cases.push_back({"level 1", {new RPGObjectSet::LevelFilter(1)}, {"a", "b"}});
    // Groups are bit masks and one shared bit is enough: 2 matches b (2) and d (6).
    cases.push_back({"group 2", {new RPGObjectSet::GroupFilter(2)}, {"b", "d"}});
    cases.push_back({"mask 0 passes all", {new RPGObjectSet::GroupFilter(0)}, {"a", "b", "c", "d"}});
    // An entry has to pass both: level 2 leaves a, b and c, group 6 takes b (2), c (4) and d (6),
    // so b and c remain.
    cases.push_back({"level and group", {new RPGObjectSet::LevelFilter(2), new RPGObjectSet::GroupFilter(6)}, {"b", "c"}});
    cases.push_back({"refusing all", {new RPGObjectSet::GroupFilter(8)}, {}});
    cases.push_back({"the base filter refuses", {new RPGObjectSet::Filter()}, {}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> ids;
        for (const RPGObjectSet::Entry& e : s.filter(c.filters)) ids.push_back(e.prototype->id);
        EXPECT_EQ(ids, c.ids);
        qzSrand(3);
        RPGObjectInfo* picked = s.getRandom(c.filters);
        if (c.ids.empty()) {
            EXPECT_EQ(picked, nullptr);
        } else {
            ASSERT_NE(picked, nullptr);
            EXPECT_NE(std::find(c.ids.begin(), c.ids.end(), picked->id), c.ids.end());
        }
        // The filters are created with new and belong to the test; this frees them and empties the
        // list, which is why the loop takes c by non-const reference.
        RPGObjectSet::deleteFilters(c.filters);
        EXPECT_TRUE(c.filters.empty());
    }
}

TEST(RPGObjectSet, NextWalksByLevelAndMarksTheWrap) {
    auto db = objectSetDb(R"(<Set id="s"><Object id="c"/><Object id="a"/><Object id="b"/></Set><Set id="empty"/>)");
    RPGObjectSet& s = *db->getObjectSet("s");
    EXPECT_EQ(s.next()->id, "a");
    EXPECT_EQ(s.next()->id, "b");
    EXPECT_FALSE(s.cycled);
    EXPECT_EQ(s.next()->id, "c");
    // cycled is set as the last entry is handed out, not by the call that starts again.
    EXPECT_TRUE(s.cycled);
    EXPECT_EQ(s.next()->id, "a");
    EXPECT_EQ(db->getObjectSet("empty")->next(), nullptr);
}

TEST(RPGObjectSet, TheSequenceWalksEnemiesThenBossesThenStartsOver) {
    auto db = objectSetDb(R"(<Set id="enemies"><Object id="b"/><Object id="a"/></Set><Set id="bosses"><Object id="d"/></Set>)");
    RPGObjectSet* enemies = db->getObjectSet("enemies");
    RPGObjectSet* bosses = db->getObjectSet("bosses");
    std::vector<std::string> walked;
    // Seven steps make two full rounds of three and one step more: the enemies by level (a, b),
    // then the boss d.
    for (int i = 0; i < 7; ++i) walked.push_back(db->getSequenceSet()->next()->id);
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "b", "d", "a", "b", "d", "a"}));
    // Each set was walked to its end twice, yet both flags are down again once a new round has
    // begun.
    EXPECT_FALSE(enemies->cycled);
    EXPECT_FALSE(bosses->cycled);
    EXPECT_EQ(objectSetDb(R"(<Set id="enemies"><Object id="a"/></Set>)")->getSequenceSet(), nullptr);
}

TEST(RPGObjectSet, RandomEnemiesAndSetsComeFromTheDataBase) {
    auto db = objectSetDb(R"(<Set id="enemies" chance="0"><Object id="a"/><Object id="c"/></Set>
                             <Set id="zoo" chance="1"><Object id="b"/></Set>)");
    qzSrand(5);
    // "c" is of level 2 and never comes for level 1; the set's own chance of 0 plays no part here.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(db->getRandomEnemy(1)->id, "a");
    // "d" is of level 3, above the 2 asked for, so nothing is left and the result is null, as it
    // is below where the set is absent.
    EXPECT_EQ(objectSetDb(R"(<Set id="enemies"><Object id="d"/></Set>)")->getRandomEnemy(2), nullptr);
    EXPECT_EQ(objectSetDb("")->getRandomEnemy(9), nullptr);
    // a set of chance 0 comes only as the first set in id order with a draw of 0
    for (int i = 0; i < 50; ++i) EXPECT_EQ(db->getRandomSet()->id, "zoo");
    qzSrand(objectSetSeedOfZero());
    EXPECT_EQ(db->getRandomSet()->id, "enemies");
}

TEST(RPGObjectSet, ChancesBeyondTheFloatRangeNeverCrashTheChoice) {
    // Each chance fits a float, whose limit is about 3.4e38, but their sum of 6e38 does not and
    // becomes infinite.
    auto db = objectSetDb(R"(<Set id="s"><Object id="a" chance="3e38"/><Object id="b" chance="3e38"/></Set>)");
    RPGObjectSet::FilterList none;
    const RPGObjectSet* set = db->getObjectSet("s");
    ASSERT_NE(set, nullptr);
    for (unsigned seed = 1; seed < 20; ++seed) {
        qzSrand(seed);
        // an infinite total may choose none, never a pointer outside the set
        const RPGObjectInfo* chosen = set->getRandom(none);
        if (!chosen) continue;
        bool inSet = false;
        for (const RPGObjectSet::Entry& entry : set->entries) inSet = inSet || entry.prototype == chosen;
        EXPECT_TRUE(inSet) << "seed " << seed;
    }
}

TEST(RPGObjectSet, ResourcesAreAcquiredOncePerPrototype) {
    // Declared before the sets, whose entries hold plain pointers to them, so the prototypes
    // outlive both sets.
    CountingObjectSetInfo shared, own;
    RPGObjectSet first(nullptr), second(nullptr);
    first.entries = {{&shared, 1}, {&own, 1}};
    second.entries = {{&shared, 1}};
    first.acquireResources();
    second.acquireResources();
    first.acquireResources();
    EXPECT_EQ(shared.acquired, 1);
    EXPECT_EQ(own.acquired, 1);
    // Two releases answer three acquires and the resource is still let go, so acquires are not
    // counted call by call.
    second.releaseResources();
    first.releaseResources();
    EXPECT_EQ(shared.released, 1);
    EXPECT_EQ(own.released, 1);
    EXPECT_FALSE(shared.resourcesAcquired);
}
