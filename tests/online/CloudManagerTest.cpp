// Cloud saves against the loopback table store: the flows of the cloud button (download,
// comparison, upload, replacement), the boxes and their retries, the statistics, and what a
// restore may and may not write.
#include "online/CloudManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScreenWorld.h"
#include "TableStorePeer.h"
#include "TestPeer.h"
#include "app/ConfigCipher.h"
#include "app/IReload.h"
#include "app/SharedSecret.h"
#include "desktop/SteamDevice.h"
#include "ofxHttpUtils.h"
#include "online/SocialManager.h"
#include "platform/linux/FileOps.h"
#include "utils/Base64.h"
#include "utils/InMemoryZipReader.h"
#include "utils/ZipSafety.h"

namespace {

using testpeer::Answer;
using testpeer::TableStorePeer;
using testpeer::TestPeer;

const char* const kCloudMgrTable = "TesselHalvernFacebookSaves";
const char* const kCloudMgrDebugTable = "TesselHalvernDebugSaves";
const std::string kCloudMgrQuery = "sv=2012-02-12&tn=TesselHalvernFacebookSaves&sig=q%2Bz";
const std::string kCloudMgrDebugQuery = "sv=2012-02-12&tn=TesselHalvernDebugSaves&sig=d";

class CloudMgrDevice : public screentest::FakeDevice {
public:
    std::string getGameID() override { return "TesselHalvern"; }
    std::string getVersion() override { return "1.0"; }
    std::string getDeviceDesc() override { return "PC"; }
    std::string getUDID() override { return "d3v1ce-id"; }
};

// A social queue whose Facebook login the test sets; connect only counts.
class CloudMgrSocial : public SocialManager {
public:
    bool isConnected(const std::string& network) override { return network == "facebook" && connected; }
    std::string getUserId(const std::string& network) override {
        return network == "facebook" && connected ? userId : std::string();
    }
    void connect(const std::string& network, SocialCallback callback) override {
        connects.push_back(network);
        lastCallback = callback;
    }
    bool connected = true;
    std::string userId = "1234567";
    std::vector<std::string> connects;
    SocialCallback lastCallback = nullptr;
};

// "<statistic> <parameter>" of every statistic posted.
class CloudMgrStats : public EventListener {
public:
    CloudMgrStats() { EventDispatcher::instance().addListener("event_common_send_stat_cstring", this); }
    ~CloudMgrStats() override { stopListening(); }
    bool onEvent(Event* event) override {
        std::string entry = static_cast<const char*>(event->sender());
        if (const char* text = event->cText()) entry += std::string(" ") + text;
        seen.push_back(entry);
        return false;
    }
    bool has(const std::string& entry) const {
        for (const std::string& s : seen)
            if (s == entry) return true;
        return false;
    }
    std::vector<std::string> seen;
};

class CloudMgrReloads : public IReload {
public:
    void reload() override { ++count; }
    int count = 0;
};

std::string cloudMgrZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::unique_ptr<InMemoryZipReader> zip = InMemoryZipReader::openForWriting();
    for (const auto& entry : entries)
        zip->addEntry(entry.first, entry.second.data(), static_cast<int>(entry.second.size()));
    int length = 0;
    unsigned char* bytes = zip->takeArchive(&length);
    std::string out(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
    delete[] bytes;
    return out;
}

// The names and contents of a zip archive.
std::map<std::string, std::string> cloudMgrUnzip(const std::string& bytes) {
    std::map<std::string, std::string> out;
    std::vector<ZipEntry> entries;
    if (readZipArchive(bytes.data(), bytes.size(), ZipLimits(), entries, nullptr))
        for (ZipEntry& entry : entries) out[entry.name] = entry.bytes;
    return out;
}

// A cloud copy as this game's upload writes it: the player's keys (the test's user id unless
// another is given) and the version that wrote it.
std::string cloudMgrEntity(int progress, const std::string& archive, bool withSave = true,
                           const std::string& userId = "1234567", const std::string& version = "1.0") {
    std::string properties = cloudstore::makeKeyProperties(cloudstore::keysForUserId(userId), version) +
                             "<d:progress>" + std::to_string(progress) + "</d:progress><d:quests>2</d:quests>" +
                             "<d:puzzles>1</d:puzzles>";
    if (withSave) properties += cloudstore::makeSaveChunks(base64Encode(archive));
    return cloudstore::makeEntry("127.0.0.1", "/x", properties);
}

const char* const kCloudMgrLayout =
    "<Dialog x='300' y='150' width='700' height='440'>"
    "<Button name='close_button' x='650' y='0' width='40' height='40'/>"
    "<Button name='%UP%' x='40' y='360' width='300' height='56'/>"
    "<Button name='%DOWN%' x='360' y='360' width='300' height='56'/>"
    "%FB%</Dialog>";

class CloudManagerFlows : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        ::setenv(kSharedSecretVariable, "0123456789abcdef", 1);
        setUpWorld({{"Options", {"Layout", "<Layout><Widget name='body' width='10' height='10'/></Layout>"}}});
        for (const char* stem : {"no_facebook", "no_steam_connect", "no_server", "no_server_steam", "server",
                                 "server_steam"}) {
            const std::string name = stem;
            std::string layout = kCloudMgrLayout;
            const bool upKnown = name.find("server") != std::string::npos;
            const bool downKnown = name == "server" || name == "server_steam";
            layout.replace(layout.find("%UP%"), 4, upKnown ? "upload_button" : "upload_button_gray");
            layout.replace(layout.find("%DOWN%"), 6, downKnown ? "download_button" : "download_button_gray");
            layout.replace(layout.find("%FB%"), 4,
                           name == "no_facebook" ? "<Button name='facebook_button' x='40' y='290' width='600' height='56'/>"
                                                 : "");
            dir.write("aspect/test/message_box/message_box_cloud_sync_" + name + ".xml", layout);
        }
        Device::setInstance(&cloudDevice);
        SocialManager::setInstance(&social);
        store.addTable(kCloudMgrTable, kCloudMgrQuery);
        store.addTable(kCloudMgrDebugTable, kCloudMgrDebugQuery);
        config().setString("social_net_cloud_address", peer.url(""));
        config().setString(std::string("social_net_cloud_sas_") + kCloudMgrTable, encipherConfigValue("?" + kCloudMgrQuery));
        config().setString(std::string("social_net_cloud_sas_") + kCloudMgrDebugTable,
                           encipherConfigValue("?" + kCloudMgrDebugQuery));
        show("Options");
        manager = std::make_unique<CloudManager>(app);
        manager->setHttpClient(&client);
    }
    void TearDown() override {
        manager.reset();
        SocialManager::setInstance(nullptr);
        ::unsetenv(kSharedSecretVariable);
        screentest::ScreenWorld::TearDown();
    }

    std::string entityPath() const {
        return cloudstore::entityPath(kCloudMgrTable, cloudstore::keysForUserId(social.userId));
    }
    // Runs frames until the condition holds (up to the time given).
    bool until(const std::function<bool()>& done, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    CloudSaveDialog* shownDialog() {
        return dynamic_cast<CloudSaveDialog*>(app.getDialogManager().getCurrentDialog());
    }
    JMessageBox* boxWithTag(int tag) {
        const DialogEntry* entry = app.getDialogManager().getCurrent();
        if (!entry || entry->tag != tag) return nullptr;
        return dynamic_cast<JMessageBox*>(app.getDialogManager().getCurrentDialog());
    }
    bool boxUp(int tag) {
        return until([&] { return boxWithTag(tag) != nullptr && app.getDialogManager().getState() == 0; });
    }
    void tapInDialog(const std::string& name) {
        ASSERT_TRUE(until([&] { return shownDialog() && shownDialog()->findChild(name, true) && !shownDialog()->isAnimating(); }))
            << name;
        frames(3);
        tap(shownDialog()->findChild(name, true));
        for (int i = 0; i < 10; ++i) frame(50);
    }
    std::string fileText(const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::size_t storeRequests() { return peer.requestCount(); }

    CloudMgrDevice cloudDevice;
    CloudMgrSocial social;
    TestPeer peer;
    TableStorePeer store{peer};
    ofxHttpUtils client;
    CloudMgrStats stats;
    std::unique_ptr<CloudManager> manager;
};

}  // namespace

