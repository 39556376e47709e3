/*
 * Feeds small CSV and XML texts to the reaction readers and checks what lands in a ReactionSet,
 * then checks the records on their own. The set is keyed by the sources alone, so a lookup builds
 * a reaction holding only sources and lets the set compare it. Both readers replace the content of
 * the set, and among reactions with equal sources the first one read stays. Expected values are
 * compared as text, "sources = results", with the names on each side in sorted order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "game/LogicReactionInfo.h"

namespace {

// Repeated names stay repeated, so {"fire", "fire"} is a two-name key that differs from {"fire"}.
// The names may be given in any order: {"fire", "air"} prints as "air,fire".
ReactionSource sourcesOf(std::initializer_list<const char*> names) {
    ReactionSource sources;
    for (const char* n : names) sources.add(n);
    return sources;
}

// The probe has no results, which is enough because the set compares sources only. The pointer
// refers to the element inside the set, so it must not be used after the set is refilled or
// destroyed.
const LogicReactionInfo* findBySources(const ReactionSet& set, std::initializer_list<const char*> names) {
    auto it = set.find(LogicReactionInfo::fromSources(sourcesOf(names)));
    return it == set.end() ? nullptr : &*it;
}

// The brackets and bars keep empty parts visible: a condition without operator and argument on c
// gives "[c||]", while no conditions at all give "".
std::string conditionsText(const ReactionResult& result) {
    std::string out;
    for (const ResultCondition& c : result.conditions) out += "[" + c.element + "|" + c.op + "|" + c.argument + "]";
    return out;
}

std::string propertiesText(const LogicReactionInfo& r) {
    std::string out;
    for (const ReactionProperty& p : r.properties) out += "[" + p.name + "|" + p.action + "|" + p.value + "]";
    return out;
}

}  // namespace

TEST(ReactionCsvReader, LineTable) {
    // one CSV line; its reaction as "sources = results", its conditions and properties, or
    // "skipped"
    struct Case {
        // Commas inside double quotes do not split a field. The first two fields are the sources
        // even when empty, as ",,r" shows, and a line with fewer than three fields yields no
        // reaction.
        const char* line;
        // Duplicates survive the sorting on both sides: "b,a,y,x,x" becomes "a,b = x,x,y".
        const char* reaction;
        // Inside the brackets the text up to the first space is the operator and the rest the
        // argument, so "-+ two words" splits into "-+" and "two words". Without a space both stay
        // empty. A missing closing bracket is tolerated, and text between two groups is dropped.
        const char* conditions;
        // A field is a property only if it starts with "$" and has a "="; "$heat5" is therefore a
        // result name. The character after the first "=" is the action and the rest the value:
        // "$p=x=y" gives "x" and "=y".
        const char* properties;
    };
    const Case cases[] = {
        {"earth,water,mud", "earth,water = mud", "", ""},
        {"fire,water", "skipped", "", ""},
        {"fire", "skipped", "", ""},
        {"fire,water,$heat=+5", "fire,water = ", "", "[heat|+|5]"},
        {"fire,water,$heat5", "fire,water = $heat5", "", ""},
        {"a,b,c(-+ d)(-! e)", "a,b = c", "[c|-+|d][c|-!|e]", ""},
        {"a,b,longname(-+ d)(-! e)", "a,b = longname", "[longname|-+|d][longname|-!|e]", ""},
        {"a,b,c(-+ d)x(-! e)", "a,b = c", "[c|-+|d][c|-!|e]", ""},
        {"a,b,c(x)", "a,b = c", "[c||]", ""},
        {"a,b,mud(-? water)", "a,b = mud", "[mud|-?|water]", ""},
        {"a,b,c(-+ d", "a,b = c", "[c|-+|d]", ""},
        {"a,b,c(-+ two words)", "a,b = c", "[c|-+|two words]", ""},
        {"b,a,y,x,x", "a,b = x,x,y", "", ""},
        {"a,a,b", "a,a = b", "", ""},
        {",,r", ", = r", "", ""},
        {"a,b,$=", "a,b = ", "", "[||]"},
        {"a,b,$p=-", "a,b = ", "", "[p|-|]"},
        {"a,b,$p=x=y", "a,b = ", "", "[p|x|=y]"},
        {"a,b,r1,$p=+1,r2(-- q),$s=-2", "a,b = r1,r2", "[r2|--|q]", "[p|+|1][s|-|2]"},
        {"a,b,\"x,y\"", "a,b = x,y", "", ""},
    };
    for (const Case& c : cases) {
        ReactionSet set;
        readReactionsCsvText(c.line, set, "test");
        // This has to be decided before set.begin() is dereferenced, since a skipped line leaves
        // the set empty.
        if (std::string(c.reaction) == "skipped") {
            EXPECT_TRUE(set.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(set.size(), 1u) << c.line;
        const LogicReactionInfo& r = *set.begin();
        EXPECT_EQ(r.toString(), c.reaction) << c.line;
        EXPECT_EQ(conditionsText(r.result), c.conditions) << c.line;
        EXPECT_EQ(propertiesText(r), c.properties) << c.line;
        EXPECT_EQ(r.getTime(), 0) << c.line;
    }
}

TEST(ReactionCsvReader, SourceOrderIsOneKeyAndTheFirstDefinitionWins) {
    ReactionSet set;
    // Lines one, two and four share the key fire,water, so four lines leave two reactions.
    readReactionsCsvText("water,fire,steam\nfire,water,smoke\nfire,fire,sun\nfire,water,$heat=+1\n", set, "t");
    ASSERT_EQ(set.size(), 2u);
    const LogicReactionInfo* steam = findBySources(set, {"fire", "water"});
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->toString(), "fire,water = steam");
    // The later "$heat=+1" line is discarded whole; its property is not merged into the steam
    // reaction.
    EXPECT_TRUE(steam->properties.empty());
    EXPECT_NE(findBySources(set, {"fire", "fire"}), nullptr);
    EXPECT_EQ(findBySources(set, {"fire"}), nullptr);
}

TEST(ReactionCsvReader, PropertiesOnlyLineTakesItsSourceKey) {
    // the reaction without results comes first and keeps the key
    ReactionSet set;
    readReactionsCsvText("fire,water,$heat=+5\nwater,fire,steam\n", set, "t");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.begin()->result.names.empty());
    EXPECT_EQ(propertiesText(*set.begin()), "[heat|+|5]");
}

TEST(ReactionCsvReader, FilesThatCannotBeReadEmptyTheSet) {
    TempDir dir;
    dir.write("empty.csv", "");
    dir.write("blank.csv", "\n\n \n");
    for (const char* file : {"missing.csv", "empty.csv", "blank.csv"}) {
        ReactionSet set;
        // The set is filled first, so finding it empty afterwards proves that the failed read
        // cleared it.
        readReactionsCsvText("a,b,c", set, "t");
        readReactionsCsv(dir.file(file), set);
        EXPECT_TRUE(set.empty()) << file;
    }
    // With Windows line ends a carriage return left in place would become part of the last result,
    // and "d,e = f" below would not match.
    dir.write("ok.csv", "a,b,c\r\nd,e,f\r\n");
    ReactionSet set;
    readReactionsCsv(dir.file("ok.csv"), set);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NE(findBySources(set, {"d", "e"}), nullptr);
    EXPECT_EQ(findBySources(set, {"d", "e"})->toString(), "d,e = f");
}

TEST(ReactionXmlReader, ReactionTable) {
    struct Case {
        const char* attributes;
        // Numbered attributes are read from 0 up to the first missing or empty one, so r3 is lost
        // when r2 is absent and e2 does not count without e1. A reaction needs at least two
        // sources and one result; unlike in CSV, one without results is dropped.
        const char* reaction;   // "" when dropped
    };
    const Case cases[] = {
        {R"(e0="fire" e1="fire" r0="sun")", "fire,fire = sun"},
        {R"(e0="fire" r0="sun")", ""},
        {R"(e0="fire" e1="water")", ""},
        {R"(e0="fire" e2="water" r0="steam")", ""},
        {R"(e0="fire" e1="" e2="water" r0="steam")", ""},
        {R"(e0="water" e1="fire" e2="air" r0="storm" r1="cloud" r3="lost")", "air,fire,water = cloud,storm"},
        {R"(e1="fire" e2="water" r0="steam")", ""},
        {R"(e0="a" e1="b" r0="" r1="c")", ""},
    };
    for (const Case& c : cases) {
        ReactionSet set;
        readReactionsXmlText(std::string("<Reactions><Reaction ") + c.attributes + "/></Reactions>", set, "t");
        if (!*c.reaction) {
            EXPECT_TRUE(set.empty()) << c.attributes;
            continue;
        }
        ASSERT_EQ(set.size(), 1u) << c.attributes;
        EXPECT_EQ(set.begin()->toString(), c.reaction);
        EXPECT_TRUE(set.begin()->result.conditions.empty());
        EXPECT_TRUE(set.begin()->properties.empty());
    }
}

TEST(ReactionXmlReader, DuplicatesAndMissingRoot) {
    ReactionSet set;
    readReactionsXmlText(R"(<Reactions>
        <Reaction e0="water" e1="fire" r0="steam"/>
        <Reaction e0="fire" e1="water" r0="smoke"/>
        <Other e0="a" e1="b" r0="c"/>
    </Reactions>)", set, "t");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.begin()->toString(), "fire,water = steam");
    // A document with another root clears the steam reaction read before instead of leaving it in
    // place.
    readReactionsXmlText("<Other/>", set, "t");
    EXPECT_TRUE(set.empty());
}

TEST(ReactionRecords, ConditionsFlagsAndTexts) {
    ReactionSet set;
    readReactionsCsvText("a,b,c(-+ d)(-! e),f", set, "t");
    ASSERT_EQ(set.size(), 1u);
    const ReactionResult& result = set.begin()->result;
    // c has two conditions and the lookup returns the first in line order, "-+ d". A name without
    // conditions and an unknown name both give an empty condition, so the caller cannot tell them
    // apart.
    ResultCondition first = result.findCondition("c");
    EXPECT_EQ(first.op, "-+");
    EXPECT_EQ(first.argument, "d");
    EXPECT_TRUE(result.findCondition("f").empty());
    EXPECT_TRUE(result.findCondition("zzz").empty());
    EXPECT_FALSE(result.isFlagged("c"));

    TimeHolder plain;
    EXPECT_EQ(plain.toString(), "");
    EXPECT_EQ(plain.getTime(), 0);
    // This value does not fit in 32 bits, so a narrower field would return a different number.
    plain.setTime(1700000000123LL);
    EXPECT_EQ(plain.getTime(), 1700000000123LL);

    ReactionSource sources = sourcesOf({"fire", "air"});
    ReactionResult energy;
    energy.add("energy");
    LogicReactionInfo reaction(sources, energy, {});
    EXPECT_EQ(reaction.toString(), "air,fire = energy");
    reaction.setTime(42);
    LogicReactionInfo copy;
    copy.assign(reaction);
    EXPECT_EQ(copy.getTime(), 42);
    EXPECT_EQ(copy.toString(), "air,fire = energy");
    // A key made from sources carries neither results nor time, hence the text that ends after "=
    // ".
    LogicReactionInfo key = LogicReactionInfo::fromSources(sources);
    EXPECT_EQ(key.toString(), "air,fire = ");
    EXPECT_EQ(key.getTime(), 0);
}

TEST(ReactionRecords, SourcesCompareByteWiseNameByName) {
    ReactionSourceLess less;
    auto r = [](std::initializer_list<const char*> names) { return LogicReactionInfo::fromSources(sourcesOf(names)); };
    EXPECT_TRUE(less(r({"a", "b"}), r({"a", "c"})));
    EXPECT_TRUE(less(r({"a", "b"}), r({"a", "b", "b"})));   // a prefix first
    EXPECT_TRUE(less(r({"Z", "z"}), r({"a", "a"})));        // upper case before lower case
    // The first byte of the second name is 0xC3, which is negative as a signed char; the order
    // holds only if bytes compare as unsigned.
    EXPECT_TRUE(less(r({"a", "z"}), r({"a", "\xc3\xa9"}))); // bytes above 127 last
    // Both sides hold the same sorted names, so neither is less and a set treats them as one key.
    EXPECT_FALSE(less(r({"b", "a"}), r({"a", "b"})));
}
