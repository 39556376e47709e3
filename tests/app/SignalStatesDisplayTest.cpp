// Stopped from outside in each kind of state the player can be in: the program started in a
// fresh folder, brought by the shortest path to the state (main pages, boxes, a reaction while
// it plays, the mini game's world with its tutorial and without, the window in the background
// behind another program's), then sent SIGTERM once (SIGHUP and SIGINT, Ctrl-C in a
// terminal, in a few of them). It ends with status 0 within a few of its own frames (the
// stop is taken at the next frame, the saves written on the way out; a busy machine draws the
// same frames more slowly, so the frames are counted, not the seconds), no temporary file of
// an interrupted write is left, and every file it keeps in its writable folder reads back whole
// (the saves' XML after their Base64, the JSON files, the settings). The frames and seconds of
// each stop go to signal_states.txt in the build folder. Each stop signal also arrives as a
// run of a given number of frames ends, and leaves its way out whole.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "GameClock.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "WidgetTree.h"
#include "XDriver.h"
#include "app/EditedSettings.h"
#include "utils/Base64.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::string signalStatesRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool signalStatesXmlWhole(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    return !document.Error() && document.RootElement() != nullptr;
}

char signalStatesFirst(const std::string& text) {
    const std::size_t at = text.find_first_not_of(" \t\r\n");
    return at == std::string::npos ? '\0' : text[at];
}

char signalStatesLast(const std::string& text) {
    const std::size_t at = text.find_last_not_of(" \t\r\n");
    return at == std::string::npos ? '\0' : text[at];
}

// What is wrong with the files of the writable folder ("" when nothing): a leftover of an
// interrupted write, an XML file (plain or in Base64) that does not parse, a JSON file cut
// short; or no save at all.
std::string signalStatesSavesProblems(const fs::path& root) {
    std::string problems;
    int read = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end && !error; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        if (name.find(".tmp") != std::string::npos) {
            problems += "left over: " + path.string() + "\n";
            continue;
        }
        const std::string ext = path.extension().string();
        if (ext == ".log" || ext == ".1" || ext == ".lock" || ext == ".png" ||
            (ext == ".txt" && name != "config.txt"))
            continue;
        const std::string text = signalStatesRead(path);
        ++read;
        if (ext == ".json") {
            const char first = signalStatesFirst(text), last = signalStatesLast(text);
            if (!text.empty() && !((first == '{' && last == '}') || (first == '[' && last == ']')))
                problems += "cut JSON: " + path.string() + "\n";
        } else if (ext == ".xml") {
            const std::string xml = signalStatesFirst(text) == '<' ? text : base64DecodeLines(text);
            if (!signalStatesXmlWhole(xml)) problems += "unreadable XML: " + path.string() + "\n";
        } else if (name == "config.txt") {
            // the whole text the game wrote, its checks matching
            if (!text.empty() && !readEditedSettings(text).asSaved) problems += "unreadable settings: " + path.string() + "\n";
        }
    }
    if (read == 0) problems += "no file read back in " + root.string() + "\n";
    return problems;
}

// Fire with earth on the play page (both in "basics"); `until` names the page to wait for
// after the drag.
::testing::AssertionResult signalStatesReaction(ReagentSession& run, const std::string& until) {
    const std::size_t mark = run.logSize();
    if (!pressOnMainMenu(run.id(), "continue")) return ::testing::AssertionFailure() << "no continue";
    if (!run.waitForPageAfter("Groups", mark)) return ::testing::AssertionFailure() << "no play page";
    const auto group = [](const WidgetTree& t, const std::string& pane) {
        const int under = t.find(pane, t.find("game"));
        for (int i : t.ofClass("GroupImage", under))
            if (t.nodes[static_cast<size_t>(i)].name == "basics" && t.nodes[static_cast<size_t>(i)].seen()) return i;
        return -1;
    };
    const auto picture = [](const WidgetTree& t, const std::string& element, const std::string& pane) {
        const int under = t.find(pane, t.find("game"));
        for (int i : t.ofClass("ElementImage", under))
            if (t.nodes[static_cast<size_t>(i)].seen() &&
                elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element)
                return i;
        return -1;
    };
    WidgetTree t = run.treeWhen([&](const WidgetTree& w) { return group(w, "left") >= 0; });
    if (group(t, "left") < 0) return ::testing::AssertionFailure() << "no left group";
    waitGameMs(800);
    run.click(t.nodes[static_cast<size_t>(group(t, "left"))]);
    t = run.treeWhen([&](const WidgetTree& w) { return group(w, "right") >= 0; });
    if (group(t, "right") < 0) return ::testing::AssertionFailure() << "no right group";
    waitGameMs(800);
    run.click(t.nodes[static_cast<size_t>(group(t, "right"))]);
    t = run.treeWhen([&](const WidgetTree& w) { return picture(w, "fire", "left") >= 0 && picture(w, "earth", "right") >= 0; });
    if (picture(t, "fire", "left") < 0 || picture(t, "earth", "right") < 0)
        return ::testing::AssertionFailure() << "no fire or earth";
    waitGameMs(800);
    run.drag(t.nodes[static_cast<size_t>(picture(t, "fire", "left"))],
             t.nodes[static_cast<size_t>(picture(t, "earth", "right"))]);
    if (!run.waitForPageAfter(until, mark)) return ::testing::AssertionFailure() << "no page " << until;
    return ::testing::AssertionSuccess();
}

