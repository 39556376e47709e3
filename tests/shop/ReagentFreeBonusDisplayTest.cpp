// The free bonuses of the mana bank end to end, with real X input. In every window shape the bank
// lists the demo's gifts (a daily gift, a one-time present, the page like) in its slots. With the
// loopback social peer and a browser script that records the addresses it is given: the like
// connects the network (the login passes through the peer's dialog), the page is opened, and when
// the player leaves the bank the like check answers and the reward box thanks for it; back in the
// bank the daily gift opens its site, its reward box shows and the list no longer offers it.
// With no way to log in (the browser a program that does not exist), in every window shape: the
// like's "Could not connect to Facebook. Try again?" answered "No", by its cross and by Escape
// is gone each time and starts no new login, and "Back" then leaves the bank.
// (A screenshot of each bank goes to the folder QZ_BONUS_SHOTS names, when set.)
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "GameClock.h"
#include "ChildProcess.h"
#include "HarnessProbe.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "SocialPeer.h"
#include "TestPeer.h"
#include "WidgetTree.h"

namespace {

using testpeer::SocialPeer;
using testpeer::TestPeer;

void freeBonusPause(int ms) { waitGameMs(ms); }

std::string freeBonusShot(const std::string& name) {
    const char* folder = std::getenv("QZ_BONUS_SHOTS");
    return folder ? std::string(folder) + "/" + name : std::string();
}

// Whether a shown node of the tree holds the text.
bool freeBonusTextShown(const WidgetTree& t, const std::string& text) {
    for (const TreeNode& node : t.nodes)
        if (node.seen() && node.text.find(text) != std::string::npos) return true;
    return false;
}

// The text of the label below the slot, "" when absent.
std::string freeBonusSlotText(const WidgetTree& t, const std::string& slot, const std::string& label) {
    const int at = t.find(slot);
    const int found = at < 0 ? -1 : t.find(label, at);
    return found < 0 ? std::string() : t.nodes[static_cast<size_t>(found)].text;
}

bool freeBonusSlotSeen(const WidgetTree& t, const std::string& slot) {
    const int at = t.find(slot, t.find("bonus_slots"));
    return at >= 0 && t.nodes[static_cast<size_t>(at)].seen();
}

void freeBonusOpenBank(ReagentSession& session) {
    ASSERT_TRUE(pressOnMainMenu(session.id(), "to_shop"));
    ASSERT_TRUE(session.waitForPage("Shop", 1)) << session.log();
    ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
}

// The reward box with the message; dismissed with its button. False when it does not come.
bool freeBonusDismissReward(ReagentSession& session, const std::string& message) {
    int dismiss = -1;
    const WidgetTree t = session.treeWhen(
        [&](const WidgetTree& w) {
            if (!freeBonusTextShown(w, message)) return false;
            const int content = w.find("bonus_content");
            int box = content;
            while (box >= 0 && w.nodes[static_cast<size_t>(box)].parent >= 0) box = w.nodes[static_cast<size_t>(box)].parent;
            dismiss = w.find("middle", box);
            return dismiss >= 0 && w.nodes[static_cast<size_t>(dismiss)].seen();
        },
        std::chrono::seconds(25));
    if (dismiss < 0) return false;
    freeBonusPause(600);
    session.click(t.nodes[static_cast<size_t>(dismiss)]);
    return true;
}

// The requests the peer received, one a line.
std::string freeBonusPaths(const TestPeer& peer) {
    std::string out;
    for (const testpeer::Request& request : peer.requests()) out += request.method + " " + request.target + "\n";
    return out;
}

}  // namespace

TEST(ReagentFreeBonus, TheBankListsTheGiftsInEveryWindowShape) {
    const struct {
        int w, h;
        const char* shot;
    } shapes[] = {{1366, 768, "bank_1366x768.png"}, {1024, 768, "bank_1024x768.png"}, {432, 768, "bank_432x768.png"}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shot);
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ReagentSession session(folder, "bank", shape.w, shape.h);
        ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
        freeBonusOpenBank(session);
        WidgetTree t;
        ASSERT_GE(session.waitSteady(t, "ShopMoney", "btn", "free2"), 0) << session.log();
        EXPECT_EQ(freeBonusSlotText(t, "free0", "price"), "Take");
        EXPECT_EQ(freeBonusSlotText(t, "free1", "price"), "Open");
        EXPECT_EQ(freeBonusSlotText(t, "free2", "price"), "Like");
        EXPECT_EQ(freeBonusSlotText(t, "free2", "desc"), "Like our page");
        EXPECT_FALSE(freeBonusSlotSeen(t, "free3")) << "the subscription needs mail, the install bonus an offer";
        const int stub = t.find("stub_image");
        EXPECT_TRUE(stub < 0 || !t.nodes[static_cast<size_t>(stub)].seen());
        const std::string shot = freeBonusShot(shape.shot);
        if (!shot.empty()) FreeImage_Unload(grabWindow(session.id(), shot));
    }
}

