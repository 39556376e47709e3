// Cloud saves end to end with real X input: the game's settings point at the loopback social
// peer and table store, its browser is the scripted one. Player folder A makes a reaction (fire
// with earth), opens the options, presses the cloud button and, in the dialog that says the cloud
// is not connected, the Facebook button: the login passes through the local dialog, the cloud
// holds nothing yet and the upload sends A's saves. Player folder B opens the cloud the same way,
// finds A's progress, downloads and says yes: B's saves are kept in the game's own form and
// none is refused, B's play menu shows A's element count and A's mini game score at once, B's
// game holds A's element, and B's purchases stay as they were. A cloud copy with a save the game
// cannot read is refused whole with a box that says so.
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "SocialPeer.h"
#include "TableStorePeer.h"
#include "TestPeer.h"
#include "WidgetTree.h"
#include "app/ConfigCipher.h"
#include "online/CloudTableStore.h"
#include "utils/Base64.h"
#include "utils/InMemoryZipReader.h"

namespace {

using testpeer::SocialPeer;
using testpeer::TableStorePeer;
using testpeer::TestPeer;

const char* const kCloudE2eSecret = "0123456789abcdef";
const std::string kCloudE2eQuery = "sv=2012-02-12&tn=TesselHalvernFacebookSaves&sig=e2e";

void cloudE2ePause(int ms) { waitGameMs(ms); }

// The settings that point the game at both peers, stored Base64-encoded as the program keeps
// them.
void cloudE2eSettings(ReagentFolder& folder, const TestPeer& peer, const SocialPeer& social) {
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    const std::string lines = "social_graph_url " + social.graphBase() + "\n" + "social_login_dialog_url " +
                              social.dialogAddress() + "\n" + "social_token_url " + social.tokenAddress() + "\n" +
                              "social_open_graph_url " + social.openGraphBase() + "\n" +
                              "social_net_cloud_address " + peer.url("") + "\n" +
                              "social_net_cloud_sas_TesselHalvernFacebookSaves " +
                              encipherConfigValue("?" + kCloudE2eQuery) + "\n";
    std::ofstream(folder.dir.file("temp/default/config.txt"), std::ios::binary) << base64Encode(lines);
}

std::string cloudE2eFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int cloudE2eGroup(const WidgetTree& t, const std::string& name, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    for (int i : t.ofClass("GroupImage", under))
        if (t.nodes[static_cast<size_t>(i)].name == name && t.nodes[static_cast<size_t>(i)].seen()) return i;
    return -1;
}

int cloudE2ePicture(const WidgetTree& t, const std::string& element, const std::string& pane) {
    const int under = t.find(pane, t.find("game"));
    for (int i : t.ofClass("ElementImage", under))
        if (t.nodes[static_cast<size_t>(i)].seen() && elementOfPictureName(t.nodes[static_cast<size_t>(i)].name) == element)
            return i;
    return -1;
}

// Fire with earth on the landscape play page (both in "basics").
void cloudE2eReaction(ReagentSession& run) {
    const std::size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
    ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
    WidgetTree t = run.treeWhen([](const WidgetTree& w) { return cloudE2eGroup(w, "basics", "left") >= 0; });
    cloudE2ePause(800);
    run.click(t.nodes[static_cast<size_t>(cloudE2eGroup(t, "basics", "left"))]);
    t = run.treeWhen([](const WidgetTree& w) { return cloudE2eGroup(w, "basics", "right") >= 0; });
    cloudE2ePause(800);
    run.click(t.nodes[static_cast<size_t>(cloudE2eGroup(t, "basics", "right"))]);
    t = run.treeWhen([](const WidgetTree& w) {
        return cloudE2ePicture(w, "fire", "left") >= 0 && cloudE2ePicture(w, "earth", "right") >= 0;
    });
    ASSERT_GE(cloudE2ePicture(t, "fire", "left"), 0) << run.log();
    cloudE2ePause(800);
    run.drag(t.nodes[static_cast<size_t>(cloudE2ePicture(t, "fire", "left"))],
             t.nodes[static_cast<size_t>(cloudE2ePicture(t, "earth", "right"))]);
    ASSERT_TRUE(run.waitForPageAfter("ReactionResult", mark)) << run.log();
}

// The seen node of that name under the cloud dialog, -1 when there is none.
int cloudE2eInDialog(const WidgetTree& t, const std::string& name) {
    const int dialog = t.find("cloud_save_dialog");
    if (dialog < 0) return -1;
    const int node = t.find(name, dialog);
    return node >= 0 && t.nodes[static_cast<size_t>(node)].seen() ? node : -1;
}

// Clicks the dialog's button once it is shown and still; repeated while the dialog does not
// go (a click lost while it was still appearing).
::testing::AssertionResult cloudE2eDialogButton(ReagentSession& run, const std::string& name) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        WidgetTree t = run.treeWhen([&](const WidgetTree& w) { return cloudE2eInDialog(w, name) >= 0; },
                                    std::chrono::seconds(30));
        if (cloudE2eInDialog(t, name) < 0) return ::testing::AssertionFailure() << "no " << name << "\n" << run.log();
        cloudE2ePause(600);
        t = run.tree();
        const int node = cloudE2eInDialog(t, name);
        if (node < 0) continue;
        run.click(t.nodes[static_cast<size_t>(node)]);
        t = run.treeWhen([&](const WidgetTree& w) { return cloudE2eInDialog(w, name) < 0; }, std::chrono::seconds(5));
        if (cloudE2eInDialog(t, name) < 0) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << " did not take the click";
}

