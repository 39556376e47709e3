/*
 * Checks how an episode definition is loaded from a folder of files. EpisodeFiles writes the
 * episode text beside an element list and two reaction files, and the episode names those files
 * relative to its own folder. Conditions are created by class name, so registerConditionClasses
 * must run before loading an episode whose actions are to be checked. The last test loads several
 * files into one object and shows which parts a failed load empties and which it keeps.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "game/LogicEpisode.h"
#include "title/TitleRegistry.h"
#include "game/GameRegistry.h"

namespace {

// Four elements, the number the tests below expect. "nowhere" is deliberately not among them.
const char* kElements = R"(<Elements>
    <Element group="nature">water</Element>
    <Element group="nature">fire</Element>
    <Element group="nature" consumable="yes">coal</Element>
    <Element group="weather">steam</Element>
</Elements>)";

// An episode folder with elements, XML and CSV reactions and the given episode text.
struct EpisodeFiles {
    // The XML form holds one reaction and the CSV form two, so the number loaded tells which file
    // was read.
    explicit EpisodeFiles(const std::string& episode) {
        dir.write("ep/elements.xml", kElements);
        dir.write("ep/reactions.xml", R"(<Reactions><Reaction e0="fire" e1="water" r0="steam"/></Reactions>)");
        dir.write("ep/reactions.csv", "fire,water,steam,$heat=+2\nfire,coal,fire(-! coal)\n");
        dir.write("ep/episode.xml", episode);
    }
    std::string path() const { return dir.file("ep/episode.xml"); }
    TempDir dir;
};

// The attributes go into the opening tag, the inner text between the tags.
std::string episodeText(const std::string& inner, const std::string& attributes = "") {
    return "<Episode " + attributes + ">" + inner + "</Episode>";
}

}  // namespace

// Covers each part of a definition in one file, with unknown and empty entries mixed into the
// lists to show how each list treats them.
TEST(LogicEpisode, LoadsTheWholeDefinition) {
    registerConditionClasses();
    EpisodeFiles files(R"(<?xml version="1.0"?>
<Episode version="3" spec_total="12">
    <Layout>Groups</Layout>
    <Elements>elements.xml</Elements>
    <Reactions type="csv">reactions.csv</Reactions>
    <GameType>quest</GameType>
    <Save>quest_lost_save.xml</Save>
    <Start><Element count="3">water</Element><Element count="1">fire</Element><Element>nowhere</Element></Start>
    <Reset><Element count="5">coal</Element><Element>nowhere</Element><Element></Element></Reset>
    <NeedArtifacts><Artifact>lamp</Artifact><Artifact/><Artifact>key</Artifact></NeedArtifacts>
    <Actions><Condition class="initial" id="hello" cmd="msg_box" param="QUEST_HELLO"/></Actions>
    <Properties><Property key="gameName">QUEST_LOST_NAME</Property><Property key="adult">0</Property></Properties>
    <Groups>ignored</Groups>
</Episode>)");
    LogicEpisode episode("quest_lost");
    episode.load(files.path());
    EXPECT_EQ(episode.name, "quest_lost");
    EXPECT_EQ(episode.filePath, files.path());
    EXPECT_EQ(episode.version, 3);
    EXPECT_EQ(episode.specTotal, 12);
    EXPECT_EQ(episode.layout, "Groups");
    EXPECT_EQ(episode.gameType, "quest");
    EXPECT_EQ(episode.saveName, "quest_lost_save.xml");
    EXPECT_TRUE(episode.reactionsAreCsv);
    EXPECT_EQ(episode.elements.elements.size(), 4u);
    ASSERT_EQ(episode.reactions.size(), 2u);
    // The inputs are put in name order, so the CSV line that starts "fire,coal" prints as
    // "coal,fire", and it comes first in the ordered set.
    EXPECT_EQ(episode.reactions.begin()->toString(), "coal,fire = fire");
    // The start list drops names that are not in the element list, while the reset list below
    // keeps "nowhere" and drops only the empty entry.
    EXPECT_EQ(episode.startElements, (std::set<std::string>{"fire", "water"}));
    EXPECT_EQ(episode.resetElements, (std::set<std::string>{"coal", "nowhere"}));
    EXPECT_EQ(episode.elements.find("water")->count, 3u);
    // The start list gives fire a count of 1, yet the field stays 0; water's count of 3 is stored
    // as it is.
    EXPECT_EQ(episode.elements.find("fire")->count, 0u);
    EXPECT_EQ(episode.elements.find("coal")->count, 0u);   // counts of the reset list are ignored
    // The empty artifact is skipped and the others keep their document order.
    EXPECT_EQ(episode.neededArtifacts, (std::vector<std::string>{"lamp", "key"}));
    ASSERT_EQ(episode.actions.size(), 1u);
    EXPECT_EQ(episode.actions.at("hello")->commands.at(0).params.at(0), "QUEST_HELLO");
    EXPECT_EQ(episode.getOr("gameName", ""), "QUEST_LOST_NAME");
    EXPECT_EQ(episode.getOr("adult", "x"), "0");
    // package-level fields are the package list's
    EXPECT_FALSE(episode.unlocked);
    EXPECT_TRUE(episode.canOpen);
    EXPECT_FALSE(episode.resetsNext);
}

// Only the exact text "csv" selects the CSV reader, and an absent or empty game type becomes
// "main".
TEST(LogicEpisode, GameTypeAndReactionFormTable) {
    struct Case {
        const char* inner;
        const char* gameType;
        bool csv;
        size_t reactions;
    };
    // The "../ep/reactions.csv" row names a file that does exist, so its 0 reactions show that a
    // path leading out of the episode's folder is refused, not merely that nothing was found.
    const Case cases[] = {
        {"<Reactions>reactions.xml</Reactions>", "main", false, 1},
        {"<GameType></GameType><Reactions type=\"xml\">reactions.xml</Reactions>", "main", false, 1},
        {"<GameType>puzzle</GameType><Reactions type=\"csv\">reactions.csv</Reactions>", "puzzle", true, 2},
        // upper-case CSV selects the XML reader, which finds no "Reactions" in the CSV file
        {"<Reactions type=\"CSV\">reactions.csv</Reactions>", "main", false, 0},
        {"<Reactions type=\"CSV\">reactions.xml</Reactions>", "main", false, 1},
        {"<Reactions type=\"csv\">missing.csv</Reactions>", "main", true, 0},
        {"<Reactions type=\"csv\">../ep/reactions.csv</Reactions>", "main", true, 0},
        {"<Reactions type=\"csv\">/nonexistent/reactions.csv</Reactions>", "main", true, 0},
        {"", "main", false, 0},
    };
    for (const Case& c : cases) {
        EpisodeFiles files(episodeText(std::string("<Elements>elements.xml</Elements>") + c.inner));
        LogicEpisode episode("e");
        episode.load(files.path());
        EXPECT_EQ(episode.gameType, c.gameType) << c.inner;
        // The flag follows the type attribute alone and is true even when the file gives no
        // reactions.
        EXPECT_EQ(episode.reactionsAreCsv, c.csv) << c.inner;
        EXPECT_EQ(episode.reactions.size(), c.reactions) << c.inner;
        // Whatever happens to the reactions, the element list loaded beside them stays complete.
        EXPECT_EQ(episode.elements.elements.size(), 4u) << c.inner;
    }
}

// Leading blanks and a sign are accepted and reading stops at the first character that does not
// fit: "7x" gives 7 and "1.9" gives 1. Without a leading number the result is 0, and a value too
// large for int ends at 2147483647.
TEST(LogicEpisode, AttributeNumbersReadTheirLeadingNumber) {
    struct Case {
        const char* attributes;
        int version;
        int specTotal;
    };
    const Case cases[] = {
        {"", 0, 0},
        {R"(version="7x" spec_total=" 5")", 7, 5},
        {R"(version="x7" spec_total="-3")", 0, -3},
        {R"(version="99999999999" spec_total="+4")", 2147483647, 4},
        {R"(version="" spec_total="1.9")", 0, 1},
    };
    for (const Case& c : cases) {
        EpisodeFiles files(episodeText("", c.attributes));
        LogicEpisode episode("e");
        episode.load(files.path());
        EXPECT_EQ(episode.version, c.version) << c.attributes;
        EXPECT_EQ(episode.specTotal, c.specTotal) << c.attributes;
    }
}

TEST(LogicEpisode, ActionsInsideASecondEpisodeAreNotRead) {
    registerConditionClasses();
    EpisodeFiles files(R"(<Root><Episode><Save>a.xml</Save></Episode>
        <Episode><Actions><Condition class="initial" cmd="x"/></Actions></Episode></Root>)");
    LogicEpisode nested("e");
    nested.load(files.path());
    // "Episode" is not a top-level element here: nothing of it is read
    EXPECT_TRUE(nested.actions.empty());
    EXPECT_EQ(nested.saveName, "");

    // With two top-level episodes only the first counts: its save name is read, and the actions of
    // the second are not taken over although the first has none.
    EpisodeFiles second(R"(<Episode><Save>a.xml</Save></Episode>
        <Episode><Actions><Condition class="initial" cmd="x"/></Actions></Episode>)");
    LogicEpisode top("e");
    top.load(second.path());
    EXPECT_EQ(top.saveName, "a.xml");
    EXPECT_TRUE(top.actions.empty());
}

// A failed load empties the start, reset and action lists but keeps the elements, reactions and
// texts of the last good load.
TEST(LogicEpisode, UnreadableFileKeepsDefinitionsAndEmptiesLists) {
    registerConditionClasses();
    EpisodeFiles files(R"(<Episode><Elements>elements.xml</Elements><Reactions>reactions.xml</Reactions>
        <Start><Element>fire</Element></Start><Reset><Element>fire</Element></Reset>
        <Actions><Condition class="initial" cmd="x"/></Actions>
        <Properties><Property key="k">v</Property></Properties></Episode>)");
    LogicEpisode episode("e");
    episode.load(files.path());
    // Proves the lists were filled, since otherwise finding them empty after the failed loads
    // would mean nothing.
    ASSERT_EQ(episode.startElements.size(), 1u);
    ASSERT_EQ(episode.actions.size(), 1u);

    files.dir.write("ep/broken.xml", "<Episode><Start>");
    // Both paths go into the same object one after the other, so the kept definitions have to
    // survive two failures in a row.
    for (const std::string& path : {files.dir.file("ep/broken.xml"), files.dir.file("ep/missing.xml")}) {
        episode.load(path);
        // The path is replaced even though nothing could be read from it.
        EXPECT_EQ(episode.filePath, path);
        EXPECT_TRUE(episode.startElements.empty());
        EXPECT_TRUE(episode.resetElements.empty());
        EXPECT_TRUE(episode.actions.empty());
        EXPECT_EQ(episode.elements.elements.size(), 4u);
        EXPECT_EQ(episode.reactions.size(), 1u);
        EXPECT_EQ(episode.getOr("k", ""), "v");
    }

    // a document without "Episode": the texts of its root are still read
    files.dir.write("ep/texts.xml", "<Other><Properties><Property key=\"k\">w</Property></Properties></Other>");
    // This file parses, so its property replaces "v" with "w", while the reactions remain because
    // no Episode element names new ones.
    episode.load(files.dir.file("ep/texts.xml"));
    EXPECT_EQ(episode.getOr("k", ""), "w");
    EXPECT_EQ(episode.reactions.size(), 1u);
}
