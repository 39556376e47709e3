// The demo data of the three window shapes (data/aspect/1366x768, 1024x768, 768x1366) read as
// files: every shape lists the game's pages, no page tints its children, every text has a
// font its shape's font table holds and an alignment the layouts know, the result page's
// quote stays inside its box while it sways and its way back covers the page, and the
// pictures the reaction page asks for exist, and every message box that the code or the data
// opens exists in every shape; the result page says that a click goes on, the landscape
// cell of an element not found yet says what it is, the teaser's title fades in, the credits
// show a banner per game of the catalogue and the reaction page's backdrop follows the game.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ofTypes.h"
#include "gui/WidgetLookup.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data/";
const char* const kAspects[] = {"1366x768", "1024x768", "768x1366"};
// the anchor of an unknown alignment name
const int kUnknownAlign = 0x200;

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Every XML file below the folder, with its path relative to the folder.
void listXml(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative + name;
        struct stat info {};
        if (stat((root + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            listXml(root, path + "/", out);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
            out.push_back(path);
        }
    }
    closedir(dir);
}

void walk(TiXmlElement* element, const std::function<void(TiXmlElement*)>& visit) {
    for (; element; element = element->NextSiblingElement()) {
        visit(element);
        walk(element->FirstChildElement(), visit);
    }
}

// page name -> layout file of an aspect's page list
std::vector<std::pair<std::string, std::string>> pageList(const std::string& aspect) {
    std::vector<std::pair<std::string, std::string>> pages;
    TiXmlDocument document;
    if (!document.LoadFile((kData + "aspect/" + aspect + "/layouts.xml").c_str())) return pages;
    for (TiXmlElement* e = document.RootElement()->FirstChildElement("Layout"); e; e = e->NextSiblingElement("Layout"))
        pages.emplace_back(e->Attribute("name") ? e->Attribute("name") : "", e->Attribute("xml") ? e->Attribute("xml") : "");
    return pages;
}

std::set<std::string> fontNames(const std::string& aspect) {
    std::set<std::string> names;
    TiXmlDocument document;
    if (!document.LoadFile((kData + "resolution/" + aspect + "/fontconfig.xml").c_str())) return names;
    walk(document.RootElement(), [&](TiXmlElement* e) {
        if (std::string(e->Value()) == "Font" && e->Attribute("name")) names.insert(e->Attribute("name"));
    });
    return names;
}

TiXmlElement* findNamed(TiXmlElement* root, const std::string& name) {
    TiXmlElement* found = nullptr;
    walk(root, [&](TiXmlElement* e) {
        if (!found && e->Attribute("name") && name == e->Attribute("name")) found = e;
    });
    return found;
}

float number(TiXmlElement* e, const char* attribute) {
    double value = 0;
    if (e) e->QueryDoubleAttribute(attribute, &value);
    return static_cast<float>(value);
}

TEST(DemoAspectData, EveryShapeListsTheGamePagesOfTheWideShape) {
    // the harness pages are the wide shape's own; every page of the game exists in each shape,
    // so no shape leads into a page it lacks
    std::set<std::string> game;
    for (const auto& page : pageList("1366x768"))
        if (page.second.rfind("harness_", 0) != 0) game.insert(page.first);
    ASSERT_TRUE(game.count("ReactionResult"));
    for (const char* aspect : kAspects) {
        std::set<std::string> listed;
        for (const auto& page : pageList(aspect)) {
            listed.insert(page.first);
            EXPECT_TRUE(exists(kData + "aspect/" + aspect + "/" + page.second)) << aspect << " " << page.second;
        }
        for (const std::string& name : game) EXPECT_TRUE(listed.count(name)) << aspect << " lacks " << name;
    }
}

TEST(DemoAspectData, NoPageTintsItsChildrenAndEveryTextHasAFontAndAKnownAlignment) {
    for (const char* aspect : kAspects) {
        const std::set<std::string> fonts = fontNames(aspect);
        ASSERT_FALSE(fonts.empty()) << aspect;
        const std::string folder = kData + "aspect/" + aspect + "/";
        std::vector<std::string> files;
        listXml(folder, "", files);
        ASSERT_GT(files.size(), 5u) << aspect;
        for (const std::string& file : files) {
            SCOPED_TRACE(std::string(aspect) + "/" + file);
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile((folder + file).c_str()));
            TiXmlElement* root = document.RootElement();
            // a page's colour multiplies everything on it: a dark one makes the page black
            if (root && std::string(root->Value()) == "Layout" && root->Attribute("color")) {
                EXPECT_STREQ(root->Attribute("color"), "ffffffff");
            }
            walk(root, [&](TiXmlElement* e) {
                const std::string tag = e->Value();
                const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
                if (const char* align = e->Attribute("align")) {
                    EXPECT_NE(parseAnchor(align), kUnknownAlign) << name << " align=" << align;
                }
                // the quote's text takes its font from the quote widget; the harness pages
                // use the fonts the harness installs
                if ((tag == "Text" || tag == "EditWidget") && name != "quote_text" && file.rfind("harness_", 0) != 0) {
                    const char* font = e->Attribute("font");
                    EXPECT_TRUE(font && fonts.count(font)) << name << " font=" << (font ? font : "(none)");
                }
            });
        }
        // the element captions and the quote's fonts
        for (const char* font : {"small", "verysmall", "veryverysmall", "medium", "font"})
            EXPECT_TRUE(fonts.count(font)) << aspect << " " << font;
    }
}