// The button of the message box whose text holds `text`, clicked; false when it does not come.
bool cloudE2eBoxButton(ReagentSession& run, const std::string& text, const std::string& button) {
    const auto boxWith = [&](const WidgetTree& w) {
        for (const TreeNode& node : w.nodes)
            if (node.shown && node.text.find(text) != std::string::npos) return true;
        return false;
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
        WidgetTree t = run.treeWhen(boxWith, std::chrono::seconds(30));
        if (!boxWith(t)) return false;
        cloudE2ePause(600);
        t = run.tree();
        int at = -1;
        for (std::size_t i = 0; i < t.nodes.size(); ++i)
            if (t.nodes[i].shown && t.nodes[i].text.find(text) != std::string::npos) at = static_cast<int>(i);
        if (at < 0) continue;
        // the box: the message's nearest ancestor that holds the button
        int box = t.nodes[static_cast<size_t>(at)].parent;
        while (box >= 0 && t.find(button, box) < 0) box = t.nodes[static_cast<size_t>(box)].parent;
        const int node = box >= 0 ? t.find(button, box) : -1;
        if (node < 0 || !t.nodes[static_cast<size_t>(node)].seen()) continue;
        run.click(t.nodes[static_cast<size_t>(node)]);
        t = run.treeWhen([&](const WidgetTree& w) { return !boxWith(w); }, std::chrono::seconds(5));
        if (!boxWith(t)) return true;
    }
    return false;
}

// Options, the cloud button and the dialog's Facebook button: the login and the download.
void cloudE2eOpenCloud(ReagentSession& run) {
    const std::size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "to_options"));
    ASSERT_TRUE(run.waitForPageAfter("Options", mark)) << run.log();
    ASSERT_TRUE(run.clickUntilShown("Options", "cloud", "cloud_sync", "cloud_save_dialog", std::chrono::seconds(10)))
        << run.log();
    ASSERT_TRUE(cloudE2eDialogButton(run, "facebook_button"));
}

// What the play menu shows of the progress: the main game's element count ("statsElements"
// of its episode button) and the best score of the first mini game, each read once shown;
// the play menu is left for the main menu again.
struct CloudE2eProgress {
    std::string count, miniGameScore;
};