TEST(ReagentFreeBonus, TheLikeConnectsChecksAndGrantsAndTheDailyGiftIsTakenOnce) {
    TestPeer peer;
    SocialPeer social(peer);
    // the page lookup of the like check: the peer knows the page
    peer.respondOther([](const testpeer::Request& request) {
        if (request.path.rfind("/graph/http", 0) == 0)
            return testpeer::Answer::text(200, "{\"id\":\"77\",\"username\":\"reagent\"}", "application/json");
        return testpeer::Answer::text(404, "{}", "application/json");
    });
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    const std::string page = peer.url("/pages/reagent");
    const std::string lines = "social_graph_url " + social.graphBase() + "\\n" + "social_login_dialog_url " +
                              social.dialogAddress() + "\\n" + "social_token_url " + social.tokenAddress() + "\\n" +
                              "social_open_graph_url " + social.openGraphBase() + "\\n" +
                              "social_net_facebook_account " + page + "\\n";
    runCommand("printf '" + lines + "' | base64 -w0 > '" + folder.dir.file("temp/default/config.txt") + "'");
    // the browser: records every address, then opens it as the scripted browser does
    const std::string opened = folder.dir.file("opened.txt");
    const std::string browser = folder.dir.file("browser.sh");
    {
        std::ofstream script(browser);
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\nexec '" << QZ_SOURCE_DIR
               << "/tools/testpeer/scripted_browser.py' \"$1\"\n";
    }
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    ScopedEnvironment browserSetting("QZ_BROWSER", browser);
    ScopedEnvironment secret("QZ_SHARED_SECRET", "0123456789abcdef");

    ReagentSession session(folder, "free_bonus", 1366, 768);
    ASSERT_TRUE(session.open(std::chrono::milliseconds(1500)));
    freeBonusOpenBank(session);

    // the like: the login, then its page
    ASSERT_TRUE(session.clickWhenShown("ShopMoney", "btn", "free2")) << session.log();
    bool pageOpened = false;
    for (int i = 0; i < 300 && !pageOpened; ++i) {
        freeBonusPause(100);
        pageOpened = readWholeFile(opened).find(page) != std::string::npos;
    }
    ASSERT_TRUE(pageOpened) << readWholeFile(opened) << "\n" << session.log();
    freeBonusPause(1200);  // the check waits for the next second

    // leaving the bank lets the checker look: the peer confirms the like
    ASSERT_TRUE(session.clickUntilPage("ShopMoney", "back", "", "Shop")) << session.log();
    std::string paths;
    ASSERT_TRUE(freeBonusDismissReward(session, "Thanks for the like!"))
        << (paths = freeBonusPaths(peer)) << "\n" << session.log();
    bool asked = false;
    for (const testpeer::Request& request : peer.requests())
        if (request.path.rfind("/graph/http", 0) == 0) asked = true;
    EXPECT_TRUE(asked);

    // the daily gift
    freeBonusPause(800);
    ASSERT_TRUE(session.clickUntilPage("Shop", "to_bank", "", "ShopMoney")) << session.log();
    WidgetTree t;
    ASSERT_GE(session.waitSteady(t, "ShopMoney", "btn", "free0"), 0) << session.log();
    EXPECT_EQ(freeBonusSlotText(t, "free0", "price"), "Take");
    EXPECT_EQ(freeBonusSlotText(t, "free1", "price"), "Open") << "the like is taken";
    EXPECT_FALSE(freeBonusSlotSeen(t, "free2"));
    ASSERT_TRUE(session.clickWhenShown("ShopMoney", "btn", "free0")) << session.log();
    ASSERT_TRUE(freeBonusDismissReward(session, "Thanks for visiting! Here is your daily gift.")) << session.log();
    EXPECT_NE(readWholeFile(opened).find("https://vantrel.example/"), std::string::npos) << readWholeFile(opened);
    t = session.treeWhen([](const WidgetTree& w) {
        return w.page == "ShopMoney" && freeBonusSlotText(w, "free0", "price") == "Open" && !freeBonusSlotSeen(w, "free1");
    });
    EXPECT_EQ(freeBonusSlotText(t, "free0", "price"), "Open") << "the gift waits for its day";
    EXPECT_FALSE(freeBonusSlotSeen(t, "free1"));
}