TEST(DemoAspectData, TheResultPageCoversItselfWithItsWayBackAndKeepsItsQuoteInsideItsBox) {
    for (const char* aspect : kAspects) {
        SCOPED_TRACE(aspect);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "aspect/" + aspect + "/reaction_result.xml").c_str()));
        TiXmlElement* root = document.RootElement();
        const float pageW = aspect == std::string("768x1366") ? 768 : (aspect == std::string("1024x768") ? 1024 : 1366);
        const float pageH = aspect == std::string("768x1366") ? 1366 : 768;
        TiXmlElement* back = findNamed(root, "back");
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->Value(), "Button");
        EXPECT_EQ(number(back, "width"), pageW);
        EXPECT_EQ(number(back, "height"), pageH);
        for (const char* name : {"facebook_button", "wiki", "title_element", "power", "quote"})
            EXPECT_NE(findNamed(root, name), nullptr) << name;

        TiXmlElement* container = findNamed(root, "quote_container");
        ASSERT_NE(container, nullptr);
        const float boxW = number(container, "width");
        for (const char* name : {"quote_text", "quote_author"}) {
            TiXmlElement* label = findNamed(root, name);
            ASSERT_NE(label, nullptr) << name;
            // the label sways 15 units to either side and centres its lines
            EXPECT_GE(number(label, "x"), 15.0f) << name;
            EXPECT_LE(number(label, "x") + number(label, "width"), boxW - 15.0f) << name;
            const int align = parseAnchor(label->Attribute("align") ? label->Attribute("align") : "");
            EXPECT_EQ(align & 0x00F, 0x002) << name << " is not centred";
        }
    }
}

TEST(DemoAspectData, TheReactionPageFindsItsPentagramPictures) {
    // the 4:3 and portrait folders fall back to the wide one's pictures
    for (int level = 1; level <= 3; ++level)
        EXPECT_TRUE(exists(kData + "resolution/1366x768/interface/pentagram_03_" + std::to_string(level) + ".png"))
            << level;
}

}  // namespace

// In every shape the play page's "Hint" opens the hint dialog and the puzzle's "Hint" shows
// the first reaction of the way (it plays nothing); no page plays a reaction for free.
TEST(DemoAspectData, TheHintButtonsOfThePlayPagesAskForTheirHintsAndPlayNothing) {
    for (const char* aspect : kAspects) {
        for (const auto& page : pageList(aspect)) {
            if (page.first != "Groups" && page.first != "Puzzle") continue;
            SCOPED_TRACE(std::string(aspect) + " " + page.first);
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile((kData + "aspect/" + aspect + "/" + page.second).c_str()));
            std::vector<std::string> hintCommands;
            walk(document.RootElement(), [&](TiXmlElement* e) {
                const char* cmd = e->Attribute("cmd");
                if (std::string(e->Value()) != "Click" || !cmd) return;
                EXPECT_NE(std::string(cmd), "initialize") << "a reaction played for free";
                TiXmlNode* parent = e->Parent();
                const char* name = parent && parent->ToElement() ? parent->ToElement()->Attribute("name") : nullptr;
                if (name && (std::string(name) == "hint" || std::string(name) == "hints")) hintCommands.push_back(cmd);
            });
            const std::string expected = page.first == "Puzzle" ? "show_way" : "show_hints";
            EXPECT_EQ(hintCommands, std::vector<std::string>{expected});
        }
    }
}

// The toolbar's small captions stay inside their frames: a hint item's kind name, its "hints"
// word and its timer keep off its border (3 units, rounded at the corners) on every side (and
// the kind name may shrink, so it wraps), and the status line fits its lines to its height.
// The toolbar's controls keep clear of each other (the pause and back buttons share a place,
// as the hint button and the next-episode button do).
TEST(DemoAspectData, TheToolbarsCaptionsStayInsideTheirBoxes) {
    const float kBorder = 4;  // the border and a unit of air
    for (const char* aspect : kAspects) {
        for (const auto& page : pageList(aspect)) {
            if (page.first != "Groups") continue;
            SCOPED_TRACE(std::string(aspect) + " " + page.second);
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile((kData + "aspect/" + aspect + "/" + page.second).c_str()));
            walk(document.RootElement(), [&](TiXmlElement* e) {
                const std::string tag = e->Value();
                if (tag == "HintItem") {
                    for (const char* name : {"desc", "text", "timer"}) {
                        TiXmlElement* caption = findNamed(e, name);
                        if (!caption) continue;
                        SCOPED_TRACE(std::string(e->Attribute("name")) + " " + name);
                        EXPECT_GE(number(caption, "x"), kBorder);
                        EXPECT_LE(number(caption, "x") + number(caption, "width"), number(e, "width") - kBorder);
                        EXPECT_GE(number(caption, "y"), kBorder);
                        EXPECT_LE(number(caption, "y") + number(caption, "height"), number(e, "height") - kBorder);
                    }
                    TiXmlElement* desc = findNamed(e, "desc");
                    if (desc) EXPECT_EQ(desc->Attribute("no_format"), nullptr) << "a long kind name must be able to shrink";
                } else if (tag == "StatusBarQuestEndMsg") {
                    TiXmlElement* text = findNamed(e, "text");
                    ASSERT_NE(text, nullptr);
                    EXPECT_STREQ(text->Attribute("fit_height"), "1");
                }
            });
            // the landscape toolbar's controls, in the toolbar's space
            TiXmlElement* toolbar = findNamed(document.RootElement(), "toolbar");
            if (!toolbar) continue;
            std::vector<std::pair<std::string, ofRectangle>> controls;
            const auto add = [&](TiXmlElement* e, float dx, float dy) {
                if (!e) return;
                controls.emplace_back(e->Attribute("name"), ofRectangle(dx + number(e, "x"), dy + number(e, "y"),
                                                                        number(e, "width"), number(e, "height")));
            };
            for (const char* name : {"back", "quest_end_msg", "hint", "mana_hints", "mana_counter", "shop", "log"})
                add(findNamed(toolbar, name), 0, 0);
            TiXmlElement* control = findNamed(toolbar, "next_control");
            TiXmlElement* hints = findNamed(toolbar, "hints");
            const float hx = number(control, "x") + number(hints, "x"), hy = number(control, "y") + number(hints, "y");
            for (const char* name : {"1", "2", "3"}) add(findNamed(hints, name), hx, hy);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const ofRectangle& a = controls[i].second;
                EXPECT_GE(a.x, 0.0f) << controls[i].first;
                EXPECT_LE(a.x + a.width, number(toolbar, "width")) << controls[i].first;
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const ofRectangle& b = controls[j].second;
                    const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                       b.y + b.height <= a.y;
                    EXPECT_TRUE(apart) << controls[i].first << " and " << controls[j].first << " overlap";
                }
            }
        }
    }
}

