// The social request queue (one request at a time, in order, from any thread) and the texts
// the game shares.
#include "online/SocialManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialHandler.h"
#include "game/LogicReactionInfo.h"
#include "TempDir.h"
#include "base/Random.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"

namespace {

// --- queue doubles --------------------------------------------------------------------------

std::vector<std::string>& socialQueueLog() {
    // One log serves every probe and outlives the tests, so a test that compares the whole log has
    // to clear it first.
    static std::vector<std::string> log;
    return log;
}

// Records its execution and waits to be finished by the test.
class SocialQueueProbe : public SocialHandler {
public:
    // Deletion is logged as well as execution, so the log shows the order of both: a finished
    // handler is gone before the next one runs.
    ~SocialQueueProbe() override { socialQueueLog().push_back("deleted " + action_.message); }
    // finish() is not called here, so the request stays the current one until the test calls
    // finish() on it.
    void execute() override { socialQueueLog().push_back("run " + action_.message); }
};

// A name other than "probe" gets null, which stands for a network without a handler. Each request
// gets a new probe, and the test never deletes one itself.
SocialHandler* socialQueueProbes(const std::string& name) { return name == "probe" ? new SocialQueueProbe() : nullptr; }

// These counters are atomic because the handlers can run on either of the two threads that add
// requests.
std::atomic<int> gSocialRunning{0};
std::atomic<int> gSocialMostRunning{0};
std::atomic<int> gSocialRuns{0};

// Runs a moment, then finishes itself; counts how many run at once.
class SocialBusyHandler : public SocialHandler {
public:
    void execute() override {
        const int now = ++gSocialRunning;
        // Raises the recorded maximum to `now` without a lock. When the exchange fails, `most` is
        // reloaded with the stored value, so the loop ends once this thread has stored its count
        // or another has stored one at least as high. With now = 2 and most = 1 it stores 2, which
        // the test would then report.
        int most = gSocialMostRunning.load();
        while (now > most && !gSocialMostRunning.compare_exchange_weak(most, now)) {
        }
        // Gives the other thread a chance to start a handler while this one still counts as
        // running; without it an overlap would seldom be seen.
        std::this_thread::yield();
        ++gSocialRuns;
        // The count goes down before finish(), since finishing starts the next waiting request.
        // The other way round, that request would count itself as the second one running although
        // the queue kept its order.
        --gSocialRunning;
        // This has to be the last statement: the queue deletes a handler when it finishes, so no
        // member may be touched after it.
        finish();
    }
};

SocialHandler* socialBusyHandlers(const std::string& name) { return name == "busy" ? new SocialBusyHandler() : nullptr; }

int gSocialCallbacks = 0;
void countSocialCallback(const SocialAction&, int, const std::string&) { ++gSocialCallbacks; }

// The text becomes the action's message, which is what the probe writes to the log.
SocialAction probeAction(const std::string& text) { return SocialAction("probe", text); }

// --- texts fixture ----------------------------------------------------------------------------

class SocialTextDevice : public Device {
public:
    // Both values show up in the expected addresses: "qj" as the folder of the pictures, and
    // together with the lowercased platform as post_type=qj_windows in the link.
    std::string getShortGameID() override { return "qj"; }
    std::string getPlatform() override { return "Windows"; }
};

class SocialTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setInstance(&device);
        SocialManager::instance();
    }
    // The global pointers name members of this fixture, so they are cleared before those members
    // are destroyed.
    void TearDown() override {
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    // English texts with these keys.
    void useTexts(const std::map<std::string, std::string>& strings) {
        // Keys and texts go into the XML unescaped, so a test must not use characters such as < or
        // & in them.
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Localization>\n";
        for (const auto& entry : strings) xml += "<String name=\"" + entry.first + "\">" + entry.second + "</String>\n";
        xml += "</Localization>\n";
        folder.write("EN/interface.xml", "<?xml version=\"1.0\"?><Localization/>");
        folder.write("EN/social.xml", xml);
        // A test may call this several times. Each call replaces the Localization, so setInstance
        // below has to run again to name the new object.
        localization.reset(new Localization(folder.path(), "EN"));
        utf8::CharacterSet characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());
    }
    static LogicReactionInfo reaction(const std::vector<std::string>& sources, const std::vector<std::string>& results) {
        LogicReactionInfo info;
        for (const std::string& name : sources) info.sources.add(name);
        for (const std::string& name : results) info.result.add(name);
        return info;
    }

    TempDir folder;
    SocialTextDevice device;
    std::unique_ptr<Localization> localization;
};

}  // namespace