std::string cloudE2eShownText(ReagentSession& run, const std::string& name, const std::string& under) {
    const auto shown = [&](const WidgetTree& t) {
        const int at = t.find(name, under.empty() ? -1 : t.find(under));
        return at >= 0 && t.nodes[static_cast<size_t>(at)].seen() && !t.nodes[static_cast<size_t>(at)].text.empty();
    };
    const WidgetTree t = run.treeWhen(shown, std::chrono::seconds(30));
    if (!shown(t)) return "no " + name;
    return t.nodes[static_cast<size_t>(t.find(name, under.empty() ? -1 : t.find(under)))].text;
}

CloudE2eProgress cloudE2eProgress(ReagentSession& run) {
    CloudE2eProgress progress;
    const std::size_t mark = run.logSize();
    if (!pressOnMainMenu(run.id(), "to_play_menu") || !run.waitForPageAfter("PlayMenu", mark)) return {"no play menu", ""};
    // the menu shows again what it showed last: the main game's page first
    if (!run.clickUntilShown("PlayMenu", "item_MainGameMenu", "", "statsElements", std::chrono::seconds(10)))
        return {"no main game menu", ""};
    progress.count = cloudE2eShownText(run, "statsElements", "main_game_1");
    if (!run.clickUntilShown("PlayMenu", "item_MiniGamesMenu", "", "mt_score_value", std::chrono::seconds(10)))
        return {progress.count, "no mini games menu"};
    progress.miniGameScore = cloudE2eShownText(run, "mt_score_value", "");
    const std::size_t back = run.logSize();
    if (!run.clickUntilPage("PlayMenu", "back", "", "MainMenu") || !run.waitForPageAfter("MainMenu", back))
        progress.count = "no way back from the play menu";
    return progress;
}

// The mini game's best score put into the folder's save (as the game keeps it, Base64).
void cloudE2eMiniGameScore(ReagentFolder& folder, int score) {
    const std::string path = folder.dir.file("temp/default/matchtrix_save.xml");
    std::string text = base64DecodeLines(cloudE2eFile(path));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    const std::string property = "<Property key=\"userData\">score=" + std::to_string(score) + "</Property>";
    const std::size_t properties = text.find("<Properties>");
    if (properties != std::string::npos)
        text.insert(properties + 12, property);
    else
        text.insert(text.rfind("</Save>"), "<Properties>" + property + "</Properties>");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << base64Encode(text);
}

// The player's files of the folder that the device keeps Base64-encoded and that a restore
// may write, each with whether it is in that form (a plain XML text is not).
std::vector<std::string> cloudE2ePlainSaves(ReagentFolder& folder) {
    std::vector<std::string> plain;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir.file("temp/default"))) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 9 || name.compare(name.size() - 9, 9, "_save.xml") != 0) continue;
        const std::string text = cloudE2eFile(entry.path().string());
        if (!text.empty() && text[0] == '<') plain.push_back(name);
    }
    return plain;
}

// Files the game kept aside as unusable.
std::vector<std::string> cloudE2eBadFiles(ReagentFolder& folder) {
    std::vector<std::string> bad;
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir.file("temp/default"))) {
        const std::string name = entry.path().filename().string();
        if (name.find(".bad") != std::string::npos) bad.push_back(name);
    }
    return bad;
}

}  // namespace

