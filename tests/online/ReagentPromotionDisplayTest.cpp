// The full-screen promotion end to end with real X input: the loopback promotion server serves
// the demo campaigns and their pictures, the game's settings point at it (as the README says)
// and its browser records the addresses it is given. The player has played the main game
// before (its name and a countdown of 2 in the settings; the demo's period is three returns):
// in every window shape the third return from the result page brings the box with the first
// campaign's background (a pixel probe), whose middle button opens the campaign's link. After
// a box of the first campaign, the next start shows the second: the turn order outlived the
// program. The main menu's banner slides in, names its game and opens its link. With
// QZ_PROMO_SHOTS naming a folder, the screenshots of the boxes and the banner are kept there.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "PromoServer.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "TestPeer.h"
#include "WidgetTree.h"

namespace {

using namespace std::chrono_literals;

const char* const kPromoPlaySecret = "Qz7!e2e-promoKey";
// the demo backgrounds (tools/art/make_promo_art.py) left of their middle
const Rgb kPromoPlayOrange{214, 102, 38};
const Rgb kPromoPlayBlue{38, 96, 200};
// the main-menu banner: its panel, its band and the ink of its writing
const Rgb kPromoPlayPurple{120, 60, 170};
const Rgb kPromoPlayWhite{245, 245, 240};
const Rgb kPromoPlayInk{96, 24, 84};

// The player's own settings, stored Base64-encoded as the program keeps them.
void promoPlaySettings(ReagentFolder& folder, const std::string& lines) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    runCommand("printf '" + lines + "' | base64 -w0 > '" + folder.dir.file("temp/default/config.txt") + "'");
}

struct PromoPlayShape {
    const char* name;
    int width, height;
    bool portrait;
};

// The element's picture in the pane ("left"/"right"; "" anywhere, as the portrait panel).
int promoPlayPicture(const WidgetTree& t, const std::string& element, const std::string& pane) {
    const int under = pane.empty() ? -1 : t.find(pane, t.find("game"));
    for (int i : t.ofClass("ElementImage", under))
        if (t.nodes[static_cast<size_t>(i)].seen() && elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element)
            return i;
    return -1;
}

// The group's picture in the pane; "" for the portrait field's drawer.
int promoPlayGroup(const WidgetTree& t, const std::string& name, const std::string& pane) {
    const int under = pane.empty() ? t.find("groupsdrawer") : t.find(pane, t.find("game"));
    for (int i : t.ofClass("GroupImage", under))
        if (t.nodes[static_cast<size_t>(i)].name == name && t.nodes[static_cast<size_t>(i)].seen()) return i;
    return -1;
}

bool promoPlayBoxSeen(const WidgetTree& t) {
    const int box = t.find("promo_background_image");
    return box >= 0 && t.nodes[static_cast<size_t>(box)].seen() && t.nodes[static_cast<size_t>(box)].alpha > 0.95f;
}

// Opens "basics" in the pane (the portrait panel for "") unless the element shows there already.
void promoPlayOpenBasics(ReagentSession& run, const std::string& element, const std::string& pane) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        WidgetTree t = run.treeWhen([&](const WidgetTree& w) {
            return promoPlayPicture(w, element, pane) >= 0 || promoPlayGroup(w, "basics", pane) >= 0;
        });
        if (promoPlayPicture(t, element, pane) >= 0) return;
        const int group = promoPlayGroup(t, "basics", pane);
        if (group < 0) continue;
        pauseMs(800);
        run.click(t.nodes[static_cast<size_t>(group)]);
        pauseMs(1200);
    }
}