// The portrait hint box covers the tutorial's tips as the landscape boxes do: a tip beside a
// group picture in the field's middle column (84 units wide), pointing left or right at it,
// ends inside the box's width with room for its sway, so no part of it shows beside the box.
TEST(DemoAspectData, ThePortraitHintBoxCoversTheTipsBesideTheFieldsMiddle) {
    const std::string base = kData + "aspect/768x1366/";
    TiXmlDocument page, box;
    ASSERT_TRUE(page.LoadFile((base + "groups_portrait.xml").c_str()));
    ASSERT_TRUE(box.LoadFile((base + "hint/hint.xml").c_str()));
    TiXmlElement* field = findNamed(page.RootElement(), "field");
    ASSERT_NE(field, nullptr);
    const float middle = number(field, "x") + number(field, "width") / 2;
    const float kPicture = 84;
    // the arrow's tip stands a 2.2th of the picture's width from its centre (TutorialPopup)
    const float reach = kPicture / 2.2f;
    TiXmlElement* dialog = box.RootElement();
    const float left = number(dialog, "x"), right = left + number(dialog, "width");
    for (const char* direction : {"left", "right"}) {
        SCOPED_TRACE(direction);
        TiXmlDocument arrow;
        ASSERT_TRUE(arrow.LoadFile((base + "tutorial/tutorial_arrow_" + direction + ".xml").c_str()));
        TiXmlElement* plate = findNamed(arrow.RootElement(), "plate");
        ASSERT_NE(plate, nullptr);
        const float sway = number(arrow.RootElement(), "amp");
        const bool pointsLeft = std::string(direction) == "left";
        const float origin = pointsLeft ? middle + reach : middle - reach;
        const float from = origin + number(plate, "x") - sway, to = from + number(plate, "width") + 2 * sway;
        EXPECT_GE(from, left) << "the tip's plate spans " << from << " to " << to << ", the box " << left << " to " << right;
        EXPECT_LE(to, right) << "the tip's plate spans " << from << " to " << to << ", the box " << left << " to " << right;
    }
}

// The options page's controls keep clear of the window's sides in every shape (the page's
// left column starts 60 units in): none touches an edge, where a rounded or cut-off corner of
// the window hides it.
TEST(DemoAspectData, TheOptionsPagesControlsKeepClearOfTheWindowsSides) {
    const struct {
        const char* aspect;
        float width;
    } shapes[] = {{"1366x768", 1366}, {"1024x768", 1024}, {"768x1366", 768}};
    for (const auto& shape : shapes) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "aspect/" + shape.aspect + "/options.xml").c_str())) << shape.aspect;
        int controls = 0;
        for (TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string tag = e->Value();
            if (tag != "Button" && tag != "CheckButton" && tag != "CloudSyncControl" && tag != "Widget") continue;
            ++controls;
            const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
            EXPECT_GE(number(e, "x"), 24.0f) << shape.aspect << " " << name;
            EXPECT_LE(number(e, "x") + number(e, "width"), shape.width - 24.0f) << shape.aspect << " " << name;
        }
        EXPECT_GT(controls, 0) << shape.aspect;
    }
}