TEST(CloudManagerHelpers, TheUserIdAddressesTheFacebookTable) {
    CloudMgrDevice device;
    CloudMgrSocial social;
    Device::setInstance(&device);
    SocialManager::setInstance(&social);
    struct Case {
        bool connected;
        std::string id;
        bool valid;
        std::string partition;
    } cases[] = {{true, "1234567", true, "7"}, {true, "12a", false, ""}, {true, "1')", false, ""},
                 {true, "", false, ""}, {false, "1234567", false, ""}};
    for (const Case& c : cases) {
        social.connected = c.connected;
        social.userId = c.id;
        const cloudstore::Keys keys = CloudManager::getCloudKeys();
        EXPECT_EQ(keys.valid(), c.valid) << c.id;
        EXPECT_EQ(keys.partition, c.partition) << c.id;
        EXPECT_EQ(CloudManager::hasFacebookUserId(), c.valid && c.connected) << c.id;
    }
    EXPECT_EQ(CloudManager::getCloudGameId() + cloudstore::kFacebookTable, "TesselHalvernFacebookSaves");
    SocialManager::setInstance(nullptr);
    Device::setInstance(nullptr);
}

// The first press without a cloud entity: 404, the automatic-upload statistic and the
// comparison with 0, 0, 0; its upload button sends the saves (save files only) whole.
TEST_F(CloudManagerFlows, AFirstPressFindsNoEntityAndUploadsTheSaves) {
    dir.write("main_save.xml", "<Save>local</Save>");
    dir.write("notes_save.txt", "text");
    dir.write("purchases.xml", "<purchases/>");
    manager->onCloudButton(false);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; })) << ::testing::PrintToString(stats.seen);
    EXPECT_EQ(stats.seen, (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START",
                                                    "STAT_CLOUD_UPLOAD_AUTO initial_upload"}));
    CloudSaveDialog* dialog = shownDialog();
    EXPECT_EQ(dialog->getCloudRecord().progress, 0);
    EXPECT_EQ(dialog->getCloudRecord().quests, 0);
    EXPECT_EQ(dialog->getXmlFile(), "message_box/message_box_cloud_sync_no_server.xml");
    const auto first = peer.requests().at(0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/TesselHalvernFacebookSaves(PartitionKey='7',RowKey='1234567')?" + kCloudMgrQuery);

    tapInDialog("upload_button");
    ASSERT_TRUE(boxUp(CloudManager::BoxUploadSuccess)) << ::testing::PrintToString(stats.seen);
    EXPECT_TRUE(stats.has("STAT_CLOUD_UPLOAD_SUCCESS 204"));
    ASSERT_TRUE(store.hasEntity(entityPath()));
    const cloudstore::Entity entity = cloudstore::parseEntity(store.entity(entityPath()));
    ASSERT_TRUE(entity.parsed);
    EXPECT_EQ(entity.platform, "PC");
    const auto files = cloudMgrUnzip(base64Decode(entity.archive));
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.count("main_save.xml"), 1u);
    EXPECT_EQ(files.at("main_save.xml"), "<Save>local</Save>");
    EXPECT_EQ(peer.requests().at(1).method, "PUT");
}

