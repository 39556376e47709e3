// The Facebook connection of the cloud dialog end to end with real X input: the game's settings
// point at the loopback social peer, its browser is the scripted one. Options, the cloud button
// and the dialog's Facebook button start the login, which the peer answers (a login in the 4:3
// window, a failed code exchange in the portrait one, the player's refusal in the landscape
// one); the game window steps aside for the browser and comes back. Afterwards it keeps
// drawing: once Escape has led back to the main menu, the screen shows the main menu, not the
// frame it held at the login (read from screenshots, not from the widget listing). A login the
// browser never brings back shows that it waits, opens the same login again on request and
// ends when the player cancels it, without a box that takes the cancel for a failure.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/URI.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameClock.h"
#include "HarnessProbe.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "SocialPeer.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "WidgetTree.h"
#include "utils/Base64.h"

namespace {

using testpeer::SocialPeer;
using testpeer::TestPeer;

// The settings that point the game at the social peer, stored Base64-encoded as the program
// keeps them.
void facebookConnectSettings(ReagentFolder& folder, const SocialPeer& social) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    const std::string lines = "social_graph_url " + social.graphBase() + "\n" + "social_login_dialog_url " +
                              social.dialogAddress() + "\n" + "social_token_url " + social.tokenAddress() + "\n" +
                              "social_open_graph_url " + social.openGraphBase() + "\n";
    std::ofstream(folder.dir.file("temp/default/config.txt"), std::ios::binary) << base64Encode(lines);
}

int facebookConnectInDialog(const WidgetTree& t, const std::string& name) {
    const int dialog = t.find("cloud_save_dialog");
    if (dialog < 0) return -1;
    const int node = t.find(name, dialog);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen() ? node : -1;
}