// The portrait play page shows the current game's counts and its status line as the landscape
// one does, and keeps its buttons off the field and off the band at its sides where an open
// panel's group picture stands.
TEST(DemoAspectData, ThePortraitPlayPageShowsItsCountsAndKeepsButtonsOffTheField) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((kData + "aspect/768x1366/groups_portrait.xml").c_str()));
    TiXmlElement* root = document.RootElement();
    std::set<std::string> tags;
    walk(root, [&](TiXmlElement* e) { tags.insert(e->Value()); });
    for (const char* tag : {"StatusBarElements", "StatusBarGroups", "StatusBarProgress", "StatusBarQuestEndMsg"})
        EXPECT_TRUE(tags.count(tag)) << tag;
    TiXmlElement* field = findNamed(root, "field");
    ASSERT_NE(field, nullptr);
    const float side = 134;  // the free band each side of the field
    const ofRectangle band(number(field, "x") - side, number(field, "y"), number(field, "width") + 2 * side,
                           number(field, "height"));
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Value()) != "Button") continue;
        const ofRectangle r(number(e, "x"), number(e, "y"), number(e, "width"), number(e, "height"));
        const bool apart = r.x + r.width <= band.x || r.x >= band.x + band.width || r.y + r.height <= band.y ||
                           r.y >= band.y + band.height;
        EXPECT_TRUE(apart) << e->Attribute("name");
    }
}

// Element names are drawn in their frame kind's colour over a dark shadow, on the tiles of the
// play field as on the dark pages (PIN, log, teaser): each colour must be light.
TEST(DemoAspectData, ElementNamesAreLightOverTheirShadow) {
    for (const char* resolution : {"1366x768", "1024x768", "768x1366"}) {
        SCOPED_TRACE(resolution);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "resolution/" + resolution + "/elements/elements.xml").c_str()));
        int kinds = 0;
        walk(document.RootElement(), [&](TiXmlElement* e) {
            const char* color = e->Attribute("color");
            if (!color || std::string(e->Value()) == "Layout") return;
            const unsigned long argb = std::stoul(color, nullptr, 16);
            const double luminance = 0.2126 * ((argb >> 16) & 0xFF) + 0.7152 * ((argb >> 8) & 0xFF) + 0.0722 * (argb & 0xFF);
            EXPECT_GE(luminance, 160.0) << e->Value() << " " << color;
            ++kinds;
        });
        EXPECT_GE(kinds, 5);
    }
}

// The portrait window is the narrowest: the achievements' names and descriptions are set in
// fonts of 18 units and more (14 was unreadable there), and stay inside their plates.
TEST(DemoAspectData, ThePortraitAchievementsAreSetLargeEnoughToRead) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile((kData + "aspect/768x1366/achievements.xml").c_str()));
    int items = 0;
    walk(document.RootElement(), [&](TiXmlElement* e) {
        const char* name = e->Attribute("name");
        if (std::string(e->Value()) != "Button" || !name || name[0] != 'a' || std::string(name) == "back") return;
        ++items;
        for (const char* text : {"atext_name", "atext"}) {
            TiXmlElement* label = findNamed(e, text);
            ASSERT_NE(label, nullptr) << name;
            const std::string font = label->Attribute("font") ? label->Attribute("font") : "";
            EXPECT_TRUE(font == "regular_18" || font == "bold_18" || font == "bold_24") << name << " " << font;
            EXPECT_LE(number(label, "y") + number(label, "height"), number(e, "height")) << name << " " << text;
        }
    });
    // one entry per achievement of the demo
    TiXmlDocument definitions;
    ASSERT_TRUE(definitions.LoadFile((kData + "achievements.xml").c_str()));
    int defined = 0;
    for (TiXmlElement* a = definitions.RootElement()->FirstChildElement("Achievement"); a;
         a = a->NextSiblingElement("Achievement"))
        ++defined;
    EXPECT_GT(defined, 0);
    EXPECT_EQ(items, defined);
}

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below the folder whose name ends in one of the endings, relative to the folder.
void listFiles(const std::string& root, const std::string& relative, const std::vector<std::string>& endings,
               std::vector<std::string>& out) {
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (stat((root + relative + name).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            listFiles(root, relative + name + "/", endings, out);
            continue;
        }
        for (const std::string& ending : endings)
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                out.push_back(relative + name);
    }
    closedir(dir);
}

std::string rootName(const std::string& path) {
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()) || !document.RootElement()) return std::string();
    return document.RootElement()->Value();
}

// Every "message_box/<name>.xml" and "msg_box/<name>.xml" in a text, the name of ASCII letters,
// digits and underscores (a scan by hand: std::regex took seconds over the sources and data).
void boxNames(const std::string& text, std::set<std::string>& out) {
    auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (const std::string prefix : {"message_box/", "msg_box/"}) {
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            std::size_t end = at + prefix.size();
            while (end < text.size() && nameChar(text[end])) ++end;
            if (end > at + prefix.size() && text.compare(end, 4, ".xml") == 0) out.insert(text.substr(at, end + 4 - at));
        }
    }
}

}  // namespace