// A second player folder downloads the cloud copy and says yes: only the save files are
// replaced, the reloads run, the success follows and "event_save_replaced" is posted.
TEST_F(CloudManagerFlows, ADownloadReplacesOnlyTheSaves) {
    dir.write("main_save.xml", "<Save>mine</Save>");
    dir.write("purchases.xml", "<mine/>");
    const std::string archive = cloudMgrZip({{"main_save.xml", "<Save>theirs</Save>"},
                                             {"purchases.xml", "<theirs/>"},
                                             {"config.txt", "planted_by_cloud 1"}});
    store.putEntity(entityPath(), cloudMgrEntity(9, archive));
    CloudMgrReloads reloads;
    screentest::EventLog replaced({"event_save_replaced"});

    manager->onCloudButton(false);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    EXPECT_TRUE(stats.has("STAT_CLOUD_DOWNLOAD_SUCCESS 200"));
    EXPECT_EQ(shownDialog()->getCloudRecord().progress, 9);
    EXPECT_EQ(shownDialog()->getCloudRecord().quests, 2);
    EXPECT_EQ(shownDialog()->getXmlFile(), "message_box/message_box_cloud_sync_server.xml");
    EXPECT_EQ(fileText(CloudManager::kDownloadedArchive), archive);
    EXPECT_NE(config().getString("config_cloud_save_last_checked"), "0");

    tapInDialog("download_button");
    ASSERT_TRUE(boxUp(CloudManager::BoxDownloadWarning));
    answer(true);
    ASSERT_TRUE(boxUp(CloudManager::BoxReplaceSuccess)) << ::testing::PrintToString(stats.seen);
    EXPECT_EQ(fileText("main_save.xml"), "<Save>theirs</Save>");
    EXPECT_EQ(fileText("purchases.xml"), "<mine/>");
    EXPECT_EQ(fileText("config.txt").find("planted_by_cloud"), std::string::npos);
    EXPECT_GE(reloads.count, 1);
    EXPECT_TRUE(stats.has("STAT_CLOUD_REPLACE_SUCCESS local_replace_success"));
    EXPECT_EQ(replaced.seen, std::vector<std::string>{"event_save_replaced"});
    // the archive is used once: a later replacement without a new download restores nothing
    EXPECT_FALSE(linuxfs::exists(dir.file(CloudManager::kDownloadedArchive)));
    answer(true);
    dir.write("main_save.xml", "<Save>mine again</Save>");
    double none = 0;
    manager->onTimer(none);
    ASSERT_TRUE(boxUp(CloudManager::BoxDownloadError));
    EXPECT_EQ(fileText("main_save.xml"), "<Save>mine again</Save>");
}