TEST(SocialManager, RequestsRunOneAfterTheOtherAndFinishingTheLastLeavesItIdle) {
    SocialManager& manager = SocialManager::instance();
    // The creator is a global setting, so each test that sets one puts null back at its end; the
    // test of a network without a handler relies on that.
    Device::setSocialHandlerCreator(&socialQueueProbes);
    socialQueueLog().clear();
    manager.perform(probeAction("a"), nullptr);
    manager.perform(probeAction("b"), nullptr);
    EXPECT_EQ(socialQueueLog(), (std::vector<std::string>{"run a"})) << "the second waits for the first";
    // Only waiting requests count: "a" is running and "b" waits, which gives 1 and not 2.
    EXPECT_EQ(manager.pendingCount(), 1u);

    // finish() deletes "a" and runs "b" before it returns, so the current handler has to be asked
    // for anew before the next finish().
    manager.current()->finish();
    EXPECT_EQ(socialQueueLog(), (std::vector<std::string>{"run a", "deleted a", "run b"}));
    manager.current()->finish();
    EXPECT_TRUE(manager.isIdle());
    EXPECT_EQ(manager.pendingCount(), 0u);

    manager.perform(probeAction("c"), nullptr);
    EXPECT_EQ(socialQueueLog().back(), "run c") << "an idle queue runs a new request at once";
    manager.current()->finish();
    EXPECT_TRUE(manager.isIdle());
    Device::setSocialHandlerCreator(nullptr);
}

TEST(SocialManager, RequestsFromTwoThreadsAtOnceStillRunOneAtATime) {
    SocialManager& manager = SocialManager::instance();
    Device::setSocialHandlerCreator(&socialBusyHandlers);
    gSocialRuns = 0;
    gSocialMostRunning = 0;
    auto enqueueMany = [&manager] {
        // The handler finishes itself inside execute(), so nobody has to drive the queue. Two
        // threads with 200 requests each make the 400 runs expected below.
        for (int i = 0; i < 200; ++i) manager.perform(SocialAction("busy", "x"), nullptr);
    };
    std::thread first(enqueueMany);
    std::thread second(enqueueMany);
    first.join();
    second.join();
    EXPECT_EQ(gSocialRuns.load(), 400);
    EXPECT_EQ(gSocialMostRunning.load(), 1);
    // With both threads joined, nothing may be left waiting, even if one thread added a request
    // just as the other was finishing the last.
    EXPECT_TRUE(manager.isIdle());
    Device::setSocialHandlerCreator(nullptr);
}

TEST(SocialManager, ANetworkWithoutHandlerIsNotConnectedAndDropsItsRequestsSilently) {
    SocialManager& manager = SocialManager::instance();
    EXPECT_FALSE(manager.isConnected("twitter"));
    EXPECT_EQ(manager.getUserId("twitter"), "");
    gSocialCallbacks = 0;
    // Neither the request nor the connect below reports back: the callback is not called even to
    // tell of a failure, and nothing stays in the queue.
    manager.perform(SocialAction("twitter", "hello"), &countSocialCallback);
    manager.connect("twitter", &countSocialCallback);
    EXPECT_EQ(gSocialCallbacks, 0);
    EXPECT_TRUE(manager.isIdle());
}

