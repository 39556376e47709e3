/*
 * Loads small quote files from a temporary folder into a QuoteTable and checks which records each
 * key then holds, and that random picks can reach them. The loaders fill two things at once: the
 * table, and a set of the characters used in the texts, which only grows as further files are
 * read. The random tests build their tables by hand and seed the generator first, so the draws
 * repeat from run to run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ofxDirList.h"
#include "utils/Quotes.h"
#include "base/Random.h"

namespace {

std::vector<std::string> texts(const std::vector<QuoteRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.text);
    return out;
}

}  // namespace

TEST(Quotes, KeyTableRowsNewlinesAuthorsAndCharacters) {
    TempDir dir;
    // The rows cover a quoted field with a comma and doubled quotes, a backslash and n typed as
    // two characters, a single field, and an empty key.
    dir.write("quotes.txt",
              "fire,\"Hot, \"\"very\"\" hot\",Ann\n"
              "fire,Line one\\nline two\n"
              "lonely\n"
              ",General wisdom,Zoë\n");
    QuoteTable table;
    std::set<std::string> characters;
    Quotes::loadKeyTable(dir.file("quotes.txt"), characters, table, false);

    auto fire = Quotes::findRecords(table, "fire");
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[0].text, "Hot, \"very\" hot");
    EXPECT_EQ(fire[0].author, "Ann");
    EXPECT_EQ(fire[1].text, "Line one\nline two");
    EXPECT_EQ(fire[1].author, "");
    EXPECT_TRUE(Quotes::findRecords(table, "lonely").empty()) << "rows of one field are skipped";
    EXPECT_EQ(Quotes::findRecords(table, "")[0].text, "General wisdom");

    EXPECT_TRUE(characters.count("H"));
    EXPECT_TRUE(characters.count("\n"));
    EXPECT_TRUE(characters.count("\xC3\xAB")) << "a two-byte character stays whole";
    EXPECT_FALSE(characters.count("f")) << "keys are not texts";
}

// A row for two different names is stored once under each joined order, firewater and waterfire.
// With equal names both orders are the same key, so the one Breeze row gives airair two records.
TEST(Quotes, MessageTableStoresUnderBothNameOrders) {
    TempDir dir;
    dir.write("messages.txt",
              "fire,water,Steam rises,Bo\n"
              "air,air,Breeze\n"
              "too,short\n");
    QuoteTable table;
    std::set<std::string> characters;
    Quotes::loadTable(dir.file("messages.txt"), characters, table, false);
    EXPECT_EQ(texts(Quotes::findRecords(table, "firewater")), std::vector<std::string>{"Steam rises"});
    EXPECT_EQ(Quotes::findRecords(table, "waterfire").at(0).author, "Bo");
    EXPECT_EQ(Quotes::findRecords(table, "airair").size(), 2u);
    EXPECT_TRUE(Quotes::findRecords(table, "tooshort").empty());
}

TEST(Quotes, LanguageFilesReplaceTheKeysTheyHold) {
    // A language folder as the shell reads it: the main files first, then every
    // "_quotes.txt" / "_messages.txt" file in listing order, replacing the keys they name.
    TempDir dir;
    dir.write("fr/quotes.txt", "fire,Feu ancien\nwater,Eau\n");
    dir.write("fr/messages.txt", "fire,water,Vapeur\n");
    // Two rows share a key here: replacing must drop the older Feu ancien once, yet keep both new
    // rows. Clearing the key at each row would leave only Feu encore.
    dir.write("fr/extra_quotes.txt", "fire,Feu nouveau\nfire,Feu encore\n");
    dir.write("fr/extra_messages.txt", "water,fire,Brume\n");
    QuoteTable table;
    std::set<std::string> characters;
    const std::string folder = dir.file("fr");
    Quotes::loadKeyTable(folder + "/quotes.txt", characters, table, false);
    Quotes::loadTable(folder + "/messages.txt", characters, table, false);
    ofxDirList list;
    list.listDir(folder);
    // The underscore in the tails keeps quotes.txt and messages.txt out of this loop, so the main
    // files are not loaded a second time.
    for (const std::string& name : list.names()) {
        auto endsWith = [&](const std::string& tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith("_quotes.txt")) Quotes::loadKeyTable(folder + "/" + name, characters, table, true);
        if (endsWith("_messages.txt")) Quotes::loadTable(folder + "/" + name, characters, table, true);
    }
    EXPECT_EQ(texts(Quotes::findRecords(table, "fire")), (std::vector<std::string>{"Feu nouveau", "Feu encore"}));
    EXPECT_EQ(texts(Quotes::findRecords(table, "water")), std::vector<std::string>{"Eau"});
    EXPECT_EQ(texts(Quotes::findRecords(table, "firewater")), std::vector<std::string>{"Brume"});
    EXPECT_EQ(texts(Quotes::findRecords(table, "waterfire")), std::vector<std::string>{"Brume"});
    // The capital V occurs only in Vapeur, which Brume has replaced by now.
    EXPECT_TRUE(characters.count("V")) << "replaced texts still prepared their glyphs";
}

TEST(Quotes, RandomPickReachesEveryEntryAndFallsBack) {
    QuoteTable table;
    for (const char* t : {"one", "two", "three"}) table["k"].push_back({"k", t, ""});
    table[""].push_back({"", "general", ""});

    qzSrand(1);
    std::set<std::string> seen;
    // With three entries, 200 draws make it practically impossible to miss one by chance, so a
    // missing text points to the range of the index.
    for (int i = 0; i < 200; ++i) seen.insert(Quotes::getRandomRecord(table, "k").text);
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"})) << "the last entry must be drawable";

    QuoteTable pair;
    pair["p"] = {{"p", "first", ""}, {"p", "second", ""}};
    seen.clear();
    for (int i = 0; i < 100; ++i) seen.insert(Quotes::getRandomRecord(pair, "p").text);
    EXPECT_EQ(seen.size(), 2u);

    EXPECT_EQ(Quotes::getRandomRecord(table, "missing").text, "general");
    // This table has no entry under the empty key, so a missing key has nothing to fall back on
    // and the record comes back blank.
    QuoteTable noFallback;
    noFallback["k"] = table["k"];
    QuoteRecord empty = Quotes::getRandomRecord(noFallback, "missing");
    EXPECT_EQ(empty.key + empty.text + empty.author, "");
}

TEST(Quotes, PickRandomQuoteDrawsOverAllKeys) {
    QuoteTable table;
    table["a"] = {{"a", "from a", ""}};
    table["b"] = {{"b", "from b", ""}};
    table["c"] = {{"c", "from c", ""}};
    qzSrand(1);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(pickRandomQuote({"a", "b", "c"}, table).text);
    EXPECT_EQ(seen.size(), 3u);
    // An empty key list must give an empty record instead of drawing from nothing.
    EXPECT_EQ(pickRandomQuote({}, table).text, "");
}