// A copy of another player, or one written by a newer version of the game, is refused with
// a box that says why: no archive is kept, no comparison offers it, the saves stay.
TEST_F(CloudManagerFlows, CopiesOfAnotherPlayerOrANewerVersionAreRefused) {
    const std::string archive = cloudMgrZip({{"main_save.xml", "<Save>theirs</Save>"}});
    const struct {
        const char* name;
        std::string userId, version;
        int box;
        const char* text;
        std::string statistic;
    } cases[] = {
        {"another player", "7654321", "1.0", CloudManager::BoxOtherPlayer, "MESSAGEBOX_CLOUD_OTHER_PLAYER",
         "STAT_CLOUD_DOWNLOAD_FAIL 200_other_player"},
        {"version 99.0.0", "1234567", "99.0.0", CloudManager::BoxNewerVersion, "MESSAGEBOX_CLOUD_NEWER_VERSION",
         "STAT_CLOUD_DOWNLOAD_FAIL 200_newer_version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("main_save.xml", "<Save>mine</Save>");
        // an archive of an earlier download is not kept for this answer either
        dir.write(CloudManager::kDownloadedArchive, archive);
        store.putEntity(entityPath(), cloudMgrEntity(9, archive, true, c.userId, c.version));
        stats.seen.clear();
        manager->onCloudButton(false);
        ASSERT_TRUE(boxUp(c.box)) << ::testing::PrintToString(stats.seen);
        EXPECT_EQ(stats.seen, (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START",
                                                        c.statistic}));
        EXPECT_EQ(boxWithTag(c.box)->buttonMode, JMessageBox::ButtonsMiddle);
        EXPECT_FALSE(linuxfs::exists(dir.file(CloudManager::kDownloadedArchive)));
        EXPECT_EQ(config().getString("config_cloud_save_last_checked"), "0");
        answer(true);
        frames(10);
        EXPECT_EQ(shownDialog(), nullptr);
        // the replacement itself has nothing to restore
        double none = 0;
        manager->onTimer(none);
        ASSERT_TRUE(boxUp(CloudManager::BoxDownloadError));
        EXPECT_EQ(fileText("main_save.xml"), "<Save>mine</Save>");
        answer(false);
    }
}

// The downloaded archive cannot be written (a folder holds its name): a failed download with
// its box and its statistic, never a success compared against the new record; no older
// archive is left to be restored.
TEST_F(CloudManagerFlows, AnArchiveThatCannotBeWrittenIsAFailedDownload) {
    const std::string archive = cloudMgrZip({{"main_save.xml", "<Save>theirs</Save>"}});
    store.putEntity(entityPath(), cloudMgrEntity(9, archive));
    dir.write(std::string(CloudManager::kDownloadedArchive) + "/in_the_way.txt", "x");
    manager->onCloudButton(false);
    ASSERT_TRUE(boxUp(CloudManager::BoxDownloadError)) << ::testing::PrintToString(stats.seen);
    EXPECT_EQ(stats.seen, (std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START",
                                                    "STAT_CLOUD_DOWNLOAD_FAIL 200_archive_not_written"}));
    EXPECT_EQ(config().getString("config_cloud_save_last_checked"), "0");
    EXPECT_EQ(shownDialog(), nullptr);
    answer(false);
}

