// The demo's texts in both languages, measured with the fonts of each window shape in the boxes
// its layouts give them: the play page's hint captions and its button of hints for mana, the
// episode slider's hint, the mini game's tutorial tips and the price on the buttons that open
// a locked game (which is there to be seen before the button is pressed). Each is drawn at its
// font's own size, or nearly (not squeezed narrower or set much smaller to fit), and its ink
// stays inside its box; a text inside a button or a framed item keeps clear of the frame's
// edge. And every key the code hands a label has a text in every language.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>

#include <memory>
#include <string>
#include <vector>

#include "DemoFontsTest.h"
#include "gui/Label.h"
#include "utils/SafeFormat.h"
#include "utils/TextLayout.h"
#include "utils/Utf8.h"
#include "utils/XmlUtils.h"

namespace {

const std::string kLangData = std::string(QZ_SOURCE_DIR) + "/data";
const char* const kLangShapes[] = {"1366x768", "1024x768", "768x1366"};
const char* const kLangCodes[] = {"EN", "RU"};
// A text may be drawn a little smaller to keep a word whole, not much: below this its letters
// run together (and on the portrait pages, which are drawn at little more than half size,
// they become too small to read).
const float kLangLeastScale = 0.9f;

// The element of that name below the parent (depth first); null when there is none.
const TiXmlElement* langNamed(const TiXmlElement* parent, const std::string& name) {
    for (const TiXmlElement* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        if (getXmlAttribute(e, "name", std::string()) == name) return e;
        if (const TiXmlElement* below = langNamed(e, name)) return below;
    }
    return nullptr;
}

// Every element of the tag below the parent.
void langTagged(const TiXmlElement* parent, const std::string& tag, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == tag) out.push_back(e);
        langTagged(e, tag, out);
    }
}

float langNumber(const TiXmlElement* e, const char* attribute) { return getXmlAttributeFloat(e, attribute, 0); }

class DemoLanguageTexts : public DemoFontsTest {
protected:
    // The text element showing `shown`: a failure naming `what` when the text is drawn
    // smaller than its font or its ink leaves the element's box.
    void expectFits(const TiXmlElement* element, const std::string& shown, const std::string& what) {
        ASSERT_NE(element, nullptr) << what;
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", const_cast<TiXmlElement*>(element));
        label->setText(false, shown);
        label->relayout(0, true);
        const float width = langNumber(element, "width"), height = langNumber(element, "height");
        const std::string quoted = what + ": \"" + shown + "\"";
        EXPECT_GE(label->getFitScale(), kLangLeastScale) << quoted << " is drawn at " << label->getFitScale() << " of its size";
        ScalingFont* font = label->getFont();
        ASSERT_NE(font, nullptr) << what;
        if (label->isNoFormat()) {
            int32_t widest = 0, tall = 0;
            wrapText(shown, font, INT32_MAX, label->getLineHeight(), &widest, &tall);
            EXPECT_LE(static_cast<float>(widest) * label->getFitScale(), width) << quoted << " takes " << widest << " of " << width;
            EXPECT_LE(static_cast<float>(tall), height + 1) << quoted << " takes " << tall << " of " << height;
            return;
        }
        const ofRectangle ink = label->getMeasuredRect();
        EXPECT_LE(ink.height, height + 1) << quoted << " takes " << ink.height << " of " << height;
        // (a wrapped line may measure a few units past the width it was wrapped to)
        EXPECT_LE(ink.width, width + 4) << quoted << " takes " << ink.width << " of " << width;
    }

    // The width the text element's ink takes for `shown`, as drawn (smaller where it must be).
    float inkWidth(const TiXmlElement* element, const std::string& shown) {
        std::unique_ptr<Label> label(new Label());
        label->loadXml("layout.xml", const_cast<TiXmlElement*>(element));
        label->setText(false, shown);
        label->relayout(0, true);
        if (!label->isNoFormat()) return label->getMeasuredRect().width;
        int32_t widest = 0;
        if (ScalingFont* font = label->getFont()) wrapText(shown, font, INT32_MAX, label->getLineHeight(), &widest, nullptr);
        return static_cast<float>(widest) * label->getFitScale();
    }

