// The letter maps of the demo languages fold accented and capital letters before names are
// compared; characters without an entry pass through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Alphabet.h"

namespace {
const std::string kLocalization = std::string(QZ_SOURCE_DIR) + "/data/localization";
}

TEST(Alphabet, FoldsTheAccentedLettersOfTheDemoLanguages) {
    struct FoldCase {
        const char* language;
        const char* text;
        const char* folded;
    };
    const std::vector<FoldCase> cases = {
        {"EN", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "Creme br\xC3\xBBle" "e"},   // û has no entry
        {"EN", "\xC3\x89lan na\xC3\xAFve \xC3\x87" "a", "elan naive ca"},
        {"EN", "Ni\xC3\xB1o \xC3\x9C" "ber \xC3\x96l", "Nino uber ol"},
        {"EN", "plain ASCII", "plain ASCII"},
        {"EN", "", ""},
        {"RU", "\xD0\x81\xD0\x96\xD0\x98\xD0\x9A", "\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBA"},   // ЁЖИК -> ежик
        {"RU", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0"},   // ёлка -> елка
        {"RU", "\xD0\x9C\xD0\xB8\xD1\x80 Mir", "\xD0\xBC\xD0\xB8\xD1\x80 Mir"},          // Мир -> мир
    };
    for (const FoldCase& c : cases) {
        Alphabet alphabet;
        alphabet.load(kLocalization + "/" + c.language + "/alphabet.xml");
        ASSERT_FALSE(alphabet.letters().empty()) << c.language;
        EXPECT_EQ(alphabet.translate(c.text), c.folded) << c.language << ": " << c.text;
    }
}