// Options, the cloud button, and the dialog's Facebook button clicked once it stands still
// (again when a click is lost while it was still appearing).
::testing::AssertionResult facebookConnectStart(ReagentSession& run) {
    const std::size_t mark = run.logSize();
    if (!pressOnMainMenu(run.id(), "to_options")) return ::testing::AssertionFailure() << "no options button";
    if (!run.waitForPageAfter("Options", mark)) return ::testing::AssertionFailure() << "no options";
    if (!run.clickUntilShown("Options", "cloud", "cloud_sync", "cloud_save_dialog", std::chrono::seconds(10)))
        return ::testing::AssertionFailure() << "no cloud dialog";
    for (int attempt = 0; attempt < 4; ++attempt) {
        WidgetTree t = run.treeWhen(
            [](const WidgetTree& w) { return facebookConnectInDialog(w, "facebook_button") >= 0; },
            std::chrono::seconds(30));
        if (facebookConnectInDialog(t, "facebook_button") < 0) return ::testing::AssertionFailure() << "no button";
        waitGameMs(600);
        t = run.tree();
        const int node = facebookConnectInDialog(t, "facebook_button");
        if (node < 0) continue;
        run.click(t.nodes[static_cast<size_t>(node)]);
        t = run.treeWhen([](const WidgetTree& w) { return facebookConnectInDialog(w, "facebook_button") < 0; },
                         std::chrono::seconds(5));
        if (facebookConnectInDialog(t, "facebook_button") < 0) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the Facebook button did not take the click";
}

// Share of sampled points (a grid over the window) whose colour differs between two shots.
double facebookConnectChanged(FIBITMAP* a, FIBITMAP* b) {
    const int w = static_cast<int>(FreeImage_GetWidth(a)), h = static_cast<int>(FreeImage_GetHeight(a));
    int changed = 0, all = 0;
    for (int y = 8; y < h; y += 16)
        for (int x = 8; x < w; x += 16) {
            ++all;
            if (!nearColour(pixelAt(a, x, y), pixelAt(b, x, y), 24)) ++changed;
        }
    return all ? static_cast<double>(changed) / all : 0.0;
}

struct FacebookConnectCase {
    const char* name;
    const char* lastPath;  // the peer's last request of the login
    int width;
};

// Waits (in game time) until the peer has seen a request of that path.
bool facebookConnectRequested(const TestPeer& peer, const std::string& path) {
    GameDeadline until(std::chrono::seconds(60));
    while (!until.passed()) {
        for (const testpeer::Request& request : peer.requests())
            if (request.path == path) return true;
        waitGameMs(100);
    }
    return false;
}

// Escape until the main menu is shown (the dialog, when there is one, then the options).
bool facebookConnectBackToMenu(ReagentSession& run) {
    const std::size_t mark = run.logSize();
    for (int i = 0; i < 4; ++i) {
        run.key("Escape");
        waitGameMs(1500);
        if (run.log().find("page MainMenu", mark) != std::string::npos) return true;
    }
    return false;
}

// The addresses the recording browser was given, one a line.
std::vector<std::string> facebookWaitOpened(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(readWholeFile(log));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The node of the waiting box's button, seen; -1 when there is none.
int facebookWaitButton(const WidgetTree& t, const std::string& name) {
    const std::vector<int> boxes = t.ofClass("SocialLoginBox");
    if (boxes.empty()) return -1;
    const int node = t.find(name, boxes[0]);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen() ? node : -1;
}

}  // namespace

class ReagentFacebookConnect : public ::testing::TestWithParam<FacebookConnectCase> {};

TEST_P(ReagentFacebookConnect, TheWindowDrawsOnAfterTheLogin) {
    const FacebookConnectCase& c = GetParam();
    TestPeer peer;
    SocialPeer social(peer);
    const std::string name = c.name;
    if (name == "failed") peer.queue("/graph/oauth/access_token", testpeer::Answer::text(400, "no"));
    if (name == "refused")
        peer.respond("/dialog/oauth", [](const testpeer::Request& request) {
            const std::string back = SocialPeer::field(request.query, "redirect_uri");
            return testpeer::Answer::redirect(
                302, back + "?error=access_denied&state=" + SocialPeer::field(request.query, "state"));
        });
    ScopedEnvironment browser("QZ_BROWSER", std::string(QZ_SOURCE_DIR) + "/tools/testpeer/scripted_browser.py");
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    facebookConnectSettings(folder, social);
    ReagentSession run(folder, std::string("facebook_") + c.name, c.width, 768);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(facebookConnectStart(run)) << run.log();
    ASSERT_TRUE(facebookConnectRequested(peer, c.lastPath)) << run.log();
    // the program takes the answer at its next frames
    waitGameMs(3000);
    FIBITMAP* during = grabWindow(run.id(), folder.dir.file("facebook_during.png"));
    ASSERT_NE(during, nullptr);

    ASSERT_TRUE(facebookConnectBackToMenu(run)) << run.log();
    FIBITMAP* after = grabUntil(run.id(), folder.dir.file("facebook_after.png"),
                                [&](FIBITMAP* shot) { return facebookConnectChanged(during, shot) > 0.2; });
    ASSERT_NE(after, nullptr);
    EXPECT_GT(facebookConnectChanged(during, after), 0.2) << "the screen still shows the frame of the login";
    FreeImage_Unload(after);
    FreeImage_Unload(during);
}

INSTANTIATE_TEST_SUITE_P(Logins, ReagentFacebookConnect,
                         ::testing::Values(FacebookConnectCase{"done", "/graph/oauth/access_token", 1024},
                                           FacebookConnectCase{"failed", "/graph/oauth/access_token", 432},
                                           FacebookConnectCase{"refused", "/dialog/oauth", 1366}),
                         [](const ::testing::TestParamInfo<FacebookConnectCase>& info) { return info.param.name; });

// The browser never comes back (it only notes the address it was given): the game shows that
// the login waits, "Open browser" opens the same login again, and "Cancel" ends it: the box
// goes and the login's listener with it.
TEST(ReagentFacebookLoginWait, ALoginThatNeverComesBackWaitsVisiblyUntilCancelled) {
    TestPeer peer;
    SocialPeer social(peer);
    TempDir browserDir;
    const std::string opened = browserDir.file("opened.txt");
    std::ofstream(browserDir.file("browser.sh")) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    std::filesystem::permissions(browserDir.file("browser.sh"), std::filesystem::perms::owner_all);
    ScopedEnvironment browser("QZ_BROWSER", browserDir.file("browser.sh"));
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    facebookConnectSettings(folder, social);
    ReagentSession run(folder, "facebook_wait", 1024, 768);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(facebookConnectStart(run)) << run.log();

    WidgetTree t = run.treeWhen([](const WidgetTree& w) { return facebookWaitButton(w, "left") >= 0; },
                                std::chrono::seconds(30));
    ASSERT_GE(facebookWaitButton(t, "left"), 0) << "no sign that the login waits";
    const int message = t.find("message", t.ofClass("SocialLoginBox")[0]);
    ASSERT_GE(message, 0);
    EXPECT_NE(t.nodes[static_cast<size_t>(message)].text.find("web browser"), std::string::npos);
    ASSERT_EQ(facebookWaitOpened(opened).size(), 1u);

    // pressed again when a press is lost while the box still appears
    for (int attempt = 0; attempt < 3 && facebookWaitOpened(opened).size() < 2; ++attempt) {
        waitGameMs(600);
        t = run.tree();
        const int left = facebookWaitButton(t, "left");
        ASSERT_GE(left, 0) << "the box stays while the login waits";
        run.click(t.nodes[static_cast<size_t>(left)]);
        GameDeadline again(std::chrono::seconds(10));
        while (facebookWaitOpened(opened).size() < 2 && !again.passed()) waitGameMs(300);
    }
    const std::vector<std::string> addresses = facebookWaitOpened(opened);
    ASSERT_GE(addresses.size(), 2u) << "Open browser opens the login again";
    for (const std::string& address : addresses) EXPECT_EQ(address, addresses[0]) << "the same login, not a new one";
    t = run.tree();
    ASSERT_GE(facebookWaitButton(t, "right"), 0) << "the box stays while the login waits";

    for (int attempt = 0; attempt < 3 && facebookWaitButton(t, "right") >= 0; ++attempt) {
        run.click(t.nodes[static_cast<size_t>(facebookWaitButton(t, "right"))]);
        t = run.treeWhen([](const WidgetTree& w) { return w.ofClass("SocialLoginBox").empty(); },
                         std::chrono::seconds(10));
    }
    EXPECT_TRUE(t.ofClass("SocialLoginBox").empty()) << "the box goes with the cancelled login";
    const Poco::URI redirect(SocialPeer::field(Poco::URI(addresses[0]).getRawQuery(), "redirect_uri"));
    const Poco::Net::SocketAddress listener("127.0.0.1", redirect.getPort());
    bool refused = false;
    GameDeadline stopped(std::chrono::seconds(20));
    while (!refused && !stopped.passed()) {
        try {
            Poco::Net::StreamSocket probe(listener);
            waitGameMs(300);
        } catch (const Poco::Net::ConnectionRefusedException&) {
            refused = true;
        }
    }
    EXPECT_TRUE(refused) << "the cancelled login's listener still listens";
    // the player's own cancel is no failure to connect: no box says so (the cloud dialog's
    // answer to the login's end comes at the frame of the cancel, long before this)
    waitGameMs(1500);
    t = run.tree();
    for (const TreeNode& node : t.nodes)
        EXPECT_EQ(node.shown ? node.text.find("Could not connect") : std::string::npos, std::string::npos)
            << node.name << ": " << node.text;
}
