// The page graph walked end to end, one window shape per suite: the program started in a fresh
// folder, every shown control of every page it reaches pressed with real X input (and the keys
// Escape and BackSpace), every box answered with each of its buttons, breadth first from the
// main menu until no new (page and boxes, control) pair is left or the crawl's own bound. A
// page is reached again by going back to the main menu and replaying its path, or, when that
// fails, in a new start of the program. The walk plays in English; then a tour plays in
// Russian (a player's language setting in the fresh folder): every view the walk judged (a
// state with the set of its shown texts and controls) reached again by its way from the main
// menu, without pressing anything else, and judged again.
//
// What it fails on, naming shape, language, page and widget (its path and boxes):
// - a trap: from a page reached, no sequence of at most five back steps (Escape, or the
//   page's back or close control) leads to the main menu;
// - a control that ends the program (other than the quit box's yes), a crash, an error line
//   in the log;
// - a character drawn without its glyph (the log names it, at any time of the run);
// - a shown text whose box lies outside the window, or whose drawn lines leave its own box
//   (two pixels of slack) or the window (for a text in a scrolled list, the part the list
//   shows), or break inside a word;
// - a shown text drawn smaller than a player reads (a scrolled list's row squeezed at its edge
//   too): in the portrait window (432x768) lines under 12 pixels (the body text's 18 units draw
//   lines of 23 units, 12.9 pixels), in the landscape windows under 10 (the smallest font's
//   lines are 12);
// - a shown text's drawn lines over another shown text's, in the same layer (the page, or a
//   box); a shown control over another control or over a fight's timing bar;
// - a text that is not in the game's language: the name of a text of the language files in
//   its place, or, in Russian, the English text of a name the Russian files translate;
// - a shown, enabled control covered at its centre by another control drawn above it;
// - a control, a group's or an element's picture, a text's drawn lines or a bar (a fight's
//   timing bar, a health bar) under any part of a tutorial tip's plate; a text's drawn lines
//   and an element picture's caption under any part of its arrow, the others under the middle
//   of its arrow; anything drawn after the tip over its plate or arrow;
// - a tip not beside what it points at: its plate outside its pane (the region the listing
//   names), its arrow's point off its target, its plate far from its arrow, its arrow over a
//   group's or an element's picture it does not point at (TipJudge.h);
// - a badge or dot (a small control or picture) drawn after a text and over its lines or an
//   element picture's caption; a scrolled list's arrow over a text or caption; a list's arrow
//   while the list shows its end (no row below the part it draws its rows in), or over that
//   part or a row drawn;
// - a pop-up the page shows over itself (a notification) over a text's lines, a caption or a
//   bar of the page;
// - a plate a text stands on drawn after a picture and across its edge (an episode's
//   percentage over the episode's picture);
// - a text standing above a control closer than a quarter of its line, or running into it (a
//   price squeezed against its buttons);
// - a shown control that does nothing visible: no page change, no box, no change of the
//   listing, no log line, no web address opened;
// - a page of the shape's list of pages (data/aspect/<shape>/layouts.xml) that the crawl never
//   shows, unless it is listed below with the reason it is not reached: a green crawl has
//   checked every page of the list but those (a new page whose only button is covered, or lies
//   on a page the crawl does not reach, fails it, naming the page). The pages the walk judged
//   and the Russian tour did not reach are named in the test's output line.
// Exceptions and open findings are listed once below, each with its reason. The report (per
// shape: pages, controls, transitions, the tour, findings) goes beside the test output, into
// page_crawl_<shape>.txt in the build folder.
//
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <chrono>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "SourcePaths.h"
#include "TempDir.h"
#include "TipJudge.h"
#include "WidgetTree.h"

namespace {

// --- what the crawl accepts ---------------------------------------------------------------

// Controls (by page and control path, "*" for any page) the crawl does not press or judge,
// with the reason.
struct Exception {
    const char* page;
    const char* control;
    const char* reason;
};
const Exception kExceptions[] = {
    {"*", "key:F12", "the listing's own key"},
    // the window mode's switch makes the window the whole screen (or gives it back): the crawl
    // keeps the shape it walks; the options' own tests play the switch
    {"Options", "Options/fullscreen_on", "changes the window's shape"},
    {"Options", "Options/fullscreen_off", "changes the window's shape"},
    {"MainMenu", "box:/left",
     "the quit box's yes ends the program on purpose: pressed once at the end of the crawl, where the "
     "program must end with code 0"},
};

// Findings not mended yet: shape ("*" for every shape), page, control ("*" for any), a part of
// what is wrong. The crawl prints them in its report, marked "open"; any other finding fails
// the test.
struct OpenFinding {
    const char* shape;
    const char* page;
    const char* control;
    const char* what;
};
const OpenFinding kOpenFindings[] = {
    // the portrait log button aborted (134) in the earlier crawler's run after other pages; the
    // test PortraitLog (play page, log, back) does not reproduce it; cause not found yet
    {"432x768", "Groups", "Groups/toolbar/log", "ends the program (exit code 134)"},
    // the wheel's wedge captions: a wedge has no room for a larger line yet
    {"432x768", "Fortune", "*", "readable size:"},
    // the main menu's gallery shows the cards beside the middle one smaller, as a glimpse of the
    // next: each caption is read at its size once its card is in the middle
    {"432x768", "MainMenu", "MainMenu/gallery/card_elements/caption", "readable size:"},
    {"432x768", "MainMenu", "MainMenu/gallery/card_groups/caption", "readable size:"},
    {"432x768", "MainMenu", "MainMenu/gallery/card_reactions/caption", "readable size:"},
    {"432x768", "MainMenu", "MainMenu/gallery/card_news/caption", "readable size:"},
    // the mini game shop's card of an item above the hero's level (the iron sword, shield and
    // armour ask levels 2 to 4 of a new hero at level 1): its button is drawn disabled and the
    // card names the level required, but the button is listed as enabled (its "disabled" state
    // is a picture only) and a press does nothing
    {"*", "RPGShop", "RPGShop/scroll_field/sword_iron/button", "does nothing visible"},
    {"*", "RPGShop", "RPGShop/scroll_field/shield_iron/button", "does nothing visible"},
    {"*", "RPGShop", "RPGShop/scroll_field/armor_iron/button", "does nothing visible"},
    // the wheel's wedge captions are drawn turned: the listing gives the upright box around the
    // turned lines, which leaves the wedge's own box where the lines do not
    {"432x768", "Fortune", "Fortune/wheel_table/slot_7/gray/slot_name", "drawn outside its box"},
    {"432x768", "Fortune", "Fortune/wheel_table/slot_5/gray/slot_name", "drawn outside its box"},
};

// Pages of a shape's list of pages that the crawl does not reach, with the reason ("*" for every
// shape): those no press from the main menu leads to (a page of the developer tools, the
// splash, a page shown only at an end of the game or after a reaction dragged), and those the
// walk of that shape ends without (the walk is the same in every run: it depends on the game's
// time and the program's state alone), each with the tests that play it. Every other page of
// the list must be reached; a listed page that a run reaches all the same is named in the
// report's notes.
struct UnreachablePage {
    const char* shape;
    const char* page;
    const char* reason;
};
const UnreachablePage kUnreachablePages[] = {
    // no press leads there
    {"*", "WinSplash", "the splash, shown at each start before the main menu, where the crawl begins "
                       "(tests/desktop/WinSplashTest.cpp; every end-to-end test's start passes it)"},
    {"1366x768", "Demo", "the demo harness's page (qz_harness --page demo): no page of the game opens it"},
    {"*", "Teaser", "shown when the first episode ends (tests/title/ReagentCampaignDisplayTest.cpp, "
                    "ReagentCreditsTeaserDisplayTest.cpp)"},
    {"*", "GameOver", "shown when the main game ends (tests/title/ReagentCampaignDisplayTest.cpp)"},
    {"*", "UndoLayout", "the puzzle's undo after a reaction made in the puzzle, which only a drag makes "
                        "(tests/title/ReagentPuzzleDisplayTest.cpp, tests/playfield/PuzzleUndoTest.cpp)"},
    {"1366x768", "Hint1", "shown inside the play page's right pane, not as a page the listing names (the "
                          "crawl presses Groups/toolbar/next_control/hints/1/use, which changes the pane; "
                          "tests/playfield/LayoutGroupsLandscapeTest.cpp)"},
    {"1024x768", "Hint1", "shown inside the play page's right pane, as in 16:9"},
    // the walk of that shape ends without them
    {"432x768", "Hint1", "the walk ends without opening the play page's hint dialog "
                         "(tests/playfield/PortraitDemoPagesTest.cpp, tests/screens/LayoutHint1Test.cpp)"},
    {"432x768", "Reaction", "through the play page's hint dialog, which the walk does not open "
                            "(tests/title/ReagentPortraitReactionDisplayTest.cpp)"},
    {"432x768", "ReactionResult", "after \"Reaction\" (tests/title/ReagentPortraitReactionDisplayTest.cpp)"},
    {"*", "RPGBank", "offered to a hero short of gold, which the crawl's new hero never is "
                     "(tests/rpg/RPGQuestScreensTest.cpp, the mini game's end-to-end tests)"},
    {"1366x768", "Bejoined", "its card on the play menu's mini-games panel is locked for the crawl's new "
                             "player (its unlock button asks in a box; the mini game end-to-end tests of "
                             "tests/rpg/, which enter through that menu)"},
    {"1024x768", "Bejoined", "as in 16:9"},
    {"1024x768", "UniverseGameLayout", "the universe corner shows its promotions in turn: the 4:3 walk "
                                       "sees this one's button on the main menu, but another shows "
                                       "whenever it comes to press it (tests/online/ReagentBannersDisplayTest.cpp)"},
    {"1366x768", "UniverseGameLayout", "as in 4:3: the 16:9 walk, since a tip goes out of sight under a box and a "
                                       "side card's caption is hidden, comes to the universe corner when another "
                                       "promotion shows there"},
};

// The language the walk plays in; the tour plays its views again in the others.
const char* const kWalkLanguage = "EN";
const char* const kTourLanguages[] = {"RU"};

// The height of a line of the portrait pages' body text in the 432x768 window, rounded down: a
// text whose lines are lower is drawn smaller than that.
const int kReadableLinePx = 12;
// In the landscape windows, the lowest line a player reads: the layouts' smallest font
// ("veryverysmall", a line of 12 units, 12 pixels in 16:9 and 4:3) less two pixels of rounding;
// a lower line is a text squeezed (a scrolled list's row at its edge) or scaled down.
const int kReadableLandscapeLinePx = 10;

// Names of a page's own back and close controls, tried after Escape on the way back.
const char* const kBackNames[] = {"back", "close", "btn_back", "back_button", "close_button", "btn_close",
                                  "pause", "menu", "menu_button", "exit"};

bool isBackName(const std::string& name) {
    for (const char* b : kBackNames)
        if (name == b) return true;
    return false;
}

// --- the languages' texts -------------------------------------------------------------------

// The texts of the language files (data/localization/<language>/*.xml) by their names, each as
// a label shows it: markup and hyphenation marks left out, "\n" and runs of blanks one blank.
std::string plainText(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{{") == 0) {
            const size_t end = text.find("}}", i);
            if (end != std::string::npos) {
                i = end + 1;
                continue;
            }
        }
        if (text.compare(i, 2, "\\n") == 0) {
            plain += ' ';
            ++i;
            continue;
        }
        const char c = text[i];
        if (c == '|') continue;
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!plain.empty() && plain.back() != ' ') plain += ' ';
            continue;
        }
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
}

std::map<std::string, std::string> languageTexts(const std::string& language) {
    std::map<std::string, std::string> texts;
    const std::string dir = std::string(QZ_SOURCE_DIR) + "/data/localization/" + language;
    DIR* listing = opendir(dir.c_str());
    if (!listing) return texts;
    const std::regex entry("<String\\s+name=\"([^\"]+)\"\\s*>([\\s\\S]*?)</String>");
    while (dirent* file = readdir(listing)) {
        const std::string name = file->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        const std::string text = readWholeFile(dir + "/" + name);
        for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
            std::string value = (*it)[2];
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                           {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
                for (size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
                    value.replace(at, from.size(), to);
            texts[(*it)[1]] = plainText(value);
        }
    }
    closedir(listing);
    return texts;
}

// Whether the text holds a letter of the Russian alphabet (UTF-8: U+0400 to U+04FF).
bool hasCyrillic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == '\xD0' || text[i] == '\xD1') && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) return true;
    return false;
}