TEST(ReagentCloudSaves, OnePlayersUploadIsAnothersDownload) {
    TestPeer peer;
    SocialPeer social(peer);
    TableStorePeer store(peer);
    store.addTable("TesselHalvernFacebookSaves", kCloudE2eQuery);
    ScopedEnvironment browser("QZ_BROWSER", std::string(QZ_SOURCE_DIR) + "/tools/testpeer/scripted_browser.py");
    ScopedEnvironment secret("QZ_SHARED_SECRET", kCloudE2eSecret);
    const std::string path =
        cloudstore::entityPath("TesselHalvernFacebookSaves", cloudstore::keysForUserId(SocialPeer::kUserId));

    ReagentFolder first("1");
    ASSERT_TRUE(first.ok);
    cloudE2eSettings(first, peer, social);
    {
        ReagentSession play(first, "cloud_a_play");
        ASSERT_TRUE(play.open());
        cloudE2eReaction(play);
        if (HasFatalFailure()) return;
    }
    const std::string mainSaveOfA = decodedMainSave(first.dir);
    ASSERT_NE(mainSaveOfA.find("lava"), std::string::npos) << mainSaveOfA;
    ASSERT_TRUE(std::filesystem::exists(first.dir.file("temp/default/matchtrix_save.xml")));
    cloudE2eMiniGameScore(first, 4321);
    CloudE2eProgress ofA;
    {
        ReagentSession run(first, "cloud_a");
        ASSERT_TRUE(run.open());
        ofA = cloudE2eProgress(run);
        ASSERT_EQ(ofA.miniGameScore, "4321") << run.log();
        cloudE2eOpenCloud(run);
        if (HasFatalFailure()) return;
        // nothing in the cloud yet: the dialog offers the upload
        ASSERT_TRUE(cloudE2eDialogButton(run, "upload_button"));
        for (int i = 0; i < 300 && !store.hasEntity(path); ++i) cloudE2ePause(100);
        ASSERT_TRUE(store.hasEntity(path)) << run.log();
        EXPECT_TRUE(cloudE2eBoxButton(run, "saved in the cloud", "middle")) << run.log();
        // the cloud again: it holds as much as this game, and the upload's warning says that
        // it replaces the cloud's copy, not that the cloud holds more; "no" keeps both, and the
        // copy downloaded for the comparison does not stay in the player's folder
        ASSERT_TRUE(run.clickUntilShown("Options", "cloud", "cloud_sync", "cloud_save_dialog", std::chrono::seconds(10)))
            << run.log();
        ASSERT_TRUE(cloudE2eDialogButton(run, "upload_button"));
        EXPECT_TRUE(cloudE2eBoxButton(run, "already holds a saved game", "right")) << run.log();
        EXPECT_FALSE(std::filesystem::exists(first.dir.file("temp/default/save_downloaded.zip")));
    }

    ReagentFolder second("1");
    ASSERT_TRUE(second.ok);
    cloudE2eSettings(second, peer, social);
    const std::string purchases = second.dir.file("temp/default/purchases.xml");
    std::ofstream(purchases, std::ios::binary) << "<Purchases/>";
    ReagentSession run(second, "cloud_b");
    ASSERT_TRUE(run.open());
    const std::string purchasesBefore = cloudE2eFile(purchases);
    const CloudE2eProgress fresh = cloudE2eProgress(run);
    ASSERT_NE(fresh.count, ofA.count) << "A's reaction shows in its count";
    ASSERT_EQ(fresh.miniGameScore, "0") << run.log();
    cloudE2eOpenCloud(run);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloudE2eDialogButton(run, "download_button"));
    ASSERT_TRUE(cloudE2eBoxButton(run, "will be replaced", "left")) << run.log();
    ASSERT_TRUE(cloudE2eBoxButton(run, "loaded from the cloud", "middle")) << run.log();
    // every restored save is kept as the game keeps its own, and the game took each of them
    EXPECT_EQ(cloudE2ePlainSaves(second), std::vector<std::string>{});
    EXPECT_EQ(cloudE2eBadFiles(second), std::vector<std::string>{});
    EXPECT_EQ(run.log().find("cannot be used"), std::string::npos) << run.log();
    EXPECT_NE(decodedMainSave(second.dir).find("lava"), std::string::npos) << decodedMainSave(second.dir);
    EXPECT_EQ(cloudE2eFile(purchases), purchasesBefore);
    // the restored progress shows at once: the play menu counts A's elements, the mini game
    // has A's best score
    const std::size_t back = run.logSize();
    ASSERT_TRUE(run.clickUntilPage("Options", "back", "", "MainMenu") && run.waitForPageAfter("MainMenu", back))
        << run.log();
    const CloudE2eProgress restored = cloudE2eProgress(run);
    EXPECT_EQ(restored.count, ofA.count) << run.log();
    EXPECT_EQ(restored.miniGameScore, "4321") << run.log();
    // and the main game continues with A's element
    const std::size_t mark = run.logSize();
    ASSERT_TRUE(pressOnMainMenu(run.id(), "continue"));
    ASSERT_TRUE(run.waitForPageAfter("Groups", mark)) << run.log();
    EXPECT_EQ(run.log().find("cannot be used"), std::string::npos) << run.log();
}

