// The demo's texts that take the form of a number (pluralLocalizedString), in both languages,
// at the counts that tell the languages' rules apart: English has one form for exactly one and
// another for every other count (101 elements, 21 elements); Russian takes its "one" form for
// 1, 21, 101 (not 11, 111), its "few" form for 2 to 4 (not 12 to 14) at the end, and its "many"
// form for the rest. A name shown without its number (the shop's question to buy a row's pack)
// takes its singular for exactly one in every language: for 21 no number says it is one.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "DemoTexts.h"
#include "SourcePaths.h"
#include "app/Localization.h"

namespace {

// A text's three forms; a language with two uses `few` as `many`.
struct Forms {
    const char* key;
    const char* one;
    const char* few;
    const char* many;
};

// The English forms: singular for one, plural for the rest.
const Forms kEnglish[] = {
    {"ELEMENTS", "element", "elements", "elements"},
    {"REWARD_HOURS", "%s hour", "%s hours", "%s hours"},
    {"FORTUNE_SLOT_MANA", "mana", "mana", "mana"},
    {"FORTUNE_SLOT_GRAY", "hour of gray frames", "hours of gray frames", "hours of gray frames"},
    {"FORTUNE_SLOT_DOTTED", "hour of dotted frames", "hours of dotted frames", "hours of dotted frames"},
    {"FORTUNE_SLOT_HINT1", "element hint", "element hints", "element hints"},
    {"FORTUNE_SLOT_HINT2", "groups hint", "groups hints", "groups hints"},
    {"FORTUNE_SLOT_HINT3", "reaction hint", "reaction hints", "reaction hints"},
    {"CHEST_PRIZE_MANA", "%s mana", "%s mana", "%s mana"},
    {"CHEST_PRIZE_HINT1", "%s element hint", "%s element hints", "%s element hints"},
    {"CHEST_PRIZE_HINT2", "%s groups hint", "%s groups hints", "%s groups hints"},
    {"CHEST_PRIZE_HINT3", "%s reaction hint", "%s reaction hints", "%s reaction hints"},
    {"SHOP_GOODS_MANA", "mana", "mana", "mana"},
    {"SHOP_GOODS_HINT1", "element hint", "element hints", "element hints"},
    {"SHOP_GOODS_HINT2", "groups hint", "groups hints", "groups hints"},
    {"SHOP_GOODS_HINT3", "reaction hint", "reaction hints", "reaction hints"},
    {"RPG_GOAL_KILL", "Defeat %d more enemy.", "Defeat %d more enemies.", "Defeat %d more enemies."},
    {"RPG_GOAL_KILL_KIND", "Defeat %s: %d more.", "Defeat %s: %d more.", "Defeat %s: %d more."},
    {"RPG_GOAL_COLLECT", "Collect %d more gold.", "Collect %d more gold.", "Collect %d more gold."},
    {"RPG_GOAL_RUN", "Travel %d more league.", "Travel %d more leagues.", "Travel %d more leagues."},
    {"MENU_UNLOCK_PRICE", "for %s mana", "for %s mana", "for %s mana"},
    {"MINI_SHOP_HINTS_OFFER", "Buy %s for %s mana?", "Buy %s for %s mana?", "Buy %s for %s mana?"},
    {"TOOLBAR_HINTS", "hint", "hints", "hints"},
};

// The Russian forms. Under the wheel's number and in the chest's box the name stands in the
// nominative ("1 мана", "2 маны"); in a question to buy ("Купить 1 ману?") and after "за" in the
// accusative.
const Forms kRussian[] = {
    {"ELEMENTS", "элемент", "элемента", "элементов"},
    {"REWARD_HOURS", "%s час", "%s часа", "%s часов"},
    {"FORTUNE_SLOT_MANA", "мана", "маны", "маны"},
    {"FORTUNE_SLOT_GRAY", "час серых рамок", "часа серых рамок", "часов серых рамок"},
    {"FORTUNE_SLOT_DOTTED", "час пунктирных рамок", "часа пунктирных рамок", "часов пунктирных рамок"},
    {"FORTUNE_SLOT_HINT1", "подсказка «элемент»", "подсказки «элемент»", "подсказок «элемент»"},
    {"FORTUNE_SLOT_HINT2", "подсказка «группы»", "подсказки «группы»", "подсказок «группы»"},
    {"FORTUNE_SLOT_HINT3", "подсказка «реакция»", "подсказки «реакция»", "подсказок «реакция»"},
    {"CHEST_PRIZE_MANA", "%s мана", "%s маны", "%s маны"},
    {"CHEST_PRIZE_HINT1", "%s подсказка «элемент»", "%s подсказки «элемент»", "%s подсказок «элемент»"},
    {"CHEST_PRIZE_HINT2", "%s подсказка «группы»", "%s подсказки «группы»", "%s подсказок «группы»"},
    {"CHEST_PRIZE_HINT3", "%s подсказка «реакция»", "%s подсказки «реакция»", "%s подсказок «реакция»"},
    {"SHOP_GOODS_MANA", "ману", "маны", "маны"},
    {"SHOP_GOODS_HINT1", "подсказку «элемент»", "подсказки «элемент»", "подсказок «элемент»"},
    {"SHOP_GOODS_HINT2", "подсказку «группы»", "подсказки «группы»", "подсказок «группы»"},
    {"SHOP_GOODS_HINT3", "подсказку «реакция»", "подсказки «реакция»", "подсказок «реакция»"},
    {"RPG_GOAL_KILL", "Победите ещё врагов:\xC2\xA0%d.", "Победите ещё врагов:\xC2\xA0%d.", "Победите ещё врагов:\xC2\xA0%d."},
    {"RPG_GOAL_KILL_KIND", "Победите %s: ещё\xC2\xA0%d.", "Победите %s: ещё\xC2\xA0%d.", "Победите %s: ещё\xC2\xA0%d."},
    {"RPG_GOAL_COLLECT", "Соберите ещё золота:\xC2\xA0%d.", "Соберите ещё золота:\xC2\xA0%d.", "Соберите ещё золота:\xC2\xA0%d."},
    {"RPG_GOAL_RUN", "Пройдите ещё %d лигу.", "Пройдите ещё %d лиги.", "Пройдите ещё %d лиг."},
    {"MENU_UNLOCK_PRICE", "за %s ману", "за %s маны", "за %s маны"},
    {"MINI_SHOP_HINTS_OFFER", "Купить %s за %s\xC2\xA0ману?", "Купить %s за %s\xC2\xA0маны?", "Купить %s за %s\xC2\xA0маны?"},
    {"TOOLBAR_HINTS", "запас", "запас", "запас"},
};

// The names shown without their number, in each language: one for exactly one, many for the rest
// (few unused).
const Forms kEnglishNames[] = {
    {"SHOP_HINT1_TITLE", "an element hint", "", "element hints"},
    {"SHOP_HINT2_TITLE", "a groups hint", "", "groups hints"},
    {"SHOP_HINT3_TITLE", "a reaction hint", "", "reaction hints"},
};
const Forms kRussianNames[] = {
    {"SHOP_HINT1_TITLE", "подсказка «элемент»", "", "подсказки «элемент»"},
    {"SHOP_HINT2_TITLE", "подсказка «группы»", "", "подсказки «группы»"},
    {"SHOP_HINT3_TITLE", "подсказка «реакция»", "", "подсказки «реакция»"},
};

enum Form { One, Few, Many };

struct Language {
    const char* code;
    const Forms* forms;
    std::size_t count;
    // the form each of kCounts takes
    std::vector<Form> rule;
    const Forms* names;
    std::size_t nameCount;
};

const int kCounts[] = {1, 2, 5, 11, 12, 21, 22, 25, 101, 111};

const char* formText(const Forms& forms, Form form) {
    return form == One ? forms.one : (form == Few ? forms.few : forms.many);
}

// The keys of the texts the game shows in a number's form: the wheel's, the chest's and the
// shop's goods, the mini game's goals, and any key a language gives count forms ("1KEY",
// "x1KEY", "1xKEY", ...), in every language folder of the demo. The wheel's sectors without an
// amount and the shop's words that take no number are left out.
std::set<std::string> countedKeys() {
    const std::set<std::string> uncounted = {"SHOP_GOODS_THIS", "SHOP_GOODS_LAST", "SHOP_GOODS_MANA_UNLIMITED",
                                             "FORTUNE_SLOT_BLOCKER", "FORTUNE_SLOT_JACKPOT", "FORTUNE_SLOT_CHEST",
                                             "FORTUNE_SLOT_SPIN"};
    const std::regex counted("(CHEST_PRIZE_|SHOP_GOODS_|FORTUNE_SLOT_|RPG_GOAL_).*|ELEMENTS|REWARD_HOURS|MENU_UNLOCK_PRICE");
    const std::regex form("(x[0-9]|[0-9]x?)(.+)");
    std::set<std::string> keys;
    std::set<std::string> defined;
    std::vector<std::string> forms;
    const std::filesystem::path folder = std::filesystem::path(QZ_SOURCE_DIR) / "data" / "localization";
    for (const auto& language : std::filesystem::directory_iterator(folder)) {
        if (!language.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(language.path())) {
            if (file.path().extension() != ".xml") continue;
            TiXmlDocument document(file.path().string().c_str());
            if (!document.LoadFile()) continue;
            TiXmlElement* root = document.FirstChildElement("Localization");
            for (TiXmlElement* s = root ? root->FirstChildElement("String") : nullptr; s; s = s->NextSiblingElement("String")) {
                const char* name = s->Attribute("name");
                if (!name) continue;
                defined.insert(name);
                std::smatch parts;
                const std::string key = name;
                if (std::regex_match(key, counted) && !uncounted.count(key)) keys.insert(key);
                if (std::regex_match(key, parts, form)) forms.push_back(parts[2].str());
            }
        }
    }
    // a count form's key is its base key once or twice over ("1KEY", "1KEYKEY")
    for (const std::string& rest : forms) {
        if (defined.count(rest)) keys.insert(rest);
        const std::size_t half = rest.size() / 2;
        if (rest.size() % 2 == 0 && rest.compare(0, half, rest, half, half) == 0 && defined.count(rest.substr(half)))
            keys.insert(rest.substr(half));
    }
    return keys;
}

}  // namespace