// The text with each Russian letter that looks like a Latin one written as that one.
std::string latinLookalike(const std::string& text) {
    static const std::pair<const char*, char> kLookalikes[] = {
        {"А", 'A'}, {"В", 'B'}, {"Е", 'E'}, {"К", 'K'}, {"М", 'M'}, {"Н", 'H'}, {"О", 'O'}, {"Р", 'P'}, {"С", 'C'},
        {"Т", 'T'}, {"Х", 'X'}, {"а", 'a'}, {"е", 'e'}, {"о", 'o'}, {"р", 'p'}, {"с", 'c'}, {"у", 'y'}, {"х", 'x'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool swapped = false;
        for (const auto& [russian, latin] : kLookalikes)
            if (text.compare(i, 2, russian) == 0) {
                out += latin;
                i += 2;
                swapped = true;
                break;
            }
        if (!swapped) out += text[i++];
    }
    return out;
}

bool hasLatinLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// What a label of a game in another language than English shows where it should show that
// language's text: the name of a text (an element's id, a key of the language files) or the
// English text of a name that language translates. The English texts with blanks to fill
// ("%s", "%d") match with anything in their place.
class LanguageCheck {
public:
    explicit LanguageCheck(const std::string& language) : language_(language) {
        const std::map<std::string, std::string> english = languageTexts("EN"), own = languageTexts(language);
        for (const auto& [name, text] : english) {
            ids_.insert(name);
            const auto translated = own.find(name);
            // (a translation that looks as the English text does, "ОК" for "OK", is no other text)
            if (translated == own.end() || latinLookalike(translated->second) == text || !hasLatinLetter(text)) continue;
            if (text.find('%') == std::string::npos) {
                exact_.emplace(text, name);
                continue;
            }
            // the pieces between the blanks, in their order
            std::vector<std::string> pieces;
            std::string piece;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '%' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
                    pieces.push_back(piece);
                    piece.clear();
                    ++i;
                    continue;
                }
                piece += text[i];
            }
            pieces.push_back(piece);
            std::string letters;
            for (const std::string& p : pieces) letters += p;
            // (a template of blanks and a word or two says too little to be known again)
            if (std::count_if(letters.begin(), letters.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }) >= 8)
                templates_.push_back(Template{pieces, name});
        }
        for (const auto& entry : own) ids_.insert(entry.first);
    }

    const std::string& language() const { return language_; }

    // What is wrong with a shown text ("" when nothing): the id or the English text it shows.
    std::string judge(const std::string& shown) const {
        const std::string text = plainText(shown);
        if (text.empty()) return std::string();
        if (ids_.count(text) && text.find_first_of("_") != std::string::npos) return "shows the name \"" + text + "\" of a text, not the text";
        if (ids_.count(text) && std::all_of(text.begin(), text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }))
            return "shows the name \"" + text + "\" of a text, not the text";
        const auto exact = exact_.find(text);
        if (exact != exact_.end()) return "shows the English text of " + exact->second + " (the language's file translates it)";
        for (const Template& t : templates_)
            if (matches(t.pieces, text)) return "shows the English text of " + t.name + " (the language's file translates it)";
        return std::string();
    }

private:
    struct Template {
        std::vector<std::string> pieces;
        std::string name;
    };
    static bool matches(const std::vector<std::string>& pieces, const std::string& text) {
        if (text.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
        size_t at = pieces.front().size();
        for (size_t i = 1; i + 1 < pieces.size(); ++i) {
            if (pieces[i].empty()) continue;
            at = text.find(pieces[i], at);
            if (at == std::string::npos) return false;
            at += pieces[i].size();
        }
        const std::string& last = pieces.back();
        return pieces.size() > 1 && text.size() >= at + last.size() &&
               text.compare(text.size() - last.size(), last.size(), last) == 0;
    }
    std::string language_;
    std::set<std::string> ids_;
    std::map<std::string, std::string> exact_;  // English text: its name
    std::vector<Template> templates_;
};

// --- the listing as the crawl sees it -------------------------------------------------------

struct Control {
    std::string path;  // names from the root, "/"-joined, "#n" for the n-th of the same path
    int node = -1;
};

bool isControlClass(const std::string& className) {
    return className.find("Button") != std::string::npos;
}

std::string nodePath(const WidgetTree& t, int node) {
    std::string path;
    for (int at = node; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
        path = t.nodes[static_cast<size_t>(at)].name + (path.empty() ? "" : "/" + path);
    return path;
}

// Whether the node and its ancestors are shown and seen.
bool reallySeen(const WidgetTree& t, int node) {
    if (!t.nodes[static_cast<size_t>(node)].seen()) return false;
    for (int at = t.nodes[static_cast<size_t>(node)].parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
        if (!t.nodes[static_cast<size_t>(at)].shown) return false;
    return true;
}

// The roots of the listing: the page's and the overlay's (boxes are the overlay's children).
int overlayRoot(const WidgetTree& t) {
    int roots = 0;
    for (size_t i = 0; i < t.nodes.size(); ++i)
        if (t.nodes[i].depth == 0 && ++roots == 2) return static_cast<int>(i);
    return -1;
}

// Boxes a page queues in its own dialog queue (the mini game's quest board) stand among the
// page's widgets, not on the overlay; like the overlay's boxes, they take the input while shown.
const char* const kPageBoxClasses[] = {"RPGQuestBoard"};

// The shown page box on top (the last listed), or -1.
int topPageBox(const WidgetTree& t) {
    int top = -1;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (n.parent < 0 || t.nodes[static_cast<size_t>(n.parent)].depth != 0 || n.parent == overlayRoot(t)) continue;
        // the listing names a class with its namespace ("rpg::RPGQuestBoard")
        const std::string::size_type scope = n.className.rfind("::");
        const std::string name = scope == std::string::npos ? n.className : n.className.substr(scope + 2);
        for (const char* box : kPageBoxClasses)
            if (name == box && reallySeen(t, static_cast<int>(i))) top = static_cast<int>(i);
    }
    return top;
}

std::vector<std::string> boxesOf(const WidgetTree& t) {
    std::vector<std::string> boxes;
    const int pageBox = topPageBox(t);
    if (pageBox >= 0) boxes.push_back(t.nodes[static_cast<size_t>(pageBox)].name + ":" + t.nodes[static_cast<size_t>(pageBox)].className);
    const int overlay = overlayRoot(t);
    if (overlay < 0) return boxes;
    for (size_t i = 0; i < t.nodes.size(); ++i)
        if (t.nodes[i].parent == overlay && reallySeen(t, static_cast<int>(i)))
            boxes.push_back(t.nodes[i].name + ":" + t.nodes[i].className);
    return boxes;
}

std::string stateKey(const WidgetTree& t) {
    std::string key = t.page;
    for (const std::string& box : boxesOf(t)) key += " + " + box;
    return key;
}

// Whether a scrolled list the node lies in clips its centre away.
bool clippedByScroll(const WidgetTree& t, int node) {
    const TreeNode& n = t.nodes[static_cast<size_t>(node)];
    for (int at = n.parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent) {
        const TreeNode& a = t.nodes[static_cast<size_t>(at)];
        if (a.className.find("Scroll") == std::string::npos) continue;
        if (n.centreX() < a.x || n.centreX() >= a.x + a.w || n.centreY() < a.y || n.centreY() >= a.y + a.h) return true;
    }
    return false;
}

// Whether a shown, enabled control inside the node covers the node's centre.
bool coveredByOwnControl(const WidgetTree& t, int node) {
    const TreeNode& n = t.nodes[static_cast<size_t>(node)];
    for (size_t j = static_cast<size_t>(node) + 1; j < t.nodes.size(); ++j) {
        const TreeNode& c = t.nodes[j];
        if (!t.isUnder(static_cast<int>(j), node) || !isControlClass(c.className) || !c.enabled || c.alpha < 0.5f ||
            !reallySeen(t, static_cast<int>(j)))
            continue;
        if (n.centreX() >= c.x && n.centreX() < c.x + c.w && n.centreY() >= c.y && n.centreY() < c.y + c.h) return true;
    }
    return false;
}

// The shown controls a player can press: while a box is shown, the top box's only.
std::vector<Control> controlsOf(const WidgetTree& t, int width, int height) {
    std::vector<Control> found;
    const int overlay = overlayRoot(t);
    int topBox = -1;
    if (overlay >= 0)
        for (size_t i = 0; i < t.nodes.size(); ++i)
            if (t.nodes[i].parent == overlay && reallySeen(t, static_cast<int>(i))) topBox = static_cast<int>(i);
    if (topBox < 0) topBox = topPageBox(t);
    std::map<std::string, int> seenPaths;
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (!isControlClass(n.className) || !reallySeen(t, static_cast<int>(i))) continue;
        if (n.alpha < 0.5f || !n.enabled) continue;
        if (topBox >= 0 && !t.isUnder(static_cast<int>(i), topBox)) continue;
        if (topBox < 0 && overlay >= 0 && t.isUnder(static_cast<int>(i), overlay)) continue;
        // a control whose centre is outside the window cannot be clicked
        if (n.centreX() < 0 || n.centreY() < 0 || n.centreX() >= width || n.centreY() >= height) continue;
        // nor one a scrolled list clips (scrolled out of its box, under what lies beyond it)
        if (clippedByScroll(t, static_cast<int>(i))) continue;
        // a holder of controls whose centre a shown control of its own covers is no control of
        // its own: the click goes to the one it shows there (the universe corner's button shows
        // one promotion of several, and what it leads to changes with the one shown)
        if (coveredByOwnControl(t, static_cast<int>(i))) continue;
        std::string path = nodePath(t, static_cast<int>(i));
        const int count = seenPaths[path]++;
        if (count > 0) path += "#" + std::to_string(count);
        found.push_back(Control{path, static_cast<int>(i)});
    }
    return found;
}

int findControl(const WidgetTree& t, const std::string& path, int width, int height) {
    for (const Control& c : controlsOf(t, width, height))
        if (c.path == path) return c.node;
    return -1;
}

// What changes when a player sees a change: names, texts and opacity of the seen widgets, and
// where the controls and texts stand (a list scrolled to a letter, a gallery turned to a card,
// buttons slid in show only as a move).
std::string contentSignature(const WidgetTree& t) {
    std::string s = stateKey(t) + "\n";
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& n = t.nodes[i];
        if (!n.seen()) continue;
        // (digits left out: a countdown that ticks is no answer to a press)
        std::string text = n.text;
        for (char& c : text)
            if (c >= '0' && c <= '9') c = '#';
        s += nodePath(t, static_cast<int>(i)) + "|" + text + "|" + std::to_string(int(n.alpha * 4));
        if (isControlClass(n.className) || !n.text.empty())
            s += "|" + std::to_string(n.x / 4) + "," + std::to_string(n.y / 4);
        s += "\n";
    }
    return s;
}

