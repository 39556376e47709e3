// Sharing a reaction end to end with real X input: the game's settings point at the loopback
// social peer and its browser is a small script that opens the dialog and follows its redirect.
// The player makes the first reaction (fire with earth), presses share on the result page,
// switches the network on in the share box (when it is not on already) and says yes: the login
// passes through the local dialog, the peer receives one feed post and the game confirms it.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "SocialPeer.h"
#include "TestPeer.h"
#include "WidgetTree.h"

namespace {

using testpeer::SocialPeer;
using testpeer::TestPeer;

void socialSharePause(int ms) { waitGameMs(ms); }

// The visible element picture of the element in the pane ("left"/"right"), or -1.
int socialSharePicture(const WidgetTree& t, const std::string& element, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    for (int i : t.ofClass("ElementImage", under))
        if (t.nodes[static_cast<size_t>(i)].seen() && elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element)
            return i;
    return -1;
}

int socialShareGroup(const WidgetTree& t, const std::string& name, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    for (int i : t.ofClass("GroupImage", under))
        if (t.nodes[static_cast<size_t>(i)].name == name && t.nodes[static_cast<size_t>(i)].seen()) return i;
    return -1;
}

// The settings that point the game at the peer, stored Base64-encoded as the program keeps them.
void writeSocialSettings(ReagentFolder& folder, const SocialPeer& social) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    const std::string lines = "social_graph_url " + social.graphBase() + "\\n" + "social_login_dialog_url " +
                              social.dialogAddress() + "\\n" + "social_token_url " + social.tokenAddress() + "\\n" +
                              "social_open_graph_url " + social.openGraphBase() + "\\n";
    runCommand("printf '" + lines + "' | base64 -w0 > '" + folder.dir.file("temp/default/config.txt") + "'");
}

bool socialShareFeedPosted(const TestPeer& peer) {
    for (const testpeer::Request& request : peer.requests())
        if (request.path == "/graph/me/feed" && request.method == "POST") return true;
    return false;
}

}  // namespace

TEST(ReagentSocialShare, ASharedReactionLogsInThroughTheBrowserAndIsPosted) {
    TestPeer peer;
    SocialPeer social(peer);
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    writeSocialSettings(folder, social);
    ScopedEnvironment browser("QZ_BROWSER", std::string(QZ_SOURCE_DIR) + "/tools/testpeer/scripted_browser.py");
    ScopedEnvironment secret("QZ_SHARED_SECRET", "0123456789abcdef");

    ReagentSession run(folder, "social_share");
    ASSERT_TRUE(run.open());
    const std::size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
    ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();

    // fire with earth, both in "basics": the group in each pane, then the drag
    WidgetTree t = run.treeWhen([](const WidgetTree& w) { return socialShareGroup(w, "basics", "left") >= 0; });
    socialSharePause(800);
    run.click(t.nodes[static_cast<size_t>(socialShareGroup(t, "basics", "left"))]);
    t = run.treeWhen([](const WidgetTree& w) { return socialShareGroup(w, "basics", "right") >= 0; });
    socialSharePause(800);
    run.click(t.nodes[static_cast<size_t>(socialShareGroup(t, "basics", "right"))]);
    t = run.treeWhen([](const WidgetTree& w) {
        return socialSharePicture(w, "fire", "left") >= 0 && socialSharePicture(w, "earth", "right") >= 0;
    });
    ASSERT_GE(socialSharePicture(t, "fire", "left"), 0) << run.log();
    socialSharePause(800);
    run.drag(t.nodes[static_cast<size_t>(socialSharePicture(t, "fire", "left"))],
             t.nodes[static_cast<size_t>(socialSharePicture(t, "earth", "right"))]);
    ASSERT_TRUE(run.waitForPageAfter("ReactionResult", mark)) << run.log();

    // share, the network on, yes
    ASSERT_TRUE(run.clickWhenShown("ReactionResult", "facebook_button", "share_container"));
    t = run.treeWhen([](const WidgetTree& w) { return w.find("reaction_line") >= 0 && w.find("left") >= 0; });
    const int box = t.find("reaction_line") >= 0 ? t.nodes[static_cast<size_t>(t.find("reaction_line"))].parent : -1;
    ASSERT_GE(box, 0) << "no share box";
    const int network = t.find("facebook_button", box);
    ASSERT_GE(network, 0);
    const int on = t.find("ON", network);
    if (on < 0 || !t.nodes[static_cast<size_t>(on)].shown) run.click(t.nodes[static_cast<size_t>(network)]);
    t = run.treeWhen([&](const WidgetTree& w) {
        const int b = w.find("facebook_button");
        const int mark = b >= 0 ? w.find("ON", b) : -1;
        return mark >= 0 && w.nodes[static_cast<size_t>(mark)].shown;
    });
    socialSharePause(300);
    const int yes = t.find("left", box);
    ASSERT_GE(yes, 0);
    run.click(t.nodes[static_cast<size_t>(yes)]);

    // the box closes and the game opens the login in the browser, a program of its own (a
    // Python script started cold on a busy machine), which asks the peer's dialog; the login then
    // passes between the browser, the peer and the game's frames until the feed is posted. Waited
    // for as events, each up to a ceiling of the machine's time far above a loaded machine's needs
    const auto loginLimit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (peer.requests().empty() && std::chrono::steady_clock::now() < loginLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(peer.requests().empty()) << run.log();
    const auto postLimit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!socialShareFeedPosted(peer) && std::chrono::steady_clock::now() < postLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(socialShareFeedPosted(peer)) << run.log();
    int feeds = 0;
    for (const testpeer::Request& request : peer.requests()) {
        if (request.path != "/graph/me/feed") continue;
        ++feeds;
        EXPECT_NE(SocialPeer::field(request.body, "message").find("Lava"), std::string::npos) << request.body;
        EXPECT_EQ(SocialPeer::field(request.body, "access_token"), SocialPeer::kToken);
    }
    EXPECT_EQ(feeds, 1);
    t = run.treeWhen([](const WidgetTree& w) {
        for (const TreeNode& node : w.nodes)
            if (node.shown && node.text.find("Your post was shared.") != std::string::npos) return true;
        return false;
    });
    bool confirmed = false;
    for (const TreeNode& node : t.nodes)
        if (node.shown && node.text.find("Your post was shared.") != std::string::npos) confirmed = true;
    EXPECT_TRUE(confirmed) << "the confirmation box";
}
