// The demo played to its ends through its pages, as a player does, in each window shape whose
// pages differ (16:9, 4:3 and portrait): the main game's episodes in order, through the first
// one's teaser to the second and on to the game's end (the page "GameOver"); the quest, opened
// for mana, to completed; the puzzle to solved, then played again and started over; the mini
// games the mini-games menu offers; the mini game's hero through every level an achievement
// names, each from a save of the game's tool one point of experience below it, with his fifth
// item bought in the shop on the way; the achievements the demo can reach, each seen earned
// on the achievements page against its locked picture of the campaign's start.
//
// After each end: Escape leads back to the main menu within five presses; the menus' counts
// (the episodes' element counts and their "completed" marks, the achievements' progress) match
// the saves; and a restart of the program in the same folder keeps every end reached.
//
// The reactions are chosen from the demo's recipes (the paths below); the groups the elements
// sit in come from the game's own data (qz_gamedump --play). The landscape shape plays every
// arc from the start and alone takes the hero through his levels; the other shapes start each
// arc from a save one step before its end, since the arcs go through the same pages there.
//
// It prints a short report per shape: the arcs played, the ends reached, the achievements
// earned and the CPU seconds the shape cost (the test and the program), in all and per arc.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameClock.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "rpg/Experience.h"
#include "utils/Base64.h"
#include "utils/json/JsonDocument.h"

namespace {

using std::chrono::seconds;

struct Shape {
    const char* name;
    int width, height;
    bool portrait;
    // every arc from its start (else from a save one reaction before its end)
    bool fromTheStart;
};

const Shape kShapes[] = {
    {"Landscape", 1366, 768, false, true},
    {"FourThree", 1024, 768, false, false},
    {"Portrait", 432, 768, true, false},
};

using Path = std::vector<std::vector<std::string>>;

// The demo's recipes to each game's target.
const Path kFirstEpisode = {{"air", "fire"}, {"energy", "fire"}};  // energy, the sun
const Path kQuest = {{"air", "earth"},  {"earth", "path"},    {"earth", "fire"},
                     {"fire", "glass"}, {"earth", "lantern"}, {"door", "key"}};  // ... the treasure
const Path kPuzzle = {{"air", "water"}, {"cloud", "water"}, {"air", "rain"}};    // ... snow

// The achievements the campaign earns: the first episode completed in every shape; where the
// campaign plays from the start (it alone makes five discoveries in a row, and it alone takes
// the mini game's hero through his levels), also the streak, the hero's levels and his items.
struct Reachable {
    const char* id;
    const char* name;
    bool fromTheStartOnly;
};
const Reachable kReachable[] = {{"701332", "Lucky streak", true}, {"801322", "First book closed", false},
                                {"801342", "Apprentice", true},   {"801352", "Journeyman", true},
                                {"801412", "Veteran", true},      {"801392", "Champion", true},
                                {"801332", "Legend", true},       {"801302", "Collector", true}};

// The hero's levels that earn an achievement, each reached from a save one point of experience
// below it; before the first the player buys the item that makes the hero's fifth.
const struct {
    int level;
    const char* achievement;
    bool shopFirst;
} kHeroLevels[] = {{1, "801342", true}, {4, "801352", false}, {10, "801412", false}, {16, "801392", false},
                   {21, "801332", false}};
const char* const kItemsAchievement = "801302";
// A new hero holds four items (the data base's "dressed"); the one more the shop sells him at
// level 0, under its filter, for gold. The player's gold pays for it and for the sure hits
// against a boss who may come on the way.
const char* const kFifthItemFilter = "filter_helmet";
const char* const kFifthItem = "helmet_iron";
// Enough for a boss at every level at a point of his health a sure hit (the dark knight's 160,
// at 80 gold a hit).
const int kGold = 70000;

// The quest's price in data/config.txt ("price_unlock_quest"), and the mana of the player.
const int kQuestPrice = 60;
const int kMana = 200;

void pause(int ms) { waitGameMs(ms); }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> pagesFrom(const std::string& log, std::string::size_type offset) {
    std::vector<std::string> pages;
    std::istringstream in(log.substr(std::min(offset, log.size())));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 14, "reagent: page ") == 0) pages.push_back(line.substr(14));
    return pages;
}

bool seen(const WidgetTree& t, int node) { return node >= 0 && t.nodes[static_cast<size_t>(node)].seen(); }

// --- the game's data ---------------------------------------------------------------------------

// Runs the game's tool in the source folder (qz_gamedump ARGS data) for its JSON answer. False
// when the tool gave none: `failure` then says so, with the tool's exit status and standard
// error or its output that is no JSON, so that a failed run is never read as the game's data
// opening or holding nothing.
bool gameDump(const std::string& args, std::string& answer, std::string& failure) {
    const ToolRun run = runTool("cd '" + std::string(QZ_SOURCE_DIR) + "' && '" + QZ_BINARY_DIR +
                                "/tools/gamedump/qz_gamedump' " + args + " data");
    if (!run.ok()) {
        failure = run.failure();
        return false;
    }
    JsonDocument json(run.out);
    if (run.out.empty() || json.getErrorPosition()) {
        failure = "the tool's output is no JSON answer: " + run.command + " printed \"" + run.out.substr(0, 400) +
                  "\"" + (json.getErrorDescription() ? std::string(" (") + json.getErrorDescription() + ")" : "") +
                  ", standard error: " + run.err;
        return false;
    }
    answer = run.out;
    return true;
}

// The group of every element the game holds along the path (before each step and after the
// last: a puzzle uses its elements up), from the game's own data; empty, with the tool's
// failure in `failure`, when the tool did not answer.
std::map<std::string, std::string> groupsAlong(const std::string& game, const Path& path, std::string& failure) {
    std::map<std::string, std::string> groups;
    for (size_t steps = 0; steps <= path.size(); ++steps) {
        std::string args = "--play " + game;
        for (size_t i = 0; i < steps; ++i) args += " --react " + path[i][0] + "," + path[i][1];
        std::string answer;
        if (!gameDump(args, answer, failure)) return {};
        JsonDocument json(answer);
        JsonValue opened = json.getMember("opened");
        for (int i = 0; i < opened.childCount(); ++i)
            groups[opened.getElement(i).getMember("name").asString()] =
                opened.getElement(i).getMember("group").asString();
    }
    return groups;
}

// What the game's data says after a path: the elements opened and whether the game is
// completed (or has every element it counts found); or, in toolFailure, that the tool gave no
// answer and why.
struct PlayFacts {
    bool applied = true;
    std::set<std::string> opened;
    std::vector<std::vector<std::string>> newPerStep;
    bool completed = false;
    std::string toolFailure;
};

PlayFacts playedAlong(const std::string& game, const Path& path) {
    std::string args = "--play " + game;
    for (const std::vector<std::string>& pair : path) args += " --react " + pair[0] + "," + pair[1];
    PlayFacts facts;
    std::string answer;
    if (!gameDump(args, answer, facts.toolFailure)) return facts;
    JsonDocument json(answer);
    JsonValue steps = json.getMember("steps");
    for (int i = 0; i < steps.childCount(); ++i) {
        facts.applied = facts.applied && steps.getElement(i).getMember("applied").asBool();
        std::vector<std::string> made;
        JsonValue results = steps.getElement(i).getMember("results");
        for (int j = 0; j < results.childCount(); ++j)
            if (results.getElement(j).getMember("new").asBool())
                made.push_back(results.getElement(j).getMember("name").asString());
        facts.newPerStep.push_back(made);
    }
    JsonValue opened = json.getMember("opened");
    for (int i = 0; i < opened.childCount(); ++i) facts.opened.insert(opened.getElement(i).getMember("name").asString());
    // every element the game counts is found (its completion comes with the flow's conditions,
    // which the dump does not run)
    JsonValue progress = json.getMember("progress");
    facts.completed = json.getMember("completed").asBool() ||
                      (progress.childCount() == 2 && progress.getElement(1).asInt() > 0 &&
                       progress.getElement(0).asInt() >= progress.getElement(1).asInt());
    return facts;
}