    // The text element's box lies inside its frame, `inset` clear of each edge.
    static void expectInside(const TiXmlElement* element, const TiXmlElement* frame, float inset, const std::string& what) {
        ASSERT_TRUE(element && frame) << what;
        const float x = langNumber(element, "x"), y = langNumber(element, "y");
        EXPECT_GE(x, inset) << what;
        EXPECT_GE(y, 0.0f) << what;
        EXPECT_LE(x + langNumber(element, "width"), langNumber(frame, "width") - inset) << what;
        EXPECT_LE(y + langNumber(element, "height"), langNumber(frame, "height")) << what;
    }
};

// The hint items along the landscape play page's bottom: the kind's name above, the word
// "hints" below the recharge bar, inside the item's 3-unit border; the buttons that open the
// hints and that offer hints for mana, in every shape.
TEST_F(DemoLanguageTexts, ThePlayPagesHintCaptionsAndHintButtonsFitTheirBoxes) {
    struct Page {
        const char* shape;
        const char* file;
    } const pages[] = {{"1366x768", "groups_landscape.xml"}, {"1024x768", "groups_landscape.xml"},
                       {"768x1366", "groups_portrait.xml"}};
    for (const char* code : kLangCodes) {
        for (const Page& page : pages) {
            use(page.shape, code);
            TiXmlDocument document;
            ASSERT_TRUE(loadXmlFile(&document, kLangData + "/aspect/" + page.shape + "/" + page.file)) << page.shape;
            const std::string where = std::string(code) + " " + page.shape;
            std::vector<const TiXmlElement*> items;
            langTagged(document.RootElement(), "HintItem", items);
            for (const TiXmlElement* item : items) {
                const std::string kind = where + " hint item " + getXmlAttribute(item, "name", std::string());
                const TiXmlElement* caption = langNamed(item, "text");
                expectInside(caption, item, 4, kind + " caption");
                expectFits(caption, text(getXmlAttribute(caption, "text", std::string())), kind + " caption");
                const TiXmlElement* name = langNamed(item, "desc");
                expectInside(name, item, 4, kind + " name");
                expectFits(name, text(getXmlAttribute(item, "desc", std::string())), kind + " name");
            }
            // the button that opens the hints
            std::vector<const TiXmlElement*> buttons;
            langTagged(document.RootElement(), "Button", buttons);
            int hintButtons = 0;
            for (const TiXmlElement* hint : buttons) {
                const TiXmlElement* click = hint->FirstChildElement("Click");
                if (!click || getXmlAttribute(click, "cmd", std::string()) != "show_hints") continue;
                ++hintButtons;
                const TiXmlElement* words = hint->FirstChildElement("Text");
                expectInside(words, hint, 4, where + " hint button");
                expectFits(words, text(getXmlAttribute(words, "text", std::string())), where + " hint button");
            }
            EXPECT_EQ(hintButtons, 1) << where;
            const TiXmlElement* button = langNamed(document.RootElement(), "mana_hints");
            ASSERT_NE(button, nullptr) << where;
            const TiXmlElement* words = langNamed(button, "mana_hints_text");
            expectInside(words, button, 4, where + " hints for mana");
            expectFits(words, text("MINI_SHOP_HINTS"), where + " hints for mana");
        }
    }
}

