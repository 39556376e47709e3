/*
 * Checks how a PackageList turns a list file into episodes, in what order it names the packages,
 * and how it strings them into chains through their next names. The tests build a ListFiles, which
 * writes the episode files and the list into a temporary folder and reads the list at once, so a
 * test body mainly queries the result. The entries from pkg() point at one shared episode file, so
 * one package at most keeps its save. The last test writes a file per package instead, because it
 * needs different save names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "game/PackageList.h"

namespace {

using Names = std::vector<std::string>;

// A package list in a temporary folder; every package's file is one small episode.
struct ListFiles {
    // The files must be on disk before readPackages is called: it loads the episodes during that
    // call, as the save test shows by capturing the log lines around it.
    explicit ListFiles(const std::string& packages) {
        dir.write("eps/elements.xml", "<Elements><Element group='g'>a</Element></Elements>");
        dir.write("eps/reactions.csv", "a,a,a\n");
        dir.write("eps/episode.xml",
                  "<Episode><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions>"
                  "<Save>episode1_save.xml</Save></Episode>");
        dir.write("list.xml", "<Game>" + packages + "</Game>");
        list.readPackages(dir.file("list.xml"));
    }
    // Declared before the list, so the folder object is built first and destroyed last.
    TempDir dir;
    PackageList list;
};

// The extra text is pasted in unescaped, so it must already be XML attributes: pkg("a",
// "next=\"b\"") gives a Package with name a, the shared file and next b.
std::string pkg(const std::string& name, const std::string& extra = "") {
    return "<Package name=\"" + name + "\" file=\"eps/episode.xml\" " + extra + "/>";
}

}  // namespace

// A chain starts at a package that no other names as its next. Here a leads to b and c, while
// "gone" is no package, so q2 stands alone. Names come back sorted, whatever their order in the
// file.
TEST(PackageList, ChainsFollowNextNames) {
    ListFiles f(pkg("c") + pkg("a", "next=\"b\"") + pkg("b", "next=\"c\"") + pkg("q1") + pkg("q2", "next=\"gone\""));
    EXPECT_EQ(f.list.copyNames(), (Names{"a", "b", "c", "q1", "q2"}));
    EXPECT_EQ(f.list.getChains(), (std::vector<Names>{{"a", "b", "c"}, {"q1"}, {"q2"}}));
    // With false the chain is cut after the name asked for; with true it runs on to its end.
    EXPECT_EQ(f.list.getChainOf("b", false), (Names{"a", "b"}));
    EXPECT_EQ(f.list.getChainOf("b", true), (Names{"a", "b", "c"}));
    EXPECT_EQ(f.list.getChainOf("a", false), (Names{"a"}));
    EXPECT_EQ(f.list.getChainOf("q2", true), (Names{"q2"}));
    EXPECT_EQ(f.list.getNextGame("b"), "c");
    // The next name is returned as written, even when no package bears it.
    EXPECT_EQ(f.list.getNextGame("q2"), "gone");
    // The first game is the first in the file: c, although it ends its chain and sorts after a.
    EXPECT_EQ(f.list.getFirstGameName(), "c");
    ASSERT_NE(f.list.getEpisode("a"), nullptr);
    EXPECT_EQ(f.list.getEpisode("a")->name, "a");
    // every package here reads one episode file: its save stays with the first listed
    EXPECT_EQ(f.list.getEpisode("c")->saveName, "episode1_save.xml");
    EXPECT_EQ(f.list.getEpisode("a")->saveName, "");
    EXPECT_EQ(f.list.getEpisode("a")->reactions.size(), 1u);
}

// Chains may overlap: a and b are both starts, and each walk goes through m to z, so m and z are
// listed twice.
TEST(PackageList, SharedNextLiesInBothChains) {
    ListFiles f(pkg("a", "next=\"m\"") + pkg("b", "next=\"m\"") + pkg("m", "next=\"z\"") + pkg("z"));
    EXPECT_EQ(f.list.getChains(), (std::vector<Names>{{"a", "m", "z"}, {"b", "m", "z"}}));
    // the first chain that holds the name answers
    EXPECT_EQ(f.list.getChainOf("m", false), (Names{"a", "m"}));
}

// The walk from s stops after b, because b names a, which the chain already holds. x, p and q are
// each named by some package, so none of them is a start and they appear in no chain.
TEST(PackageList, RingsOfNextNamesEndTheChain) {
    // s leads into the ring a -> b -> a; x names itself and no start leads to the ring p <-> q
    ListFiles f(pkg("s", "next=\"a\"") + pkg("a", "next=\"b\"") + pkg("b", "next=\"a\"") + pkg("x", "next=\"x\"") +
                pkg("p", "next=\"q\"") + pkg("q", "next=\"p\""));
    EXPECT_EQ(f.list.getChains(), (std::vector<Names>{{"s", "a", "b"}}));
    EXPECT_EQ(f.list.getChainOf("b", true), (Names{"s", "a", "b"}));
    // a name in no chain: the walk ends with the last chain's names
    EXPECT_EQ(f.list.getChainOf("x", true), (Names{"s", "a", "b"}));
}

TEST(PackageList, PackageAttributeTable) {
    struct Case {
        const char* attributes;
        bool unlocked;
        bool canOpen;
        bool resetsNext;
        const char* inherit;
    };
    // unlocked reads a leading number and wants 1, so "1abc" unlocks and "2" does not. unlocked_if
    // can add the unlocking but not take it away, and a condition with a missing bracket counts as
    // false. For canopened just "0" closes, while "x" leaves the package open. reset must match
    // "next" exactly, in case and without a trailing space.
    const Case cases[] = {
        {"", false, true, false, ""},
        {"unlocked=\"1\"", true, true, false, ""},
        {"unlocked=\"2\"", false, true, false, ""},
        {"unlocked=\"1abc\"", true, true, false, ""},
        {"unlocked=\"yes\"", false, true, false, ""},
        {"unlocked=\"0\" unlocked_if=\"1 == 1\"", true, true, false, ""},
        {"unlocked=\"1\" unlocked_if=\"1 == 2\"", true, true, false, ""},
        {"unlocked_if=\"$offers.doWeHaveOffers == false\"", true, true, false, ""},
        {"unlocked_if=\"(1 == 1\"", false, true, false, ""},
        {"canopened=\"0\"", false, false, false, ""},
        {"canopened=\"1\"", false, true, false, ""},
        {"canopened=\"x\"", false, true, false, ""},
        {"reset=\"next\"", false, true, true, ""},
        {"reset=\"next \"", false, true, false, ""},
        {"reset=\"Next\"", false, true, false, ""},
        {"inherit_progress=\"main_game_1\" main=\"1\"", false, true, false, "main_game_1"},
    };
    for (const Case& c : cases) {
        ListFiles f(pkg("p", c.attributes));
        const LogicEpisode* episode = f.list.getEpisode("p");
        ASSERT_NE(episode, nullptr) << c.attributes;
        EXPECT_EQ(episode->unlocked, c.unlocked) << c.attributes;
        EXPECT_EQ(episode->canOpen, c.canOpen) << c.attributes;
        EXPECT_EQ(episode->resetsNext, c.resetsNext) << c.attributes;
        EXPECT_EQ(episode->inheritProgress, c.inherit) << c.attributes;
    }
}

TEST(PackageList, CreateIfDropsAPackageBeforeAnythingIsKept) {
    // "first" has a false condition and is dropped, "kept" has a true one and stays.
    ListFiles f(pkg("first", "create_if=\"1 == 2\" next=\"b\"") + pkg("a", "next=\"b\"") + pkg("b") +
                pkg("kept", "create_if=\"$offers.doWeHaveOffers != true\""));
    EXPECT_EQ(f.list.copyNames(), (Names{"a", "b", "kept"}));
    EXPECT_EQ(f.list.getEpisode("first"), nullptr);
    EXPECT_EQ(f.list.getChains(), (std::vector<Names>{{"a", "b"}, {"kept"}}));
    // the dropped first element does not set the first game's name
    EXPECT_EQ(f.list.getFirstGameName(), "");

    // nor does a later read: it keeps the name from before
    ListFiles g(pkg("one") + pkg("two"));
    EXPECT_EQ(g.list.getFirstGameName(), "one");
    // The second list also begins with a dropped package. Its packages replace the old ones, but
    // the first game's name stays "one" and does not become "y".
    g.dir.write("list2.xml", "<Game>" + pkg("x", "create_if=\"1 == 0\"") + pkg("y") + "</Game>");
    g.list.readPackages(g.dir.file("list2.xml"));
    EXPECT_EQ(g.list.getFirstGameName(), "one");
    EXPECT_EQ(g.list.copyNames(), (Names{"y"}));
}

TEST(PackageList, IncompleteAndDuplicatePackages) {
    // An entry without a name or without a file is skipped. The nameless one has a as its next,
    // yet a still starts a chain, so a skipped entry's next does not count. Of the two entries for
    // a, the first supplies the next name and the unlocking.
    ListFiles f("<Package file=\"eps/episode.xml\" next=\"a\"/>" + std::string("<Package name=\"nofile\"/>") +
                pkg("a", "next=\"one\" unlocked=\"1\"") + pkg("a", "next=\"two\"") +
                "<Package name=\"bad\" file=\"../outside/episode.xml\"/>" + pkg("one") + pkg("two"));
    EXPECT_EQ(f.list.copyNames(), (Names{"a", "bad", "one", "two"}));
    EXPECT_EQ(f.list.getNextGame("a"), "one");
    EXPECT_TRUE(f.list.getEpisode("a")->unlocked);
    // the duplicate still named "two" as its next: "two" starts no chain
    EXPECT_EQ(f.list.getChains(), (std::vector<Names>{{"a", "one"}, {"bad"}}));
    // a package whose file leaves the folder is listed with an empty episode
    EXPECT_TRUE(f.list.getEpisode("bad")->elements.elements.empty());
    // The first entry has no name, and the packages after it do not step in.
    EXPECT_EQ(f.list.getFirstGameName(), "");
}

TEST(PackageList, UnknownNamesAndUnreadableLists) {
    ListFiles f(pkg("a"));
    EXPECT_EQ(f.list.getEpisode("zzz"), nullptr);
    EXPECT_EQ(f.list.getNextGame("zzz"), "");
    // Compares addresses: all unknown names share one empty string, so the returned reference does
    // not point at a temporary.
    EXPECT_EQ(&f.list.getNextGame("zzz"), &f.list.getNextGame("yyy"));
    f.dir.write("nogame.xml", "<Other>" + pkg("a") + "</Other>");
    f.dir.write("broken.xml", "<Game>" + pkg("a"));
    // The list holds a from the start, so each failed read has to empty it. The path changes even
    // when the file is missing.
    for (const char* file : {"nogame.xml", "broken.xml", "missing.xml"}) {
        f.list.readPackages(f.dir.file(file));
        EXPECT_TRUE(f.list.copyNames().empty()) << file;
        EXPECT_TRUE(f.list.getChains().empty()) << file;
        EXPECT_EQ(f.list.getPath(), f.dir.file(file));
        EXPECT_EQ(f.list.getChainOf("a", true), Names{}) << file;
    }
}

// Two games writing one save file would overwrite each other's progress: the first listed
// keeps the save, a later one gets none (a log line says which), whatever way the name is
// written.
TEST(PackageList, ASaveNamedByTwoPackagesStaysWithTheFirst) {
    TempDir dir;
    dir.write("eps/elements.xml", "<Elements><Element group='g'>a</Element></Elements>");
    dir.write("eps/reactions.csv", "a,a,a\n");
    // The third and fourth names lead to the files of the first and second once "./" and "x/.."
    // are resolved, so a plain text comparison would miss both.
    const char* saves[] = {"one.xml", "two.xml", "./one.xml", "x/../two.xml", "three.xml"};
    std::string packages;
    for (int i = 0; i < 5; ++i) {
        const std::string file = "eps/e" + std::to_string(i) + ".xml";
        dir.write(file, "<Episode><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions>"
                        "<Save>" + std::string(saves[i]) + "</Save></Episode>");
        packages += "<Package name=\"p" + std::to_string(i) + "\" file=\"" + file + "\"/>";
    }
    dir.write("list.xml", "<Game>" + packages + "</Game>");
    PackageList list;
    testing::internal::CaptureStderr();
    list.readPackages(dir.file("list.xml"));
    const std::string log = testing::internal::GetCapturedStderr();
    const char* kept[] = {"one.xml", "two.xml", "", "", "three.xml"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.getEpisode("p" + std::to_string(i))->saveName, kept[i]) << i;
    // The message quotes the save name as the later package wrote it, not in its resolved form.
    EXPECT_NE(log.find("package \"p2\" names the save \"./one.xml\" of package \"p0\""), std::string::npos) << log;
    EXPECT_NE(log.find("package \"p3\" names the save \"x/../two.xml\" of package \"p1\""), std::string::npos) << log;
}