// A path that completes the game: from the recipes of its reactions file (the two sources
// first, then the results, a result's condition in brackets), each step a recipe whose
// sources are open and that names an element not yet open, kept when the game's data opens
// something with it; until every element the game counts is found. Empty when that never
// comes, or when the tool gave no answer on the way: toolFailure then says so.
struct PathSearch {
    Path path;
    std::string toolFailure;
};

PathSearch completingPath(const std::string& game) {
    std::vector<std::vector<std::string>> recipes;
    std::istringstream csv(readWholeFile(std::string(QZ_SOURCE_DIR) + "/data/episodes/" + game + "/reactions.csv"));
    std::string line;
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            const std::string::size_type bracket = cell.find('(');
            if (bracket != std::string::npos) cell = cell.substr(0, bracket);
            if (!cell.empty() && cell[0] != '$') fields.push_back(cell);
        }
        if (fields.size() >= 3) recipes.push_back(fields);
    }
    Path path;
    std::set<size_t> tried;
    PlayFacts facts = playedAlong(game, path);
    if (!facts.toolFailure.empty()) return {Path(), facts.toolFailure};
    while (!facts.completed) {
        bool stepped = false;
        for (size_t r = 0; r < recipes.size() && !stepped; ++r) {
            const std::vector<std::string>& recipe = recipes[r];
            if (tried.count(r) || !facts.opened.count(recipe[0]) || !facts.opened.count(recipe[1])) continue;
            bool promises = false;
            for (size_t i = 2; i < recipe.size(); ++i) promises = promises || !facts.opened.count(recipe[i]);
            if (!promises) continue;
            tried.insert(r);
            path.push_back({recipe[0], recipe[1]});
            PlayFacts next = playedAlong(game, path);
            if (!next.toolFailure.empty()) return {Path(), next.toolFailure};
            if (!next.applied || next.newPerStep.empty() || next.newPerStep.back().empty()) {
                path.pop_back();
                continue;
            }
            facts = next;
            stepped = true;
        }
        if (!stepped) return {};
    }
    return {path, std::string()};
}

// --- saves ---------------------------------------------------------------------------------------

std::string decodedSave(ReagentFolder& folder, const std::string& file) {
    return base64DecodeLines(readWholeFile(folder.dir.file("temp/default/" + file)));
}

struct SaveFacts {
    bool exists = false;
    bool completed = false;
    std::set<std::string> elements;
};

SaveFacts readSave(ReagentFolder& folder, const std::string& file) {
    SaveFacts facts;
    const std::string save = decodedSave(folder, file);
    if (save.empty()) return facts;
    facts.exists = true;
    const std::string::size_type head = save.find("<Save");
    const std::string::size_type headEnd = save.find('>', head);
    if (head != std::string::npos)
        facts.completed = save.substr(head, headEnd - head).find("completed=\"1\"") != std::string::npos;
    const std::string::size_type begin = save.find("<ElementList>"), end = save.find("</ElementList>");
    if (begin == std::string::npos || end == std::string::npos) return facts;
    for (std::string::size_type at = save.find("<Element ", begin); at < end; at = save.find("<Element ", at + 1)) {
        const std::string::size_type name = save.find("name=\"", at);
        if (name == std::string::npos || name > end) break;
        facts.elements.insert(save.substr(name + 6, save.find('"', name + 6) - name - 6));
    }
    return facts;
}

// The ids of the achievements the achievements' save holds as earned.
std::set<std::string> savedAchievements(ReagentFolder& folder) {
    std::set<std::string> done;
    const std::string save = decodedSave(folder, "achievements_save.xml");
    for (std::string::size_type at = save.find("<Achievement "); at != std::string::npos;
         at = save.find("<Achievement ", at + 1)) {
        const std::string entry = save.substr(at, save.find('>', at) - at);
        const std::string::size_type id = entry.find("openfeintid=\"");
        if (entry.find("done=\"1\"") == std::string::npos || id == std::string::npos) continue;
        done.insert(entry.substr(id + 13, entry.find('"', id + 13) - id - 13));
    }
    return done;
}

// Mana for the quest's offer and gold for the mini game's shop, in the player's settings
// (stored as the program keeps them).
void writeSettings(ReagentFolder& folder, int mana, int gold) {
    folder.dir.write("temp/default/config.txt", base64Encode("initgame_params_mana " + std::to_string(mana) +
                                                             "\ninitgame_params_gold " + std::to_string(gold) + "\n"));
}

// The mana the player's settings hold; -1 when they do not say.
int storedMana(ReagentFolder& folder) {
    const std::string settings = decodedSave(folder, "config.txt");
    const std::string key = "initgame_params_mana ";
    const std::string::size_type at = settings.find(key);
    return at == std::string::npos ? -1 : firstNumberIn(settings.substr(at + key.size(), 12));
}

// The saves of the games one reaction before each arc's end, as the game writes them: the
// game's data played along each path but for its last step (qz_gamedump --play --saves, which
// stores them as the program does). "" when they are written; else what went wrong: the
// tool's failure, or the game's data not playing a path.
std::string writeSavesBeforeTheEnds(ReagentFolder& folder, const std::vector<std::pair<std::string, Path>>& arcs) {
    const std::string saves = folder.dir.file("dumped_saves");
    runCommand("mkdir -p '" + saves + "' '" + folder.dir.file("temp/default") + "'");
    for (const auto& arc : arcs) {
        if (arc.second.empty()) return "no path for " + arc.first;
        std::string args = "--play " + arc.first + " --saves '" + saves + "'";
        for (size_t i = 0; i + 1 < arc.second.size(); ++i)
            args += " --react " + arc.second[i][0] + "," + arc.second[i][1];
        std::string answer, failure;
        if (!gameDump(args, answer, failure)) return failure;
        JsonDocument json(answer);
        JsonValue steps = json.getMember("steps");
        if (steps.childCount() + 1 != static_cast<int>(arc.second.size()))
            return "the game's data plays " + std::to_string(steps.childCount()) + " of the " +
                   std::to_string(arc.second.size() - 1) + " steps of " + arc.first;
        for (int i = 0; i < steps.childCount(); ++i)
            if (!steps.getElement(i).getMember("applied").asBool())
                return "the game's data does not apply step " + std::to_string(i + 1) + " of " + arc.first;
    }
    std::istringstream files(runCommand("ls '" + saves + "'"));
    std::string file;
    int written = 0;
    while (std::getline(files, file)) {
        if (file.empty()) continue;
        folder.dir.write("temp/default/" + file, readWholeFile(saves + "/" + file));
        ++written;
    }
    return written > 0 ? std::string() : "the tool wrote no save into " + saves;
}

// --- the report ------------------------------------------------------------------------------------

struct Report {
    std::vector<std::string> arcs, ends, achievements;
    // each arc played with the CPU seconds it cost (the test and the program)
    std::vector<std::string> arcCosts;
};

double cpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage use{};
        getrusage(who, &use);
        total += use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// --- the program -------------------------------------------------------------------------------------

class Player : public ReagentSession {
public:
    Player(ReagentFolder& folder, const std::string& name, const Shape& shape)
        : ReagentSession(folder, name, shape.width, shape.height), shape_(shape) {}