TEST_F(SocialTextsTest, OneResultDrawsTheFourTemplatesAboutEquallyAndSeveralResultsTheFifth) {
    useTexts({{"SOCIAL_TEMPLATE_0", "t0"}, {"SOCIAL_TEMPLATE_1", "t1"}, {"SOCIAL_TEMPLATE_2", "t2"},
              {"SOCIAL_TEMPLATE_3", "t3"}, {"SOCIAL_TEMPLATE_4", "t4"}});
    for (unsigned seed : {1u, 77u}) {
        // A fixed seed makes the draws repeatable, so the limits below cannot fail by chance from
        // one run to the next.
        qzSrand(seed);
        std::map<std::string, int> drawn;
        // An even draw gives 4000 / 4 = 1000 per template, with a standard deviation of about 27,
        // so the limits of 850 and 1150 leave wide room.
        for (int i = 0; i < 4000; ++i) ++drawn[makeReactionPostText(reaction({"fire", "water"}, {"steam"}))];
        ASSERT_EQ(drawn.size(), 4u) << "seed " << seed;
        for (const auto& entry : drawn) {
            EXPECT_GT(entry.second, 850) << entry.first << " seed " << seed;
            EXPECT_LT(entry.second, 1150) << entry.first << " seed " << seed;
        }
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(makeReactionPostText(reaction({"fire", "water"}, {"steam", "mist"})), "t4");
    }
}

