#include "app/AlphabetOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Localization.h"

namespace {

std::string alphabetFile(const std::string& lexical, const std::vector<std::string>& keys) {
    std::string xml = "<Alphabet" + (lexical.empty() ? std::string() : " lexical_order=\"" + lexical + "\"") + ">";
    for (const std::string& key : keys) xml += "<SortOrder>" + key + "</SortOrder>";
    return xml + "</Alphabet>";
}

std::vector<std::string> latinLetters() {
    std::vector<std::string> letters;
    for (char c = 'a'; c <= 'z'; ++c) letters.push_back(std::string(1, c));
    return letters;
}

AlphabetOrder loadOrder(const TempDir& dir, const std::string& xml) {
    dir.write("alphabet.xml", xml);
    AlphabetOrder order;
    order.load(dir.file("alphabet.xml"));
    return order;
}

enum Relation { Before, After, Equivalent };

Relation relation(const AlphabetOrder& order, const std::string& a, const std::string& b) {
    bool ab = order.less(a, b);
    bool ba = order.less(b, a);
    EXPECT_FALSE(ab && ba) << a << " / " << b;
    return ab ? Before : ba ? After : Equivalent;
}

}  // namespace

TEST(AlphabetOrder, LexicalOrderListedFirstLettersThenUnlistedByBytes) {
    TempDir dir;
    AlphabetOrder order = loadOrder(dir, alphabetFile("", latinLetters()));
    ASSERT_TRUE(order.lexicalOrder());
    ASSERT_EQ(order.sortOrder().size(), 26u);

    struct Case {
        const char* a;
        const char* b;
        Relation expected;
    };
    const Case cases[] = {
        {"bear", "cat", Before},
        {"cat", "bear", After},
        {"Bear", "bird", Equivalent},          // case folded, only the first letter counts
        {"bird", "bison", Equivalent},
        {"zebra", "1st", Before},              // listed before unlisted
        {"\xC3\xA9lan", "apple", After},       // "é" is not listed
        {"1st", "2nd", Before},                // unlisted: byte order
        {"\xC3\xA9lan", "1st", After},         // 0xC3 after '1'
        {"_x", "\xD0\x91", Before},
        {"", "a", After},                      // an empty name has no listed key
        {"", "#", Before},
    };
    for (const Case& c : cases) EXPECT_EQ(relation(order, c.a, c.b), c.expected) << c.a << " / " << c.b;

    EXPECT_EQ(order.sortKey("Bear"), "b");
    EXPECT_EQ(order.sortKey("\xD0\x91\xD0\xB0"), "\xD0\x91");   // only ASCII is lower-cased
    EXPECT_EQ(order.sortKey(""), "");
}

TEST(AlphabetOrder, SortsAListWithListedLettersFirst) {
    TempDir dir;
    AlphabetOrder order = loadOrder(dir, alphabetFile("true", {"c", "b", "a"}));
    std::vector<std::string> names = {"apple", "Zed", "cherry", "9lives", "banana", "Yak"};
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return order.less(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"cherry", "banana", "apple", "9lives", "Yak", "Zed"}));
}

TEST(AlphabetOrder, WholeWordsWithoutLexicalOrder) {
    TempDir dir;
    AlphabetOrder order = loadOrder(dir, alphabetFile("false", {"water", "fire", "earth"}));
    ASSERT_FALSE(order.lexicalOrder());
    EXPECT_EQ(relation(order, "fire", "earth"), Before);
    EXPECT_EQ(relation(order, "Water", "fire"), Before);       // the whole word is lower-cased
    EXPECT_EQ(relation(order, "earth", "air"), Before);        // listed before unlisted
    EXPECT_EQ(relation(order, "air", "wind"), Before);         // unlisted in byte order
    EXPECT_EQ(relation(order, "fireball", "air"), After);      // only whole words are keys
    EXPECT_EQ(order.sortKey("Fire Ball"), "fire ball");
}

TEST(AlphabetOrder, FileRules) {
    TempDir dir;
    // Only the exact text "true" is true.
    EXPECT_FALSE(loadOrder(dir, alphabetFile("TRUE", {"a"})).lexicalOrder());
    EXPECT_FALSE(loadOrder(dir, alphabetFile("1", {"a"})).lexicalOrder());
    EXPECT_TRUE(loadOrder(dir, alphabetFile("", {"a"})).lexicalOrder());

    // A key listed twice keeps its last position.
    AlphabetOrder order = loadOrder(dir, alphabetFile("true", {"a", "b", "a"}));
    EXPECT_EQ(order.sortOrder().at("a"), 2);
    EXPECT_EQ(order.sortOrder().at("b"), 1);
    EXPECT_TRUE(order.less("b", "a"));

    // Without the root element the table is emptied and the flag stays as it was.
    order.setLexicalOrder(false);
    dir.write("broken.xml", "<Letters><SortOrder>a</SortOrder></Letters>");
    order.load(dir.file("broken.xml"));
    EXPECT_TRUE(order.sortOrder().empty());
    EXPECT_FALSE(order.lexicalOrder());
    order.load(dir.file("missing.xml"));
    EXPECT_FALSE(order.lexicalOrder());
}

TEST(AlphabetOrder, CompareLocalizedNamesTranslatesAndMapsLetters) {
    TempDir dir;
    // Keys translate to Cyrillic names; the letter map folds capitals to small letters.
    dir.write("RU/interface.xml",
              "<Localization>"
              "<String name=\"FIRE\">\xD0\x9E\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C</String>"   // Огонь
              "<String name=\"WATER\">\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB0</String>"          // вода
              "<String name=\"AIR\">\xD0\x92\xD0\xBE\xD0\xB7\xD0\xB4\xD1\x83\xD1\x85</String>"  // Воздух
              "</Localization>");
    dir.write("RU/alphabet.xml",
              "<Alphabet lexical_order=\"true\">"
              "<Letter name=\"\xD0\x9E\">\xD0\xBE</Letter><Letter name=\"\xD0\x92\">\xD0\xB2</Letter>"
              "<SortOrder>\xD0\xB2</SortOrder><SortOrder>\xD0\xBE</SortOrder>"   // в, о
              "</Alphabet>");
    Localization localization(dir.path(), "RU");
    utf8::CharacterSet characters;
    localization.setLanguage("RU", characters);
    const AlphabetOrder& order = localization.alphabetOrder();

    // No published store: the keys themselves are compared.
    EXPECT_TRUE(compareLocalizedNames("FIRE", "WATER", order));

    Localization::setInstance(&localization);
    EXPECT_TRUE(compareLocalizedNames("WATER", "FIRE", order));    // в before О (folded to о)
    EXPECT_FALSE(compareLocalizedNames("FIRE", "WATER", order));
    EXPECT_FALSE(compareLocalizedNames("AIR", "WATER", order));    // В and в are equivalent
    EXPECT_FALSE(compareLocalizedNames("WATER", "AIR", order));
    EXPECT_TRUE(compareLocalizedNames("FIRE", "UNKNOWN", order));  // untranslated key is unlisted
    Localization::setInstance(nullptr);
}