    const Shape& shape() const { return shape_; }

    // The main menu reached with Escape from wherever the player is: how many presses it
    // took, -1 when five did not reach it.
    int escapeToMainMenu() {
        WidgetTree t = tree();
        for (int presses = 0; presses <= 5; ++presses) {
            if (t.page == "MainMenu" && !boxShown(t)) return presses;
            if (presses == 5) break;
            const std::string before = signature(t);
            key("Escape");
            t = treeWhen([&](const WidgetTree& now) { return signature(now) != before; }, seconds(6));
            pause(800);  // the page or box comes in
            t = tree();
        }
        return -1;
    }

    // The message boxes (of every kind) shown over the page.
    static std::vector<int> boxes(const WidgetTree& t) {
        std::vector<int> out;
        for (size_t i = 0; i < t.nodes.size(); ++i)
            if (t.nodes[i].className.find("MessageBox") != std::string::npos && t.nodes[i].seen())
                out.push_back(static_cast<int>(i));
        return out;
    }
    static bool boxShown(const WidgetTree& t) { return !boxes(t).empty(); }

    // Play and the named button of the main menu's page "play", until the page follows.
    ::testing::AssertionResult fromMainMenu(const std::string& button, const std::string& page) {
        const std::size_t mark = logSize();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (tree().page == "MainMenu") pressOnMainMenu(id(), button);
            if (waitForPageAfter(page, mark, seconds(3))) {
                pause(1000);
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the main menu's " << button << " does not lead to " << page << "\n"
                                             << joined(pagesFrom(log(), 0));
    }

    // The page on which the named menu shows: landscape, the play menu's right-hand area;
    // portrait, a page of its own.
    std::string menuPage(const std::string& menu) const { return shape_.portrait ? menu : "PlayMenu"; }

    // The named menu from the main menu, through the play menu (landscape: its item; portrait:
    // its entry, which leads to the menu's page).
    ::testing::AssertionResult openPlayMenu(const std::string& menu) {
        const auto result = fromMainMenu("to_play_menu", "PlayMenu");
        if (!result) return result;
        if (!shape_.portrait) {
            if (!clickWhenShown("PlayMenu", "item_" + menu))
                return ::testing::AssertionFailure() << "no item " << menu << " on the play menu";
            pause(1200);
            return ::testing::AssertionSuccess();
        }
        const std::map<std::string, std::string> entries = {{"MainGameMenu", "main_game"},
                                                            {"QuestsMenu", "quests"},
                                                            {"PuzzlesMenu", "puzzles"},
                                                            {"MiniGamesMenu", "minigames"}};
        if (!clickUntilPage("PlayMenu", entries.at(menu), "content_widget", menu))
            return ::testing::AssertionFailure() << "the play menu's entry does not lead to " << menu << "; pages "
                                                 << joined(pagesFrom(log(), 0));
        pause(1200);
        return ::testing::AssertionSuccess();
    }

    // The element's picture on the play field's side ("left", "right"), -1 when not shown.
    static int elementOn(const WidgetTree& t, const std::string& side, const std::string& element) {
        const int game = t.find("game");
        const int pane = t.find(side, game);
        if (pane < 0) return -1;
        for (int i : t.ofClass("ElementImage", pane)) {
            const TreeNode& n = t.nodes[static_cast<size_t>(i)];
            if (n.seen() && !n.name.empty() && elementOfPictureName(n.name) == element) return i;
        }
        return -1;
    }
    // Whether the side shows an open group's elements.
    static bool sideOpen(const WidgetTree& t, const std::string& side) {
        const int pane = t.find(side, t.find("game"));
        if (pane < 0) return false;
        for (int i : t.ofClass("ElementImage", pane))
            if (seen(t, i) && !t.nodes[static_cast<size_t>(i)].name.empty()) return true;
        return false;
    }

    // The side shows the element: its open group closed first, then the element's group opened.
    ::testing::AssertionResult showOn(const std::string& side, const std::string& group, const std::string& element) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            WidgetTree t = tree();
            if (elementOn(t, side, element) >= 0) return ::testing::AssertionSuccess();
            if (sideOpen(t, side)) {
                // the group's own picture heads its open grid; the puzzle closes both with its back button
                const int pane = t.find(side, t.find("game"));
                int header = -1;
                for (int g : t.ofClass("GroupImage", pane))
                    if (seen(t, g) && t.ancestorOfClass(g, "GroupLandscapeWidgetElements") >= 0) header = g;
                const int back = t.find("back", t.find("toolbar"));
                if (header >= 0)
                    click(t.nodes[static_cast<size_t>(header)]);
                else if (seen(t, back))
                    click(t.nodes[static_cast<size_t>(back)]);
                t = treeWhen([&](const WidgetTree& now) { return !sideOpen(now, side); }, seconds(6));
                pause(600);
            }
            t = tree();
            const int pane = t.find(side, t.find("game"));
            int closed = -1;
            for (int g : t.ofClass("GroupImage", pane))
                if (seen(t, g) && t.nodes[static_cast<size_t>(g)].name == group) closed = g;
            if (closed < 0) {
                const int named = t.find(group, pane);
                if (seen(t, named)) closed = named;
            }
            if (closed < 0) continue;
            click(t.nodes[static_cast<size_t>(closed)]);
            t = treeWhen([&](const WidgetTree& now) { return elementOn(now, side, element) >= 0; }, seconds(6));
            if (elementOn(t, side, element) >= 0) {
                pause(600);
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << element << " (group " << group << ") not shown on the " << side;
    }

    // Portrait: the element's picture in an open panel of the groups drawer, -1 when not shown.
    static int elementInPanel(const WidgetTree& t, const std::string& element) {
        for (int i : t.ofClass("ElementImage", t.find("groupsdrawer"))) {
            const TreeNode& n = t.nodes[static_cast<size_t>(i)];
            if (n.seen() && !n.name.empty() && elementOfPictureName(n.name) == element) return i;
        }
        return -1;
    }
    // Portrait: one or two panels are open (their back button shows).
    static bool panelsOpen(const WidgetTree& t) { return seen(t, t.find("back", t.find("groupsdrawer"))) || seen(t, t.find("back")); }

    // Portrait: a panel shows the element, its group opened from the field. The group pictures
    // move aside while a panel opens: the tap goes where the picture has come to rest.
    bool openInPanel(const std::string& group, const std::string& element) {
        WidgetTree t = tree();
        for (int attempt = 0; attempt < 3 && elementInPanel(t, element) < 0; ++attempt) {
            TreeNode last;
            t = treeWhen([&](const WidgetTree& now) {
                const int at = now.find(group, now.find("groupsdrawer"));
                if (at < 0) return false;
                const TreeNode& n = now.nodes[static_cast<size_t>(at)];
                const bool still = n.seen() && n.x == last.x && n.y == last.y && n.w == last.w && n.h == last.h;
                last = n;
                return still;
            });
            const int picture = t.find(group, t.find("groupsdrawer"));
            if (picture < 0) return false;
            click(t.nodes[static_cast<size_t>(picture)]);
            t = treeWhen([&](const WidgetTree& now) { return elementInPanel(now, element) >= 0; }, seconds(8));
        }
        return elementInPanel(t, element) >= 0;
    }

    // Portrait: the panels show both elements; panels that hide one are closed first with the
    // back button.
    ::testing::AssertionResult showPair(const std::map<std::string, std::string>& groups, const std::string& a,
                                        const std::string& b) {
        for (int round = 0; round < 3; ++round) {
            WidgetTree t = tree();
            if (elementInPanel(t, a) >= 0 && elementInPanel(t, b) >= 0)
                return ::testing::AssertionSuccess();
            for (int press = 0; press < 3 && panelsOpen(t); ++press) {
                int back = t.find("back", t.find("groupsdrawer"));
                if (!seen(t, back)) back = t.find("back");
                click(t.nodes[static_cast<size_t>(back)]);
                t = treeWhen([&](const WidgetTree& now) { return !panelsOpen(now); }, seconds(8));
            }
            pause(1000);
            if (openInPanel(groups.at(a), a)) (void)openInPanel(groups.at(b), b);
        }
        const WidgetTree t = tree();
        if (elementInPanel(t, a) >= 0 && elementInPanel(t, b) >= 0) return ::testing::AssertionSuccess();
        std::string shown;
        for (int i : t.ofClass("ElementImage"))
            if (seen(t, i)) shown += " " + t.nodes[static_cast<size_t>(i)].name;
        return ::testing::AssertionFailure() << a << " and " << b << " are not both shown in the panels (page "
                                             << t.page << "; element pictures:" << shown << ")";
    }

    // The pair's two pictures ready to combine: landscape, on the left and the right side;
    // portrait, in the panels (another picture of the same element for a pair of one element).
    ::testing::AssertionResult showForReaction(const std::map<std::string, std::string>& groups, const std::string& a,
                                               const std::string& b, TreeNode& from, TreeNode& to) {
        if (!shape_.portrait) {
            auto shown = showOn("left", groups.at(a), a);
            if (!shown) return shown;
            shown = showOn("right", groups.at(b), b);
            if (!shown) return shown;
            const WidgetTree t = tree();
            const int x = elementOn(t, "left", a), y = elementOn(t, "right", b);
            if (x < 0 || y < 0) return ::testing::AssertionFailure() << a << " or " << b << " went away";
            from = t.nodes[static_cast<size_t>(x)];
            to = t.nodes[static_cast<size_t>(y)];
            return ::testing::AssertionSuccess();
        }
        auto shown = showPair(groups, a, b);
        if (!shown) return shown;
        pause(800);
        const WidgetTree t = tree();
        const int x = elementInPanel(t, a), y = elementInPanel(t, b);
        if (x < 0 || y < 0) return ::testing::AssertionFailure() << a << " or " << b << " went away";
        from = t.nodes[static_cast<size_t>(x)];
        to = t.nodes[static_cast<size_t>(y)];
        return ::testing::AssertionSuccess();
    }

    // One reaction by a drag of one element onto the other, then every page after it passed as
    // a player does until the play page is back with nothing over it.
    ::testing::AssertionResult react(const std::string& playPage, const std::map<std::string, std::string>& groups,
                                     const std::string& a, const std::string& b) {
        if (!groups.count(a) || !groups.count(b))
            return ::testing::AssertionFailure() << "the game's data gives no group for " << a << " or " << b;
        const std::size_t mark = logSize();
        for (int attempt = 0; attempt < 2 && !waitForPageAfter("Reaction", mark, seconds(1)); ++attempt) {
            TreeNode from, to;
            auto shown = showForReaction(groups, a, b, from, to);
            if (!shown) return shown;
            drag(from, to);
            if (waitForPageAfter("Reaction", mark, seconds(10))) break;
        }
        if (!waitForPageAfter("Reaction", mark, seconds(1)))
            return ::testing::AssertionFailure() << a << " onto " << b << " made no reaction; pages "
                                                 << joined(pagesFrom(log(), mark));
        return passPagesUntil(playPage, mark);
    }

    // Every page and box after a reaction passed with a click until the play page is back.
    ::testing::AssertionResult passPagesUntil(const std::string& playPage, std::size_t mark) {
        GameDeadline end(seconds(90));
        std::string last;
        int clicks = 0;
        while (!end.passed()) {
            WidgetTree t = tree();
            const std::vector<std::string> pages = pagesFrom(log(), mark);
            const bool resultSeen = std::find(pages.begin(), pages.end(), "ReactionResult") != pages.end();
            if (t.page == playPage && resultSeen && !boxShown(t)) {
                pause(1000);
                t = tree();
                if (t.page == playPage && !boxShown(t)) return ::testing::AssertionSuccess();
            }
            if (t.page == "Reaction" || t.page.empty()) {
                pause(300);
                continue;
            }
            const std::string now = t.page + (boxShown(t) ? "+box" : "");
            if (now != last) {
                last = now;
                clicks = 0;
                pause(1200);
                t = tree();
            }
            if (++clicks > 8) {
                std::string shown;
                for (int i : t.ofClass("JButton"))
                    if (seen(t, i)) shown += " " + t.nodes[static_cast<size_t>(i)].name;
                for (const TreeNode& n : t.nodes)
                    if (n.seen() && !n.text.empty()) shown += " \"" + n.text + "\"";
                return ::testing::AssertionFailure() << "the page " << now << " does not let the player go on; pages "
                                                     << joined(pagesFrom(log(), mark)) << "; shown:" << shown;
            }
            goOn(t);
            pause(900);
        }
        return ::testing::AssertionFailure() << "the play page did not come back; pages " << joined(pagesFrom(log(), mark));
    }

    // A click a player makes to go on: a box's only or first button, else a free spot of the
    // page (the result page's full-page button).
    void goOn(const WidgetTree& t) {
        for (int box : boxes(t)) {
            for (const char* button : {"middle", "left"}) {
                const int b = t.find(button, box);
                if (seen(t, b)) {
                    click(t.nodes[static_cast<size_t>(b)]);
                    return;
                }
            }
        }
        // inside the page's full-page "back" button, off every other button, picture and text
        const int back = t.find("back");
        if (seen(t, back)) {
            std::vector<TreeNode> obstacles;
            for (size_t i = 0; i < t.nodes.size(); ++i) {
                const TreeNode& n = t.nodes[i];
                const bool inBack = static_cast<int>(i) == back || t.isUnder(static_cast<int>(i), back);
                if (n.seen() && !inBack &&
                    (n.className == "JButton" || n.className == "ElementImage" || n.className == "GroupImage" ||
                     n.className == "Label"))
                    obstacles.push_back(n);
            }
            const TreeNode& area = t.nodes[static_cast<size_t>(back)];
            for (int fy = 9; fy >= 1; --fy)
                for (int fx = 1; fx <= 9; ++fx) {
                    TreeNode spot;
                    spot.x = area.x + area.w * fx / 10 - 3;
                    spot.y = area.y + area.h * fy / 10 - 3;
                    spot.w = spot.h = 7;
                    bool free = true;
                    for (const TreeNode& o : obstacles) free = free && !spot.overlaps(o);
                    if (free) {
                        click(spot.centreX(), spot.centreY());
                        return;
                    }
                }
        }
        click(shape_.width / 2, shape_.height * 2 / 3);
    }

    // The first number of the text of the named label (below `under`), -1 when none is shown.
    int numberOf(const WidgetTree& t, const std::string& name, const std::string& under) {
        const int parent = t.find(under);
        const int node = parent >= 0 ? t.find(name, parent) : -1;
        return seen(t, node) ? firstNumberIn(t.nodes[static_cast<size_t>(node)].text) : -1;
    }

private:
    // The page and the boxes over it.
    static std::string signature(const WidgetTree& t) {
        std::string s = t.page;
        for (size_t i = 0; i < boxes(t).size(); ++i) s += "+box";
        return s;
    }

    Shape shape_;
};

// --- the checks after each end -----------------------------------------------------------------------

// An episode button of a menu against its game's save: "ready" shows exactly when the game is
// completed; the play button counts the save's elements.
void checkEpisodeButton(Player& p, ReagentFolder& folder, const WidgetTree& t, const std::string& game,
                        const std::string& save, std::vector<std::string>& problems) {
    const int button = t.find(game);
    if (button < 0) {
        problems.push_back("no entry " + game);
        return;
    }
    const SaveFacts facts = readSave(folder, save);
    const bool ready = seen(t, t.find("ready", button));
    if (ready != facts.completed)
        problems.push_back(game + (facts.completed ? " is completed in its save but its entry shows no mark"
                                                   : " shows the completed mark but its save is not completed"));
    const int count = p.numberOf(t, "statsElements", game);
    if (facts.exists && count >= 0 && count != static_cast<int>(facts.elements.size()))
        problems.push_back(game + "'s entry counts " + std::to_string(count) + " elements, its save holds " +
                           std::to_string(facts.elements.size()));
}

// The menu on the play menu's right shows what the saves say; problems are failures.
void checkMenu(Player& p, ReagentFolder& folder, const std::string& menu,
               const std::vector<std::pair<std::string, std::string>>& gamesAndSaves) {
    SCOPED_TRACE(menu);
    ASSERT_TRUE(p.openPlayMenu(menu));
    std::vector<std::string> problems;
    GameDeadline end(seconds(8));
    do {
        problems.clear();
        pause(500);
        const WidgetTree t = p.tree();
        for (const auto& entry : gamesAndSaves) checkEpisodeButton(p, folder, t, entry.first, entry.second, problems);
    } while (!problems.empty() && !end.passed());
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    EXPECT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the " << menu << " back to the main menu";
}

// A picture of a screenshot as the mean colours of a 4 x 4 grid of blocks of it. The blocks'
// means let a picture drawn a pixel aside still match itself.
using Picture = std::vector<double>;

Picture pictureOf(FIBITMAP* image, const TreeNode& n) {
    Picture means;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            double sum[3] = {0, 0, 0};
            long count = 0;
            for (int y = n.y + n.h * by / 4; y < n.y + n.h * (by + 1) / 4; ++y)
                for (int x = n.x + n.w * bx / 4; x < n.x + n.w * (bx + 1) / 4; ++x) {
                    const Rgb p = pixelAt(image, x, y);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    ++count;
                }
            for (double channel : sum) means.push_back(count ? channel / static_cast<double>(count) : 0);
        }
    return means;
}

