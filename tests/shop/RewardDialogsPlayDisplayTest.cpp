// The chest and the wheel of fortune end to end under X, with real input: the program started
// in a working folder of its own; the chest on the main menu pressed, "continue" pressed, the
// demo advertisement left to run out: the success box shows and the mana grows by the
// first-time bonus. Then the shop, its wheel button and the free spin: once the wheel has
// stopped the spin is counted, the sector under the pointer has the won slot's colour and the
// countdown to the next free spin shows; after a new start the countdown goes on and "Back"
// leads to the shop. (Screenshots go to the folder QZ_REWARD_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PixelColour.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

// A setting of the player's configuration file (Base64 of "key value" lines); the fallback
// when the file does not hold it.
std::string rewardSetting(const std::string& path, const std::string& key, const std::string& fallback) {
    std::istringstream in(base64DecodeLines(readWholeFile(path)));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return fallback;
}

// The wedge colours of tools/art/make_fortune_art.py by slot name.
struct RewardWedge {
    const char* name;
    Rgb colour;
};
const RewardWedge kRewardWedges[] = {
    {"mana", {60, 120, 230}},       {"gray", {140, 140, 150}},   {"dotted", {60, 200, 180}},
    {"disable_repetitions", {200, 60, 150}}, {"hint1", {235, 130, 30}}, {"hint2", {30, 170, 150}},
    {"hint3", {150, 70, 210}},      {"_JACKPOT_", {230, 200, 40}}, {"_CHEST_", {150, 90, 40}},
    {"_SPIN_", {60, 180, 70}},
};
// 1366 x 768 wheel (tools/art/make_fortune_art.py): its centre and radius in design units
const int kWheelCentreX = 380, kWheelCentreY = 420, kWheelRadius = 230;

// The slot whose wedge colour is nearest the pixel (the shading lightens a wedge outwards a
// little); empty when none is near.
std::string rewardWedgeAt(FIBITMAP* image, int x, int y) {
    const Rgb got = pixelAt(image, x, y);
    std::string best;
    int bestDistance = 1 << 30;
    for (const RewardWedge& wedge : kRewardWedges) {
        const int d = std::abs(got.r - wedge.colour.r) + std::abs(got.g - wedge.colour.g) + std::abs(got.b - wedge.colour.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = wedge.name;
        }
    }
    return bestDistance < 90 ? best : std::string();
}

// The slot name of the counter at 1 in "fortune_save_counter" that is no free spin (after the
// spins of a new player, which end on one other slot).
std::string rewardWonSlot(const std::string& counters) {
    const std::string one = "{\"counter\":1}";
    for (std::size_t at = counters.find(one); at != std::string::npos; at = counters.find(one, at + 1)) {
        const std::size_t open = counters.rfind('"', counters.rfind('"', at - 1) - 1);
        const std::string key = counters.substr(open + 1, counters.rfind('"', at - 1) - open - 1);
        const std::string slot = key.substr(0, key.rfind('_'));
        if (slot != "_SPIN_") return slot;
    }
    return std::string();
}

void rewardShot(const ReagentSession& session, const std::string& name) {
    if (const char* folder = std::getenv("QZ_REWARD_SHOTS"))
        FreeImage_Unload(grabWindow(session.id(), std::string(folder) + "/" + name + ".png"));
}

// The node named `name` inside the dialog holding `marker`, once that is seen; -1 otherwise.
int rewardBoxButton(ReagentSession& session, WidgetTree& tree, const std::string& marker, const std::string& name,
                    std::chrono::milliseconds timeout) {
    int found = -1;
    tree = session.treeWhen(
        [&](const WidgetTree& t) {
            const int at = t.find(marker);
            if (at < 0 || !t.nodes[static_cast<size_t>(at)].seen()) return false;
            found = t.find(name, t.nodes[static_cast<size_t>(at)].parent);
            return found >= 0 && t.nodes[static_cast<size_t>(found)].seen();
        },
        timeout);
    return found;
}