// A replacement that cannot restore leaves the saves and says so instead of the success:
// without an archive the download error offers to fetch it again; an archive that cannot be
// used (no zip, an entry outside the folder, a save its reader could not take) is refused
// with a box of its own, and nothing is reloaded.
TEST_F(CloudManagerFlows, AReplacementThatCannotRestoreKeepsTheSaves) {
    const struct {
        const char* name;
        bool withArchive;
        std::vector<std::pair<std::string, std::string>> entries;
        int box;
    } cases[] = {
        {"no archive", false, {}, CloudManager::BoxDownloadError},
        {"an entry outside the folder", true, {{"main_save.xml", "<Save>theirs</Save>"}, {"../evil_save.xml", "x"}},
         CloudManager::BoxRestoreRefused},
        {"not a zip", true, {}, CloudManager::BoxRestoreRefused},
        {"a save that is no XML", true,
         {{"main_save.xml", "<Save>theirs</Save>"}, {"episode1_save.xml", "PFNhdmU+dGhlaXJzPC9TYXZlPg=="}},
         CloudManager::BoxRestoreRefused},
        {"a save cut short", true, {{"opened_elements_save.xml", "<Opened><Element name='fire'"}},
         CloudManager::BoxRestoreRefused},
        {"a JSON save that does not parse", true,
         {{"main_save.xml", "<Save>theirs</Save>"}, {"demon_save.json", "{\"level\": 3,"}},
         CloudManager::BoxRestoreRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("main_save.xml", "<Save>mine</Save>");
        std::remove(dir.file("episode1_save.xml").c_str());
        std::remove(dir.file(CloudManager::kDownloadedArchive).c_str());
        if (c.withArchive)
            dir.write(CloudManager::kDownloadedArchive, c.entries.empty() ? std::string("PK garbage") : cloudMgrZip(c.entries));
        stats.seen.clear();
        CloudMgrReloads reloads;
        screentest::EventLog replaced({"event_save_replaced"});
        double none = 0;
        manager->onTimer(none);
        ASSERT_TRUE(boxUp(c.box));
        EXPECT_EQ(fileText("main_save.xml"), "<Save>mine</Save>");
        EXPECT_FALSE(linuxfs::exists(dir.file("episode1_save.xml")));
        EXPECT_FALSE(linuxfs::exists(dir.file("opened_elements_save.xml")));
        EXPECT_FALSE(stats.has("STAT_CLOUD_REPLACE_SUCCESS local_replace_success"));
        EXPECT_EQ(reloads.count, 0);
        EXPECT_TRUE(replaced.seen.empty());
        if (c.box == CloudManager::BoxRestoreRefused) {
            EXPECT_EQ(boxWithTag(c.box)->buttonMode, JMessageBox::ButtonsMiddle);
            // refused once: the archive is gone, a later "yes" finds nothing to restore
            EXPECT_FALSE(linuxfs::exists(dir.file(CloudManager::kDownloadedArchive)));
        }
        answer(false);
    }
}

// The archive carries the saves' texts as the device reads them; the restore writes each back
// through the device, so a save the device keeps Base64-encoded is encoded again on disk and
// the game reads the restored text, while a plain file stays plain.
TEST_F(CloudManagerFlows, RestoredSavesAreStoredInTheFormTheDeviceReads) {
    SteamDevice steam;
    Device::setInstance(&steam);
    struct Back {
        Device* device;
        ~Back() { Device::setInstance(device); }
    } back{&cloudDevice};
    const std::map<std::string, std::string> saves = {
        {"episode1_save.xml", "<Save completed=\"0\" save_version=\"2\"><ElementList>fire lava</ElementList></Save>"},
        {"rpg_save.xml", "<RPGSave level=\"3\" gold=\"120\"/>"},
        {"quest_opened_elements_save.xml", "<Opened><Element name=\"lava\"/></Opened>"},
        {"demon_save.json", "{\"level\": 2}"},
        {"bonus_save.xml", "<Bonus day=\"4\"/>"},
    };
    std::vector<std::string> names;
    for (const auto& save : saves) {
        ASSERT_TRUE(steam.writeFile(dir.file(save.first), save.second));
        names.push_back(save.first);
    }
    ASSERT_NE(fileText("episode1_save.xml"), saves.at("episode1_save.xml"));  // stored encoded
    const std::string archive = app.packSaveFiles(names, false);
    const auto packed = cloudMgrUnzip(archive);
    for (const auto& save : saves) EXPECT_EQ(packed.at(save.first), save.second) << save.first;

    // another player's folder: older saves, replaced by the archive
    for (const auto& save : saves) ASSERT_TRUE(steam.writeFile(dir.file(save.first), "<Old/>"));
    ASSERT_TRUE(app.unpackSaveFiles(archive.data(), archive.size()));
    for (const auto& save : saves) {
        SCOPED_TRACE(save.first);
        std::string read;
        ASSERT_TRUE(steam.readFile(dir.file(save.first), read));
        EXPECT_EQ(read, save.second);
        EXPECT_EQ(fileText(save.first), steam.isEncodedFile(save.first) ? base64EncodeLines(save.second) : save.second);
    }
    EXPECT_FALSE(steam.isEncodedFile("bonus_save.xml"));
}

// Answers that are no cloud save: the statistic, the box (or none) and a retry that sends
// again on the next timer pass.
TEST_F(CloudManagerFlows, TroubleOfTheStoreShowsItsBoxAndRetries) {
    const struct {
        const char* name;
        Answer answer;
        std::vector<std::string> statistics;
        int box;
        bool comparison;
    } cases[] = {
        {"server error", Answer::text(500, "down"), {"STAT_CLOUD_DOWNLOAD_FAIL 500"}, CloudManager::BoxDownloadError, false},
        {"empty body", Answer::text(200, ""), {"STAT_CLOUD_DOWNLOAD_FAIL 200_empty_response_body"}, -1, false},
        {"progress 0 with a save", Answer::text(200, cloudMgrEntity(0, "zip")),
         {"STAT_CLOUD_DOWNLOAD_FAIL 200_response_parsing_error"}, CloudManager::BoxDownloadError, false},
        {"no save", Answer::text(200, cloudMgrEntity(4, "", false)),
         {"STAT_CLOUD_UPLOAD_AUTO initial_upload", "STAT_CLOUD_DOWNLOAD_FAIL 200_response_parsing_error"}, -1, true},
        {"garbage", Answer::garbage(), {"STAT_CLOUD_DOWNLOAD_FAIL 418"}, CloudManager::BoxDownloadError, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stats.seen.clear();
        store.failNext(c.answer);
        const std::size_t before = storeRequests();
        manager->onCloudButton(false);
        ASSERT_TRUE(until([&] {
            return stats.seen.size() >= 2 + c.statistics.size();
        })) << ::testing::PrintToString(stats.seen);
        frames(5);
        std::vector<std::string> expected = {"STAT_CLOUD_BUTTON_PRESS", "STAT_CLOUD_DOWNLOAD_START"};
        expected.insert(expected.end(), c.statistics.begin(), c.statistics.end());
        EXPECT_EQ(stats.seen, expected);
        if (c.comparison) {
            ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
            tapInDialog("close_button");
        } else if (c.box >= 0) {
            ASSERT_TRUE(boxUp(c.box));
            answer(true);  // yes: the cloud button again on the next timer pass
            ASSERT_TRUE(until([&] { return storeRequests() >= before + 2; }));
            ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));  // the retry finds no entity
            tapInDialog("close_button");
        } else {
            frames(10);
            EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
        }
        until([&] { return app.getDialogManager().getCurrentDialog() == nullptr; }, 2000);
    }
}