// How far two pictures differ: block by block, the mean difference per colour channel. A
// locked achievement's picture against an earned one's differs by more than 20 in the demo's
// pictures.
double pictureDifference(const Picture& p, const Picture& q) {
    if (p.size() != q.size() || p.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) sum += std::abs(p[i] - q[i]);
    return sum / static_cast<double>(p.size());
}

// The achievements page as it shows: its progress count and the pictures of the demo's
// achievements it shows, by id.
struct AchievementsPage {
    int done = -1;
    std::map<std::string, Picture> icons;
};

// The achievements page from the main menu, and back.
AchievementsPage readAchievementsPage(Player& p, const std::string& shotName) {
    AchievementsPage page;
    if (!p.fromMainMenu("to_achievements", "Achievements")) {
        ADD_FAILURE() << "the main menu does not lead to the achievements";
        return page;
    }
    WidgetTree t;
    GameDeadline end(seconds(10));
    while (!end.passed()) {
        pause(500);
        t = p.tree();
        const int label = t.page == "Achievements" ? t.find("achi_percent") : -1;
        if (seen(t, label)) page.done = firstNumberIn(t.nodes[static_cast<size_t>(label)].text);
        if (page.done >= 0) break;
    }
    pause(800);
    t = p.tree();
    if (FIBITMAP* shot = grabWindow(p.id(), p.folder().dir.file(shotName))) {
        for (const Reachable& achievement : kReachable) {
            const int icon = t.find("icon", t.find(std::string("a") + achievement.id));
            if (seen(t, icon)) page.icons[achievement.id] = pictureOf(shot, t.nodes[static_cast<size_t>(icon)]);
        }
        FreeImage_Unload(shot);
    } else {
        ADD_FAILURE() << "no screenshot of the achievements page";
    }
    EXPECT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the achievements back to the main menu";
    return page;
}