// The main menu's buttons: each word stays clear of its button's edges in both languages.
TEST_F(DemoLanguageTexts, TheMainMenusButtonsKeepTheirWordsInside) {
    for (const char* code : kLangCodes) {
        for (const char* shape : kLangShapes) {
            use(shape, code);
            TiXmlDocument document;
            ASSERT_TRUE(loadXmlFile(&document, kLangData + "/aspect/" + shape + "/main_menu.xml")) << shape;
            std::vector<const TiXmlElement*> buttons;
            langTagged(document.RootElement(), "Button", buttons);
            int worded = 0;
            for (const TiXmlElement* button : buttons) {
                const TiXmlElement* words = button->FirstChildElement("Text");
                if (!words || getXmlAttribute(words, "text", std::string()).empty()) continue;
                ++worded;
                const std::string where = std::string(code) + " " + shape + " " + getXmlAttribute(button, "name", std::string());
                const std::string shown = text(getXmlAttribute(words, "text", std::string()));
                expectFits(words, shown, where);
                // a centred word spanning the button's width: its ink keeps 8 units from each side
                if (getXmlAttribute(words, "align", std::string()) == "C")
                    EXPECT_LE(inkWidth(words, shown) + 16, langNumber(button, "width"))
                        << where << ": \"" << shown << "\" takes " << inkWidth(words, shown) << " of "
                        << langNumber(button, "width");
            }
            EXPECT_GT(worded, 0) << shape;
        }
    }
}

// The box that asks for a player's name says what a name may hold, on one line: the rule shown
// when another character is typed, and why the button waits while the name is empty.
TEST_F(DemoLanguageTexts, TheNameBoxSaysWhatANameMayHoldOnOneLine) {
    for (const char* code : kLangCodes) {
        for (const char* shape : kLangShapes) {
            use(shape, code);
            TiXmlDocument document;
            ASSERT_TRUE(loadXmlFile(&document, kLangData + "/aspect/" + shape + "/profile/entername.xml")) << shape;
            std::vector<const TiXmlElement*> texts;
            langTagged(document.RootElement(), "Text", texts);
            for (const char* name : {"rule", "disable"}) {
                const TiXmlElement* words = nullptr;
                for (const TiXmlElement* e : texts)
                    if (getXmlAttribute(e, "name", std::string()) == name) words = e;
                ASSERT_NE(words, nullptr) << shape << " " << name;
                expectFits(words, text(getXmlAttribute(words, "text", std::string())), std::string(code) + " " + shape + " " + name);
            }
        }
    }
}

// The slider that starts an episode over says so on its track between the handle and the
// target, on one line in the portrait shape's shorter track.
TEST_F(DemoLanguageTexts, TheEpisodeSlidersHintFitsItsTrack) {
    for (const char* code : kLangCodes) {
        for (const char* shape : kLangShapes) {
            use(shape, code);
            TiXmlDocument document;
            ASSERT_TRUE(loadXmlFile(&document, kLangData + "/aspect/" + shape + "/main_game_menu.xml")) << shape;
            std::vector<const TiXmlElement*> sliders;
            langTagged(document.RootElement(), "DragResetWidget", sliders);
            ASSERT_FALSE(sliders.empty()) << shape;
            for (const TiXmlElement* slider : sliders) {
                const TiXmlElement* hint = langNamed(slider, "drag_hint");
                const std::string where = std::string(code) + " " + shape + " " + getXmlAttribute(slider, "name", std::string());
                expectInside(hint, slider, 0, where);
                expectFits(hint, text("DRAG_RESET_HINT"), where);
            }
        }
    }
}

// Every tip of the mini game's tutorial on every arrow of its shape: the plain arrows and the
// portrait page's own, which stand over its bottom row of buttons.
TEST_F(DemoLanguageTexts, TheMiniGamesTutorialTipsFitTheirArrows) {
    const char* const tips[] = {"RPG_TUT_BOOST", "RPG_TUT_BOTTLE",          "RPG_TUT_HEAL",
                                "RPG_TUT_INVENTORY", "RPG_TUT_INVENTORY_ATTACK", "RPG_TUT_INVENTORY_BUY",
                                "RPG_TUT_BACK",      "RPG_TUT_BOSS",             "RPG_TUT_CHEST"};
    for (const char* code : kLangCodes) {
        for (const char* shape : kLangShapes) {
            use(shape, code);
            for (const char* folder : {"tutorial", "rpg"}) {
                const std::string path = kLangData + "/aspect/" + shape + "/" + folder;
                DIR* dir = opendir(path.c_str());
                ASSERT_TRUE(dir || std::string(folder) == "rpg") << path;
                if (!dir) continue;
                std::vector<std::string> files;
                while (dirent* entry = readdir(dir)) {
                    const std::string name = entry->d_name;
                    if (name.compare(0, 15, "tutorial_arrow_") == 0) files.push_back(name);
                }
                closedir(dir);
                for (const std::string& file : files) {
                    TiXmlDocument arrow;
                    ASSERT_TRUE(loadXmlFile(&arrow, path + "/" + file)) << file;
                    const TiXmlElement* plate = langNamed(arrow.RootElement(), "text");
                    for (const char* tip : tips)
                        expectFits(plate, text(tip), std::string(code) + " " + shape + " " + folder + "/" + file + " " + tip);
                }
            }
        }
    }
}