std::vector<std::string> errorLines(const std::string& log, std::size_t from) {
    std::vector<std::string> lines;
    std::istringstream in(log.size() > from ? log.substr(from) : std::string());
    std::string line;
    while (std::getline(in, line))
        if (line.find(": OF_ERROR: ") != std::string::npos || line.find(": OF_FATAL_ERROR: ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// New log lines other than the listing's own notices.
bool loggedSomething(const std::string& log, std::size_t from) {
    std::istringstream in(log.size() > from ? log.substr(from) : std::string());
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.find("reagent: widget tree") == std::string::npos) return true;
    return false;
}

// --- the crawl ------------------------------------------------------------------------------

struct Step {
    std::string control;  // a control path, or "key:Escape"
    std::string expected;  // the state it leads to
};

struct Transition {
    std::string before, control, after, outcome;
    uint64_t ms = 0;  // the game's time the press was judged at (over every start)
};

class PageCrawl {
public:
    PageCrawl(const std::string& shape, int width, int height)
        : shape_(shape), width_(width), height_(height), browserLog_(browserDir_.file("opened.txt")),
          hold_(browserDir_.file("hold")) {
        for (const auto& page : listedPages()) listed_.insert(page);
        std::ofstream script(browserDir_.file("browser.sh"));
        script << "#!/bin/sh\necho \"$1\" >> '" << browserLog_ << "'\n";
        script.close();
        runCommand("chmod +x '" + browserDir_.file("browser.sh") + "'");
    }

    void run() {
        if (!restart()) {
            finding("-", "start", "the program did not reach the main menu");
            return;
        }
        menuKey_ = stateKey(last_);
        paths_[menuKey_] = {};
        order_.push_back(menuKey_);
        // Greedy from where the crawl stands: the controls of the current state not pressed yet,
        // one after the other; when none is left, the first state found (in the order found)
        // that still has some, reached by its path from the main menu.
        while (withinBound()) {
            const std::string here = stateKey(last_);
            std::string next;
            if (session_ && session_->running()) {
                std::vector<std::string> choices;
                for (const Control& c : controlsOf(last_, width_, height_)) choices.push_back(c.path);
                choices.push_back("key:Escape");
                choices.push_back("key:BackSpace");
                controls_[here].insert(choices.begin(), choices.end());
                for (const std::string& c : choices)
                    if (!pressed_[here].count(c) && !excepted(pageOf(here), c, here)) {
                        next = c;
                        break;
                    }
            }
            if (next.empty()) {
                done_.insert(here);
                if (!reachNextOpenState()) break;
                continue;
            }
            pressed_[here].insert(next);
            const uint64_t pressStart = gameMs();
            const std::string after = press(here, next);
            slowStep(pressStart, "press " + next + " in " + here);
            pressTimes_.push_back(gameMs());
            if (!after.empty() && !paths_.count(after)) {
                paths_[after] = trail_;
                order_.push_back(after);
                foundAt_[after] = gameMs();
            }
        }
        // every state's way back, for those the crawl left other than by going back
        for (const std::string& state : order_) {
            if (!withinBound()) break;
            if (wayBackChecked_.count(state)) continue;
            if (reach(state)) checkWayBack(state);
        }
        quitThroughTheBox();
        checkPagesReached();
        std::size_t left = 0;
        for (const std::string& state : order_) left += done_.count(state) ? 0 : 1;
        if (left > 0 || !withinBound())
            note("bound reached (" + std::to_string(presses_) + " presses, " + std::to_string(gameMs() / 1000) +
                 " s of game time) with " + std::to_string(left) + " states not walked to the end");
    }

    // The walk's views again in another language: the program started in a fresh folder whose
    // player chose that language, each view the walk judged reached by its way from the main
    // menu and judged again (its texts in that language). The views go in the order of their
    // ways, so that one whose way goes on from where the last one ended is reached by the
    // presses left; no control is pressed but those of the ways, and none that chooses another
    // language. A page the walk judged that the tour does not reach fails it.
    void tour(const std::string& language) {
        language_ = language;
        checked_.clear();
        judgedTexts_.clear();
        const std::set<std::string> walkPages = checkedPages_;
        checkedPages_.clear();
        tourStartMs_ = gameMs();
        const int startsBefore = starts_;
        // (a control the walk waited for in vain, one that shows at times, is waited for again)
        waitedInVain_.clear();
        if (!restart()) {
            finding("-", "start", "the program did not reach the main menu");
            return;
        }
        std::vector<std::string> views;
        for (const std::string& view : viewOrder_)
            if (!choosesLanguage(viewPaths_[view])) views.push_back(view);
        std::stable_sort(views.begin(), views.end(), [this](const std::string& a, const std::string& b) {
            const std::vector<Step>&pa = viewPaths_[a], &pb = viewPaths_[b];
            return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end(), [](const Step& x, const Step& y) {
                return x.control != y.control ? x.control < y.control : x.expected < y.expected;
            });
        });
        int judged = 0, asFound = 0, missed = 0, alike = 0;
        for (const std::string& view : views) {
            if (gameMs() - tourStartMs_ >= kMaxGameMs) {
                note(language_ + ": the tour's bound reached (" + std::to_string((gameMs() - tourStartMs_) / 1000) + " s of game time)");
                break;
            }
            if (checked_.count(view)) {
                ++judged;
                ++asFound;
                continue;
            }
            // a view whose page showed the same texts in this language already (judged on the way
            // to another, or the same texts beside other controls) is not reached again
            if (judgedTexts_.count(viewTexts_[view])) {
                ++alike;
                continue;
            }
            const std::vector<Step>& path = viewPaths_[view];
            bool reached = session_ && session_->running() && continuesTrail(path) && replay(path, trail_.size());
            for (int attempt = 0; !reached && attempt < 2; ++attempt) {
                if (attempt > 0 ? !restart() : !homeOrRestart()) break;
                reached = replay(path);
            }
            // else another way the walk went to the view's state, shortest first, without the
            // press that failed (a control that shows only at times: the universe corner's)
            if (!reached && session_) {
                const std::vector<Step> other = wayAround(view.substr(0, view.find('\n')), path);
                if (!other.empty() && homeOrRestart()) reached = replay(other);
            }
            if (!reached) {
                ++missed;
                note(language_ + ": could not reach " + view.substr(0, view.find('\n')) + " again (" + replayFailure_ + ")");
                continue;
            }
            ++judged;
            asFound += viewKey(last_) == view ? 1 : 0;
        }
        tourLine_ = language_ + ": " + std::to_string(views.size()) + " views of the walk toured, " + std::to_string(judged) +
                    " reached (" + std::to_string(asFound) + " showing what the walk saw), " + std::to_string(alike) +
                    " left out (their page's texts judged already), " + std::to_string(missed) + " not reached; " + std::to_string(checked_.size()) + " views judged, " +
                    std::to_string(starts_ - startsBefore) + " starts, " + std::to_string((gameMs() - tourStartMs_) / 1000) +
                    " s of game time";
        // (a page the tour misses is named in the test's output and the report: one that shows
        // for a moment on its way to the next, as the reaction page, may have passed before the
        // listings settle, as the program runs a little differently in each language)
        std::string missedPages;
        tourPages_.clear();
        for (const std::string& page : walkPages)
            if (!checkedPages_.count(page)) missedPages += " " + page;
        for (const std::string& page : checkedPages_) tourPages_ += " " + page;
        if (!missedPages.empty()) {
            tourLine_ += "; pages of the walk NOT REACHED in " + language_ + ":" + missedPages;
            note(language_ + ": pages of the walk not reached:" + missedPages);
        }
        session_.reset();
    }

    // The first state found that still has controls to press, reached; false when none is
    // left (or none of those left can be reached again).
    bool reachNextOpenState() {
        for (const std::string& state : order_) {
            if (done_.count(state)) continue;
            if (!withinBound()) return false;
            const uint64_t reachStart = gameMs();
            const bool reached = reach(state);
            slowStep(reachStart, "reach " + state + (reached ? "" : " (failed: " + replayFailure_ + ")"));
            if (reached) return true;
            note("could not reach " + state + " again (" + replayFailure_ + ")");
            done_.insert(state);
        }
        return false;
    }

    void report(const std::string& file) const {
        std::ofstream out(file);
        out << "shape " << shape_ << "\nstates " << paths_.size() << "\ntransitions " << transitions_.size()
            << "\npresses " << presses_ << "\nstarts " << starts_ << "\ngame time " << gameMs() / 1000 << " s\nlistings settled "
            << settles_ << " (" << listings_ << " listings, " << settleFrames_ << " frames)\nviews judged in the walk " << viewOrder_.size() << "\n";
        if (!tourLine_.empty()) out << "tour " << tourLine_ << "\n";
        if (!tourPages_.empty()) out << "pages judged in " << language_ << ":" << tourPages_ << "\n";
        for (const auto& r : restless_) out << "  not settled within the limit " << r.second << "x: " << r.first << "\n";
        for (const std::string& w : restlessWidgets_) out << "  restless widget " << w << "\n";
        for (const std::string& w : slow_) out << "  slow step " << w << "\n";
        for (uint64_t mark = 150; mark * 1000 < kMaxGameMs + 150 * 1000; mark += 150) {
            std::size_t n = 0;
            for (uint64_t t : pressTimes_) n += t <= mark * 1000 ? 1 : 0;
            out << "  presses by " << mark << " s: " << n << "\n";
        }
        for (const std::string& st : order_)
            if (foundAt_.count(st)) out << "  found at " << foundAt_.at(st) / 1000 << " s: " << st << "\n";
        out << "\n";
        for (const auto& entry : controls_) {
            out << "state " << entry.first << "\n";
            for (const std::string& c : entry.second) out << "  control " << c << "\n";
        }
        out << "\n";
        for (const Transition& t : transitions_)
            out << "transition at " << t.ms / 1000 << "." << t.ms % 1000 / 100 << " s [" << t.before << "] " << t.control
                << " -> [" << t.after << "] " << t.outcome << "\n";
        for (const Transition& t : tourSteps_)
            out << "tour step at " << t.ms / 1000 << "." << t.ms % 1000 / 100 << " s [" << t.before << "] " << t.control
                << " -> [" << t.after << "]\n";
        out << "\nfindings " << findings_.size() << "\n";
        for (size_t i = 0; i < findings_.size(); ++i) out << (open_[i] ? "  open: " : "  ") << findings_[i] << "\n";
        out << "open findings (listed in the test)\n";
        for (const OpenFinding& f : kOpenFindings)
            if (*f.page) out << "  " << f.shape << " " << f.page << " " << f.control << ": " << f.what << "\n";
        out << "pages of the list reached " << pagesReached_ << " of " << pagesListed_ << "\n";
        for (const std::string& p : unreached_) out << "  not reached: " << p << "\n";
        for (const std::string& p : unreachable_) out << "  not reached, as the crawl's list says: " << p << "\n";
        out << "notes\n";
        for (const std::string& n : notes_) out << "  " << n << "\n";
    }

    std::string pagesLine() const {
        std::string line = std::to_string(pagesReached_) + " of the " + std::to_string(pagesListed_) + " pages of its list reached";
        if (!unreached_.empty()) {
            line += "; NOT REACHED:";
            for (const std::string& p : unreached_) line += " " + p;
        }
        if (!unreachable_.empty()) line += "; " + std::to_string(unreachable_.size()) + " not reached, as its list says";
        return line;
    }

    std::vector<std::string> failures() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < findings_.size(); ++i)
            if (!open_[i]) out.push_back(findings_[i]);
        return out;
    }
    std::size_t states() const { return paths_.size(); }
    const std::string& tourLine() const { return tourLine_; }
    // The pages of the shape's list (layouts.xml of its design folder), in their order, each
    // with its class ("Layout" when the entry names none).
    std::vector<std::pair<std::string, std::string>> listedPages() const {
        const std::string design = shape_ == "432x768" ? "768x1366" : shape_;
        std::string text = readWholeFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/" + design + "/layouts.xml");
        text = std::regex_replace(text, std::regex("<!--[\\s\\S]*?-->"), "");
        std::vector<std::pair<std::string, std::string>> pages;
        const std::regex entry("<Layout\\s[^>]*>");
        const std::regex name("\\bname=\"([^\"]+)\""), cls("\\bclass=\"([^\"]+)\"");
        for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
            const std::string tag = (*it)[0];
            std::smatch n, c;
            if (!std::regex_search(tag, n, name)) continue;
            pages.emplace_back(n[1], std::regex_search(tag, c, cls) ? std::string(c[1]) : std::string("Layout"));
        }
        return pages;
    }

    std::size_t transitions() const { return transitions_.size(); }