// From the main menu through the shop onto the wheel.
::testing::AssertionResult openWheel(ReagentSession& session, int visit, const std::string& shot = "") {
    if (!pressOnMainMenu(session.id(), "to_shop")) return ::testing::AssertionFailure() << "no shop button";
    if (!session.waitForPage("Shop", visit)) return ::testing::AssertionFailure() << "no shop";
    if (!shot.empty()) {
        int x = 0, y = 0;
        if (session.settledCentre("Shop", "to_fortune", "", x, y)) rewardShot(session, shot);
    }
    if (!session.clickUntilPage("Shop", "to_fortune", "", "Fortune")) return ::testing::AssertionFailure() << "no wheel";
    return ::testing::AssertionSuccess();
}

TEST(RewardDialogsPlay, TheChestsVideoGivesManaAndTheFreeSpinsCountdownGoesOnAfterANewStart) {
    // The wheel turns by frames, whatever the step of the test clock, and where it stops follows
    // the seed's draws: at 200 ms a frame its spins with this seed take a quarter fewer frames
    // than at 300 (22 against 30 CPU seconds for the test).
    ScopedEnvironment step("QZ_TEST_CLOCK", "200");
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    const std::string settings = folder.dir.file("temp/default/config.txt");
    {
        // the wheel turns by frames: a window of a quarter of the pixels (the same shape, the same
        // pages) draws them four times as fast under software GL on a slow machine
        ReagentSession session(folder, "first", 683, 384);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(session.clickWhenShown("MainMenu", "chest")) << session.log();
        WidgetTree tree;
        const int go = rewardBoxButton(session, tree, "chest_message", "continue", std::chrono::seconds(10));
        ASSERT_GE(go, 0) << session.log();
        rewardShot(session, "chest_box");
        pauseMs(600);
        session.click(tree.nodes[static_cast<size_t>(go)]);
        // the demo advertisement runs out, then the success box shows what the chest gave
        WidgetTree ad = session.treeWhen([](const WidgetTree& t) {
            const int at = t.find("ad_title");
            return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
        });
        ASSERT_GE(ad.find("countdown"), 0) << session.log();
        rewardShot(session, "demo_ad");
        const int ok = rewardBoxButton(session, tree, "success_title", "ok", std::chrono::seconds(30));
        ASSERT_GE(ok, 0) << session.log();
        EXPECT_EQ(tree.nodes[static_cast<size_t>(tree.find("amount"))].text, "100");
        rewardShot(session, "chest_success");
        pauseMs(600);
        session.click(tree.nodes[static_cast<size_t>(ok)]);
        pauseMs(1500);
        EXPECT_EQ(rewardSetting(settings, "initgame_params_mana", "1000"), "1100");
        EXPECT_EQ(rewardSetting(settings, "chest_first_time_open", "1"), "0");

        ASSERT_TRUE(openWheel(session, 1)) << session.log();
        // the wheel stops, the spin is counted and the paid spin with the countdown shows; a
        // wheel that lands on another free spin offers it at once, and the player takes it
        auto seenIn = [](const WidgetTree& t, const char* name) {
            const int at = t.find(name);
            return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
        };
        WidgetTree stopped;
        int spins = 0;
        for (int attempt = 0; attempt < 8 && !(seenIn(stopped, "spin") && seenIn(stopped, "countdown")); ++attempt) {
            ASSERT_TRUE(session.clickWhenShown("Fortune", "spin_free")) << session.log();
            // the free spin gives way to the disabled button while the wheel turns (a click lost
            // on a slow machine leaves the free spin offered, and it is pressed again)
            const WidgetTree turning = session.treeWhen(
                [&](const WidgetTree& t) { return seenIn(t, "spin_disabled"); }, std::chrono::seconds(10));
            if (!seenIn(turning, "spin_disabled")) continue;
            ++spins;
            if (spins == 1) {
                pauseMs(1500);
                rewardShot(session, "wheel_turning");
            }
            stopped = session.treeWhen(
                [&](const WidgetTree& t) {
                    return (seenIn(t, "spin") && seenIn(t, "countdown")) || seenIn(t, "spin_free");
                },
                // the wheel turns by frames (16.67 ms of wheel time each), so a slow machine takes longer
                std::chrono::seconds(300));
            if (seenIn(stopped, "spin_free")) pauseMs(1000);
        }
        ASSERT_GE(stopped.find("spin"), 0) << session.log();
        ASSERT_TRUE(stopped.nodes[static_cast<size_t>(stopped.find("spin"))].seen()) << session.log();
        ASSERT_GE(stopped.find("countdown"), 0) << session.log();
        EXPECT_NE(stopped.nodes[static_cast<size_t>(stopped.find("countdown"))].text.find("Free spin in"), std::string::npos);
        rewardShot(session, "wheel_stopped");
        pauseMs(1000);
        // won goods show in the reward box over the wheel: it is dismissed before the wheel is probed
        WidgetTree box;
        const int dismiss = rewardBoxButton(session, box, "bonus_content", "middle", std::chrono::seconds(10));
        if (dismiss >= 0) {
            session.click(box.nodes[static_cast<size_t>(dismiss)]);
            pauseMs(1500);
        }
        EXPECT_EQ(rewardSetting(settings, "fortune_spin_count", "0"), std::to_string(spins));
        // the sector under the pointer has the won slot's colour
        const std::string won = rewardWonSlot(rewardSetting(settings, "fortune_save_counter", ""));
        ASSERT_FALSE(won.empty()) << rewardSetting(settings, "fortune_save_counter", "");
        int w = 0, h = 0;
        ASSERT_TRUE(readWindowSize(session.id(), w, h));
        const DesignFit fit = fitDesignInto(w, h, 1366, 768);
        // the window read at a held frame whose listing shows the wheel at rest with nothing over
        // it: the picture is of that frame, not of one drawn while the grab goes on
        FIBITMAP* shot = nullptr;
        const WidgetTree still = session.heldShot(folder.dir.file("wheel.png"), shot);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(still.page, "Fortune");
        EXPECT_TRUE(seenIn(still, "spin") && !seenIn(still, "spin_disabled")) << "the wheel turns";
        EXPECT_FALSE(seenIn(still, "bonus_content")) << "the reward box is over the wheel";
        const int probeY = kWheelCentreY - kWheelRadius * 6 / 10;
        EXPECT_EQ(rewardWedgeAt(shot, fit.x(kWheelCentreX), fit.y(probeY)), won)
            << colourText(pixelAt(shot, fit.x(kWheelCentreX), fit.y(probeY)));
        FreeImage_Unload(shot);
        EXPECT_NE(rewardSetting(settings, "fortune_last_free_spin_time", "0"), "0");
    }
    {
        ReagentSession session(folder, "second", 1366, 768);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(openWheel(session, 1)) << session.log();
        const WidgetTree again = session.treeWhen([](const WidgetTree& t) {
            const int countdown = t.find("countdown");
            return countdown >= 0 && t.nodes[static_cast<size_t>(countdown)].seen();
        });
        const int free = again.find("spin_free");
        ASSERT_GE(free, 0) << session.log();
        EXPECT_FALSE(again.nodes[static_cast<size_t>(free)].seen());
        rewardShot(session, "wheel_again");
        // "Back" returns to the shop
        EXPECT_TRUE(session.clickUntilPage("Fortune", "back", "", "Shop")) << session.log();
    }
}

}  // namespace