// The achievements page before anything is earned: nothing counted, every achievement under
// the one lock picture.
::testing::AssertionResult readLockedPage(Player& p, AchievementsPage& locked) {
    locked = readAchievementsPage(p, "achievements_locked.png");
    if (locked.done != 0) return ::testing::AssertionFailure() << "a new player's page counts " << locked.done;
    if (locked.icons.empty()) return ::testing::AssertionFailure() << "the page shows no achievement's picture";
    const Picture& first = locked.icons.begin()->second;
    for (const auto& icon : locked.icons)
        if (pictureDifference(first, icon.second) >= 6.0)
            return ::testing::AssertionFailure() << "the locked " << icon.first << " shows another picture than "
                                                 << locked.icons.begin()->first;
    return ::testing::AssertionSuccess();
}

// The achievements page against the save: its progress counts the save's earned
// achievements; each shows the lock's picture exactly when the save does not hold it earned;
// and each one the campaign reaches in this shape is earned.
void checkAchievements(Player& p, ReagentFolder& folder, const AchievementsPage& locked, Report* report) {
    SCOPED_TRACE("achievements");
    const AchievementsPage page = readAchievementsPage(p, "achievements.png");
    const std::set<std::string> saved = savedAchievements(folder);
    EXPECT_EQ(page.done, static_cast<int>(saved.size())) << "the page's progress against the save";
    for (const Reachable& achievement : kReachable) {
        const bool expected = p.shape().fromTheStart || !achievement.fromTheStartOnly;
        const auto now = page.icons.find(achievement.id), before = locked.icons.find(achievement.id);
        if (now == page.icons.end() || before == locked.icons.end()) {
            if (expected) ADD_FAILURE() << "no picture of " << achievement.name;
            continue;
        }
        const bool earned = pictureDifference(now->second, before->second) > 12.0;
        const bool inSave = saved.count(achievement.id) != 0;
        EXPECT_EQ(earned, inSave) << achievement.name << " (" << achievement.id << ") is "
                                  << (earned ? "seen earned but not earned in the save"
                                             : "earned in the save but shows the lock");
        if (expected) EXPECT_TRUE(inSave) << achievement.name << " (" << achievement.id << ") is not earned";
        if (earned && inSave && report) report->achievements.push_back(achievement.name);
    }
}

// --- the arcs ----------------------------------------------------------------------------------------------