// A cloud copy whose archive holds a save the game cannot read (an episode's save that is no
// XML): loading it changes none of the player's saves, and the game says so.
TEST(ReagentCloudSaves, ACopyThatCannotBeUsedChangesNothingAndSaysSo) {
    TestPeer peer;
    SocialPeer social(peer);
    TableStorePeer store(peer);
    store.addTable("TesselHalvernFacebookSaves", kCloudE2eQuery);
    ScopedEnvironment browser("QZ_BROWSER", std::string(QZ_SOURCE_DIR) + "/tools/testpeer/scripted_browser.py");
    ScopedEnvironment secret("QZ_SHARED_SECRET", kCloudE2eSecret);
    const cloudstore::Keys keys = cloudstore::keysForUserId(SocialPeer::kUserId);
    const std::string path = cloudstore::entityPath("TesselHalvernFacebookSaves", keys);
    std::unique_ptr<InMemoryZipReader> zip = InMemoryZipReader::openForWriting();
    const std::string usable = "<Save completed=\"0\" save_version=\"2\"><Properties>"
                               "<Property key=\"marker\">from_the_cloud</Property></Properties></Save>";
    const std::string unusable = "from_the_cloud, no XML";
    zip->addEntry("episode1_save.xml", usable.data(), static_cast<int>(usable.size()));
    zip->addEntry("episode2_save.xml", unusable.data(), static_cast<int>(unusable.size()));
    int length = 0;
    unsigned char* bytes = zip->takeArchive(&length);
    const std::string archive(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
    delete[] bytes;
    store.putEntity(path, cloudstore::makeEntry("127.0.0.1", path,
                                                cloudstore::makeKeyProperties(keys, "1.0") +
                                                    "<d:progress>9</d:progress><d:quests>0</d:quests>"
                                                    "<d:puzzles>0</d:puzzles>" +
                                                    cloudstore::makeSaveChunks(base64Encode(archive))));

    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    cloudE2eSettings(folder, peer, social);
    ReagentSession run(folder, "cloud_refused");
    ASSERT_TRUE(run.open());
    const CloudE2eProgress before = cloudE2eProgress(run);
    cloudE2eOpenCloud(run);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloudE2eDialogButton(run, "download_button"));
    ASSERT_TRUE(cloudE2eBoxButton(run, "will be replaced", "left")) << run.log();
    ASSERT_TRUE(cloudE2eBoxButton(run, "cannot be used by this game", "middle")) << run.log();
    EXPECT_EQ(run.log().find("loaded from the cloud"), std::string::npos);
    EXPECT_EQ(decodedMainSave(folder.dir).find("from_the_cloud"), std::string::npos) << decodedMainSave(folder.dir);
    const std::string secondEpisode = base64DecodeLines(cloudE2eFile(folder.dir.file("temp/default/episode2_save.xml")));
    EXPECT_EQ(secondEpisode.find("from_the_cloud"), std::string::npos) << secondEpisode;
    EXPECT_EQ(cloudE2ePlainSaves(folder), std::vector<std::string>{});
    EXPECT_EQ(cloudE2eBadFiles(folder), std::vector<std::string>{});
    const std::size_t back = run.logSize();
    ASSERT_TRUE(run.clickUntilPage("Options", "back", "", "MainMenu") && run.waitForPageAfter("MainMenu", back))
        << run.log();
    const CloudE2eProgress after = cloudE2eProgress(run);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.miniGameScore, before.miniGameScore);
}