// A box whose layout is missing in a shape opens as an empty box that the dialog queue passes
// over: its button then does nothing there. The boxes: every layout of a shape whose root is
// "Dialog", every "message_box/..." file the code names, and every one the data names (an
// episode's promotion box, for example).
TEST(DemoAspectData, EveryBoxTheCodeOrTheDataOpensExistsInEveryShape) {
    std::set<std::string> boxes;
    for (const char* aspect : kAspects) {
        const std::string root = kData + "aspect/" + aspect + "/";
        std::vector<std::string> files;
        listXml(root, "", files);
        for (const std::string& file : files)
            if (rootName(root + file) == "Dialog") boxes.insert(file);
    }
    auto collect = [&](const std::string& root, const std::vector<std::string>& endings, std::set<std::string>& out) {
        std::vector<std::string> files;
        listFiles(root, "", endings, files);
        for (const std::string& file : files) boxNames(fileText(root + file), out);
    };
    std::set<std::string> byCode, byData;
    collect(std::string(QZ_SOURCE_DIR) + "/src/", {".cpp", ".h"}, byCode);
    collect(kData, {".xml", ".txt", ".json", ".plist"}, byData);
    ASSERT_TRUE(byCode.count("message_box/message_box_share_reaction.xml")) << "the scan of the code finds the boxes";
    ASSERT_TRUE(byData.count("message_box/message_box_quests_advert.xml")) << "the scan of the data finds the boxes";
    boxes.insert(byCode.begin(), byCode.end());
    boxes.insert(byData.begin(), byData.end());

    for (const char* aspect : kAspects) {
        for (const std::string& box : boxes) {
            const std::string path = kData + "aspect/" + aspect + "/" + box;
            EXPECT_TRUE(exists(path)) << aspect << ": " << box;
            if (exists(path)) EXPECT_EQ(rootName(path), "Dialog") << aspect << ": " << box;
        }
    }
}

// An element card is its cell's width wide and drawn about 1.18 times as tall (the frames' 100 x
// 120 less their shadow's edge): the cells of the landscape grids lie far enough apart that no
// card covers its neighbour's name (a pixel of a frame's edge may touch the next row).
TEST(DemoAspectData, TheLandscapeElementCardsDoNotOverlap) {
    for (const char* aspect : {"1366x768", "1024x768"}) {
        SCOPED_TRACE(aspect);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((kData + "aspect/" + aspect + "/interface/landscape_elements.xml").c_str()));
        TiXmlElement* cells = findNamed(document.RootElement(), "elements_placeholder");
        ASSERT_NE(cells, nullptr);
        std::vector<ofRectangle> cards;
        for (TiXmlElement* c = cells->FirstChildElement("Widget"); c; c = c->NextSiblingElement("Widget")) {
            const float w = number(c, "width");
            cards.emplace_back(number(c, "x"), number(c, "y"), w, w * 1.15f);
        }
        ASSERT_GE(cards.size(), 20u);
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j) {
                const ofRectangle& a = cards[i];
                const ofRectangle& b = cards[j];
                const bool apart = (a.x + a.width) <= b.x || (b.x + b.width) <= a.x || (a.y + a.height) <= b.y ||
                                   (b.y + b.height) <= a.y;
                EXPECT_TRUE(apart) << "cells " << i << " and " << j;
            }
    }
}

// The result page is one large way back: a line on it says that a click anywhere goes on, in
// both languages, clear of the buttons that do something else. The puzzle's faded undo button
// (nothing to take back yet) shows no count beside its caption; the live one does.
TEST(DemoAspectData, TheResultPageSaysAClickGoesOnAndTheFadedUndoButtonCountsNothing) {
    for (const char* lang : {"EN", "RU"})
        EXPECT_NE(fileText(kData + "localization/" + lang + "/interface.xml").find("name=\"RESULT_GO_ON\""),
                  std::string::npos)
            << lang;
    const auto overlap = [](TiXmlElement* a, TiXmlElement* b) {
        return number(a, "x") < number(b, "x") + number(b, "width") && number(b, "x") < number(a, "x") + number(a, "width") &&
               number(a, "y") < number(b, "y") + number(b, "height") && number(b, "y") < number(a, "y") + number(a, "height");
    };
    for (const char* aspect : kAspects) {
        SCOPED_TRACE(aspect);
        TiXmlDocument result;
        ASSERT_TRUE(result.LoadFile((kData + "aspect/" + aspect + "/reaction_result.xml").c_str()));
        TiXmlElement* goOn = findNamed(result.RootElement(), "go_on");
        ASSERT_NE(goOn, nullptr);
        EXPECT_STREQ(goOn->Value(), "Text");
        EXPECT_STREQ(goOn->Attribute("text"), "RESULT_GO_ON");
        for (const char* name : {"share_container", "wiki", "power", "quote"}) {
            TiXmlElement* other = findNamed(result.RootElement(), name);
            ASSERT_NE(other, nullptr) << name;
            EXPECT_FALSE(overlap(goOn, other)) << name;
        }

        const std::string puzzle = aspect == std::string("768x1366") ? "puzzle_portrait.xml" : "puzzle_landscape.xml";
        TiXmlDocument page;
        ASSERT_TRUE(page.LoadFile((kData + "aspect/" + aspect + "/" + puzzle).c_str()));
        TiXmlElement* undo = findNamed(page.RootElement(), "undo");
        TiXmlElement* faded = findNamed(page.RootElement(), "undo_d");
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(faded, nullptr);
        EXPECT_NE(findNamed(undo, "count"), nullptr);
        EXPECT_EQ(findNamed(faded, "count"), nullptr);
    }
}

