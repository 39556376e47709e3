/*
 * Checks that the letter map read from alphabet.xml replaces whole UTF-8 characters, and that each
 * load starts from an empty map, even when it finds nothing to read.
 */
#include "app/Alphabet.h"

#include <gtest/gtest.h>

#include "TempDir.h"

TEST(Alphabet, LoadsLettersAndTranslatesCharacterByCharacter) {
    TempDir dir;
    dir.write("alphabet.xml",
              "<Alphabet>"
              "<Letter name=\"\xD0\x91\">\xD0\xB1</Letter>"   // Б -> б
              "<Letter name=\"\xC3\xA9\">e</Letter>"          // é -> e
              "<Letter name=\"Q\">x</Letter>"
              "<Letter name=\"Q\">q</Letter>"                 // a later entry replaces
              "</Alphabet>");
    Alphabet alphabet;
    alphabet.load(dir.file("alphabet.xml"));
    // Four entries make three letters, because the second "Q" takes the place of the first.
    EXPECT_EQ(alphabet.letters().size(), 3u);
    EXPECT_EQ(alphabet.translate("\xD0\x91" "ar \xC3\xA9t\xC3\xA9 Q"), "\xD0\xB1" "ar ete q");
    EXPECT_EQ(alphabet.translate(""), "");
    // A character cut short passes through unchanged.
    EXPECT_EQ(alphabet.translate("a\xD0"), "a\xD0");
}

TEST(Alphabet, MissingFileOrRootLeavesTheMapEmpty) {
    TempDir dir;
    dir.write("other.xml", "<Letters><Letter name=\"A\">a</Letter></Letters>");
    dir.write("good.xml", "<Alphabet><Letter name=\"A\">a</Letter></Alphabet>");
    Alphabet alphabet;
    alphabet.load(dir.file("good.xml"));
    ASSERT_EQ(alphabet.letters().size(), 1u);
    alphabet.load(dir.file("other.xml"));
    EXPECT_TRUE(alphabet.letters().empty());
    // Filled again first, so that the empty map below can only come from loading the absent file.
    alphabet.load(dir.file("good.xml"));
    alphabet.load(dir.file("missing.xml"));
    EXPECT_TRUE(alphabet.letters().empty());
    EXPECT_EQ(alphabet.translate("A"), "A");
}