TEST_F(CloudManagerFlows, AnAnswerSlowerThanTheTimeOutShowsTheDownloadError) {
    store.failNext(Answer::text(200, cloudMgrEntity(3, "zip")).after((ofxHttpUtils::kDirectTimeoutSeconds + 3) * 1000));
    manager->onCloudButton(false);
    ASSERT_TRUE(boxUp(CloudManager::BoxDownloadError)) << ::testing::PrintToString(stats.seen);
    EXPECT_TRUE(stats.has("STAT_CLOUD_DOWNLOAD_FAIL 418"));
    peer.releaseDelays();
}

// Uploads the store refuses, or that are larger than it takes, show the upload error.
TEST_F(CloudManagerFlows, UploadsTooLargeForTheStoreAreErrors) {
    dir.write("main_save.xml", std::string(4000, 'x'));
    const struct {
        const char* name;
        std::size_t storeLimit;
        unsigned localLimit;
        std::string statistic;
        bool sent;
    } cases[] = {
        {"refused by the store", 100, 0, "STAT_CLOUD_UPLOAD_FAIL 413", true},
        {"larger than the setting", TableStorePeer::kDefaultMaxEntityBytes, 500, "STAT_CLOUD_UPLOAD_FAIL 413", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setMaxEntityBytes(c.storeLimit);
        config().setUInt(CloudManager::kMaxEntryKey, c.localLimit);
        const std::size_t before = storeRequests();
        stats.seen.clear();
        manager->upload({"main_save.xml"});
        ASSERT_TRUE(boxUp(CloudManager::BoxUploadError)) << ::testing::PrintToString(stats.seen);
        EXPECT_TRUE(stats.has(c.statistic));
        EXPECT_EQ(storeRequests() > before, c.sent);
        EXPECT_FALSE(store.hasEntity(entityPath()));
        answer(false);
    }
    // a store that fails: yes on the upload error presses the cloud button again, which looks
    // at the cloud first
    store.setMaxEntityBytes(TableStorePeer::kDefaultMaxEntityBytes);
    config().setUInt(CloudManager::kMaxEntryKey, 0);
    store.failNext(Answer::text(500, "down"));
    manager->upload({"main_save.xml"});
    ASSERT_TRUE(boxUp(CloudManager::BoxUploadError));
    EXPECT_TRUE(stats.has("STAT_CLOUD_UPLOAD_FAIL 500"));
    const std::size_t before = storeRequests();
    answer(true);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    EXPECT_EQ(storeRequests(), before + 1);
    EXPECT_EQ(peer.requests().back().method, "GET");
}

// Presses that send nothing: the cloud switched off by a value that is not wholly a number,
// user ids that are not all digits (a new login is asked for instead).
TEST_F(CloudManagerFlows, PressesThatSendNothing) {
    config().setString("social_net_cloud_enabled", "1a");
    manager->onCloudButton(false);
    frames(10);
    EXPECT_EQ(stats.seen, std::vector<std::string>{"STAT_CLOUD_BUTTON_PRESS"});
    EXPECT_EQ(app.getDialogManager().getCurrentDialog(), nullptr);
    config().setString("social_net_cloud_enabled", "1");

    for (const char* id : {"12a", "1')"}) {
        social.userId = id;
        social.connects.clear();
        manager->onCloudButton(false);
        EXPECT_EQ(social.connects, std::vector<std::string>{"facebook"}) << id;
        EXPECT_TRUE(manager->isWaitingForUserId());
        // the id arrives and is still unusable
        const std::string network = "facebook";
        EventDispatcher::instance().post("event_social_net_id_received_success", nullptr, &network);
        frames(10);
    }
    EXPECT_EQ(storeRequests(), 0u);
}

// Without a connection the dialog says so; its Facebook button connects, and the user id's
// arrival downloads; a failed id shows the connection error.
TEST_F(CloudManagerFlows, TheFacebookButtonConnectsAndTheUserIdDownloads) {
    social.connected = false;
    manager->onCloudButton(false);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    EXPECT_EQ(shownDialog()->getXmlFile(), "message_box/message_box_cloud_sync_no_facebook.xml");
    EXPECT_EQ(shownDialog()->getCloudRecord().progress, -1);
    tapInDialog("facebook_button");
    EXPECT_EQ(social.connects, std::vector<std::string>{"facebook"});
    EXPECT_TRUE(manager->isWaitingForUserId());

    social.connected = true;
    const std::string network = "facebook";
    EventDispatcher::instance().post("event_social_net_id_received_success", nullptr, &network);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    EXPECT_EQ(peer.requestCount(), 1u);
    EXPECT_EQ(shownDialog()->getCloudRecord().progress, 0);
    tapInDialog("close_button");

    social.connected = false;
    manager->onCloudButton(false);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    tapInDialog("facebook_button");
    EventDispatcher::instance().post("event_social_net_id_received_fail", nullptr, &network);
    ASSERT_TRUE(boxUp(CloudManager::BoxConnectError));
}

// The player cancels the login the dialog's Facebook button started: the page stays as it is,
// without the connection error that follows the end of every login without a token.
TEST_F(CloudManagerFlows, ALoginThePlayerCancelledShowsNoConnectionError) {
    social.connected = false;
    manager->onCloudButton(false);
    ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
    tapInDialog("facebook_button");
    ASSERT_TRUE(manager->isWaitingForUserId());
    const std::string network = "facebook";
    EventDispatcher::instance().post("event_social_net_login_cancelled", nullptr, &network);
    EventDispatcher::instance().post("event_social_net_id_received_fail", nullptr, &network);
    frames(20);
    EXPECT_FALSE(manager->isWaitingForUserId());
    EXPECT_EQ(app.getDialogManager().getCurrent(), nullptr) << "a box after the player's own cancel";
    EXPECT_EQ(storeRequests(), 0u);
}

// The downloaded copy waits only for the question of its download: every other answer to the
// comparison, a "no" to the question, the window's new shape and the manager's end remove it
// from the player's folder.
TEST_F(CloudManagerFlows, TheDownloadedCopyGoesWithEveryAnswerThatDoesNotUseIt) {
    const std::string archive = cloudMgrZip({{"main_save.xml", "<Save>theirs</Save>"}});
    store.putEntity(entityPath(), cloudMgrEntity(9, archive));
    const struct {
        const char* name;
        std::function<void()> answer;
    } cases[] = {
        {"the dialog closed", [&] { tapInDialog("close_button"); }},
        {"the upload, with its warning answered yes",
         [&] {
             tapInDialog("upload_button");
             ASSERT_TRUE(boxUp(CloudManager::BoxUploadWarning));
             answer(true);
             ASSERT_TRUE(boxUp(CloudManager::BoxUploadSuccess));
             answer(true);
         }},
        {"the download's question answered no",
         [&] {
             tapInDialog("download_button");
             ASSERT_TRUE(boxUp(CloudManager::BoxDownloadWarning));
             EXPECT_TRUE(linuxfs::exists(dir.file(CloudManager::kDownloadedArchive))) << "kept for the question";
             answer(false);
         }},
        {"the window's shape changed",
         [&] {
             Event aspect("system_aspect_changing_event", nullptr);
             manager->onEvent(&aspect);
         }},
        {"the manager went",
         [&] {
             manager.reset();
             manager = std::make_unique<CloudManager>(app);
             manager->setHttpClient(&client);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.putEntity(entityPath(), cloudMgrEntity(9, archive));
        manager->onCloudButton(false);
        ASSERT_TRUE(until([&] { return shownDialog() != nullptr; }));
        ASSERT_EQ(fileText(CloudManager::kDownloadedArchive), archive);
        c.answer();
        if (HasFatalFailure()) return;
        EXPECT_FALSE(linuxfs::exists(dir.file(CloudManager::kDownloadedArchive)));
        until([&] { return app.getDialogManager().getCurrentDialog() == nullptr; }, 2000);
    }
}

// The debug upload carries the text saves too, under the device id, and never a setting or a
// secret; a name that is only the ending ".xml" is never archived.
TEST_F(CloudManagerFlows, TheDebugUploadCarriesTextSavesButNoSettings) {
    dir.write("main_save.xml", "<Save/>");
    dir.write("notes_save.txt", "notes");
    dir.write("config.txt", "social_net_cloud_sas_x secret");
    dir.write("social_login.dat", "token");
    dir.write(".xml", "<no/>");
    manager->startDebugUpload();
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(10)));
    const std::string path = cloudstore::entityPath(kCloudMgrDebugTable, cloudstore::keysForDeviceId("d3v1ce-id"));
    ASSERT_TRUE(until([&] { return store.hasEntity(path); }));
    EXPECT_TRUE(stats.has("STAT_CLOUD_DEBUG_UPLOAD"));
    const std::string entry = store.entity(path);
    EXPECT_NE(entry.find("<d:udid>d3v1ce-id</d:udid>"), std::string::npos);
    const cloudstore::Entity entity = cloudstore::parseEntity(
        "<entry><content><m:properties><d:progress>1</d:progress>" +
        entry.substr(entry.find("<d:save>"), entry.find("</m:properties>") - entry.find("<d:save>")) +
        "</m:properties></content></entry>");
    const auto files = cloudMgrUnzip(base64Decode(entity.archive));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.count("main_save.xml"), 1u);
    EXPECT_EQ(files.count("notes_save.txt"), 1u);
    EXPECT_EQ(entry.find("secret"), std::string::npos);
}