// A landscape group lists its elements not found yet as cells that copy the picture "empty"
// (they come first in the grid): a plain grey square there says nothing, so the picture
// carries a light question mark, its dot and stem on the cell's middle column.
TEST(DemoAspectData, TheCellOfAnElementNotFoundYetShowsAQuestionMark) {
    for (const char* aspect : {"1366x768", "1024x768"}) {
        SCOPED_TRACE(aspect);
        TiXmlDocument grid;
        ASSERT_TRUE(grid.LoadFile((kData + "aspect/" + aspect + "/interface/landscape_elements.xml").c_str()));
        TiXmlElement* empty = findNamed(grid.RootElement(), "empty");
        ASSERT_NE(empty, nullptr);
        ASSERT_NE(empty->Attribute("image"), nullptr);
        const std::string file = kData + "resolution/" + aspect + empty->Attribute("image");
        FIBITMAP* loaded = FreeImage_Load(FIF_PNG, file.c_str());
        ASSERT_NE(loaded, nullptr) << file;
        FIBITMAP* picture = FreeImage_ConvertTo32Bits(loaded);
        FreeImage_Unload(loaded);
        const int w = static_cast<int>(FreeImage_GetWidth(picture)), h = static_cast<int>(FreeImage_GetHeight(picture));
        const auto light = [&](int x, int y) {
            RGBQUAD c{};
            FreeImage_GetPixelColor(picture, static_cast<unsigned>(x), static_cast<unsigned>(h - 1 - y), &c);
            return c.rgbRed + c.rgbGreen + c.rgbBlue;
        };
        const int fill = light(w / 5, h / 2);
        // the dot, the stem and the top of the hook stand out from the fill
        for (float v : {0.78f, 0.6f, 0.2f}) EXPECT_GT(light(w / 2, static_cast<int>(v * h)), fill + 150) << v;
        // and the space between the dot and the stem is the fill
        EXPECT_EQ(light(w / 2, static_cast<int>(0.69f * h)), fill);
        FreeImage_Unload(picture);
    }
}

namespace {

// Whether a picture named in a layout exists for the shape (its own folder, or the wide one's
// that the others fall back to).
bool pictureExists(const std::string& aspect, const std::string& name) {
    return exists(kData + "resolution/" + aspect + "/" + name) || exists(kData + "resolution/1366x768/" + name);
}

// The elements of a layout file with the tag.
std::vector<TiXmlElement*> tagged(TiXmlDocument& document, const std::string& path, const std::string& tag) {
    std::vector<TiXmlElement*> found;
    if (!document.LoadFile(path.c_str()) || !document.RootElement()) return found;
    walk(document.RootElement(), [&](TiXmlElement* e) {
        if (tag == e->Value()) found.push_back(e);
    });
    return found;
}

std::string attribute(TiXmlElement* e, const char* name) {
    const char* value = e ? e->Attribute(name) : nullptr;
    return value ? value : "";
}

}  // namespace

// The teaser's title fades in: it is there from the scene's start (not hidden), has a text and
// rises in alpha over a time.
TEST(DemoAspectData, TheTeaserHasATitleThatFadesIn) {
    for (const char* aspect : kAspects) {
        TiXmlDocument document;
        const auto titles = tagged(document, kData + "aspect/" + aspect + "/teaser.xml", "TeaserTextAlpha");
        ASSERT_EQ(titles.size(), 1u) << aspect;
        TiXmlElement* title = titles.front();
        EXPECT_FALSE(attribute(title, "text").empty()) << aspect;
        EXPECT_NE(attribute(title, "visible"), "0") << aspect;
        EXPECT_GT(number(title, "duration"), 0.0f) << aspect;
        const float from = title->Attribute("from") ? number(title, "from") : 0.0f;
        const float to = title->Attribute("to") ? number(title, "to") : 1.0f;
        EXPECT_LT(from, to) << aspect;
    }
}

// The credits page shows the catalogue: a banner for every game the catalogue lists, each with
// its picture, inside the strip the page shows when the configuration allows, and the
// configuration allows it.
TEST(DemoAspectData, TheCreditsShowABannerForEveryGameOfTheCatalogue) {
    std::ifstream config(kData + "config.txt");
    std::string line, shown;
    while (std::getline(config, line))
        if (line.compare(0, 32, "social_net_show_tessel_universe ") == 0) shown = line.substr(32);
    EXPECT_EQ(shown, "1") << "the credits page hides its banners";

    for (const char* aspect : kAspects) {
        const std::string catalogue = fileText(kData + "aspect/" + aspect + "/universe/universe.json");
        const std::string ids = catalogue.substr(0, catalogue.find('\n'));
        const std::regex key("uni_game[0-9]+");
        std::set<std::string> keys;
        for (std::sregex_iterator it(ids.begin(), ids.end(), key), end; it != end; ++it) keys.insert(it->str());
        ASSERT_FALSE(keys.empty()) << aspect;

        TiXmlDocument document;
        std::set<std::string> placed;
        for (TiXmlElement* banner : tagged(document, kData + "aspect/" + aspect + "/demo_credits.xml", "UniverseGameWidget")) {
            placed.insert(attribute(banner, "name"));
            EXPECT_EQ(attribute(banner->Parent()->ToElement(), "name"), "game_banners") << aspect;
            EXPECT_NE(findNamed(banner->FirstChildElement(), "baner_img"), nullptr) << aspect << ": " << attribute(banner, "name");
        }
        EXPECT_EQ(placed, keys) << aspect;
    }
}