// The buttons that open a locked game for mana show the price before they are pressed: the
// price text names the game the button offers, and a three-digit price fits under the word.
TEST_F(DemoLanguageTexts, TheButtonsThatOpenALockedGameShowItsPrice) {
    for (const char* code : kLangCodes) {
        for (const char* shape : kLangShapes) {
            use(shape, code);
            for (const char* file : {"quests_menu.xml", "mini_games_menu.xml"}) {
                TiXmlDocument document;
                ASSERT_TRUE(loadXmlFile(&document, kLangData + "/aspect/" + shape + "/" + file)) << shape << " " << file;
                std::vector<const TiXmlElement*> buttons;
                langTagged(document.RootElement(), "Button", buttons);
                int offers = 0;
                for (const TiXmlElement* button : buttons) {
                    const std::string name = getXmlAttribute(button, "name", std::string());
                    if (name.compare(0, 6, "unlock") != 0) continue;
                    ++offers;
                    const std::string where = std::string(code) + " " + shape + " " + file + " " + name;
                    std::vector<const TiXmlElement*> prices;
                    langTagged(button, "UnlockPriceText", prices);
                    ASSERT_EQ(prices.size(), 1u) << where << ": no price on the button";
                    const std::string game = getXmlAttribute(prices[0], "game", std::string());
                    EXPECT_FALSE(game.empty()) << where;
                    // the game the button asks for, when it asks
                    if (const TiXmlElement* event = button->FirstChildElement("Event"))
                        EXPECT_NE(std::string(event->GetText() ? event->GetText() : "").find("\"" + game + "\""),
                                  std::string::npos)
                            << where;
                    expectInside(prices[0], button, 0, where);
                    expectFits(prices[0], safeFormat(text(getXmlAttribute(prices[0], "text", std::string())), {999}),
                               where);
                }
                EXPECT_GT(offers, 0) << shape << " " << file;
            }
        }
    }
}

// The source files below the folder, with their paths.
void langSources(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            langSources(path, out);
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)
            out.push_back(path);
    }
    closedir(dir);
}

// Every text key the code hands a label to translate (setText(true, "KEY")) has a text in
// every language: a key without one shows as it is, capitals and underscores.
TEST_F(DemoLanguageTexts, EveryKeyTheCodeGivesALabelHasATextInEveryLanguage) {
    std::vector<std::string> sources;
    langSources(std::string(QZ_SOURCE_DIR) + "/src", sources);
    std::set<std::string> keys;
    const std::string call = "setText(true, \"";
    for (const std::string& path : sources) {
        std::ifstream in(path);
        const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
            const std::size_t start = at + call.size(), end = code.find('"', start);
            // (a key is in capitals; a placeholder such as "---" is shown as it is)
            if (end != std::string::npos && code[start] >= 'A' && code[start] <= 'Z')
                keys.insert(code.substr(start, end - start));
        }
    }
    ASSERT_TRUE(keys.count("USER_DEF_NAME")) << "the scan of the code finds the keys";
    for (const char* code : kLangCodes) {
        use("1366x768", code);
        for (const std::string& key : keys) EXPECT_NE(text(key), key) << code << " has no text for " << key;
    }
}

}  // namespace
