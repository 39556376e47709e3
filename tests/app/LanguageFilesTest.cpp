// The demo's language files as a whole: each text is defined once in a language (which file's
// text wins otherwise depends on the order a folder is listed in), but for a file that names
// platforms, whose texts override the general ones on purpose; and the Russian texts write
// "OK" in Cyrillic letters, as every Russian button does; the unlock box names the mana bank
// as its page is titled; the wheel names its sectors in lower case; the hint page's sentence
// names any element in the nominative.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "DemoTexts.h"
#include "SourcePaths.h"
#include "app/Localization.h"

namespace {

const std::filesystem::path kLanguages = std::filesystem::path(QZ_SOURCE_DIR) / "data" / "localization";

struct Definition {
    std::string file;
    std::string text;
};

// Every key of a language's strings files (not the alphabet's nor the links'), with the file
// and the text of each of its definitions; files naming platforms are left out.
std::map<std::string, std::vector<Definition>> languageDefinitions(const std::string& language) {
    std::map<std::string, std::vector<Definition>> keys;
    for (const auto& entry : std::filesystem::directory_iterator(kLanguages / language)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".xml" || file == "alphabet.xml" || file == "knowledge.xml") continue;
        TiXmlDocument document(entry.path().string().c_str());
        EXPECT_TRUE(document.LoadFile()) << language << "/" << file;
        TiXmlElement* root = document.FirstChildElement("Localization");
        if (!root || root->Attribute("platform")) continue;
        for (TiXmlElement* s = root->FirstChildElement("String"); s; s = s->NextSiblingElement("String"))
            if (const char* name = s->Attribute("name")) keys[name].push_back({file, s->GetText() ? s->GetText() : ""});
    }
    return keys;
}

}  // namespace

TEST(LanguageFiles, EachTextDefinedOnceAndRussianOkInCyrillic) {
    for (const char* language : {"EN", "RU"}) {
        const auto keys = languageDefinitions(language);
        ASSERT_TRUE(keys.count("BUTTON_OK")) << language;
        for (const auto& [key, definitions] : keys) {
            std::string where;
            for (const Definition& d : definitions) where += " " + d.file + " (\"" + d.text + "\")";
            EXPECT_EQ(definitions.size(), 1u) << language << " " << key << " is defined in" << where;
            if (std::string(language) != "RU") continue;
            for (const Definition& d : definitions) {
                // "OK" in Latin letters as a word of its own (not inside "Facebook")
                for (std::size_t at = d.text.find("OK"); at != std::string::npos; at = d.text.find("OK", at + 1)) {
                    const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(d.text[at - 1]));
                    const bool after = at + 2 < d.text.size() && std::isalpha(static_cast<unsigned char>(d.text[at + 2]));
                    EXPECT_TRUE(before || after) << key << " in " << d.file << ": \"" << d.text << "\" (OK in Latin letters)";
                }
            }
        }
        // the Russian button reads "ОК" in Cyrillic letters
        if (std::string(language) == "RU") {
            ASSERT_TRUE(keys.count("DISMISS"));
            EXPECT_EQ(keys.at("DISMISS").front().text, "ОК");
            EXPECT_EQ(keys.at("BUTTON_OK").front().text, "ОК");
        }
    }
}

// The box that sends a player short of mana to the mana bank names the page as it is titled.
TEST(LanguageFiles, TheUnlockBoxNamesTheManaBankAsItsPageIsTitled) {
    const struct {
        const char* language;
        const char* title;
        const char* inQuestion;   // the title within the question's sentence
    } cases[] = {{"EN", "Mana bank", "mana bank"}, {"RU", "Банк маны", "банк маны"}};
    DemoTexts texts;
    for (const auto& c : cases) {
        Localization& strings = texts.use(c.language);
        EXPECT_EQ(strings.getString("SHOP_MONEY_TITLE"), c.title) << c.language;
        const std::string question = strings.getString("UNLOCK_BANK_MORE_MANA");
        EXPECT_NE(question.find(c.inQuestion), std::string::npos) << c.language << ": " << question;
    }
}

// The wheel of fortune names its sectors in lower case, as words under a number are ("element
// hints", "a chest", "repetition blocker"): every name its sectors show, in every window shape,
// in each language and every form of a number.
TEST(LanguageFiles, TheWheelsSectorsAreNamedInLowerCase) {
    // an upper-case first letter: Latin, or Cyrillic (А to Я, Ё)
    const auto capital = [](const std::string& text) {
        const auto c0 = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
        const auto c1 = static_cast<unsigned char>(text.size() > 1 ? text[1] : 0);
        return std::isupper(c0) || (c0 == 0xD0 && ((c1 >= 0x90 && c1 <= 0xAF) || c1 == 0x81));
    };
    std::set<std::string> keys;
    for (const char* shape : {"1366x768", "1024x768", "768x1366"}) {
        const std::filesystem::path file = std::filesystem::path(QZ_SOURCE_DIR) / "data" / "aspect" / shape / "fortune.xml";
        TiXmlDocument page(file.string().c_str());
        ASSERT_TRUE(page.LoadFile()) << file;
        std::vector<const TiXmlElement*> open{page.RootElement()};
        while (!open.empty()) {
            const TiXmlElement* element = open.back();
            open.pop_back();
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                open.push_back(child);
            const char* name = element->Attribute("name");
            const char* text = element->Attribute("text");
            if (name && text && std::string(name) == "slot_name") keys.insert(text);
        }
    }
    ASSERT_TRUE(keys.count("FORTUNE_SLOT_BLOCKER"));
    ASSERT_TRUE(keys.count("FORTUNE_SLOT_HINT1"));
    DemoTexts texts;
    for (const char* language : {"EN", "RU"}) {
        Localization& strings = texts.use(language);
        for (const std::string& key : keys) {
            ASSERT_NE(strings.getString(key), key) << language;
            for (int count : {1, 2, 5, 21})
                EXPECT_FALSE(capital(pluralLocalizedString(count, key)))
                    << language << " " << key << " at " << count << ": \"" << pluralLocalizedString(count, key) << "\"";
        }
    }
}

// The hint page's sentence names any element: Russian declines a name after a verb ("получить
// Энергия" wants "Энергию"), and the names are in the nominative, so the sentence sets the name
// off in quotes or after a colon, where the nominative is right for every name.
TEST(LanguageFiles, TheHintSentenceTakesAnyElementsNameAsItStands) {
    const auto keys = languageDefinitions("RU");
    ASSERT_TRUE(keys.count("HINT1_WHATIF"));
    const std::string sentence = keys.at("HINT1_WHATIF").front().text;
    EXPECT_TRUE(sentence.find("«%s»") != std::string::npos || sentence.find(": %s") != std::string::npos)
        << "\"" << sentence << "\" puts the name where Russian declines it: set it off in quotes or after a colon";
}