// One reaction of two "basics" elements, its result page and the return to the play field,
// each step repeated while nothing comes (a loaded machine swallows early clicks).
// In portrait both come from the one panel: a tap on each (the first selects, the second
// combines), then a drag when the taps did not do it.
::testing::AssertionResult promoPlayReact(ReagentSession& run, bool portrait, const std::string& a,
                                          const std::string& b,
                                          const std::function<void(ReagentSession&)>& onResult = nullptr) {
    const std::size_t mark = run.logSize();
    const std::string left = portrait ? "" : "left", right = portrait ? "" : "right";
    for (int attempt = 0; attempt < 3 && !run.waitForPageAfter("ReactionResult", mark, 1s); ++attempt) {
        promoPlayOpenBasics(run, a, left);
        promoPlayOpenBasics(run, b, right);
        const WidgetTree t = run.treeWhen([&](const WidgetTree& w) {
            return promoPlayPicture(w, a, left) >= 0 && promoPlayPicture(w, b, right) >= 0;
        });
        const int from = promoPlayPicture(t, a, left), to = promoPlayPicture(t, b, right);
        if (from < 0 || to < 0) continue;
        pauseMs(600);
        if (portrait && attempt == 0) {
            run.click(t.nodes[static_cast<size_t>(from)]);
            pauseMs(700);
            run.click(t.nodes[static_cast<size_t>(to)]);
        } else {
            run.drag(t.nodes[static_cast<size_t>(from)], t.nodes[static_cast<size_t>(to)]);
        }
        run.waitForPageAfter("ReactionResult", mark, 15s);
    }
    if (!run.waitForPageAfter("ReactionResult", mark, 1s))
        return ::testing::AssertionFailure() << "no result page for " << a << " + " << b;
    const std::size_t result = run.logSize();
    pauseMs(1500);  // the page comes in
    if (onResult) onResult(run);
    for (int attempt = 0; attempt < 5 && !run.waitForPageAfter("Groups", result, 1s); ++attempt) {
        // the page's full-page "back", off its buttons and texts: near its top left corner
        const WidgetTree t = run.tree();
        const int back = t.find("back");
        if (back >= 0 && t.nodes[static_cast<size_t>(back)].seen() && attempt < 3) {
            const TreeNode& area = t.nodes[static_cast<size_t>(back)];
            run.click(area.x + area.w / 12, area.y + area.h / 12);
        } else {
            run.key("Escape");
        }
        run.waitForPageAfter("Groups", result, 5s);
    }
    if (!run.waitForPageAfter("Groups", result, 1s))
        return ::testing::AssertionFailure() << "no return from the result page of " << a << " + " << b;
    return ::testing::AssertionSuccess();
}

// The box once it stands still, and the colour left of its background's middle.
::testing::AssertionResult promoPlayBackground(ReagentSession& run, const std::string& shot, Rgb want, WidgetTree& box) {
    box = run.treeWhen(promoPlayBoxSeen, 20s);
    if (!promoPlayBoxSeen(box)) return ::testing::AssertionFailure() << "no promotion box";
    pauseMs(1000);
    box = run.tree();
    const int at = box.find("promo_background_image");
    if (at < 0) return ::testing::AssertionFailure() << "the box went";
    const TreeNode& picture = box.nodes[static_cast<size_t>(at)];
    const int x = picture.x + picture.w / 10, y = picture.y + picture.h / 2;
    FIBITMAP* image = grabWhenPixel(run.id(), shot, x, y, want, 30);
    if (!image) return ::testing::AssertionFailure() << "no screenshot";
    const Rgb got = pixelAt(image, x, y);
    FreeImage_Unload(image);
    if (const char* keep = std::getenv("QZ_PROMO_SHOTS")) runCommand("cp '" + shot + "' '" + keep + "/'");
    if (!nearColour(got, want, 30))
        return ::testing::AssertionFailure() << "the box shows " << colourText(got) << " at " << x << "," << y
                                             << ", not " << colourText(want) << " (" << shot << ")";
    return ::testing::AssertionSuccess();
}

bool promoPlayFileHolds(const std::string& path, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (readWholeFile(path).find(text) != std::string::npos) return true;
        pauseMs(100);
    }
    return false;
}

}  // namespace