// The main game: the first episode to the sun, its teaser, the second episode to the tool and
// its next button to the game's end.
void playMainGame(Player& p, Report& report) {
    SCOPED_TRACE("main game");
    report.arcs.push_back("main game");
    const PathSearch search = completingPath("main_game_2");
    ASSERT_EQ(search.toolFailure, "") << "no path searched for the second episode";
    ASSERT_FALSE(search.path.empty()) << "the game's data: no path completes the second episode";
    const Path& kSecondEpisode = search.path;
    std::string failure;
    const auto first = groupsAlong("main_game_1", kFirstEpisode, failure);
    ASSERT_EQ(failure, "");
    auto second = groupsAlong("main_game_2", kSecondEpisode, failure);
    ASSERT_EQ(failure, "");
    ASSERT_FALSE(first.empty() || second.empty()) << "the game's data opens nothing along the paths";
    ASSERT_TRUE(p.fromMainMenu("continue", "Groups"));
    pause(1500);
    const size_t firstFrom = p.shape().fromTheStart ? 0 : kFirstEpisode.size() - 1;
    for (size_t i = firstFrom; i < kFirstEpisode.size(); ++i) {
        const std::size_t mark = p.logSize();
        ASSERT_TRUE(p.react("Groups", first, kFirstEpisode[i][0], kFirstEpisode[i][1]));
        if (i + 1 == kFirstEpisode.size()) {
            const std::vector<std::string> pages = pagesFrom(p.log(), mark);
            EXPECT_NE(std::find(pages.begin(), pages.end(), "Teaser"), pages.end())
                << "no teaser after the sun: " << joined(pages);
        }
    }
    // the second episode is current now: the player leaves for the main menu and comes back
    // to it, with no teaser on the way
    EXPECT_NE(decodedSave(p.folder(), "episode2_save.xml").find("<Save"), std::string::npos)
        << "the second episode was not started";
    {
        const std::size_t mark = p.logSize();
        EXPECT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the second episode back to the main menu";
        ASSERT_TRUE(p.fromMainMenu("continue", "Groups"));
        const std::vector<std::string> pages = pagesFrom(p.log(), mark);
        EXPECT_EQ(std::find(pages.begin(), pages.end(), "Teaser"), pages.end())
            << "the teaser shows again on the way to the second episode: " << joined(pages);
        ASSERT_TRUE(p.tree().page == "Groups") << joined(pages);
    }
    // the hint dialog: Escape closes it and leaves the player on the play page
    {
        ASSERT_TRUE(p.clickWhenShown("Groups", p.shape().portrait ? "hints" : "hint", "next_control"));
        const auto dialogShown = [](const WidgetTree& t) {
            for (int node : t.ofClass("HintDialog"))
                if (seen(t, node)) return true;
            return false;
        };
        WidgetTree t = p.treeWhen(dialogShown, seconds(8));
        ASSERT_TRUE(dialogShown(t)) << "the hint button shows no hint dialog";
        pause(800);
        const std::size_t mark = p.logSize();
        p.key("Escape");
        t = p.treeWhen([&](const WidgetTree& now) { return !dialogShown(now); }, seconds(8));
        pause(800);
        t = p.tree();
        EXPECT_FALSE(dialogShown(t)) << "Escape does not close the hint dialog";
        EXPECT_EQ(t.page, "Groups") << "Escape over the hint dialog leaves the play page; pages "
                                    << joined(pagesFrom(p.log(), mark));
        if (t.page != "Groups") ASSERT_TRUE(p.fromMainMenu("continue", "Groups"));
    }
    const size_t secondFrom = p.shape().fromTheStart ? 0 : kSecondEpisode.size() - 1;
    for (size_t i = secondFrom; i < kSecondEpisode.size(); ++i)
        ASSERT_TRUE(p.react("Groups", second, kSecondEpisode[i][0], kSecondEpisode[i][1]))
            << "step " << i + 1 << " of " << kSecondEpisode.size();
    report.ends.push_back("second episode completed");
    // completed: the next button replaces the hints and leads to the game's end
    const std::size_t mark = p.logSize();
    ASSERT_TRUE(p.clickUntilPage("Groups", "next_episode", "next_control", "GameOver"))
        << "the completed last episode does not lead to the game's end; pages " << joined(pagesFrom(p.log(), mark));
    report.ends.push_back("game over");
    EXPECT_TRUE(readSave(p.folder(), "episode1_save.xml").completed) << "the first episode is not completed";
    EXPECT_TRUE(readSave(p.folder(), "episode2_save.xml").completed) << "the second episode is not completed";
    pause(1000);
    ASSERT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the game's end back to the main menu";
    checkMenu(p, p.folder(), "MainGameMenu",
              {{"main_game_1", "episode1_save.xml"}, {"main_game_2", "episode2_save.xml"}});
}

// The quest: opened for mana on the quests menu, played to the treasure; completed, its next
// button leads back.
void playQuest(Player& p, Report& report) {
    SCOPED_TRACE("quest");
    report.arcs.push_back("quest");
    std::string failure;
    const auto groups = groupsAlong("quest_lost", kQuest, failure);
    ASSERT_EQ(failure, "");
    ASSERT_FALSE(groups.empty()) << "the game's data opens nothing along the quest's path";
    ASSERT_TRUE(p.openPlayMenu("QuestsMenu"));
    WidgetTree t;
    if (p.waitSteady(t, "", "unlock", "quest_lost") >= 0 && seen(t, t.find("unlock", t.find("quest_lost")))) {
        ASSERT_TRUE(p.clickWhenShown("", "unlock", "quest_lost"));
        ASSERT_GE(p.waitSteady(t, "", "price"), 0) << "no offer to open the quest";
        ASSERT_TRUE(p.clickWhenShown("", "left"));
        ASSERT_GE(p.waitSteady(t, "", "play", "quest_lost"), 0) << "the quest's play button does not come";
        EXPECT_EQ(storedMana(p.folder()), kMana - kQuestPrice) << "the quest's price was not taken once";
    }
    const std::size_t start = p.logSize();
    ASSERT_TRUE(p.clickWhenShown("", "play", "quest_lost")) << "the quest cannot be played";
    ASSERT_TRUE(p.waitForPageAfter("Groups", start)) << joined(pagesFrom(p.log(), start));
    pause(1500);
    const size_t from = p.shape().fromTheStart ? 0 : kQuest.size() - 1;
    for (size_t i = from; i < kQuest.size(); ++i) ASSERT_TRUE(p.react("Groups", groups, kQuest[i][0], kQuest[i][1]));
    EXPECT_TRUE(readSave(p.folder(), "quest_lost_save.xml").completed) << "the quest is not completed";
    // completed: the next button shows and leads back to the menus
    const std::size_t mark = p.logSize();
    ASSERT_TRUE(p.clickWhenShown("Groups", "next_episode", "next_control")) << "the completed quest shows no next button";
    t = p.treeWhen([](const WidgetTree& now) { return !now.page.empty() && now.page != "Groups"; }, seconds(10));
    EXPECT_NE(t.page, "Groups") << "the quest's next button stays on the quest; pages "
                                << joined(pagesFrom(p.log(), mark));
    report.ends.push_back("quest completed");
    ASSERT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the completed quest back to the main menu";
    checkMenu(p, p.folder(), "QuestsMenu", {{"quest_lost", "quest_lost_save.xml"}});
}

bool winBoxShown(const WidgetTree& t) {
    for (int node : t.ofClass("JMessageBox"))
        if (seen(t, node) && t.find("icon", node) >= 0) return true;
    return false;
}