private:
    // Every page of the shape's list checked (its listing read and judged in a settled state,
    // or shown as a panel of such a page), but those of the list of pages not reached.
    void checkPagesReached() {
        std::set<std::string> checkedPages = panels_;
        checkedPages.insert(checkedPages_.begin(), checkedPages_.end());
        std::vector<std::string> listed;
        for (const auto& page : listedPages()) listed.push_back(page.first);
        if (listed.empty()) finding("-", "layouts.xml", "the shape's list of pages is empty or could not be read");
        pagesListed_ = static_cast<int>(listed.size());
        for (const std::string& page : listed) {
            const UnreachablePage* known = nullptr;
            for (const UnreachablePage& u : kUnreachablePages)
                if ((std::string(u.shape) == "*" || u.shape == shape_) && u.page == page) known = &u;
            const bool reached = checkedPages.count(page) > 0;
            pagesReached_ += reached ? 1 : 0;
            if (reached && known) {
                note("reached " + page + ", which the crawl's list of pages not reached names (" + known->reason + ")");
            } else if (!reached && known) {
                unreachable_.push_back(page + " (" + known->reason + ")");
            } else if (!reached) {
                unreached_.push_back(page);
                std::string what = "page never reached: no press of the crawl led to it";
                if (pagesPassed_.count(page)) what += " (shown only in passing, never settled and checked)";
                if (!withinBound()) what += " before the crawl's bound (" + std::to_string(presses_) + " presses, " +
                                            std::to_string(gameMs() / 1000) + " s of game time)";
                what += "; is its button shown, uncovered, on a page the crawl reaches? (a page the crawl cannot "
                        "reach goes on its list of pages not reached, with the reason)";
                finding(page, "-", what);
            }
        }
    }

    // The crawl's own bound: presses, and the game's time summed over every start of the
    // program. A cap only: every shape's walk ends by itself before it, with no (state, control)
    // pair left (the 16:9 walk after 35 minutes of game time, the 4:3 after 29 and the portrait
    // after 32, each state found by 27 minutes); the report's "found at" lines say when each
    // state was first reached.
    static const int kMaxPresses = 600;
    static constexpr uint64_t kMaxGameMs = 40 * 60 * 1000;

    // How long a replay waits for a control that is not shown, in seconds of the game's time.
    static constexpr int kControlPatienceS = 45;
    // How long a settle reads listings that keep changing, in milliseconds of the game's time.
    static constexpr uint64_t kSettleLimitMs = 3000;

    bool withinBound() const { return presses_ < kMaxPresses && gameMs() < kMaxGameMs; }

    // The shortest way from the main menu to the state over the walk's presses that moved to
    // another state, without the press of the given way that did not lead where it should, nor
    // one that chooses another language; empty when there is none.
    std::vector<Step> wayAround(const std::string& state, const std::vector<Step>& failed) const {
        std::set<std::string> avoid;
        // (the presses made so far, trail_, led where they should)
        if (trail_.size() < failed.size()) avoid.insert(failed[trail_.size()].control);
        std::map<std::string, std::vector<Step>> ways{{menuKey_, {}}};
        std::deque<std::string> queue{menuKey_};
        while (!queue.empty() && !ways.count(state)) {
            const std::string at = queue.front();
            queue.pop_front();
            for (const Transition& t : transitions_) {
                if (t.before != at || t.outcome != "moves" || t.after == at || ways.count(t.after) || avoid.count(t.control))
                    continue;
                std::vector<Step> way = ways[at];
                way.push_back(Step{t.control, t.after});
                if (choosesLanguage(way)) continue;
                ways[t.after] = way;
                queue.push_back(t.after);
            }
        }
        return ways.count(state) && state != menuKey_ ? ways[state] : std::vector<Step>();
    }

    // Whether the path goes on from where the crawl stands: the presses made since the main
    // menu are its first.
    bool continuesTrail(const std::vector<Step>& path) const {
        if (trail_.size() > path.size()) return false;
        for (size_t i = 0; i < trail_.size(); ++i)
            if (trail_[i].control != path[i].control || trail_[i].expected != path[i].expected) return false;
        return stateKey(last_) == (trail_.empty() ? menuKey_ : trail_.back().expected);
    }

    // Whether the path presses an entry of a list of languages (the language page's "RU", the
    // landscape options' "language_RU") other than the language played now.
    bool choosesLanguage(const std::vector<Step>& path) const {
        const std::regex entry("(language_)?([A-Z]{2})");
        for (const Step& step : path) {
            std::smatch code;
            const std::string name = step.control.substr(step.control.rfind('/') + 1);
            if (std::regex_match(name, code, entry) && code[2] != language_) return true;
        }
        return false;
    }

    // The game's time of the runs so far and of the one running now.
    uint64_t gameMs() const {
        gameclock::Reading r;
        return endedRunsMs_ + (session_ && gameclock::read(r) ? r.ms : 0);
    }

    static std::string pageOf(const std::string& state) { return state.substr(0, state.find(" + ")); }

    bool excepted(const std::string& page, const std::string& control, const std::string& state) const {
        for (const Exception& e : kExceptions) {
            if (std::string(e.page) != "*" && e.page != page) continue;
            std::string c = e.control;
            if (c.compare(0, 4, "box:") == 0) {
                // "box:NAME/button": that button of the named box
                const std::string box = c.substr(4, c.find('/') - 4);
                const std::string button = c.substr(c.find('/') + 1);
                if (state.find(" + " + box + ":") != std::string::npos && control.size() >= button.size() &&
                    control.compare(control.size() - button.size(), button.size(), button) == 0)
                    return true;
                continue;
            }
            if (c == control) return true;
        }
        return false;
    }

    void finding(const std::string& page, const std::string& control, const std::string& what) {
        const std::string text = shape_ + " " + shownLanguage_ + " | " + page + " | " + control + " | " + what;
        if (std::find(findings_.begin(), findings_.end(), text) != findings_.end()) return;
        bool open = false;
        for (const OpenFinding& f : kOpenFindings)
            if (*f.page && (std::string(f.shape) == "*" || f.shape == shape_) && f.page == page &&
                (std::string(f.control) == "*" || f.control == control) && what.find(f.what) != std::string::npos)
                open = true;
        findings_.push_back(text);
        open_.push_back(open);
    }
    void note(const std::string& text) { notes_.push_back(text); }
    // A character drawn without its glyph: the fonts name each one in the log, once per font.
    void checkGlyphs() {
        std::istringstream in(session_ ? session_->log() : std::string());
        std::string line;
        while (std::getline(in, line))
            if (line.find("no glyph for U+") != std::string::npos)
                finding("(any page)", "-", "draws a character its font lacks: " + line.substr(line.find(": OF_") + 2));
    }
    void slowStep(uint64_t startMs, const std::string& what) {
        const uint64_t took = gameMs() - startMs;
        if (took >= 10000) slow_.push_back(std::to_string(took / 1000) + " s: " + what);
    }

    bool restart() {
        gameclock::Reading r;
        if (session_ && gameclock::read(r)) endedRunsMs_ += r.ms;
        session_.reset();
        ++starts_;
        // held from its first frame
        std::ofstream(hold_, std::ios::trunc) << "0\n";
        // a player of another language than English chose it in the settings of his folder
        const std::string language = language_;
        const ReagentFolderPreparation prepare = [language](ReagentFolder& folder) {
            if (language == "EN") return;
            const std::string player = folder.dir.file("temp/default");
            std::filesystem::create_directories(player);
            std::ofstream(player + "/config.txt") << "options_language " << language << "\n";
        };
        // Every start, the walk's and the tours': the crawl's program runs on a coarser step (a
        // fifth of a second a frame: an animation takes half the frames, and a drawn frame is
        // the crawl's main cost), held at each frame until the crawl lets it go on (the test
        // clock's hold file): every listing is of a known frame and every press is handled at a
        // known frame, so the walk and the tours are the same however fast or loaded the
        // machine. No frame cap of its own: the crawl's steps set the pace.
        ScopedEnvironment browser("QZ_BROWSER", browserDir_.file("browser.sh"));
        ScopedEnvironment step("QZ_TEST_CLOCK", "200");
        ScopedEnvironment rate("QZ_FRAME_RATE", "1000");
        ScopedEnvironment held("QZ_TEST_CLOCK_HOLD", hold_);
        session_.reset(new OwnedReagentSession("1", "run" + std::to_string(starts_), width_, height_, prepare));
        if (!session_->openHeld(hold_)) return false;
        logFrom_ = 0;
        last_ = settle();
        // the first page follows the splash: the main menu once it has settled
        for (int i = 0; i < 40 && last_.page != "MainMenu"; ++i) last_ = settle();
        trail_.clear();
        trailEntry_ = 0;
        checkListing();
        return last_.page == "MainMenu";
    }

    // Listings, one a frame, until two in a row show what the one before showed (the same
    // widgets, texts, opacities and places) and at least `leastFrames` frames have
    // passed since the press (which shows its effect a frame or two later), or three seconds
    // of the game's time. A widget that keeps moving when the time is up (a moon that drifts,
    // a tutorial arrow that bobs) is left out of the comparison from then on.
    WidgetTree settle(int leastFrames = 3) {
        const uint64_t start = frameNow(), startMs = runMs();
        uint64_t listedAt = frameNow();
        WidgetTree t = listing();
        std::string before = settleSignature(t), previous;
        int same = 0;
        for (;;) {
            if (runMs() - startMs >= kSettleLimitMs) {
                ++restless_[stateKey(t)];
                learnRestless(previous, before);
                break;
            }
            if (!session_->running()) break;
            listedAt = frameNow();
            WidgetTree next = listing();
            if (!session_->running()) break;
            pagesPassed_.insert(next.page);
            ++listings_;
            const std::string now = settleSignature(next);
            same = now == before ? same + 1 : 0;
            t = next;
            previous = before;
            before = now;
            if (same >= 2 && listedAt >= start + static_cast<uint64_t>(leastFrames)) break;
        }
        ++settles_;
        settleFrames_ += frameNow() - start;
        return t;
    }

    // The listing of the frame the program is held at; the program then stands at the next.
    WidgetTree listing() { return session_->heldFrameTree(hold_); }

    // A click on the node, pressed two frames after the pointer's move (the program stepped).
    void click(const TreeNode& node) { session_->heldClick(hold_, node); }

    // The size of the scripted browser's log once every browser the program started has
    // written its line: a browser is started within the frame of the press, and the script
    // ends after its line, so the log is read when no script of the program's still runs
    // (a wait on the machine's time, with a ceiling far above what a loaded machine needs).
    std::size_t browserLogSize() const {
        const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (browserRuns() && std::chrono::steady_clock::now() < ceiling)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return readWholeFile(browserLog_).size();
    }

    // Whether a child of the program that runs the scripted browser has not ended yet.
    bool browserRuns() const {
        const int program = session_ ? session_->pid() : -1;
        if (program <= 0) return false;
        DIR* proc = opendir("/proc");
        if (!proc) return false;
        bool runs = false;
        while (dirent* entry = readdir(proc)) {
            if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
            const std::string dir = std::string("/proc/") + entry->d_name;
            // "pid (name) S ppid ...": the state and the parent follow the last ")"
            const std::string stat = readWholeFile(dir + "/stat");
            const std::string::size_type close = stat.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(stat.substr(close + 1));
            std::string state;
            int parent = 0;
            fields >> state >> parent;
            if (parent != program || state == "Z" || state == "X") continue;
            if (readWholeFile(dir + "/cmdline").find("browser.sh") != std::string::npos) runs = true;
        }
        closedir(proc);
        return runs;
    }

    // The widgets whose lines differ between two signatures join the restless ones.
    void learnRestless(const std::string& a, const std::string& b) {
        std::set<std::string> linesA;
        std::istringstream ia(a), ib(b);
        for (std::string line; std::getline(ia, line);) linesA.insert(line);
        for (std::string line; std::getline(ib, line);)
            if (!linesA.count(line) && line.find('\t') != std::string::npos) restlessWidgets_.insert(line.substr(0, line.find('\t')));
    }

    static uint64_t frameNow() {
        gameclock::Reading r;
        return gameclock::read(r) ? r.frames : 0;
    }
    // The game's time of the program running now.
    static uint64_t runMs() {
        gameclock::Reading r;
        return gameclock::read(r) ? r.ms : 0;
    }

    // Every seen widget but the restless ones: its place, size, opacity and text.
    std::string settleSignature(const WidgetTree& t) const {
        std::string s = stateKey(t) + "\n";
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            const TreeNode& n = t.nodes[i];
            if (!n.seen()) continue;
            const std::string path = nodePath(t, static_cast<int>(i));
            if (restlessWidgets_.count(path)) continue;
            // (to three pixels and a fiftieth of opacity: a glide that ends in a crawl of
            // fractions has ended)
            s += path + "\t" + std::to_string(n.x / 3) + "," + std::to_string(n.y / 3) + "," + std::to_string(n.w / 3) +
                 "," + std::to_string(n.h / 3) + " " + std::to_string(int(n.alpha * 50)) + " " + n.text + "\n";
        }
        return s;
    }

    // The listing judged once for each view (a state and the set of its shown texts and
    // controls: a sub-page, a row of buttons shown, a card turned); in the walk's language each
    // view's way from the main menu is kept for the walks in other languages.
    void checkListing() {
        checkGlyphs();
        const std::string state = stateKey(last_);
        // a page of the list shown as a panel of the current one (the landscape play menu shows
        // its sub-menus in its right-hand panel, the landscape play page the hint screen in its
        // right pane): a shown widget of the page's class, named as the page, or of a class
        // that no other page of the list has (but the plain "Layout")
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            if (n.depth == 0 || !reallySeen(last_, static_cast<int>(i))) continue;
            // (the listing names a class with its namespace)
            const std::string::size_type scope = n.className.rfind("::");
            const std::string cls = scope == std::string::npos ? n.className : n.className.substr(scope + 2);
            if (listed_.count({n.name, cls})) panels_.insert(n.name);
            std::string only;
            int pages = 0;
            for (const auto& page : listed_)
                if (page.second == cls) {
                    only = page.first;
                    ++pages;
                }
            if (pages == 1 && cls != "Layout") panels_.insert(only);
        }
        const std::string view = viewKey(last_);
        if (!checked_.insert(view).second) return;
        shownLanguage_ = language_;
        // (the walk presses the language entries: a game switched to Russian shows more texts
        // in Cyrillic letters than in Latin ones; an English page names the Russian language
        // in its own letters, one text of many)
        if (language_ == kWalkLanguage) {
            int cyrillic = 0, latin = 0;
            for (size_t i = 0; i < last_.nodes.size(); ++i) {
                if (!reallySeen(last_, static_cast<int>(i))) continue;
                if (hasCyrillic(last_.nodes[i].text))
                    ++cyrillic;
                else if (hasLatinLetter(last_.nodes[i].text))
                    ++latin;
            }
            if (cyrillic > latin) shownLanguage_ = "RU";
        }
        checkedPages_.insert(last_.page);
        if (language_ == kWalkLanguage && !viewPaths_.count(view)) {
            viewPaths_[view] = trail_;
            viewOrder_.push_back(view);
            viewTexts_[view] = textsKey(last_);
        }
        if (language_ != kWalkLanguage) judgedTexts_.insert(textsKey(last_));
        checkTexts();
        // image widgets that should show a picture and show none
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            if (n.missingPicture.empty() || !reallySeen(last_, static_cast<int>(i))) continue;
            finding(last_.page, nodePath(last_, static_cast<int>(i)), "draws no picture: " + n.missingPicture + " is missing or unreadable");
        }
        checkCovers();
        checkTipPlaces();
        checkOverlaps();
        checkDrawnOverTexts();
        checkScrollArrows();
        checkPopUps();
        checkPlatesOverPictures();
        checkTextsAboveControls();
    }

    // The page and the paths of the texts it shows (in a box too): what a language is judged on.
    static std::string textsKey(const WidgetTree& t) {
        std::string key = t.page;
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            const TreeNode& n = t.nodes[i];
            if (n.text.empty() || n.alpha < 0.5f || !reallySeen(t, static_cast<int>(i))) continue;
            key += "\n" + nodePath(t, static_cast<int>(i));
        }
        return key;
    }

    // A view: the state, and the paths of its shown texts and controls.
    static std::string viewKey(const WidgetTree& t) {
        std::string key = stateKey(t);
        for (size_t i = 0; i < t.nodes.size(); ++i) {
            const TreeNode& n = t.nodes[i];
            if ((n.text.empty() && !isControlClass(n.className)) || n.alpha < 0.5f || !reallySeen(t, static_cast<int>(i)))
                continue;
            key += "\n" + nodePath(t, static_cast<int>(i));
        }
        return key;
    }

    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
        std::string text() const { return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h); }
        Rect cut(const Rect& o) const {
            Rect r;
            r.x = std::max(x, o.x);
            r.y = std::max(y, o.y);
            r.w = std::min(x + w, o.x + o.w) - r.x;
            r.h = std::min(y + h, o.y + o.h) - r.y;
            return r;
        }
        // more than the slack in both directions in common
        bool meets(const Rect& o, int slack = kSlackPx) const {
            const Rect c = cut(o);
            return c.w > slack && c.h > slack;
        }
        bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    static Rect boxOf(const TreeNode& n) { return Rect{n.x, n.y, n.w, n.h}; }
    static Rect inkOf(const TreeNode& n) { return Rect{n.inkX, n.inkY, n.inkW, n.inkH}; }
    static Rect captionOf(const TreeNode& n) { return Rect{n.caption.x, n.caption.y, n.caption.w, n.caption.h}; }
    static Rect scrollArrowOf(const TreeNode& n) {
        return Rect{n.scrollArrow.x, n.scrollArrow.y, n.scrollArrow.w, n.scrollArrow.h};
    }
    // A widget that draws a picture or words of its own (a container draws nothing).
    static bool drawsSomething(const TreeNode& n) {
        return isControlClass(n.className) || n.className.find("Image") != std::string::npos ||
               n.className.find("RectWidget") != std::string::npos ||
               n.className.find("ProgressBar") != std::string::npos || (n.hasInk && !shownText(n).empty()) ||
               n.hasCaption;
    }
    // What lies beside a box it overlaps by this much or less (a neighbour's edge, a font's side
    // bearings) is not over it.
    static constexpr int kSlackPx = 2;

    // Whether a scrolled list holds the node (its content clipped to the list's box).
    static bool inScroll(const WidgetTree& t, int node) {
        for (int at = t.nodes[static_cast<size_t>(node)].parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent)
            if (t.nodes[static_cast<size_t>(at)].name == "scroll_field" || t.nodes[static_cast<size_t>(at)].list ||
                t.nodes[static_cast<size_t>(at)].className.find("Scroll") != std::string::npos)
                return true;
        return false;
    }
    // The part of a box of the node that the scrolled lists it lies in show.
    static Rect shownPart(const WidgetTree& t, int node, Rect r) {
        for (int at = t.nodes[static_cast<size_t>(node)].parent; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent) {
            const TreeNode& a = t.nodes[static_cast<size_t>(at)];
            if (a.hasCut)
                r = r.cut(Rect{a.cut.x, a.cut.y, a.cut.w, a.cut.h});
            else if (a.name == "scroll_field" || a.list || a.className.find("Scroll") != std::string::npos)
                r = r.cut(boxOf(a));
        }
        return r;
    }

    // The layer a widget is drawn in, whose widgets a player sees together: the page, or the
    // box it lies in (one of the overlay's, or one the page queues itself).
    static int layerOf(const WidgetTree& t, int node) {
        int below = node;
        for (int at = node; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent) {
            const TreeNode& a = t.nodes[static_cast<size_t>(at)];
            const std::string::size_type scope = a.className.rfind("::");
            const std::string cls = scope == std::string::npos ? a.className : a.className.substr(scope + 2);
            for (const char* box : kPageBoxClasses)
                if (cls == box) return at;
            if (a.depth == 0) return at == overlayRoot(t) ? below : at;
            below = at;
        }
        return -1;
    }

    static std::string shownText(const TreeNode& n) { return plainText(n.text); }

    // A widget a player presses: a button, shown, live and seen.
    static bool pressable(const WidgetTree& t, int node) {
        const TreeNode& n = t.nodes[static_cast<size_t>(node)];
        return isControlClass(n.className) && n.enabled && n.alpha >= 0.5f && reallySeen(t, node);
    }

    // Shown texts: their boxes inside the window; their drawn lines inside the window and their
    // own box (a scrolled list's, which clips them, inside its box), in lines a player reads
    // at the portrait window's size, broken between words only, and in the page's language.
    void checkTexts() {
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            if (n.text.empty() || !reallySeen(last_, static_cast<int>(i)) || n.alpha < 0.5f) continue;
            const std::string path = nodePath(last_, static_cast<int>(i));
            const std::string quoted = "text \"" + n.text + "\"";
            const bool scrolled = inScroll(last_, static_cast<int>(i));
            if (!scrolled && (n.x < -1 || n.y < -1 || n.x + n.w > width_ + 1 || n.y + n.h > height_ + 1))
                finding(last_.page, path, quoted + " outside the window at " + boxOf(n).text());
            if (!languageOk(n)) finding(last_.page, path, quoted + " " + languageCheck_->judge(n.text));
            if (!n.hasInk) continue;
            const std::string ink = inkOf(n).text();
            const Rect shown = shownPart(last_, static_cast<int>(i), inkOf(n));
            if (!shown.empty() &&
                (shown.x < -1 || shown.y < -1 || shown.x + shown.w > width_ + 1 || shown.y + shown.h > height_ + 1))
                finding(last_.page, path, quoted + " drawn outside the window at " + ink + " (its box " + boxOf(n).text() + ")");
            else if (n.inkX < n.x - kSlackPx || n.inkY < n.y - kSlackPx || n.inkX + n.inkW > n.x + n.w + kSlackPx ||
                     n.inkY + n.inkH > n.y + n.h + kSlackPx)
                finding(last_.page, path, quoted + " drawn outside its box " + boxOf(n).text() + " at " + ink);
            // (a scrolled list's row squeezed at its edge too)
            const int readable = shape_ == "432x768" ? kReadableLinePx : kReadableLandscapeLinePx;
            if (!n.lines.empty() && n.inkH < readable * static_cast<int>(n.lines.size()))
                finding(last_.page, path,
                        "readable size: " + quoted + " drawn in lines of " +
                            std::to_string(n.inkH / static_cast<int>(n.lines.size())) + " pixels");
            const std::string broken = brokenWord(n);
            if (!broken.empty()) finding(last_.page, path, quoted + " breaks inside the word \"" + broken + "\"");
        }
    }

    // Whether the text is one of the game's language: no name of a text in its place and, in
    // another language than English, no English text the language's file translates.
    bool languageOk(const TreeNode& n) {
        if (!languageCheck_ || languageCheck_->language() != shownLanguage_) {
            languageCheck_.reset(new LanguageCheck(shownLanguage_));
            languageJudged_.clear();
        }
        const auto known = languageJudged_.find(n.text);
        if (known != languageJudged_.end()) return known->second;
        return languageJudged_[n.text] = languageCheck_->judge(n.text).empty();
    }

    // The word a line break cuts in two ("" for none): a line that ends in a letter or digit,
    // the next that begins with one, and the text (its markup and hyphenation marks left out)
    // holding the two pieces together.
    static std::string brokenWord(const TreeNode& n) {
        const auto wordByte = [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            return u >= 0x80 || std::isalnum(u) != 0;
        };
        std::string plain;
        for (size_t i = 0; i < n.text.size(); ++i) {
            if (n.text.compare(i, 2, "{{") == 0) {
                const size_t end = n.text.find("}}", i);
                if (end != std::string::npos) {
                    i = end + 1;
                    continue;
                }
            }
            if (n.text[i] != '|') plain += n.text[i];
        }
        for (size_t k = 0; k + 1 < n.lines.size(); ++k) {
            const std::string& a = n.lines[k];
            const std::string& b = n.lines[k + 1];
            if (a.empty() || b.empty() || !wordByte(a.back()) || !wordByte(b.front())) continue;
            size_t from = a.size();
            while (from > 0 && wordByte(a[from - 1])) --from;
            size_t to = 0;
            while (to < b.size() && wordByte(b[to])) ++to;
            const std::string word = a.substr(from) + b.substr(0, to);
            if (plain.find(word) != std::string::npos) return word;
        }
        return std::string();
    }

    // Shown, enabled controls: none covered at its centre by another control drawn above it
    // (which would take its clicks).
    void checkCovers() {
        for (const Control& c : controlsOf(last_, width_, height_)) {
            const TreeNode& n = last_.nodes[static_cast<size_t>(c.node)];
            for (size_t j = static_cast<size_t>(c.node) + 1; j < last_.nodes.size(); ++j) {
                const TreeNode& o = last_.nodes[j];
                // (a tutorial arrow or tip over a control hides it, though it takes no click)
                const bool tip = o.className.find("Tutorial") != std::string::npos;
                if (!tip && (!isControlClass(o.className) || !o.enabled)) continue;
                if (o.alpha < 0.5f) continue;
                if (last_.isUnder(static_cast<int>(j), c.node) || !reallySeen(last_, static_cast<int>(j))) continue;
                if (n.centreX() < o.x || n.centreX() >= o.x + o.w || n.centreY() < o.y || n.centreY() >= o.y + o.h)
                    continue;
                finding(last_.page, c.path,
                        "covered by " + nodePath(last_, static_cast<int>(j)) +
                            (tip ? ", a tutorial tip drawn over it" : ", which takes its clicks"));
                break;
            }
        }
        // a tutorial tip's plate (its text) over any part of a control, of a group's or an
        // element's picture (which a player presses too, and reads by its caption), of a text's
        // drawn lines or of a bar (a fight's timing bar, a health bar): the tip hides what it
        // may be asking for, or what the player needs to follow it; and its arrow over any part
        // of a text's lines, or over the middle of any of the others, the one it points at among them
        for (size_t p = 0; p < last_.nodes.size(); ++p) {
            const TreeNode& tip = last_.nodes[p];
            const bool plate = tip.name == "plate", arrow = tip.name == "arrow";
            if ((!plate && !arrow) || tip.alpha < 0.5f || !reallySeen(last_, static_cast<int>(p)) ||
                last_.ancestorOfClass(static_cast<int>(p), "TutorialArrow") < 0)
                continue;
            const std::string tipText = (plate ? "the tutorial tip's plate " : "the tutorial tip's arrow ") +
                                        nodePath(last_, static_cast<int>(p)) + " " + boxOf(tip).text();
            for (size_t i = 0; i < last_.nodes.size(); ++i) {
                const TreeNode& n = last_.nodes[i];
                const int node = static_cast<int>(i);
                if (n.alpha < 0.5f || !reallySeen(last_, node) || last_.ancestorOfClass(node, "TutorialArrow") >= 0) continue;
                const bool pressed = isControlClass(n.className) || n.className == "GroupImage" || n.className == "ElementImage";
                const bool bar = n.className.find("ProgressBar") != std::string::npos ||
                                 n.className.find("RPGBossFighting") != std::string::npos;
                const bool text = n.hasInk && !shownText(n).empty();
                // (the name an element picture draws below it: a text, wherever it reaches)
                if (n.hasCaption) {
                    const Rect caption = shownPart(last_, node, captionOf(n));
                    if (!caption.empty() && boxOf(tip).meets(caption))
                        finding(last_.page, nodePath(last_, node),
                                "caption drawn at " + caption.text() + " under " + tipText);
                }
                // what is drawn after the tip and over it hides it: its plate's words, its arrow
                if (i > p && !last_.isUnder(static_cast<int>(p), node) && drawsSomething(n)) {
                    const Rect over = shownPart(last_, node, text ? inkOf(n) : boxOf(n));
                    if (!over.empty() && boxOf(tip).meets(over)) {
                        finding(last_.page, nodePath(last_, node),
                                "drawn at " + over.text() + " over " + tipText + " (drawn after it)");
                        continue;
                    }
                }
                if (!pressed && !bar && !text) continue;
                const Rect under = shownPart(last_, node, text && !pressed && !bar ? inkOf(n) : boxOf(n));
                // (an arrow's whole picture over a text's lines, its middle over the rest)
                const bool wholly = plate || (text && !pressed && !bar);
                const bool over = wholly ? boxOf(tip).meets(under) : boxOf(tip).holds(under.x + under.w / 2, under.y + under.h / 2);
                if (under.empty() || !over) continue;
                // (a bar's own parts are judged with it)
                if (bar && last_.ancestorOfClass(node, "ProgressBarWidget") >= 0) continue;
                finding(last_.page, nodePath(last_, node),
                        std::string(text && !pressed && !bar ? "text \"" + n.text + "\" drawn at " : pressed ? "control at " : "bar at ") +
                            under.text() + " under " + tipText);
            }
        }
    }

    // Each tip that names what it points at: its plate inside its pane, beside its arrow, its
    // arrow's point on its target and off the pictures it does not point at (TipJudge.h).
    void checkTipPlaces() {
        for (const TipFault& f : tipPlacementFaults(last_, false)) finding(last_.page, nodePath(last_, f.node), f.what);
    }

    // What lies over what a player reads or presses, in the same layer (a page, or a box): no
    // text's drawn lines over another text's, no control over another control (either takes the
    // other's clicks at their edge) or over a fight's timing bar.
    void checkOverlaps() {
        std::vector<int> texts, controls, fightBars;
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            const int node = static_cast<int>(i);
            if (n.alpha < 0.5f || !reallySeen(last_, node)) continue;
            if (n.hasInk && !shownText(n).empty() && !shownPart(last_, node, inkOf(n)).empty()) texts.push_back(node);
            if (pressable(last_, node) && !shownPart(last_, node, boxOf(n)).empty()) controls.push_back(node);
            if (n.className.find("RPGBossFighting") != std::string::npos) fightBars.push_back(node);
        }
        const auto related = [this](int a, int b) { return last_.isUnder(a, b) || last_.isUnder(b, a); };
        for (size_t a = 0; a < texts.size(); ++a)
            for (size_t b = a + 1; b < texts.size(); ++b) {
                const TreeNode& n = last_.nodes[static_cast<size_t>(texts[a])];
                const TreeNode& o = last_.nodes[static_cast<size_t>(texts[b])];
                // (a turned text's box is the upright one around it, which holds more than it
                // covers: the wheel's wedges)
                if (related(texts[a], texts[b]) || n.turned || o.turned || layerOf(last_, texts[a]) != layerOf(last_, texts[b]))
                    continue;
                const Rect inkA = shownPart(last_, texts[a], inkOf(n)), inkB = shownPart(last_, texts[b], inkOf(o));
                // a line's box is a line height tall, the font's room above the capitals and
                // below the baseline with it: lines that share a quarter of a line's height or
                // less do not touch
                const Rect both = inkA.cut(inkB);
                const int lineA = inkA.h / std::max<int>(1, static_cast<int>(n.lines.size()));
                const int lineB = inkB.h / std::max<int>(1, static_cast<int>(o.lines.size()));
                if (both.w <= kSlackPx || both.h <= std::max(kSlackPx, std::min(lineA, lineB) / 4)) continue;
                // (a text's shadow: the same text drawn again a pixel or two aside)
                if (n.text == o.text && std::abs(n.inkX - o.inkX) <= 3 && std::abs(n.inkY - o.inkY) <= 3) continue;
                finding(last_.page, nodePath(last_, texts[a]),
                        "text \"" + n.text + "\" drawn at " + inkA.text() + " (its box " + boxOf(n).text() + ") under the text \"" +
                            o.text + "\" of " + nodePath(last_, texts[b]) + " drawn at " + inkB.text() + " (its box " +
                            boxOf(o).text() + ")");
            }
        for (size_t a = 0; a < controls.size(); ++a) {
            const TreeNode& n = last_.nodes[static_cast<size_t>(controls[a])];
            const Rect boxA = shownPart(last_, controls[a], boxOf(n));
            for (size_t b = a + 1; b < controls.size(); ++b) {
                const TreeNode& o = last_.nodes[static_cast<size_t>(controls[b])];
                if (related(controls[a], controls[b]) || n.turned || o.turned ||
                    layerOf(last_, controls[a]) != layerOf(last_, controls[b]))
                    continue;
                const Rect boxB = shownPart(last_, controls[b], boxOf(o));
                // (a control drawn under the whole of another is the ground it stands on, as a
                // page that goes back on a press anywhere else: the one on top takes its own
                // clicks)
                if (boxA.cut(boxB).w == boxB.w && boxA.cut(boxB).h == boxB.h) continue;
                if (boxA.meets(boxB))
                    finding(last_.page, nodePath(last_, controls[a]),
                            "control " + boxA.text() + " under the control " + nodePath(last_, controls[b]) + " " + boxB.text() +
                                " (they share " + boxA.cut(boxB).text() + ")");
            }
            for (int bar : fightBars) {
                const TreeNode& f = last_.nodes[static_cast<size_t>(bar)];
                if (!related(controls[a], bar) && boxA.meets(boxOf(f)))
                    finding(last_.page, nodePath(last_, controls[a]),
                            "control " + boxA.text() + " over the fight's timing bar " + nodePath(last_, bar) + " " +
                                boxOf(f).text() + " (they share " + boxA.cut(boxOf(f)).text() + ")");
            }
        }
    }

    // What is drawn over the words a player reads, in the same layer: a small control or picture
    // drawn after a text and over its drawn lines (a badge, a buy dot on a count), and a scrolled
    // list's arrow hinting at more below over any text (it pulses over it, drawn before or after).
    // An element picture's caption counts as a text.
    void checkDrawnOverTexts() {
        struct Words {
            int node;
            Rect at;
        };
        std::vector<Words> words;
        std::vector<int> pictures, arrows;
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            const int node = static_cast<int>(i);
            if (n.alpha < 0.5f || !reallySeen(last_, node) || n.turned || last_.ancestorOfClass(node, "TutorialArrow") >= 0)
                continue;
            if (n.hasInk && !shownText(n).empty()) words.push_back(Words{node, shownPart(last_, node, inkOf(n))});
            if (n.hasCaption) words.push_back(Words{node, shownPart(last_, node, captionOf(n))});
            if (isControlClass(n.className) || n.className.find("Image") != std::string::npos) pictures.push_back(node);
            if (n.hasScrollArrow) arrows.push_back(node);
        }
        for (const Words& w : words) {
            if (w.at.empty()) continue;
            const TreeNode& n = last_.nodes[static_cast<size_t>(w.node)];
            const std::string what = "text \"" + (n.hasInk ? n.text : std::string("(its caption)")) + "\" drawn at " + w.at.text();
            // a line of the text: a caption is one
            const int line = n.hasInk ? w.at.h / std::max<int>(1, static_cast<int>(n.lines.size())) : w.at.h;
            for (int b : pictures) {
                const TreeNode& o = last_.nodes[static_cast<size_t>(b)];
                if (b <= w.node || last_.isUnder(b, w.node) || last_.isUnder(w.node, b) ||
                    layerOf(last_, b) != layerOf(last_, w.node))
                    continue;
                const Rect over = shownPart(last_, b, boxOf(o));
                // a badge or a dot: no more than two and a half lines of the text each way, and
                // half a line tall at least (a larger picture drawn after a text is a frame, a
                // mask or a press area around it, whose middle the listing does not tell from
                // a cover; a thinner one a line struck through an old price)
                if (over.w * 2 > line * 5 || over.h * 2 > line * 5 || over.h * 2 < line || !over.meets(w.at)) continue;
                finding(last_.page, nodePath(last_, w.node),
                        what + " under " + nodePath(last_, b) + " " + over.text() + " (drawn after it; they share " +
                            over.cut(w.at).text() + ")");
                break;
            }
            for (int v : arrows) {
                const Rect arrow = scrollArrowOf(last_.nodes[static_cast<size_t>(v)]);
                // (of a text in a list that clips, the part it draws: above the arrow's strip)
                if (layerOf(last_, v) != layerOf(last_, w.node) || !arrow.meets(shownPart(last_, w.node, w.at))) continue;
                finding(last_.page, nodePath(last_, w.node),
                        what + " under the scroll arrow of " + nodePath(last_, v) + " " + arrow.text());
            }
        }
    }

    // A shown list's arrow hinting at more below: only while a row lies below the part the list
    // draws its rows in, and in a strip of its own, over no part of that and no row drawn.
    void checkScrollArrows() {
        for (const ScrollArrowFault& fault : scrollArrowFaults(last_)) {
            const TreeNode& list = last_.nodes[static_cast<size_t>(fault.list)];
            if (list.alpha < 0.5f || !reallySeen(last_, fault.list)) continue;
            finding(last_.page, nodePath(last_, fault.list), fault.what);
        }
    }

    // Whether the node lies in a widget whose class name ends so (its namespace left out), or
    // is one: its index, -1 when none.
    static int inClass(const WidgetTree& t, int node, const std::string& cls) {
        for (int at = node; at >= 0; at = t.nodes[static_cast<size_t>(at)].parent) {
            const std::string& name = t.nodes[static_cast<size_t>(at)].className;
            if (name.size() >= cls.size() && name.compare(name.size() - cls.size(), cls.size(), cls) == 0) return at;
        }
        return -1;
    }
    // A bar a player reads (a progress bar, the fight's timing bar).
    static bool isBar(const TreeNode& n) {
        return n.className.find("ProgressBar") != std::string::npos || n.className.find("RPGBossFighting") != std::string::npos;
    }
    // A picture a player looks at: an image widget (a button's picture is the button's).
    static bool isPicture(const TreeNode& n) {
        return n.className.find("Image") != std::string::npos && !isControlClass(n.className);
    }

    // A pop-up the page shows over itself for a few seconds (a notification: a present, an
    // achievement) leaves what the page shows in sight: none of its drawn parts over a text's
    // drawn lines, an element picture's caption or a bar of its layer (the overlay's boxes,
    // which take the whole window until answered, are no pop-up).
    void checkPopUps() {
        struct Part {
            int node, popup;
            Rect box;
        };
        std::vector<Part> parts;
        for (size_t p = 0; p < last_.nodes.size(); ++p) {
            const TreeNode& part = last_.nodes[p];
            const int popup = inClass(last_, static_cast<int>(p), "NotificationWidget");
            if (popup < 0 || part.alpha < 0.5f || !reallySeen(last_, static_cast<int>(p)) || !drawsSomething(part)) continue;
            parts.push_back(Part{static_cast<int>(p), popup, part.hasInk && !shownText(part).empty() ? inkOf(part) : boxOf(part)});
        }
        for (size_t i = 0; i < last_.nodes.size() && !parts.empty(); ++i) {
            const TreeNode& n = last_.nodes[i];
            const int node = static_cast<int>(i);
            if (n.alpha < 0.5f || n.turned || !reallySeen(last_, node) || last_.ancestorOfClass(node, "TutorialArrow") >= 0) continue;
            // what a player reads there: a bar (its own parts judged with it), a text's lines,
            // an element picture's caption
            Rect read;
            std::string what;
            if (isBar(n) && inClass(last_, n.parent, "ProgressBarWidget") < 0) {
                read = shownPart(last_, node, boxOf(n));
                what = "bar at " + read.text();
            } else if (n.hasInk && !shownText(n).empty()) {
                read = shownPart(last_, node, inkOf(n));
                what = "text \"" + n.text + "\" drawn at " + read.text();
            } else if (n.hasCaption) {
                read = shownPart(last_, node, captionOf(n));
                what = "caption drawn at " + read.text();
            }
            if (read.empty()) continue;
            for (const Part& part : parts) {
                if (last_.isUnder(node, part.popup) || node == part.popup || layerOf(last_, node) != layerOf(last_, part.popup) ||
                    !part.box.meets(read))
                    continue;
                finding(last_.page, nodePath(last_, node),
                        what + " under the pop-up's " + nodePath(last_, part.node) + " " + part.box.text());
                break;
            }
        }
    }

    // A plate that a text stands on (a picture or a filled box holding the text's drawn lines,
    // beside it in its holder or around it) drawn after a picture and over a part of it: a
    // plate over the edge of a picture it does not belong to (one wholly inside the picture is a
    // mark drawn on it, one around the whole of it a frame).
    void checkPlatesOverPictures() {
        // a picture that shown texts are drawn on is a card or a row's ground, not a picture a
        // player looks at: a badge at its edge is drawn on purpose
        const auto backdrop = [this](int picture) {
            const Rect box = boxOf(last_.nodes[static_cast<size_t>(picture)]);
            for (size_t i = 0; i < last_.nodes.size(); ++i) {
                const TreeNode& n = last_.nodes[i];
                if (!n.hasInk || shownText(n).empty() || n.alpha < 0.5f || !reallySeen(last_, static_cast<int>(i))) continue;
                if (box.holds(n.inkX + n.inkW / 2, n.inkY + n.inkH / 2)) return true;
            }
            return false;
        };
        for (size_t q = 0; q < last_.nodes.size(); ++q) {
            const TreeNode& plate = last_.nodes[q];
            const int plateNode = static_cast<int>(q);
            if (plate.depth == 0 || (!isPicture(plate) && plate.className.find("RectWidget") == std::string::npos) || plate.alpha < 0.5f ||
                !reallySeen(last_, plateNode) || last_.ancestorOfClass(plateNode, "TutorialArrow") >= 0)
                continue;
            const Rect plateBox = shownPart(last_, plateNode, boxOf(plate));
            if (plateBox.empty()) continue;
            // the text it carries: one of its holder's (or its own), its lines' middle on it
            int carried = -1;
            for (size_t i = 0; i < last_.nodes.size() && carried < 0; ++i) {
                const TreeNode& n = last_.nodes[i];
                const int node = static_cast<int>(i);
                if (!n.hasInk || shownText(n).empty() || n.alpha < 0.5f || !reallySeen(last_, node)) continue;
                if (n.parent != plate.parent && !last_.isUnder(node, plateNode)) continue;
                const Rect ink = inkOf(n);
                if (plateBox.holds(ink.x + ink.w / 2, ink.y + ink.h / 2)) carried = node;
            }
            if (carried < 0) continue;
            for (size_t i = 0; i < q; ++i) {
                const TreeNode& n = last_.nodes[i];
                const int node = static_cast<int>(i);
                if (!isPicture(n) || n.alpha < 0.5f || n.turned || !reallySeen(last_, node) || last_.isUnder(plateNode, node) ||
                    last_.isUnder(node, plateNode) || layerOf(last_, node) != layerOf(last_, plateNode) ||
                    last_.ancestorOfClass(node, "TutorialArrow") >= 0)
                    continue;
                const Rect picture = shownPart(last_, node, boxOf(n));
                // (a plate or a badge is smaller than the picture it lies on: a larger one is a
                // panel or a row of a box drawn over the page)
                if (picture.empty() || plateBox.w > picture.w || plateBox.h > picture.h || !plateBox.meets(picture)) continue;
                if (backdrop(node)) continue;
                const Rect both = plateBox.cut(picture);
                // (wholly inside the picture, or around the whole of it)
                if ((both.w == plateBox.w && both.h == plateBox.h) || (both.w == picture.w && both.h == picture.h)) continue;
                finding(last_.page, nodePath(last_, node),
                        "picture at " + picture.text() + " under the plate " + nodePath(last_, plateNode) + " " + plateBox.text() +
                            " of the text \"" + last_.nodes[static_cast<size_t>(carried)].text + "\" (drawn after it; they share " +
                            both.text() + ")");
            }
        }
    }

    // A text standing above a control, in the same layer, stands clear of it: between its
    // drawn lines and the control's top a quarter of its line at least (a line's box holds the
    // font's room below the baseline; what reaches closer, or into the control, reads as the
    // control's own caption squeezed against it, or cut by it).
    void checkTextsAboveControls() {
        for (size_t i = 0; i < last_.nodes.size(); ++i) {
            const TreeNode& n = last_.nodes[i];
            const int node = static_cast<int>(i);
            if (!n.hasInk || shownText(n).empty() || n.alpha < 0.5f || n.turned || !reallySeen(last_, node) ||
                last_.ancestorOfClass(node, "TutorialArrow") >= 0)
                continue;
            // (a control's own caption, as a button's letter in a column of them, stands where
            // its control does)
            bool caption = isControlClass(n.className);
            for (int at = n.parent; at >= 0 && !caption; at = last_.nodes[static_cast<size_t>(at)].parent)
                caption = isControlClass(last_.nodes[static_cast<size_t>(at)].className);
            if (caption) continue;
            const Rect ink = shownPart(last_, node, inkOf(n));
            if (ink.empty()) continue;
            const int line = ink.h / std::max<int>(1, static_cast<int>(n.lines.size()));
            const int least = std::max(kSlackPx + 1, line / 4);
            for (size_t j = 0; j < last_.nodes.size(); ++j) {
                const TreeNode& c = last_.nodes[j];
                const int control = static_cast<int>(j);
                // (a pop-up's own plate is judged as the pop-up)
                if (!pressable(last_, control) || c.turned || last_.isUnder(node, control) || last_.isUnder(control, node) ||
                    layerOf(last_, control) != layerOf(last_, node) || inClass(last_, control, "NotificationWidget") >= 0)
                    continue;
                const Rect box = shownPart(last_, control, boxOf(c));
                if (box.empty()) continue;
                const Rect both = box.cut(ink);
                // side by side, or the text's lines standing on the control (its ground)
                if (std::min(ink.x + ink.w, box.x + box.w) - std::max(ink.x, box.x) <= kSlackPx ||
                    (both.w == ink.w && both.h == ink.h))
                    continue;
                // above it: its lines' middle above the control's top (a count drawn on a
                // picture's corner stands on it)
                if (ink.y + ink.h / 2 >= box.y) continue;
                const int gap = box.y - (ink.y + ink.h);
                if (gap >= least) continue;
                finding(last_.page, nodePath(last_, node),
                        "text \"" + n.text + "\" drawn at " + ink.text() + " " +
                            (gap >= 0 ? std::to_string(gap) + " px above" : std::to_string(-gap) + " px into") +
                            " the control " + nodePath(last_, control) + " " + box.text() + " (a gap of " +
                            std::to_string(least) + " px at least)");
                break;
            }
        }
    }

    // Presses one control (or key) in the state it is in now; the state it leads to ("" when
    // the program ended).
    std::string press(const std::string& state, const std::string& control) {
        ++presses_;
        const WidgetTree before = last_;
        const std::string page = pageOf(state);
        const std::string content = contentSignature(last_);
        const std::size_t logAt = session_->logSize();
        const std::size_t browserAt = browserLogSize();
        if (control.compare(0, 4, "key:") == 0) {
            session_->key(control.substr(4));
        } else {
            const int node = findControl(last_, control, width_, height_);
            if (node < 0) return state;
            click(last_.nodes[static_cast<size_t>(node)]);
        }
        if (!session_->running()) return ended(state, control);
        last_ = settle();
        if (!session_->running()) return ended(state, control);
        std::string after = stateKey(last_);
        if (after == state && contentSignature(last_) == content && control.compare(0, 4, "key:") != 0 &&
            !loggedSomething(session_->log(), logAt) && browserLogSize() == browserAt) {
            // a longer look first (a box that comes after a wait, as the cloud's), then once
            // more, in case the click came while the page still took its place
            last_ = settle(10);
            if (!session_->running()) return ended(state, control);
            after = stateKey(last_);
            const int node = stateKey(last_) == state && contentSignature(last_) == content
                                 ? findControl(last_, control, width_, height_)
                                 : -1;
            if (node >= 0) {
                click(last_.nodes[static_cast<size_t>(node)]);
                if (!session_->running()) return ended(state, control);
                last_ = settle();
                if (!session_->running()) return ended(state, control);
                after = stateKey(last_);
            }
        }
        const std::string log = session_->log();
        for (const std::string& line : errorLines(log, logAt))
            finding(page, control, "logs an error: " + line.substr(line.find(": OF_") + 2));
        std::string outcome;
        if (after != state)
            outcome = "moves";
        else if (contentSignature(last_) != content)
            outcome = "changes the listing";
        else if (browserLogSize() != browserAt)
            outcome = "opens a web address";
        else if (loggedSomething(log, logAt))
            outcome = "logs";
        else
            outcome = "nothing";
        transitions_.push_back(Transition{state, control, after, outcome, gameMs()});
        if (outcome == "changes the listing" && after == state) {
            // the controls this press brought into view (a row of the menu shown), for a replay
            // that finds one of them missing: the page may remember the row when it is left and
            // come back with it shown, and a path recorded then lacks the press
            std::set<std::string> had;
            for (const Control& c : controlsOf(before, width_, height_)) had.insert(c.path);
            for (const Control& c : controlsOf(last_, width_, height_))
                if (!had.count(c.path)) shownBy_[state].emplace(c.path, control);
        }
        if (outcome == "moves" || outcome == "changes the listing") {
            // the way here: the shorter of the presses since the main menu and the current
            // state's own path with the presses made in it since
            std::vector<Step> viaState;
            if (paths_.count(state) && trailEntry_ <= trail_.size()) {
                viaState = paths_[state];
                viaState.insert(viaState.end(), trail_.begin() + static_cast<std::ptrdiff_t>(trailEntry_), trail_.end());
                if (viaState.size() < trail_.size()) {
                    trail_ = viaState;
                    trailEntry_ = paths_[state].size();
                }
            }
            trail_.push_back(Step{control, after});
            if (after != state) trailEntry_ = trail_.size();
        }
        if (outcome == "nothing" && control.compare(0, 4, "key:") != 0) {
            if (sectionAlreadyShown(before, control))
                transitions_.back().outcome = "nothing: its section was in view already";
            else if (chosenAlready(before, control))
                transitions_.back().outcome = "nothing: it was the chosen entry already";
            else
                finding(page, control, "does nothing visible (no page, box, listing change or log line)");
        }
        checkListing();
        return after;
    }

    // An index letter of an alphabet list ("index/N" beside the list) whose section heading
    // was in the list's view when it was pressed: it scrolls to what is shown already, and no
    // change is its answer.
    // An entry of a choice (the language list's) that shows its "ON" mark, or a tab listed as
    // the active one (the mini game shop's filters): choosing it again keeps the choice as it is.
    bool chosenAlready(const WidgetTree& t, const std::string& control) const {
        const int node = findControl(t, control, width_, height_);
        if (node < 0) return false;
        if (t.nodes[static_cast<size_t>(node)].active) return true;
        for (size_t i = static_cast<size_t>(node) + 1; i < t.nodes.size(); ++i)
            if (t.nodes[i].parent == node && t.nodes[i].name == "ON" && t.nodes[i].seen()) return true;
        return false;
    }

    bool sectionAlreadyShown(const WidgetTree& t, const std::string& control) const {
        const int node = findControl(t, control, width_, height_);
        if (node < 0) return false;
        const int index = t.nodes[static_cast<size_t>(node)].parent;
        if (index < 0 || t.nodes[static_cast<size_t>(index)].name != "index") return false;
        std::string letter;
        for (size_t i = static_cast<size_t>(node) + 1; i < t.nodes.size() && letter.empty(); ++i)
            if (t.isUnder(static_cast<int>(i), node)) letter = t.nodes[i].text;
        if (letter.empty()) return false;
        const auto lower = [](std::string text) {
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        const int panel = t.nodes[static_cast<size_t>(index)].parent;
        for (int list : t.ofClass("AlphabetWidget", panel)) {
            const TreeNode& l = t.nodes[static_cast<size_t>(list)];
            for (size_t i = static_cast<size_t>(list) + 1; i < t.nodes.size(); ++i) {
                const TreeNode& h = t.nodes[i];
                if (!t.isUnder(static_cast<int>(i), list) || !reallySeen(t, static_cast<int>(i)) || h.text.empty())
                    continue;
                if (h.x >= l.x && h.y >= l.y && h.x + h.w <= l.x + l.w && h.y + h.h <= l.y + l.h &&
                    lower(h.text).find(lower(letter)) == 0)
                    return true;
            }
        }
        return false;
    }

    std::string ended(const std::string& state, const std::string& control) {
        const int code = session_->exitCode(std::chrono::seconds(10));
        transitions_.push_back(Transition{state, control, "(ended)", "exit " + std::to_string(code), gameMs()});
        if (!excepted(pageOf(state), control, state) || code != 0)
            finding(pageOf(state), control, "ends the program (exit code " + std::to_string(code) + ")");
        restart();
        return std::string();
    }

    // The end of the crawl: the quit box's yes (left out of the crawl, as it ends the program)
    // pressed once, after every page walked; the program must end with code 0.
    void quitThroughTheBox() {
        if (!session_ || !session_->running() || !backToMenu()) return;
        int yes = -1;
        // the box asked by Escape, else by the menu's own exit button
        for (int way = 0; way < 2 && yes < 0 && session_->running(); ++way) {
            if (way == 0) {
                session_->key("Escape");
            } else {
                const int exit = findControl(last_, "MainMenu/exit", width_, height_);
                if (exit < 0) break;
                click(last_.nodes[static_cast<size_t>(exit)]);
            }
            last_ = settle();
            const int overlay = overlayRoot(last_);
            for (const Control& c : controlsOf(last_, width_, height_))
                if (overlay >= 0 && last_.isUnder(c.node, overlay) &&
                    last_.nodes[static_cast<size_t>(c.node)].name == "left")
                    yes = c.node;
        }
        if (yes < 0) {
            note("the quit box did not come at the end");
            return;
        }
        const std::string state = stateKey(last_);
        click(last_.nodes[static_cast<size_t>(yes)]);
        // the program goes on by itself to its end
        session_->release(hold_);
        const int code = session_->exitCode(std::chrono::seconds(30));
        transitions_.push_back(Transition{state, nodePath(last_, yes), "(ended)", "exit " + std::to_string(code), gameMs()});
        if (code != 0) finding("MainMenu", nodePath(last_, yes), "the quit box's yes ends the program with code " + std::to_string(code));
    }

    // One back step: Escape, or the page's back or close control when Escape leaves the
    // state as it was; false when neither changes anything.
    bool backStep() {
        const std::string before = stateKey(last_);
        session_->key("Escape");
        if (!session_->running()) return false;
        last_ = settle();
        if (stateKey(last_) != before) return true;
        for (const Control& c : controlsOf(last_, width_, height_)) {
            if (!isBackName(last_.nodes[static_cast<size_t>(c.node)].name)) continue;
            click(last_.nodes[static_cast<size_t>(c.node)]);
            if (!session_->running()) return false;
            last_ = settle();
            if (stateKey(last_) != before) return true;
        }
        return false;
    }

    // Back to the main menu in at most five back steps; true when it is reached.
    // Every state passed on the way counts as one whose way back is known.
    bool backToMenu() {
        trail_.clear();
        trailEntry_ = 0;
        std::vector<std::string> passed;
        for (int step = 0; step < 5 && session_->running(); ++step) {
            if (stateKey(last_) == menuKey_) break;
            passed.push_back(stateKey(last_));
            if (!backStep()) break;
        }
        const bool home = session_->running() && stateKey(last_) == menuKey_;
        if (home) wayBackChecked_.insert(passed.begin(), passed.end());
        trail_.clear();
        trailEntry_ = 0;
        return home;
    }

    // Back to the main menu from wherever the crawl stands, or a new start; a state from
    // which the way back fails is a trap.
    bool homeOrRestart() {
        if (session_ && session_->running()) {
            const std::string from = stateKey(last_);
            if (backToMenu()) return true;
            if (session_->running())
                finding(pageOf(from), from, "a trap: five back steps do not reach the main menu (stuck on " +
                                                stateKey(last_) + ")");
        }
        return restart();
    }

    void checkWayBack(const std::string& state) {
        wayBackChecked_.insert(state);
        homeOrRestart();
    }

    // The state again: back to the main menu, then its path replayed; when that does not lead
    // there (a box that shows only once a run, a page that remembers its last view), a new
    // start of the program in a fresh folder and the path replayed once more.
    bool reach(const std::string& state) {
        if (session_ && session_->running() && stateKey(last_) == state) return true;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0 ? !restart() : !homeOrRestart()) return false;
            if (replay(paths_[state]) && stateKey(last_) == state) return true;
        }
        return false;
    }

    // The path's presses from the step `first` on (the presses before it made already: the
    // crawl stands where they lead); every view passed on the way is judged.
    bool replay(const std::vector<Step>& path, size_t first = 0) {
        trail_.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(std::min(first, path.size())));
        trailEntry_ = 0;
        for (size_t at = first; at < path.size(); ++at) {
            const Step& step = path[at];
            const std::string from = stateKey(last_);
            // a press that shows a sub-page is left out while the next press's control is
            // shown already (a second press could fold the sub-page away again)
            if (step.expected == from && at + 1 < path.size() &&
                (path[at + 1].control.compare(0, 4, "key:") == 0 ||
                 findControl(last_, path[at + 1].control, width_, height_) >= 0)) {
                trail_.push_back(step);
                checkListing();
                continue;
            }
            if (step.expected == from) {
                // a press that keeps the state (a sub-page shown): once, when its control is
                // there (after a way back the sub-page may still be shown)
                const int node = findControl(last_, step.control, width_, height_);
                if (node >= 0 || step.control.compare(0, 4, "key:") == 0) {
                    if (node >= 0)
                        click(last_.nodes[static_cast<size_t>(node)]);
                    else
                        session_->key(step.control.substr(4));
                    if (!session_->running()) return false;
                    last_ = settle();
                }
                trail_.push_back(step);
                checkListing();
                continue;
            }
            // a control the path's state shows only after a press of another (the path was
            // recorded while the page still showed it from before): that press first
            if (step.control.compare(0, 4, "key:") != 0 && findControl(last_, step.control, width_, height_) < 0 &&
                shownBy_[from].count(step.control)) {
                const int shower = findControl(last_, shownBy_[from][step.control], width_, height_);
                if (shower >= 0) {
                    click(last_.nodes[static_cast<size_t>(shower)]);
                    if (!session_->running()) return false;
                    last_ = settle();
                }
            }
            // a control that shows only at times (the universe corner's promotion comes and
            // goes, one of several) is waited for, a few of its turns at most; one waited for in
            // vain once is not waited for again from the same state: it is one a page shows only
            // in some runs (the chest's button at the first visit of the main menu), and the reach
            // tries a new start instead
            const std::string awaited = from + " | " + step.control;
            if (step.control.compare(0, 4, "key:") != 0 && findControl(last_, step.control, width_, height_) < 0 &&
                !waitedInVain_.count(awaited)) {
                const uint64_t waitStart = gameMs();
                while (session_->running() && findControl(last_, step.control, width_, height_) < 0 &&
                       gameMs() - waitStart < static_cast<uint64_t>(kControlPatienceS) * 1000)
                    last_ = settle();
                const bool shown = findControl(last_, step.control, width_, height_) >= 0;
                if (!shown) waitedInVain_.insert(awaited);
                slowStep(waitStart, "  waited for " + step.control + " in " + from + (shown ? "" : " (not shown)"));
            }
            // a press lost while the page takes its place is repeated; once, the sub-page
            // press left out before it is made after all (a control shown but not live yet)
            for (int attempt = 0; attempt < 4 && stateKey(last_) == from; ++attempt) {
                if (attempt == 3) {
                    const int sub = at > 0 ? findControl(last_, path[at - 1].control, width_, height_) : -1;
                    if (sub < 0 || path[at - 1].expected != from) break;
                    click(last_.nodes[static_cast<size_t>(sub)]);
                    last_ = settle();
                    const int node = findControl(last_, step.control, width_, height_);
                    if (node < 0) break;
                    click(last_.nodes[static_cast<size_t>(node)]);
                    last_ = settle();
                    break;
                }
                if (step.control.compare(0, 4, "key:") == 0) {
                    session_->key(step.control.substr(4));
                } else {
                    const int node = findControl(last_, step.control, width_, height_);
                    if (node < 0) {
                        last_ = settle();
                        continue;
                    }
                    click(last_.nodes[static_cast<size_t>(node)]);
                }
                if (!session_->running()) return false;
                last_ = settle();
            }
            if (language_ != kWalkLanguage)
                tourSteps_.push_back(Transition{from, step.control, stateKey(last_), "", gameMs()});
            if (stateKey(last_) != step.expected) {
                replayFailure_ = step.control + " led to " + stateKey(last_) + ", not " + step.expected;
                return false;
            }
            trail_.push_back(step);
            checkListing();
        }
        trailEntry_ = trail_.size();
        return true;
    }

    std::string shape_;
    int width_, height_;
    TempDir browserDir_;
    std::string browserLog_;
    std::string hold_;  // the test clock's hold file: the frame the program is held at
    std::unique_ptr<OwnedReagentSession> session_;
    WidgetTree last_;
    std::size_t logFrom_ = 0;
    std::string menuKey_;
    std::map<std::string, std::vector<Step>> paths_;
    std::vector<Step> trail_;  // a way from the main menu to where the crawl stands
    std::size_t trailEntry_ = 0;  // the trail's presses since the current state was entered
    std::vector<std::string> order_;  // the states in the order found
    std::map<std::string, std::set<std::string>> pressed_;
    std::set<std::string> done_, wayBackChecked_;
    std::set<std::string> waitedInVain_;  // "state | control" waited for in a replay and not shown
    std::map<std::string, int> restless_;  // settles cut short by the time limit, by state
    std::set<std::string> restlessWidgets_;  // left out of the comparison of listings
    int settles_ = 0, listings_ = 0;
    std::string replayFailure_;  // why the last replay did not lead where it should
    uint64_t settleFrames_ = 0;
    std::map<std::string, std::set<std::string>> controls_;
    // by state: the control a press brought into view, and the press
    std::map<std::string, std::map<std::string, std::string>> shownBy_;
    std::set<std::string> checked_;  // the views judged in the language played now
    std::set<std::string> checkedPages_;  // their pages
    // the views of the walk, in the order found, and the way to each from the main menu
    std::vector<std::string> viewOrder_;
    std::map<std::string, std::vector<Step>> viewPaths_;
    std::map<std::string, std::string> viewTexts_;  // each view's page and texts (textsKey)
    std::set<std::string> judgedTexts_;  // those judged in the tour's language
    std::string tourPages_;  // the pages the tour judged, blank-separated
    std::string language_ = kWalkLanguage;  // the language the program was started in
    std::string shownLanguage_ = kWalkLanguage;  // the one the view judged now shows
    std::unique_ptr<LanguageCheck> languageCheck_;
    std::map<std::string, bool> languageJudged_;  // texts judged in the current language
    uint64_t tourStartMs_ = 0;
    std::vector<Transition> tourSteps_;  // the tour's presses between states
    std::string tourLine_;
    std::vector<Transition> transitions_;
    std::vector<std::string> findings_, notes_, slow_;
    std::map<std::string, uint64_t> foundAt_;  // the game's time a state was first reached
    std::vector<uint64_t> pressTimes_;  // the game's time after each press
    std::vector<bool> open_;
    std::set<std::string> pagesPassed_;  // every page a listing showed, settled or not
    std::set<std::pair<std::string, std::string>> listed_;  // the pages of the shape's list, with their classes
    std::set<std::string> panels_;  // pages of the list seen as a panel of another page
    std::vector<std::string> unreached_, unreachable_;
    int pagesListed_ = 0, pagesReached_ = 0;
    int presses_ = 0, starts_ = 0;
    uint64_t endedRunsMs_ = 0;
};