// The demo's server and a folder whose settings point at it, with the recording browser.
class PromoPlayWorld {
public:
    PromoPlayWorld() : secret_("QZ_SHARED_SECRET", kPromoPlaySecret), server(peer, kPromoPlaySecret), folder("1") {
        loaded = server.loadDemo(std::string(QZ_SOURCE_DIR) + "/tools/testpeer/promo_demo") > 0 && folder.ok;
        {
            std::ofstream config(folder.dir.file("data/config.txt"), std::ios::app);
            config << "promo_server_address " << server.address() << "\n";
        }
        opened = folder.dir.file("opened.txt");
        const std::string browser = folder.dir.file("record_browser.sh");
        {
            std::ofstream script(browser);
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
        }
        chmod(browser.c_str(), 0755);
        recording_.reset(new ScopedEnvironment("QZ_BROWSER", browser));
    }

private:
    ScopedEnvironment secret_;

public:
    testpeer::TestPeer peer;
    testpeer::PromoServer server;
    ReagentFolder folder;
    std::string opened;
    bool loaded = false;

private:
    std::unique_ptr<ScopedEnvironment> recording_;
};

// Starts the program in the shape and continues the current game up to its play field.
::testing::AssertionResult promoPlayStart(ReagentSession& run) {
    if (!run.open(1500ms)) return ::testing::AssertionFailure() << "the program did not open\n" << run.log();
    const std::size_t mark = run.logSize();
    if (!pressOnMainMenu(run.id(), "continue")) return ::testing::AssertionFailure() << "no Continue";
    if (!run.waitForPageAfter("Groups", mark)) return ::testing::AssertionFailure() << "no play field\n" << run.log();
    return ::testing::AssertionSuccess();
}

// Presses the box's middle button until the box goes.
void promoPlayPressMiddle(ReagentSession& run, WidgetTree box) {
    for (int attempt = 0; attempt < 3 && promoPlayBoxSeen(box); ++attempt) {
        const int picture = box.find("promo_background_image");
        const int middle = picture >= 0 ? box.find("middle", box.nodes[static_cast<size_t>(picture)].parent) : -1;
        ASSERT_GE(middle, 0) << "no middle button in the box";
        run.click(box.nodes[static_cast<size_t>(middle)]);
        box = run.treeWhen([](const WidgetTree& t) { return !promoPlayBoxSeen(t); }, 8s);
    }
    EXPECT_FALSE(promoPlayBoxSeen(box)) << "the box stayed";
}

class ReagentPromotionPlay : public ::testing::TestWithParam<PromoPlayShape> {};

TEST_P(ReagentPromotionPlay, TheThirdReturnShowsTheFirstCampaignWhoseButtonOpensItsLink) {
    const PromoPlayShape shape = GetParam();
    PromoPlayWorld world;
    ASSERT_TRUE(world.loaded);
    ASSERT_NE(readWholeFile(world.folder.dir.file("data/config.txt")).find("count_element_to_show_promo_after_reaction 3"),
              std::string::npos);
    promoPlaySettings(world.folder, "name_last_show_promo_after_reaction main_game_1\\n"
                                    "count_el_last_show_promo_after_reaction 2\\n");
    ReagentSession run(world.folder, "promotion", shape.width, shape.height);
    ASSERT_TRUE(promoPlayStart(run));
    for (int i = 0; i < 100 && world.server.calls().empty(); ++i) pauseMs(100);
    ASSERT_EQ(world.server.calls().size(), 1u);
    EXPECT_TRUE(world.server.calls()[0].signatureValid) << world.server.calls()[0].query;

    // the first result page shows the result-page campaign's button in place of "wiki"
    // (its period is three pages, its countdown starts at 0)
    const std::string resultShot = world.folder.dir.file(std::string("result_") + shape.name + ".png");
    ASSERT_TRUE(promoPlayReact(run, shape.portrait, "air", "water", [&resultShot](ReagentSession& page) {
        const WidgetTree t = page.treeWhen([](const WidgetTree& w) {
            const int promo = w.find("promo_reaction");
            return promo >= 0 && w.nodes[static_cast<size_t>(promo)].seen();
        });
        const int promo = t.find("promo_reaction"), wiki = t.find("wiki");
        ASSERT_GE(promo, 0);
        EXPECT_TRUE(t.nodes[static_cast<size_t>(promo)].seen()) << "no promotion on the first result page";
        EXPECT_TRUE(wiki < 0 || !t.nodes[static_cast<size_t>(wiki)].seen()) << "the wiki button stayed";
        if (FIBITMAP* image = grabWindow(page.id(), resultShot)) FreeImage_Unload(image);
        if (const char* keep = std::getenv("QZ_PROMO_SHOTS")) runCommand("cp '" + resultShot + "' '" + keep + "/'");
    })) << run.log();
    ASSERT_TRUE(promoPlayReact(run, shape.portrait, "earth", "water")) << run.log();
    pauseMs(1500);
    EXPECT_FALSE(promoPlayBoxSeen(run.tree())) << "a box before the third return";
    ASSERT_TRUE(promoPlayReact(run, shape.portrait, "fire", "water")) << run.log();

    WidgetTree box;
    ASSERT_TRUE(promoPlayBackground(run, world.folder.dir.file(std::string("promo_") + shape.name + ".png"),
                                    kPromoPlayOrange, box))
        << run.log();
    EXPECT_EQ(world.server.fileRequests("101/1/background.png"), 1u);
    promoPlayPressMiddle(run, box);
    EXPECT_TRUE(promoPlayFileHolds(world.opened, "https://games.reagent-game.example/tesselbrixt"))
        << readWholeFile(world.opened) << run.log();
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ReagentPromotionPlay,
                         ::testing::Values(PromoPlayShape{"Landscape", 1366, 768, false},
                                           PromoPlayShape{"FourThree", 1024, 768, false},
                                           PromoPlayShape{"Portrait", 432, 768, true}),
                         [](const ::testing::TestParamInfo<PromoPlayShape>& info) { return std::string(info.param.name); });