// The puzzle: solved; played again it starts anew; a reaction, then "Start over…" on the
// puzzles menu takes it back to its start.
void playPuzzle(Player& p, Report& report) {
    SCOPED_TRACE("puzzle");
    report.arcs.push_back("puzzle");
    std::string failure;
    const auto groups = groupsAlong("puzzle_snow", kPuzzle, failure);
    ASSERT_EQ(failure, "");
    ASSERT_FALSE(groups.empty()) << "the game's data opens nothing along the puzzle's path";
    ASSERT_TRUE(p.openPlayMenu("PuzzlesMenu"));
    std::size_t mark = p.logSize();
    ASSERT_TRUE(p.clickWhenShown(p.menuPage("PuzzlesMenu"), "play", "puzzle_snow"));
    ASSERT_TRUE(p.waitForPageAfter("Puzzle", mark)) << joined(pagesFrom(p.log(), mark));
    pause(1500);
    for (const std::vector<std::string>& pair : kPuzzle) ASSERT_TRUE(p.react("Puzzle", groups, pair[0], pair[1]));
    EXPECT_TRUE(readSave(p.folder(), "puzzle_snow_save.xml").completed) << "the puzzle is not solved";
    report.ends.push_back("puzzle solved");
    ASSERT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the solved puzzle back to the main menu";
    checkMenu(p, p.folder(), "PuzzlesMenu", {{"puzzle_snow", "puzzle_snow_save.xml"}});

    // played again: the question, yes, and the puzzle at its start
    ASSERT_TRUE(p.openPlayMenu("PuzzlesMenu"));
    ASSERT_TRUE(p.clickWhenShown(p.menuPage("PuzzlesMenu"), "play", "puzzle_snow"));
    WidgetTree t;
    ASSERT_GE(p.waitSteady(t, "", "left"), 0) << "no question before the solved puzzle is played again";
    const int message = t.find("message");
    EXPECT_TRUE(message >= 0 && t.nodes[static_cast<size_t>(message)].text.find("Play it again") != std::string::npos);
    mark = p.logSize();
    ASSERT_TRUE(p.clickWhenShown("", "left"));
    ASSERT_TRUE(p.waitForPageAfter("Puzzle", mark)) << joined(pagesFrom(p.log(), mark));
    pause(1500);
    t = p.tree();
    EXPECT_FALSE(winBoxShown(t)) << "the puzzle played again opens solved";
    SaveFacts again = readSave(p.folder(), "puzzle_snow_save.xml");
    EXPECT_FALSE(again.completed) << "the puzzle played again is still solved in its save";
    for (const char* made : {"cloud", "rain", "snow"})
        EXPECT_EQ(again.elements.count(made), 0u) << "the puzzle played again still holds " << made;
    report.ends.push_back("puzzle played again");
    ASSERT_TRUE(p.react("Puzzle", groups, kPuzzle[0][0], kPuzzle[0][1]));
    EXPECT_EQ(readSave(p.folder(), "puzzle_snow_save.xml").elements.count("cloud"), 1u);
    EXPECT_GE(p.escapeToMainMenu(), 0);

    // "Start over…": the reset buttons, the puzzle's, the question, yes
    ASSERT_TRUE(p.openPlayMenu("PuzzlesMenu"));
    ASSERT_TRUE(p.clickWhenShown(p.menuPage("PuzzlesMenu"), "show_reset")) << "the puzzles menu has no \"Start over…\"";
    pause(800);
    ASSERT_TRUE(p.clickWhenShown(p.menuPage("PuzzlesMenu"), "reset", "puzzle_snow")) << "the puzzle has no reset button";
    ASSERT_GE(p.waitSteady(t, "", "left"), 0) << "no question before the puzzle starts over";
    ASSERT_TRUE(p.clickWhenShown("", "left"));
    pause(1000);
    const SaveFacts over = readSave(p.folder(), "puzzle_snow_save.xml");
    EXPECT_FALSE(over.completed);
    EXPECT_EQ(over.elements.count("cloud"), 0u) << "the puzzle started over still holds the cloud";
    report.ends.push_back("puzzle started over");
    EXPECT_GE(p.escapeToMainMenu(), 0);
}

// The mini games of the mini-games menu: each entry's page, and back.
void playMiniGames(Player& p, Report& report) {
    SCOPED_TRACE("mini games");
    report.arcs.push_back("mini games");
    const struct {
        const char* button;
        const char* page;
    } entries[] = {{"play_button_mt", "Matchtrix"}, {"play_rpg", "RPGGame"}};
    for (const auto& entry : entries) {
        ASSERT_TRUE(p.openPlayMenu("MiniGamesMenu"));
        const std::size_t mark = p.logSize();
        ASSERT_TRUE(p.clickUntilPage(p.menuPage("MiniGamesMenu"), entry.button, "", entry.page))
            << entry.button << " does not open " << entry.page << "; pages " << joined(pagesFrom(p.log(), mark));
        pause(2000);
        report.ends.push_back(std::string(entry.page) + " entered");
        EXPECT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from " << entry.page << " back to the main menu";
    }
}

// The mini game's hero in the folder's save: his level, -1 without one.
int savedHeroLevel(ReagentFolder& folder) {
    const std::string save = decodedSave(folder, "rpg_save.xml");
    const std::string::size_type hero = save.find("<heroLogic");
    const std::string mark = "<level val=\"";
    const std::string::size_type at = hero == std::string::npos ? hero : save.find(mark, hero);
    return at == std::string::npos ? -1 : firstNumberIn(save.substr(at + mark.size(), 12));
}

// The mini game's hero through every level an achievement names: before each, the game's tool
// sets his experience in the mini game's save one point below the level (qz_gamedump
// --rpg-experience) while the player is on the main menu; the player enters the mini game,
// which reads its save at every entry, and lets the hero run (the boost) until the experience
// of the next fight lifts him to the level, which earns its achievement. Before the first
// level the player buys the hero's fifth item in the shop: the items' achievement comes with
// the next check of the achievements, the level's.
void playHeroLevels(Player& p, Report& report) {
    SCOPED_TRACE("mini game's hero");
    report.arcs.push_back("mini game's hero");
    for (const auto& step : kHeroLevels) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        const int below = rpg::Experience().getThreshold(step.level - 1) - 1;
        const ToolRun written = runTool("'" + std::string(QZ_BINARY_DIR) + "/tools/gamedump/qz_gamedump' --rpg-experience " +
                                        std::to_string(below) + " --saves '" + p.folder().dir.file("temp/default") + "'");
        ASSERT_EQ(written.failure(), "");
        ASSERT_NE(written.out.find("\"level\": " + std::to_string(step.level - 1) + ","), std::string::npos)
            << "qz_gamedump does not write the hero's save: " << written.out;
        ASSERT_TRUE(p.openPlayMenu("MiniGamesMenu"));
        std::size_t mark = p.logSize();
        ASSERT_TRUE(p.clickUntilPage(p.menuPage("MiniGamesMenu"), "play_rpg", "", "RPGGame"))
            << "the mini game does not open; pages " << joined(pagesFrom(p.log(), mark));
        WidgetTree t;
        ASSERT_GE(p.waitSteady(t, "RPGGame", "btn", "boost"), 0) << "the mini game shows no boost";
        // the save read at the entry announces the level below: nothing is earned yet
        EXPECT_FALSE(savedAchievements(p.folder()).count(step.achievement))
            << step.achievement << " is earned before the hero reaches level " << step.level;
        if (step.shopFirst) {
            mark = p.logSize();
            ASSERT_TRUE(p.clickUntilPage("RPGGame", "shop", "", "RPGShop"))
                << "the shop does not open; pages " << joined(pagesFrom(p.log(), mark));
            ASSERT_TRUE(p.clickWhenShown("RPGShop", kFifthItemFilter)) << "no filter " << kFifthItemFilter;
            ASSERT_GE(p.waitSteady(t, "RPGShop", kFifthItem), 0) << kFifthItem << " is not sold";
            ASSERT_TRUE(p.clickUntilShown("RPGShop", "button", kFifthItem, "left"))
                << "buying " << kFifthItem << " asks nothing";
            ASSERT_TRUE(p.clickWhenShown("RPGShop", "left"));
            t = p.treeWhen([](const WidgetTree& now) { return !seen(now, now.find("button", now.find(kFifthItem))); },
                           seconds(20));
            ASSERT_FALSE(seen(t, t.find("button", t.find(kFifthItem)))) << kFifthItem << " is not worn once bought";
            // a purchase runs no check of the achievements: the items' one waits for the next
            EXPECT_FALSE(savedAchievements(p.folder()).count(kItemsAchievement))
                << kItemsAchievement << " is earned by the purchase itself";
            report.ends.push_back("fifth item bought");
            mark = p.logSize();
            ASSERT_TRUE(p.clickUntilPage("RPGShop", "back", "", "RPGGame"))
                << "the shop does not lead back; pages " << joined(pagesFrom(p.log(), mark));
            ASSERT_GE(p.waitSteady(t, "RPGGame", "btn", "boost"), 0);
        }
        // the hero runs to his next fight; a boost spent before it is given again. A boss may
        // come (one encounter in twenty from level 1 on): the player buys sure hits on his
        // timing bar until he falls. A sure hit takes max(attack - defence, 1) of the boss's
        // health, so the fight ends with the boss's fall, not with a time; the boss's
        // experience may lift the hero past the level.
        bool earned = false, boss = false;
        for (int boost = 0; boost < 4 && !earned; ++boost) {
            ASSERT_TRUE(p.clickWhenShown("RPGGame", "btn", "boost")) << "the boost cannot be pressed";
            GameDeadline end(seconds(30));
            while (!(earned = savedAchievements(p.folder()).count(step.achievement) != 0) && !end.passed()) {
                pause(1500);
                t = p.tree();
                if (!seen(t, t.find("boss_bar"))) continue;
                boss = true;
                const int sure = t.find("hit_accurate", t.find("boss_bar"));
                ASSERT_TRUE(seen(t, sure)) << "the boss's timing bar offers no sure hit";
                const TreeNode press = t.nodes[static_cast<size_t>(sure)];
                // A turn's bar runs out in about five frames (the boss then strikes): the
                // presses follow each other without a look at the tree between them, and one
                // that comes while the blows of a turn land does nothing.
                GameDeadline fight(std::chrono::minutes(15));
                while (seen(t, t.find("boss_bar")) && !fight.passed()) {
                    for (int again = 0; again < 6; ++again) p.click(press);
                    t = p.tree();
                }
                ASSERT_FALSE(seen(t, t.find("boss_bar"))) << "the boss does not fall to sure hits";
                // the victory's experience is saved at the next check of the achievements
                end = GameDeadline(seconds(30));
            }
        }
        if (boss) report.ends.push_back("a boss beaten with sure hits");
        EXPECT_TRUE(earned) << "level " << step.level << " does not earn " << step.achievement;
        if (step.shopFirst)
            EXPECT_TRUE(savedAchievements(p.folder()).count(kItemsAchievement))
                << "five items held do not earn " << kItemsAchievement << " at the level's check";
        ASSERT_GE(p.escapeToMainMenu(), 0) << "Escape does not lead from the mini game back to the main menu";
        if (boss)
            EXPECT_GE(savedHeroLevel(p.folder()), step.level) << "the hero's level in his save";
        else
            EXPECT_EQ(savedHeroLevel(p.folder()), step.level) << "the hero's level in his save";
        if (earned) report.ends.push_back("hero at level " + std::to_string(step.level));
    }
}