// Play, the play menu's mini games, "Adventure": the world's page with its ground.
::testing::AssertionResult signalStatesWorld(ReagentSession& run) {
    if (!pressOnMainMenu(run.id(), "to_play_menu")) return ::testing::AssertionFailure() << "no play-menu button";
    if (!run.waitForPage("PlayMenu", 1)) return ::testing::AssertionFailure() << "no play menu";
    if (!run.clickWhenShown("", "item_MiniGamesMenu")) return ::testing::AssertionFailure() << "no mini games";
    if (!run.clickUntilPage("", "play_rpg", "", "RPGGame")) return ::testing::AssertionFailure() << "no world";
    WidgetTree t;
    if (run.waitSteady(t, "RPGGame", "ground") < 0) return ::testing::AssertionFailure() << "no ground";
    // the world walks on for a while (fights, chests on the road)
    waitGameMs(3000);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult signalStatesPage(ReagentSession& run, const std::string& button, const std::string& page) {
    const std::size_t mark = run.logSize();
    if (!pressOnMainMenu(run.id(), button)) return ::testing::AssertionFailure() << "no " << button;
    if (!run.waitForPageAfter(page, mark)) return ::testing::AssertionFailure() << "no page " << page;
    waitGameMs(1000);
    return ::testing::AssertionSuccess();
}

// The other program of a state in the background (ended after each state).
std::unique_ptr<ChildProcess>& signalStatesFront() {
    static std::unique_ptr<ChildProcess> front;
    return front;
}

// Another program's window takes the keyboard focus: the game's window is in the background,
// where its frames update nothing.
::testing::AssertionResult signalStatesInBackground(ReagentSession& run) {
    std::unique_ptr<ChildProcess>& other = signalStatesFront();
    const std::string title = harnessTitle("signal_states_front");
    const std::string log = run.folder().dir.file("front.log");
    other = std::make_unique<ChildProcess>(std::vector<std::string>{harnessProgram(), "--title", title}, log);
    if (!other->started() || !waitForText(log, "harness: first frame drawn"))
        return ::testing::AssertionFailure() << "no other window";
    const std::string id = xdriver::findWindow(title);
    // the game's window has the X focus first, so that it is told when it loses it
    if (!xdriver::focus(run.id())) return ::testing::AssertionFailure() << "no focus for the game";
    if (id.empty() || !xdriver::focus(id)) return ::testing::AssertionFailure() << "no focus for the other window";
    // (the game's clock stands while it has no focus: the program's own line is waited for)
    if (!waitForText(run.logPath(), "focus: lost")) return ::testing::AssertionFailure() << "the game kept the focus";
    return ::testing::AssertionSuccess();
}

// The stop signals the program answers with its orderly close: the service manager's stop, a
// closed terminal, Ctrl-C in a terminal.
const std::pair<int, const char*> kSignalStatesSignals[] = {
    {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

std::string signalStatesName(int signal) {
    for (const auto& known : kSignalStatesSignals)
        if (known.first == signal) return known.second;
    return "signal " + std::to_string(signal);
}

// The frames a program may draw between a stop signal and its end (the stop is taken at its
// next frame), and the machine's seconds after which a test gives up on its end.
constexpr uint64_t kSignalStatesFrames = 5;
constexpr int kSignalStatesGiveUpSeconds = 240;

struct SignalState {
    const char* name;
    ReagentFolder::MiniGameTutorial tutorial;
    std::function<::testing::AssertionResult(ReagentSession&)> reach;
    std::vector<int> signals;
};

const std::vector<SignalState>& signalStates() {
    static const std::vector<SignalState> states = {
        {"main menu", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession&) {
             waitGameMs(1000);
             return ::testing::AssertionSuccess();
         },
         {SIGTERM, SIGHUP, SIGINT}},
        {"exit question", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) {
             // the exit button (main_menu.xml) asks whether to quit
             clickAt(run.id(), 1318, 48);
             waitGameMs(1500);
             return ::testing::AssertionSuccess();
         },
         {SIGTERM}},
        {"options", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesPage(run, "to_options", "Options"); }, {SIGTERM}},
        {"cloud box", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) {
             ::testing::AssertionResult options = signalStatesPage(run, "to_options", "Options");
             if (!options) return options;
             if (!run.clickUntilShown("Options", "cloud", "cloud_sync", "cloud_save_dialog", seconds(10)))
                 return ::testing::AssertionFailure() << "no cloud box";
             return ::testing::AssertionSuccess();
         },
         {SIGTERM}},
        {"play menu", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesPage(run, "to_play_menu", "PlayMenu"); }, {SIGTERM}},
        {"encyclopedia", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesPage(run, "to_encyclopedia", "Encyclopedia"); }, {SIGTERM}},
        {"achievements", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesPage(run, "to_achievements", "Achievements"); }, {SIGTERM}},
        {"play page", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesPage(run, "continue", "Groups"); },
         {SIGTERM, SIGHUP, SIGINT}},
        {"reaction playing", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesReaction(run, "Reaction"); }, {SIGTERM}},
        {"reaction result", ReagentFolder::kWithoutMiniGameTutorial,
         [](ReagentSession& run) { return signalStatesReaction(run, "ReactionResult"); }, {SIGTERM, SIGINT}},
        {"mini game with its tutorial", ReagentFolder::kWithMiniGameTutorial, signalStatesWorld,
         {SIGTERM, SIGHUP, SIGINT}},
        {"mini game without tutorial", ReagentFolder::kWithoutMiniGameTutorial, signalStatesWorld, {SIGTERM}},
        {"window in the background", ReagentFolder::kWithoutMiniGameTutorial, signalStatesInBackground,
         {SIGTERM, SIGHUP, SIGINT}},
    };
    return states;
}

}  // namespace