TEST(ReagentPromotion, AfterTheFirstCampaignTheNextStartShowsTheSecond) {
    PromoPlayWorld world;
    ASSERT_TRUE(world.loaded);
    // the box is due at the first return of each start
    const std::string due = "name_last_show_promo_after_reaction main_game_1\\ncount_el_last_show_promo_after_reaction 0\\n";
    promoPlaySettings(world.folder, due);
    {
        ReagentSession run(world.folder, "promotion");
        ASSERT_TRUE(promoPlayStart(run));
        ASSERT_TRUE(promoPlayReact(run, false, "air", "water")) << run.log();
        WidgetTree box;
        ASSERT_TRUE(promoPlayBackground(run, world.folder.dir.file("promo_first.png"), kPromoPlayOrange, box)) << run.log();
        // closed without the link: the campaign still goes to the back of the turn order
        const int close = box.find("close", box.nodes[static_cast<size_t>(box.find("promo_background_image"))].parent);
        ASSERT_GE(close, 0);
        run.click(box.nodes[static_cast<size_t>(close)]);
        box = run.treeWhen([](const WidgetTree& t) { return !promoPlayBoxSeen(t); }, 8s);
        EXPECT_FALSE(promoPlayBoxSeen(box));
        pauseMs(1000);
    }
    EXPECT_EQ(readWholeFile(world.opened), "");
    promoPlaySettings(world.folder, due);
    ReagentSession again(world.folder, "promotion_again");
    ASSERT_TRUE(promoPlayStart(again));
    ASSERT_TRUE(promoPlayReact(again, false, "earth", "fire")) << again.log();
    WidgetTree box;
    ASSERT_TRUE(promoPlayBackground(again, world.folder.dir.file("promo_second.png"), kPromoPlayBlue, box)) << again.log();
}