namespace {

// How many logins the program began (each fails at once: its browser cannot be started).
int loginErrorAttempts(const ReagentSession& session) {
    const std::string text = session.log();
    const std::string line = "social login: the browser could not be opened";
    int count = 0;
    for (std::string::size_type at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

bool loginErrorBoxSeen(const WidgetTree& t) {
    const int message = t.find("message");
    return message >= 0 && t.nodes[static_cast<size_t>(message)].seen();
}

enum class LoginErrorAnswer { No, Cross, Escape };

const char* loginErrorAnswerName(LoginErrorAnswer answer) {
    return answer == LoginErrorAnswer::No ? "No" : answer == LoginErrorAnswer::Cross ? "cross" : "Escape";
}

// The like pressed with no way to log in: its error box, then closed by the answer; it must
// stay gone (a login tried again fails at once and brings it back within a frame or two).
void loginErrorAnswered(ReagentSession& session, LoginErrorAnswer answer) {
    SCOPED_TRACE(loginErrorAnswerName(answer));
    const int before = loginErrorAttempts(session);
    ASSERT_TRUE(session.clickUntilShown("ShopMoney", "btn", "free2", "message")) << session.log();
    WidgetTree t = session.tree();
    const int message = t.find("message");
    ASSERT_TRUE(loginErrorBoxSeen(t)) << session.log();
    EXPECT_EQ(t.nodes[static_cast<size_t>(message)].text, "Could not connect to Facebook. Try again?");
    ASSERT_EQ(loginErrorAttempts(session), before + 1) << session.log();
    const int box = t.ancestorOfClass(message, "JMessageBox");
    ASSERT_GE(box, 0);
    // the box takes input once its entrance is over
    freeBonusPause(600);
    if (answer == LoginErrorAnswer::Escape) {
        session.key("Escape");
    } else {
        const int button = t.find(answer == LoginErrorAnswer::No ? "right" : "close", box);
        ASSERT_GE(button, 0);
        ASSERT_TRUE(t.nodes[static_cast<size_t>(button)].seen());
        if (answer == LoginErrorAnswer::No) {
            std::string caption;
            for (size_t i = 0; i < t.nodes.size() && caption.empty(); ++i)
                if (t.isUnder(static_cast<int>(i), button)) caption = t.nodes[i].text;
            EXPECT_EQ(caption, "No");
        }
        session.click(t.nodes[static_cast<size_t>(button)]);
    }
    t = session.treeWhen([](const WidgetTree& w) { return !loginErrorBoxSeen(w); });
    ASSERT_FALSE(loginErrorBoxSeen(t)) << "the box stays";
    // a few frames more: no new login, no box again
    freeBonusPause(1500);
    EXPECT_FALSE(loginErrorBoxSeen(session.tree())) << "the box came back";
    EXPECT_EQ(loginErrorAttempts(session), before + 1) << "the answer started a new login\n" << session.log();
}

}  // namespace

TEST(ReagentFreeBonusLoginError, TheConnectErrorBoxGoesOnNoCrossAndEscapeAndBackLeavesTheBank) {
    for (const auto& shape : {std::make_pair(1366, 768), std::make_pair(1024, 768), std::make_pair(432, 768)}) {
        SCOPED_TRACE(std::to_string(shape.first) + "x" + std::to_string(shape.second));
        ReagentFolder folder("1");
        ASSERT_TRUE(folder.ok);
        ScopedEnvironment browser("QZ_BROWSER", folder.dir.file("no-such-browser"));
        ReagentSession session(folder, "login_error", shape.first, shape.second);
        ASSERT_TRUE(session.open());
        freeBonusOpenBank(session);
        for (const LoginErrorAnswer answer : {LoginErrorAnswer::No, LoginErrorAnswer::Cross, LoginErrorAnswer::Escape})
            loginErrorAnswered(session, answer);
        ASSERT_TRUE(session.clickUntilPage("ShopMoney", "back", "", "Shop")) << session.log();
    }
}