// The reaction page's backdrop follows the game played: a picture that reads the current
// game's "reaction_game_background", with a default that exists; in the landscape shapes the
// play page and the puzzle page name backdrops of their own, and both exist.
TEST(DemoAspectData, TheReactionBackdropFollowsTheGamePlayed) {
    for (const char* aspect : kAspects) {
        TiXmlDocument document;
        const auto backdrops = tagged(document, kData + "aspect/" + aspect + "/reaction.xml", "DynamicImage");
        ASSERT_EQ(backdrops.size(), 1u) << aspect;
        EXPECT_EQ(attribute(backdrops.front(), "property"), "reaction_game_background") << aspect;
        EXPECT_TRUE(pictureExists(aspect, attribute(backdrops.front(), "image"))) << aspect;
    }
    for (const char* aspect : {"1366x768", "1024x768"}) {
        std::set<std::string> named;
        for (const char* page : {"groups_landscape.xml", "puzzle_landscape.xml"}) {
            TiXmlDocument document;
            std::string picture;
            for (TiXmlElement* p : tagged(document, kData + "aspect/" + aspect + "/" + page, "Property"))
                if (attribute(p, "key") == "reaction_bkg" && p->GetText()) picture = p->GetText();
            EXPECT_TRUE(!picture.empty() && exists(kData + "resolution/" + aspect + "/" + picture))
                << aspect << ": " << page << " names " << picture;
            named.insert(picture);
        }
        EXPECT_EQ(named.size(), 2u) << aspect << ": the two pages share a backdrop";
    }
}

namespace {

// The box of the named widget in page units (its ancestors' places added), through the files
// the page includes ("xml": the included root's attributes, unless the element gives its own,
// and its children); false when absent.
bool placedBox(const std::string& aspect, TiXmlElement* element, const std::string& name, float x, float y,
               ofRectangle& out) {
    for (TiXmlElement* e = element; e; e = e->NextSiblingElement()) {
        TiXmlDocument included;
        TiXmlElement* root = nullptr;
        if (e->Attribute("xml") && included.LoadFile((kData + "aspect/" + aspect + "/" + e->Attribute("xml")).c_str()))
            root = included.RootElement();
        const auto own = [e, root](const char* key) { return e->Attribute(key) || !root ? number(e, key) : number(root, key); };
        const float ex = x + own("x"), ey = y + own("y");
        if (e->Attribute("name") && name == e->Attribute("name")) {
            out = ofRectangle(ex, ey, own("width"), own("height"));
            return true;
        }
        if (root && placedBox(aspect, root->FirstChildElement(), name, ex, ey, out)) return true;
        if (placedBox(aspect, e->FirstChildElement(), name, ex, ey, out)) return true;
    }
    return false;
}

bool apart(const ofRectangle& a, const ofRectangle& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

}  // namespace

// An achievement earned in play (or a hint recharged, a present) is announced where the player
// is: the play pages and the result page of every shape hold the notification pop-up, inside the
// window, off the play field, the toolbars, the status area's buttons and its counters of
// elements, groups and progress (which change with the reaction that brought the pop-up) and,
// on the result page, off the title, the pictures, the buttons and the line that says a click
// goes on. On the play page it also leaves the light and its steps and, in portrait, the game's
// status line in sight; in the landscape windows it takes the panes' top margin, above their
// group pictures.
TEST(DemoAspectData, ThePlayAndResultPagesShowTheNotificationPopUpClearOfWhatTheyShow) {
    const std::map<std::string, std::vector<const char*>> landscape = {
        {"Groups",
         {"toolbar", "groups", "group_placeholder", "elements_placeholder", "search_button_left", "search_button_right",
          "status_bar_elements", "status_groups", "status_progress", "status_light"}},
        {"Puzzle", {"toolbar", "left", "right", "status_progress"}},
        {"ReactionResult", {"title_element", "groups", "elements", "facebook_button", "wiki", "go_on"}},
    };
    const std::map<std::string, std::vector<const char*>> portrait = {
        {"Groups",
         {"pause", "back", "search", "log", "next_control", "field", "mana_hints", "status_bar_elements", "status_groups",
          "status_progress", "quest_end_msg"}},
        {"Puzzle", {"toolbar", "field", "status_progress"}},
        {"ReactionResult", {"title_element", "groups", "elements", "facebook_button", "wiki", "go_on"}},
    };
    for (const char* aspect : kAspects) {
        const bool tall = aspect == std::string("768x1366");
        const auto& keepClear = tall ? portrait : landscape;
        const float pageW = tall ? 768 : (aspect == std::string("1024x768") ? 1024 : 1366);
        const float pageH = tall ? 1366 : 768;
        for (const auto& page : pageList(aspect)) {
            const auto clear = keepClear.find(page.first);
            if (clear == keepClear.end()) continue;
            SCOPED_TRACE(std::string(aspect) + " " + page.first);
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile((kData + "aspect/" + aspect + "/" + page.second).c_str()));
            TiXmlElement* root = document.RootElement();
            TiXmlElement* popup = nullptr;
            walk(root, [&](TiXmlElement* e) {
                if (!popup && std::string(e->Value()) == "Notification") popup = e;
            });
            ASSERT_NE(popup, nullptr) << "no notification pop-up";
            ASSERT_NE(popup->Attribute("xml"), nullptr);
            TiXmlDocument included;
            ASSERT_TRUE(included.LoadFile((kData + "aspect/" + aspect + "/" + popup->Attribute("xml")).c_str()));
            TiXmlElement* face = included.RootElement();
            ofRectangle box(popup->Attribute("x") ? number(popup, "x") : number(face, "x"),
                            popup->Attribute("y") ? number(popup, "y") : number(face, "y"), number(face, "width"),
                            number(face, "height"));
            if (popup->Attribute("scale")) {  // scaled about its middle
                const float scale = number(popup, "scale");
                box = ofRectangle(box.x + box.width * (1 - scale) / 2, box.y + box.height * (1 - scale) / 2,
                                  box.width * scale, box.height * scale);
            }
            EXPECT_GT(box.width, 0.0f);
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= pageW && box.y + box.height <= pageH)
                << box.x << "," << box.y << " " << box.width << "x" << box.height;
            for (const char* name : clear->second) {
                ofRectangle other;
                ASSERT_TRUE(placedBox(aspect, root->FirstChildElement(), name, 0, 0, other)) << name;
                EXPECT_TRUE(apart(box, other)) << "covers " << name;
            }
        }
    }
}