TEST(CountForms, EveryCountedTextInEachLanguagesForms) {
    const Language languages[] = {
        {"EN", kEnglish, std::size(kEnglish), {One, Many, Many, Many, Many, Many, Many, Many, Many, Many},
         kEnglishNames, std::size(kEnglishNames)},
        {"RU", kRussian, std::size(kRussian), {One, Few, Many, Many, Many, One, Few, Many, One, Many},
         kRussianNames, std::size(kRussianNames)},
    };
    DemoTexts texts;
    const std::set<std::string> keys = countedKeys();
    for (const Language& language : languages) {
        texts.use(language.code);
        std::set<std::string> checked;
        for (std::size_t k = 0; k < language.count; ++k) {
            const Forms& forms = language.forms[k];
            checked.insert(forms.key);
            for (std::size_t i = 0; i < std::size(kCounts); ++i)
                EXPECT_EQ(pluralLocalizedString(kCounts[i], forms.key), formText(forms, language.rule[i]))
                    << language.code << " " << forms.key << " at " << kCounts[i];
        }
        for (std::size_t k = 0; k < language.nameCount; ++k) {
            const Forms& forms = language.names[k];
            checked.insert(forms.key);
            for (int count : kCounts)
                EXPECT_EQ(pluralLocalizedString(count, forms.key), formText(forms, count == 1 ? One : Many))
                    << language.code << " " << forms.key << " at " << count << " (no number shown)";
        }
        // a text that takes a number's form and is missing from the table above
        for (const std::string& key : keys) EXPECT_TRUE(checked.count(key)) << language.code << ": " << key;
    }
}