namespace {

// The wheel page in every window shape: reached from the main menu through the shop, drawn
// with its hub in the middle of the wheel and the free spin offered.
TEST(RewardDialogsPlay, TheWheelIsDrawnInEveryWindowShape) {
    struct Shape {
        const char* name;
        int width, height;
        float designW, designH;
        int hubX, hubY;  // design units (tools/art/make_fortune_art.py)
    };
    const Shape shapes[] = {
        {"landscape", 1366, 768, 1366, 768, 380, 420},
        {"four_three", 1024, 768, 1024, 768, 265, 425},
        {"portrait", 432, 768, 768, 1366, 384, 520},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        OwnedReagentSession session("1", shape.name, shape.width, shape.height);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        ASSERT_TRUE(openWheel(session, 1, std::string("shop_") + shape.name)) << session.log();
        int x = 0, y = 0;
        ASSERT_TRUE(session.settledCentre("Fortune", "spin_free", "", x, y)) << session.log();
        int w = 0, h = 0;
        ASSERT_TRUE(readWindowSize(session.id(), w, h));
        const DesignFit fit = fitDesignInto(w, h, shape.designW, shape.designH);
        FIBITMAP* shot = grabWindow(session.id(), session.folder().dir.file("wheel.png"));
        ASSERT_NE(shot, nullptr);
        expectColourNear(pixelAt(shot, fit.x(float(shape.hubX)), fit.y(float(shape.hubY))), Rgb{70, 50, 110}, 24,
                         fit.x(float(shape.hubX)), fit.y(float(shape.hubY)), "the wheel's hub");
        FreeImage_Unload(shot);
        rewardShot(session, std::string("wheel_") + shape.name);
    }
}

// A Russian player's wheel of frames for 1, 2, 3, 21 and 22 hours and hints for 1 and 2: each
// sector's name under its number is in that number's form («1 час», «2 часа», «21 час»).
TEST(RewardDialogsPlay, TheWheelsSectorsNameTheirGoodsInTheFormOfTheirNumber) {
    const auto russianWheel = [](ReagentFolder& folder) {
        std::filesystem::create_directories(folder.dir.file("temp/default"));
        std::ofstream(folder.dir.file("temp/default/config.txt"))
            << "options_language RU\n"
            << R"(fortune_wheel_slots {"gray":{"quantity":1, "appear_prob":1, "choose_prob":1}, )"
            << R"("gray":{"quantity":2, "appear_prob":1, "choose_prob":1}, )"
            << R"("gray":{"quantity":21, "appear_prob":1, "choose_prob":1}, )"
            << R"("gray":{"quantity":3, "appear_prob":1, "choose_prob":1}, )"
            << R"("gray":{"quantity":22, "appear_prob":1, "choose_prob":1}, )"
            << R"("dotted":{"quantity":1, "appear_prob":1, "choose_prob":1}, )"
            << R"("hint1":{"quantity":1, "appear_prob":1, "choose_prob":1}, )"
            << R"("hint2":{"quantity":2, "appear_prob":1, "choose_prob":1}})" << "\n";
    };
    // a quarter of the landscape window's pixels (the same design)
    OwnedReagentSession session("1", "russian_wheel", 683, 384, russianWheel);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(openWheel(session, 1)) << session.log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.settledCentre("Fortune", "spin_free", "", x, y)) << session.log();
    const WidgetTree t = session.tree();
    const std::map<std::string, std::string> names = {
        {"gray 1", "час серых рамок"},         {"gray 2", "часа серых рамок"},
        {"gray 3", "часа серых рамок"},        {"gray 21", "час серых рамок"},
        {"gray 22", "часа серых рамок"},       {"dotted 1", "час пунктирных рамок"},
        {"hint1 1", "подсказка «элемент»"},    {"hint2 2", "подсказки «группы»"},
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < t.nodes.size(); ++i) {
        const TreeNode& caption = t.nodes[i];
        if (caption.name != "slot_name" || !caption.seen()) continue;
        const int slot = caption.parent;
        const int number = slot < 0 ? -1 : t.find("txt", slot);
        ASSERT_GE(number, 0) << "a sector's name without its number";
        const std::string key = t.nodes[static_cast<std::size_t>(slot)].name + " " +
                                t.nodes[static_cast<std::size_t>(number)].text;
        seen.insert(key);
        const auto expected = names.find(key);
        ASSERT_NE(expected, names.end()) << key;
        EXPECT_EQ(caption.text, expected->second) << key;
    }
    EXPECT_EQ(seen.size(), names.size()) << "every sector shown";
    rewardShot(session, "wheel_russian_forms");
}

}  // namespace