TEST_F(SocialTextsTest, PlaceholdersTakeTheSourcesAndResultsAndNamesAreNeverAFormat) {
    struct Case {
        std::string templ;
        std::vector<std::string> sources, results;
        std::string post;
    };
    // The names come sorted and without duplicates, so "steam" and "mist" give "mist, steam".
    // "fire" twice leaves one source: {1} is "fire", {2} becomes "ash" and {3} stays empty. The
    // template itself is a format, where %% gives % and %s the user name, but percent signs and
    // braces inside names are copied as they are.
    const std::vector<Case> cases = {
        {"{2} and {2} by %s", {"air", "fire"}, {"energy", "smoke"}, "fire and fire by Ann"},
        {"{1}+{2}={3}", {"fire", "water"}, {"steam", "mist"}, "fire+water=mist, steam"},
        {"{1}+{2}={3}", {"100%", "%s%n"}, {"%d"}, "%s%n+100%=%d"},
        {"{3} {3}", {"{3}", "x"}, {"{1}"}, "{1} {1}"},
        {"{1}/{2}/{3}", {"fire", "fire"}, {"ash"}, "fire/ash/"},
        {"100%% %s", {"a", "b"}, {"c", "d"}, "100% Ann"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> texts = {{"SOCIAL_USERNAME_DUMMY", "Ann"}};
        // All five templates get the same text, so the random choice for a single result does not
        // matter.
        for (int n = 0; n <= 4; ++n) texts["SOCIAL_TEMPLATE_" + std::to_string(n)] = c.templ;
        useTexts(texts);
        EXPECT_EQ(makeReactionPostText(reaction(c.sources, c.results)), c.post) << c.templ;
    }
}

TEST_F(SocialTextsTest, ALongPostIsCutOnACharacterBoundary) {
    std::string cyrillic;
    // The leading "x" moves the letters to odd offsets. Of the 801 bytes, "x" and 255 whole
    // letters make 1 + 510 = 511, and a 512th byte would be half a letter.
    for (int i = 0; i < 400; ++i) cyrillic += "\xd0\x96";  // two bytes each
    useTexts({{"SOCIAL_TEMPLATE_4", "x" + cyrillic}});
    const std::string post = makeReactionPostText(reaction({"a", "b"}, {"c", "d"}));
    EXPECT_EQ(post.size(), 511u);
    EXPECT_EQ(post, "x" + cyrillic.substr(0, 510));
}

TEST_F(SocialTextsTest, AddressesOfPicturesLinksAndOpenGraphObjects) {
    useTexts({});
    // The picture name is lowercased and its space becomes an underscore, whereas the Open Graph
    // id below keeps its capitals: Fire_Storm.
    EXPECT_EQ(makeElementImageUrl("Fire Storm"), "https://banners.reagent-game.example/qj/elements/en/fire_storm.png");
    EXPECT_EQ(makeSocialPostLink(), "https://reagent-game.example/share?post_type=qj_windows");

    struct Case {
        std::function<void(SocialManager&)> post;
        std::string action, member, query;
    };
    const std::vector<Case> cases = {
        {[](SocialManager& m) { m.postDiscoveredElement("Fire Storm"); }, "tessel-zorvan:discover_elements",
         "element", "type=element&id=Fire_Storm"},
        {[](SocialManager& m) { m.postCompletion("quest", "lost_trail"); }, "tessel-zorvan:complete", "quest",
         "type=quest&id=lost_trail"},
        {[](SocialManager& m) { m.postAchievement("801422"); }, "achievements", "achievement",
         "type=game.achievement&id=801422"},
    };
    // a queue that keeps the records instead of running them
    class Keeper : public SocialManager {
    public:
        // The post methods reach the queue through this virtual method, so overriding it is enough
        // to catch their records before any handler is involved.
        void perform(const SocialAction& action, SocialCallback) override { kept.push_back(action); }
        std::vector<SocialAction> kept;
    } keeper;
    for (const Case& c : cases) {
        keeper.kept.clear();
        c.post(keeper);
        ASSERT_EQ(keeper.kept.size(), 1u);
        const SocialAction& action = keeper.kept[0];
        EXPECT_EQ(action.network, "facebook");
        EXPECT_EQ(action.action, "opengraph");
        JsonDocument message(action.message);
        EXPECT_EQ(message.getMember("action").asString(), c.action);
        EXPECT_EQ(message.getMember("params").getMember(c.member).asString(),
                  "https://og.reagent-game.example/release/assets/open_graph.php?" + c.query);
    }
    keeper.kept.clear();
    keeper.postScore(42);
    ASSERT_EQ(keeper.kept.size(), 1u);
    EXPECT_EQ(keeper.kept[0].action, "score");
    EXPECT_EQ(keeper.kept[0].result, "42");
}

TEST_F(SocialTextsTest, PostsPerNetworkAndTheShortTextNeedsTwoDistinctSources) {
    // "fire" has a text of its own, whose bar is left out of the post; "water" has none and
    // appears under its key.
    useTexts({{"SOCIAL_TEMPLATE_4", "long {1} {2} {3}"}, {"SOCIAL_TWITTER_TEMPLATE", "%s + %s = %s"},
              {"fire", "Fi|re"}});
    LogicReactionInfo two = reaction({"fire", "water"}, {"steam", "mist"});
    // "mist" sorts first, so the picture of "steam" shows that the flag decides and not the order.
    two.result.flags["steam"] = true;

    SocialAction facebook;
    ASSERT_TRUE(makeReactionPost("facebook", two, facebook));
    EXPECT_EQ(facebook.message, "long Fire water mist, steam");
    EXPECT_EQ(facebook.picture, makeElementImageUrl("steam")) << "the flagged result is shown";
    EXPECT_EQ(facebook.link, makeSocialPostLink());
    EXPECT_EQ(facebook.action, "share");

    SocialAction share;
    ASSERT_TRUE(makeReactionPost("ms_share", two, share));
    EXPECT_TRUE(share.link.empty());

    SocialAction twitter;
    ASSERT_TRUE(makeReactionPost("twitter", two, twitter));
    EXPECT_EQ(twitter.message, "Fire + water = mist, steam");

    SocialAction none;
    EXPECT_FALSE(makeReactionPost("myspace", two, none));

    testing::internal::CaptureStdout();
    SocialAction single;
    // Two equal sources count as one, too few for the short text: the call logs the problem,
    // returns false and leaves the action unfilled.
    EXPECT_FALSE(makeReactionPost("twitter", reaction({"fire", "fire"}, {"ash"}), single));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("reaction parsed wrong"), std::string::npos) << log;
    EXPECT_TRUE(single.network.empty());
}