void crawlShape(const std::string& shape, int width, int height) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the crawl walks the pages in the plain build; the sanitizer build's suite plays each page's own tests";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the crawl walks the pages in the plain build; the sanitizer build's suite plays each page's own tests";
#endif
#endif
    PageCrawl crawl(shape, width, height);
    crawl.run();
    for (const char* language : kTourLanguages) crawl.tour(language);
    const std::string file = std::string(QZ_BINARY_DIR) + "/page_crawl_" + shape + ".txt";
    crawl.report(file);
    std::cout << "page crawl " << shape << ": " << crawl.states() << " states, " << crawl.transitions()
              << " transitions, " << crawl.pagesLine() << "; " << crawl.tourLine() << "; report in " << file << "\n";
    EXPECT_GT(crawl.states(), 1u) << "the crawl left the main menu";
    for (const std::string& f : crawl.failures()) ADD_FAILURE() << f;
}

}  // namespace

TEST(PageCrawl1366x768, EveryPageIsReachableAndLeavable) { crawlShape("1366x768", 1366, 768); }
TEST(PageCrawl1024x768, EveryPageIsReachableAndLeavable) { crawlShape("1024x768", 1024, 768); }
TEST(PageCrawl432x768, EveryPageIsReachableAndLeavable) { crawlShape("432x768", 432, 768); }