// Every end reached so far, as the menus show them.
void checkEnds(Player& p, const AchievementsPage& locked, Report* report) {
    checkMenu(p, p.folder(), "MainGameMenu",
              {{"main_game_1", "episode1_save.xml"}, {"main_game_2", "episode2_save.xml"}});
    checkMenu(p, p.folder(), "QuestsMenu", {{"quest_lost", "quest_lost_save.xml"}});
    checkAchievements(p, p.folder(), locked, report);
}


// The program in the campaign's folder, started again when an arc leaves it where Escape does
// not reach the main menu (a trap is a failure of its arc; the next arc starts from a fresh
// start so that it is still played).
class Campaign {
public:
    Campaign(ReagentFolder& folder, const Shape& shape) : folder_(folder), shape_(shape) {}

    Player& player() { return *player_; }

    ::testing::AssertionResult start() {
        if (player_) player_->close();
        player_.reset(new Player(folder_, "run" + std::to_string(++runs_), shape_));
        return player_->open(std::chrono::milliseconds(1500));
    }
    // The main menu after an arc: Escape, or a restart (the arc has failed then).
    ::testing::AssertionResult atMainMenu(const std::string& after) {
        if (player_->escapeToMainMenu() >= 0) return ::testing::AssertionSuccess();
        std::printf("[campaign %s] started again after the %s: Escape does not reach the main menu\n", shape_.name,
                    after.c_str());
        ++restarts_;
        return start();
    }
    int starts() const { return runs_; }
    int restartsAfterTraps() const { return restarts_; }

private:
    ReagentFolder& folder_;
    Shape shape_;
    std::unique_ptr<Player> player_;
    int runs_ = 0, restarts_ = 0;
};

void playCampaign(const Shape& shape) {
    const double cpuBefore = cpuSeconds();
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    writeSettings(folder, kMana, kGold);
    if (!shape.fromTheStart) {
        const PathSearch second = completingPath("main_game_2");
        ASSERT_EQ(second.toolFailure, "") << "no path searched for the second episode";
        ASSERT_FALSE(second.path.empty()) << "the game's data: no path completes the second episode";
        ASSERT_EQ(writeSavesBeforeTheEnds(
                      folder, {{"main_game_1", kFirstEpisode}, {"main_game_2", second.path}, {"quest_lost", kQuest}}),
                  "");
    }
    Report report;
    Campaign campaign(folder, shape);
    ASSERT_TRUE(campaign.start());
    AchievementsPage locked;
    ASSERT_TRUE(readLockedPage(campaign.player(), locked));
    const struct {
        const char* name;
        void (*play)(Player&, Report&);
        bool fromTheStartOnly;
    } arcs[] = {{"main game", &playMainGame, false},
                {"quest", &playQuest, false},
                {"puzzle", &playPuzzle, false},
                {"mini games", &playMiniGames, false},
                {"mini game's hero", &playHeroLevels, true}};
    for (const auto& arc : arcs) {
        if (arc.fromTheStartOnly && !shape.fromTheStart) continue;
        // the test's, its ended children's and the running program's
        const double arcBefore = cpuSeconds() + campaign.player().cpuSeconds();
        arc.play(campaign.player(), report);
        ASSERT_TRUE(campaign.atMainMenu(arc.name));
        char cost[64];
        std::snprintf(cost, sizeof cost, " %.1f", cpuSeconds() + campaign.player().cpuSeconds() - arcBefore);
        report.arcCosts.push_back(arc.name + std::string(cost));
    }
    checkEnds(campaign.player(), locked, &report);
    const int trapped = campaign.restartsAfterTraps();
    {
        // a restart keeps every end
        SCOPED_TRACE("after a restart");
        ASSERT_TRUE(campaign.start());
        EXPECT_TRUE(readSave(folder, "episode2_save.xml").completed);
        EXPECT_TRUE(readSave(folder, "quest_lost_save.xml").completed);
        checkEnds(campaign.player(), locked, nullptr);
        campaign.player().close();
    }
    std::printf("[campaign %s] arcs: %s\n[campaign %s] ends: %s\n[campaign %s] achievements: %s\n"
                "[campaign %s] %d program starts (%d after a trap), %.1f CPU seconds (arcs: %s)\n",
                shape.name, joined(report.arcs).c_str(), shape.name, joined(report.ends).c_str(), shape.name,
                joined(report.achievements).c_str(), shape.name, campaign.starts(), trapped,
                cpuSeconds() - cpuBefore, joined(report.arcCosts).c_str());
}

// one suite per shape: each is a test of its own with a display of its own, so the shapes run
// side by side
TEST(ReagentCampaign, Landscape) { playCampaign(kShapes[0]); }

TEST(ReagentCampaignFourThree, FromNearTheEnds) { playCampaign(kShapes[1]); }

TEST(ReagentCampaignPortrait, FromNearTheEnds) { playCampaign(kShapes[2]); }

}  // namespace