// The promotion's main-menu banner writes its line large enough to read where it is shown
// smallest, on the portrait main menu (its banner scaled by the layout, the design of 768 units
// in a window 432 pixels wide): the first row of writing on the band below the game's name (the
// first run of rows that hold its dark ink) is at least as tall as the capitals of the portrait
// pages' body text (18 units: 7.4 window pixels), in English and in Russian.
TEST(DemoAspectData, ThePromotionBannersLineIsReadableOnThePortraitMainMenu) {
    TiXmlDocument menu;
    ASSERT_TRUE(menu.LoadFile((kData + "aspect/768x1366/main_menu.xml").c_str()));
    TiXmlElement* promo = findNamed(menu.RootElement(), "main_menu_promo");
    ASSERT_NE(promo, nullptr);
    const float shown = number(promo, "scale") * 432.0f / 768.0f;
    const std::string files = std::string(QZ_SOURCE_DIR) + "/tools/testpeer/promo_demo/files/201/1/";
    for (const char* name : {"main_menu.png", "main_menu_ru.png"}) {
        SCOPED_TRACE(name);
        FIBITMAP* loaded = FreeImage_Load(FIF_PNG, (files + name).c_str());
        ASSERT_NE(loaded, nullptr);
        FIBITMAP* picture = FreeImage_ConvertTo32Bits(loaded);
        FreeImage_Unload(loaded);
        const int w = static_cast<int>(FreeImage_GetWidth(picture)), h = static_cast<int>(FreeImage_GetHeight(picture));
        // the ink (96, 24, 84) on the white band, which fills the lower part below the name
        int top = -1, bottom = -1;
        for (int y = h / 2; y < h; ++y) {
            bool ink = false;
            for (int x = 0; x < w && !ink; ++x) {
                RGBQUAD c{};
                FreeImage_GetPixelColor(picture, static_cast<unsigned>(x), static_cast<unsigned>(h - 1 - y), &c);
                ink = c.rgbReserved > 200 && c.rgbRed < 140 && c.rgbGreen < 80 && c.rgbBlue < 130;
            }
            if (ink && top < 0) top = y;
            if (ink) bottom = y;
            if (!ink && top >= 0) break;  // the end of the first row of writing
        }
        FreeImage_Unload(picture);
        ASSERT_GE(top, 0) << "no writing on the band";
        const float capitals = 0.729f * 18.0f * 432.0f / 768.0f;  // DejaVu Sans Bold's capital height
        EXPECT_GE((bottom - top + 1) * shown, capitals)
            << "the first row of writing spans rows " << top << " to " << bottom << ", " << (bottom - top + 1) * shown
            << " window pixels";
    }
}

// The demo's pictures with words on them (the featured banners, the catalogue's banners, which
// the credits show, its logos, and the main menu's news card) have a picture of their own in every language of the texts
// but the pictures' own English, where the game takes it for that language.
TEST(DemoAspectData, ThePicturesWithWordsHaveAPictureInEveryLanguage) {
    std::vector<std::string> pictures;
    const auto quoted = [](const std::string& text, const std::string& lead, std::vector<std::string>& out) {
        for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
            const std::size_t start = at + lead.size(), end = text.find('"', start);
            if (end != std::string::npos) out.push_back(text.substr(start, end - start));
        }
    };
    std::ifstream featured(kData + "featured/feature.xml");
    quoted(std::string(std::istreambuf_iterator<char>(featured), std::istreambuf_iterator<char>()), "image=\"", pictures);
    std::ifstream catalogue(kData + "aspect/1366x768/universe/universe.json");
    const std::string games((std::istreambuf_iterator<char>(catalogue)), std::istreambuf_iterator<char>());
    for (const char* key : {"\"banner_uri\":\"", "\"game_img\":\"", "\"game_img2\":\""}) quoted(games, key, pictures);
    ASSERT_GE(pictures.size(), 5u) << "the scan finds the featured banners and the catalogue's pictures";
    // the main menu's news card has its headline written on the paper
    pictures.push_back("main_menu/card_news.png");
    std::vector<std::string> languages;
    DIR* dir = opendir((kData + "localization").c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "EN" && name.find('.') == std::string::npos && exists(kData + "localization/" + name + "/interface.xml"))
            languages.push_back(name);
    }
    closedir(dir);
    ASSERT_FALSE(languages.empty());
    for (const std::string& language : languages)
        for (const std::string& picture : pictures) {
            EXPECT_TRUE(exists(kData + "resolution/1366x768/" + picture)) << picture;
            EXPECT_TRUE(exists(kData + "resolution/1366x768/lang/" + language + "/" + picture)) << language << " " << picture;
        }
}
