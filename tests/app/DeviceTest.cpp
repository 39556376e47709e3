/*
 * Checks Device's queries by name and the behaviour of its base class, using a subclass whose
 * answers are plain fields. A query name leads to a virtual method, an installed probe or a
 * short-lived social handler, and the answer comes back as text: "true" or "false", a number, or
 * an empty string for an unknown name. The handler creator and the probes are static and shared by
 * all devices, so each test that installs them sets them back to nullptr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Device.h"
#include "app/SocialHandler.h"

namespace {

// A device whose answers the tests set.
class ScriptedDevice : public Device {
public:
    // The defaults describe a PC with remote notifications supported and enabled; a test changes
    // just the fields it is about.
    int32_t typeCode = 1;
    bool remote = true;
    bool remoteEnabled = true;
    bool twitter = false;
    bool googlePlus = false;
    std::string giftLink;
    std::string reviewLink;

    int32_t getDeviceTypeCode() override { return typeCode; }
    bool hasRemoteNotifications() override { return remote; }
    bool areRemoteNotificationsEnabled() override { return remoteEnabled; }
    bool hasTwitterSupport() override { return twitter; }
    bool hasGooglePlusSupport() override { return googlePlus; }
    std::string getGiftLink() override { return giftLink; }
    std::string getReviewLink() override { return reviewLink; }
    std::string getVersion() override { return "9.8.7"; }
    // Writes to the inherited tag collection directly, which getTags then lists.
    void addTag(const std::string& tag) { tags_.insert(tag); }
};

class FakeHandler : public SocialHandler {
public:
    FakeHandler(std::string name, bool connected) : name_(std::move(name)), connected_(connected) {}
    // Counted in a static because the handler itself is gone by the time a test can look.
    ~FakeHandler() override { ++deleted; }
    std::string getName() const override { return name_; }
    bool isConnected() const override { return connected_; }
    static int deleted;

private:
    std::string name_;
    bool connected_;
};
int FakeHandler::deleted = 0;

// Covers the three outcomes a query must handle: a connected handler, an unconnected one, and none
// at all. The caller owns what it gets and must delete it.
SocialHandler* createConnectedFacebookOnly(const std::string& name) {
    if (name == "facebook") return new FakeHandler(name, true);
    if (name == "twitter") return new FakeHandler(name, false);
    return nullptr;
}

class RecordingPlayer : public VideoPlayer {
public:
    bool playVideo(const std::string& path, bool a, bool b) override {
        // Packs the path and both flags into one string, so a single comparison also catches
        // swapped flags: true then false gives "+-".
        played = path + (a ? "+" : "-") + (b ? "+" : "-");
        return true;
    }
    std::string played;
};

}  // namespace

TEST(Device, QueryAnswersAsTable) {
    ScriptedDevice device;
    // Only the gift link is set, so hasGiftLink answers true while canReview, whose link is left
    // unset, answers false.
    device.giftLink = "https://vantrel.example/gift";
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"getVersion", "9.8.7"},
        {"getDeviceType", "PC"},
        {"getRevision", ""},
        {"isDebugMode", "false"},
        {"isLootsieConnected", "false"},
        {"isNoAdsInappVisible", "false"},
        {"hasGiftLink", "true"},
        {"canReview", "false"},
        {"hasVideoAvail", "true"},
        {"hasNeededAdsAvail", "true"},
        {"hasVibrationSupport", "false"},
        {"remoteNotificationState", "true"},
        {"getTags", ""},
        {"currGameIsOver", "false"},
        {"languagesNumber", "0"},
        {"isFacebookConnected", "false"},   // no handler can be created
        {"noSuchQuery", ""},
        {"getversion", ""},                 // names are compared exactly
    };
    for (const auto& c : cases) EXPECT_EQ(device.query(c.name), c.answer) << c.name;
}

TEST(Device, QueryTableHoldsEveryNameOnce) {
    std::vector<std::string> names = Device::queryNames();
    // Adding or removing a query means changing this number. The first and last names pin the ends
    // of the table's order.
    EXPECT_EQ(names.size(), 54u);
    EXPECT_EQ(names.front(), "getUDID");
    EXPECT_EQ(names.back(), "languagesNumber");
    std::vector<std::string> sorted = names;
    // adjacent_find sees only neighbours, so a copy is sorted first to bring equal names together.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(Device, DeviceTypeAndNotificationStates) {
    ScriptedDevice device;
    // Codes 1 to 3 have names; the values just outside, 0 and 4, and a negative one must all give
    // "UNKNOWN".
    const std::pair<int32_t, const char*> types[] = {
        {1, "PC"}, {2, "TABLET"}, {3, "PHONE"}, {0, "UNKNOWN"}, {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& t : types) {
        device.typeCode = t.first;
        EXPECT_EQ(device.query("getDeviceType"), t.second) << t.first;
    }
    device.remoteEnabled = false;
    EXPECT_EQ(device.query("remoteNotificationState"), "false");
    // A device without support answers "none", which callers can tell from "false" for supported
    // but switched off.
    device.remote = false;
    EXPECT_EQ(device.query("remoteNotificationState"), "none");
}

TEST(Device, TagsAreListedInSetOrderWithSeparators) {
    ScriptedDevice device;
    device.addTag("b");
    device.addTag("a");
    // The tags come out sorted, not in the order added, and the separator follows the last tag
    // too.
    EXPECT_EQ(device.query("getTags"), "a, b, ");
}

TEST(Device, SocialConnectionQueriesCreateAndDeleteTheHandler) {
    ScriptedDevice device;
    Device::setSocialHandlerCreator(&createConnectedFacebookOnly);
    FakeHandler::deleted = 0;
    EXPECT_EQ(device.query("isFacebookConnected"), "true");
    EXPECT_EQ(device.query("isTwitterConnected"), "false");
    EXPECT_EQ(device.query("isGooglePlusConnected"), "false");  // cannot be created
    // Two handlers were created and both must be deleted by their queries. The third query got a
    // null pointer, so it adds nothing to the count.
    EXPECT_EQ(FakeHandler::deleted, 2);
    Device::setSocialHandlerCreator(nullptr);
}

TEST(Device, ApplicationProbesAnswerGameAndLanguageQueries) {
    ScriptedDevice device;
    Device::setGameOverProbe([] { return true; });
    Device::setLanguageCountProbe([] { return 3; });
    EXPECT_EQ(device.query("currGameIsOver"), "true");
    EXPECT_EQ(device.query("languagesNumber"), "3");
    // A negative count is reported as "0", not passed on as "-1".
    Device::setLanguageCountProbe([] { return -1; });
    EXPECT_EQ(device.query("languagesNumber"), "0");
    Device::setGameOverProbe(nullptr);
    Device::setLanguageCountProbe(nullptr);
}

TEST(Device, BaseOperationsForwardOrDecide) {
    ScriptedDevice device;
    EXPECT_FALSE(device.hasSharingSupport());
    // One network is enough for sharing; Twitter support is still off here.
    device.googlePlus = true;
    EXPECT_TRUE(device.hasSharingSupport());

    EXPECT_FALSE(device.playVideo("intro.ogv", true, false)) << "no player";
    RecordingPlayer player;
    device.setVideoPlayer(&player);
    EXPECT_TRUE(device.playVideo("intro.ogv", true, false));
    EXPECT_EQ(player.played, "intro.ogv+-");

    // Starts as true so that a false afterwards proves the callback ran, and ran before
    // retrievePurchases returned.
    bool heard = true;
    std::vector<std::string> a, b;
    device.retrievePurchases(a, b, nullptr, [&](bool ok) { heard = ok; });
    EXPECT_FALSE(heard) << "a platform without purchase restoring reports failure";
}

TEST(Device, ReadFileAppendsAndReportsMissingFiles) {
    TempDir dir;
    // The length is given because a string built from the bare literal would end at the zero byte.
    dir.write("f.bin", std::string("a\0b", 3));
    Device device;
    std::string out = "x";
    EXPECT_TRUE(device.readFile(dir.file("f.bin"), out));
    EXPECT_EQ(out, std::string("xa\0b", 4));
    EXPECT_FALSE(device.readFile(dir.file("missing"), out));
    // A failed read leaves the caller's text as it was, including what an earlier read appended.
    EXPECT_EQ(out, std::string("xa\0b", 4));
}

TEST(Device, LinkByNameFollowsThePlistKeyPath) {
    // The links file is looked up relative to the working directory, so the test moves to the
    // fixture folder first.
    ScopedChdir cwd(std::string(QZ_SOURCE_DIR) + "/tests/fixtures/device");
    ScriptedDevice device;
    // Each part before the last must lead to a dict and the last to a string; all other paths give
    // an empty link.
    const struct {
        const char* path;
        const char* link;
    } cases[] = {
        {"site", "https://vantrel.example"},
        {"games.zorvan", "https://vantrel.example/games/tessel-zorvan/"},
        {"games.stores.desktop", "https://vantrel.example/store/desktop"},
        {"site.more", ""},          // a string before the last part
        {"games", ""},              // a dict at the end
        {"games.count", ""},        // not a string
        {"games.missing", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(device.getLinkByName(c.path), c.link) << c.path;
}

TEST(Device, LinkByNameWithoutTheFileIsEmpty) {
    TempDir dir;
    // Declared after dir, so it is destroyed first and the temporary folder is no longer in use
    // when it goes.
    ScopedChdir cwd(dir.path());
    ScriptedDevice device;
    EXPECT_EQ(device.getLinkByName("site"), "");
}

TEST(Device, GlobalInstanceIsClearedWhenItsDeviceGoes) {
    {
        ScriptedDevice device;
        // The device does not need to be unregistered by hand: its destruction at the end of the
        // block resets the global pointer, which would otherwise dangle.
        Device::setInstance(&device);
        EXPECT_EQ(Device::instance(), &device);
    }
    EXPECT_EQ(Device::instance(), nullptr);
}