TEST(SignalStates, EachStateEndsAtOnceWithItsSavesWhole) {
    std::ostringstream report;
    double worst = 0;
    uint64_t worstFrames = 0;
    for (const SignalState& state : signalStates()) {
        for (const int signal : state.signals) {
            const std::string what = std::string(state.name) + " (" + signalStatesName(signal) + ")";
            SCOPED_TRACE(what);
            ReagentFolder folder("1", ReagentFolder::kWithoutOffers, state.tutorial);
            ASSERT_TRUE(folder.ok);
            ReagentSession run(folder, "signal_state");
            ASSERT_TRUE(run.open());
            const ::testing::AssertionResult reached = state.reach(run);
            if (!reached) {
                ADD_FAILURE() << "not reached: " << reached.message() << "\n" << run.log();
                signalStatesFront().reset();
                continue;
            }
            gameclock::Reading before;
            gameclock::read(before);
            const auto sent = std::chrono::steady_clock::now();
            // the bound is where the test gives up on a program that does not end: far above
            // what a stop needs under the sanitizers on a loaded machine
            const int code = run.signalAndWait(signal, seconds(kSignalStatesGiveUpSeconds));
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            gameclock::Reading after;
            gameclock::read(after);
            const uint64_t frames = after.frames - std::min(after.frames, before.frames);
            worst = std::max(worst, took);
            worstFrames = std::max(worstFrames, frames);
            report << what << ": status " << code << " after " << frames << " frames, " << took << " s\n";
            EXPECT_EQ(code, 0) << "not ended with status 0 (" << (code < 0 ? "still running" : "ended") << " after "
                               << took << " s, " << frames << " frames after the signal)\n"
                               << run.log();
            EXPECT_LE(frames, kSignalStatesFrames) << "the stop was not taken at once\n" << run.log();
            EXPECT_NE(run.log().find("stop signal: closing"), std::string::npos) << run.log();
            EXPECT_EQ(signalStatesSavesProblems(folder.dir.file("temp")), "");
            signalStatesFront().reset();
        }
    }
    report << "worst: " << worstFrames << " frames, " << worst << " s\n";
    std::ofstream("signal_states.txt") << report.str();
    std::printf("%s", report.str().c_str());
}

// A stop signal that arrives as a run of a given number of frames ends (its frames drawn, the
// program on its way out, writing its saves): the way out goes on, with status 0 and the saves
// whole.
TEST(SignalStates, ASignalAsAFramesRunEndsLeavesItsWayOutWhole) {
    for (const auto& signal : kSignalStatesSignals) {
        SCOPED_TRACE(signal.second);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        const std::string log = folder.dir.file("frames.log");
        ChildProcess run(folder.command("--windowed 1366x768 --frames 30"), log);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(waitForText(log, "frames drawn", seconds(120))) << readWholeFile(log);
        ::kill(run.pid(), signal.first);
        EXPECT_EQ(run.waitForExit(), 0) << readWholeFile(log);
        EXPECT_EQ(signalStatesSavesProblems(folder.dir.file("temp")), "");
    }
}