// The main menu's campaign banner slides in from the right, a click on it opens its link, and
// the quests menu shows its own campaign's banner.
TEST(ReagentPromotion, TheMainMenuBannerSlidesInAndOpensItsLinkAndTheQuestsMenuHasItsBanner) {
    PromoPlayWorld world;
    ASSERT_TRUE(world.loaded);
    ReagentSession run(world.folder, "promotion_banners");
    ASSERT_TRUE(run.open(1500ms)) << run.log();
    const auto bannerSeen = [](const WidgetTree& t) {
        const int at = t.find("main_menu_promo");
        return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
    };
    WidgetTree first = run.treeWhen(bannerSeen, 40s);
    ASSERT_TRUE(bannerSeen(first)) << "no main menu banner\n" << run.log();
    const TreeNode early = first.nodes[static_cast<size_t>(first.find("main_menu_promo"))];
    pauseMs(1000);
    WidgetTree later = run.tree();
    ASSERT_TRUE(bannerSeen(later)) << "the banner went before it came to rest";
    const TreeNode rest = later.nodes[static_cast<size_t>(later.find("main_menu_promo"))];
    // it comes from the right edge and rests at its place in the layout (right of Play)
    EXPECT_GE(early.x, rest.x);
    EXPECT_GT(rest.x, 1366 / 2);
    EXPECT_LE(rest.x + rest.w, 1366);
    // it says what it promotes: the campaign's picture carries the game's name and a line of
    // text in its dark ink. Probed well inside the banner once it stands at its place again
    // (most of the area in the banner's own purple and white: not on its way in or out).
    const std::string shot = world.folder.dir.file("promo_main_menu.png");
    int inked = 0;
    const auto countInk = [&](FIBITMAP* image) {
        inked = 0;
        int own = 0, all = 0;
        for (int y = rest.y + rest.h / 5; y < rest.y + rest.h * 4 / 5; ++y)
            for (int x = rest.x + rest.w * 3 / 20; x < rest.x + rest.w * 17 / 20; ++x) {
                const Rgb pixel = pixelAt(image, x, y);
                ++all;
                if (nearColour(pixel, kPromoPlayInk, 25)) ++inked;
                if (nearColour(pixel, kPromoPlayPurple, 30) || nearColour(pixel, kPromoPlayWhite, 30)) ++own;
            }
        return own * 2 >= all && inked >= 40;
    };
    if (FIBITMAP* image = grabUntil(run.id(), shot, countInk)) FreeImage_Unload(image);
    if (const char* keep = std::getenv("QZ_PROMO_SHOTS")) runCommand("cp '" + shot + "' '" + keep + "/'");
    EXPECT_GE(inked, 40) << "the banner shows no writing (" << shot << ")";
    // a click opens the campaign's link: clicked while the banner stands at its place (between
    // its slide in and its slide out); a turn that ends before the click lands is waited out and
    // the banner clicked at its next turn
    const auto atRest = [&](const WidgetTree& t) {
        const int at = t.find("main_menu_promo");
        if (at < 0 || !t.nodes[static_cast<size_t>(at)].seen()) return false;
        const TreeNode& node = t.nodes[static_cast<size_t>(at)];
        return node.x == rest.x && node.y == rest.y;
    };
    const std::string link = "https://games.reagent-game.example/tesselbrixt";
    std::string seen;
    bool opened = false;
    for (int turn = 0; turn < 3 && !opened; ++turn) {
        // (a turn lasts 17 s of the game's time)
        const WidgetTree now = run.treeWhen(atRest, 30s);
        if (!atRest(now)) {
            const int at = now.find("main_menu_promo");
            std::string where = "none";
            if (at >= 0) {
                const TreeNode& node = now.nodes[static_cast<size_t>(at)];
                where = "at " + std::to_string(node.x) + "," + std::to_string(node.y) + (node.seen() ? "" : ", not seen");
            }
            seen += "\nturn " + std::to_string(turn) + ": the banner not at rest (" + where + ")";
            continue;
        }
        run.click(now.nodes[static_cast<size_t>(now.find("main_menu_promo"))]);
        opened = waitForText(world.opened, link, 10s);
        if (!opened) seen += "\nturn " + std::to_string(turn) + ": clicked at rest, no link";
    }
    EXPECT_TRUE(opened) << "the banner's link not opened:" << seen << "\nopened: " << readWholeFile(world.opened)
                        << "\n" << run.log();
    // the quests menu's banner (the campaign for every menu, or the quests' own)
    ASSERT_TRUE(pressOnMainMenu(run.id(), "to_play_menu")) << run.log();
    ASSERT_TRUE(run.clickUntilShown("PlayMenu", "item_QuestsMenu", "", "episode_promo", 20s)) << run.log();
    const WidgetTree quests = run.treeWhen(
        [](const WidgetTree& t) {
            const int at = t.find("episode_promo");
            return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
        },
        10s);
    const int banner = quests.find("episode_promo");
    ASSERT_GE(banner, 0);
    EXPECT_TRUE(quests.nodes[static_cast<size_t>(banner)].seen()) << run.log();
}
