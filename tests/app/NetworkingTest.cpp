// The game-server client against the loopback game server: signatures the server accepts,
// the fields of start_game in order and encoded once, the configuration answer and its
// failures as the delegate and the application see them, and the reward handed to the main
// thread (mana, event, one box) by the application's frame; hostile configuration answers,
// answers far over the limit and a silent server beside a healthy one.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameServer.h"
#include "PeakMemory.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "app/GameServices.h"
#include "app/Localization.h"
#include "app/Networking.h"
#include "app/SharedSecret.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/Event.h"
#include "core/EventListener.h"
#include "ofxHttpUtils.h"
#include "shop/BonusChecker.h"
#include "utils/AtomicFile.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"

namespace {

using namespace std::chrono_literals;
using testpeer::GameServer;
using testpeer::TestPeer;

const char* const kSecret = "Qz7!test-secret#";  // 16 printable characters

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N counts the literal's closing NUL, hence N - 1. Passing the length matters because a string
    // built from a plain pointer ends at the first NUL, which would make "\x00\xff..." empty.
    return std::string(literal, N - 1);
}

// Device answers that need encoding, so a missing or doubled encoding shows.
class ScriptedDevice : public Device {
public:
    // The answers hold characters with a meaning in a query. Left as it is, the "&" in "own&co"
    // would end the field early, and a "+" could be read back as a blank.
    std::string getUDID() override { return "00:1a:2b/3c"; }
    std::string getVersion() override { return "1.2 beta"; }
    std::string getPlatform() override { return "linux"; }
    std::string getStore() override { return "own&co"; }
    std::string getGameID() override { return "reagent"; }
    std::string getGameIDSuffix() override { return "+free"; }
    std::string getPushToken() override { return "tok+en=="; }
    std::string getRegion() override { return "EU/west"; }
    std::string getTimezone() override { return "+01:00"; }
    std::string getDeviceDesc() override { return "Box & Co 100%"; }
    std::string getDeviceResolution() override { return "1366x768"; }
    // the settings file is written as the desktop device writes it
    bool writeFile(const std::string& path, const std::string& text) override {
        return writeFileAtomically(path, text, nullptr);
    }
};

int64_t fixedSeconds() { return 1700000000; }

// Sets the shared secret for the test's duration.
class ScopedSecret {
public:
    // A null value removes the variable for the scope. The old value is copied at once, because
    // the pointer getenv returns may not survive the next setenv. had_ keeps "was not set" apart
    // from "was set to an empty text", so the destructor can bring back either state.
    explicit ScopedSecret(const char* value) {
        const char* old = std::getenv(kSharedSecretVariable);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            ::setenv(kSharedSecretVariable, value, 1);
        else
            ::unsetenv(kSharedSecretVariable);
    }
    ~ScopedSecret() {
        if (had_)
            ::setenv(kSharedSecretVariable, old_.c_str(), 1);
        else
            ::unsetenv(kSharedSecretVariable);
    }

private:
    bool had_ = false;
    std::string old_;
};

// Records what the client hands its delegate, from whatever thread.
class RecordingDelegate : public NetworkingDelegate {
public:
    void onNetworkResponse(const std::string& text, bool verifiedHttps) override {
        // The client may call from its own thread while the test reads, so the lists are changed
        // under the mutex and a waiting test is woken afterwards.
        std::lock_guard<std::mutex> lock(mutex);
        configs.emplace_back(text, verifiedHttps);
        changed.notify_all();
    }
    void onBannersReceived(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        banners.push_back(text);
        changed.notify_all();
    }
    // The count is the total since the test began, not the number of new answers: a second request
    // waits for 2. It returns false when 10 seconds pass without reaching it.
    bool waitForConfigs(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return configs.size() >= count; });
    }
    // Public, because tests hold this mutex themselves while they read configs or banners.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, bool>> configs;
    std::vector<std::string> banners;
};

// Records an event's integer payload and the thread it came on.
class EventRecorder : public EventListener {
public:
    explicit EventRecorder(const char* name) { EventDispatcher::instance().addListener(name, this); }
    bool onEvent(Event* event) override {
        // Nothing is locked here, since the tests expect these events on the main thread. The
        // recorded thread ids let them check that.
        values.push_back(event->integer());
        threads.push_back(std::this_thread::get_id());
        return false;
    }
    std::vector<int64_t> values;
    std::vector<std::thread::id> threads;
};

struct ShownBox {
    std::string title;
    std::string commodity;
    int32_t amount;
    std::thread::id thread;
};
// The reward hook is a plain function pointer that can't carry a test object, so the records are
// global and SetUp empties them.
std::vector<ShownBox> g_boxes;
// Adds one record per item of the second pack, so a box with two commodities would count twice.
// Names and texts are copied, because the pack belongs to the caller. Without a pack nothing is
// recorded.
void recordBox(const BonusPack*, const BonusPack* pack, const std::string& title, DialogDelegate*) {
    if (!pack) return;
    for (const BonusPackItem& item : pack->items)
        g_boxes.push_back({title, item.commodity ? item.commodity->getDefinition().name : "", item.amount,
                           std::this_thread::get_id()});
}

class NetworkingTest : public ::testing::Test {
protected:
    // Clears the global records and puts the device, the application and its configuration in
    // place before the networking object is created. The two address keys send statistics and
    // configuration to different loopback servers, so a test can tell which one a request went to.
    void SetUp() override {
        g_boxes.clear();
        BonusChecker::setRewardShower(&recordBox);
        Device::setInstance(&device);
        app.setDocumentRoot(dir.file("temp"));
        app.setSecondsClock(&fixedSeconds);
        Application::setInstance(&app);
        std::unique_ptr<Config> store(new Config());
        store->setWritablePath(dir.file("temp/config.txt"));
        store->setString(kGameServerStatsKey, stats.address());
        store->setString(kGameServerConfigKey, configServer.address());
        app.setConfig(std::move(store));
        // mana() uses the result of get("mana") without a check, so this commodity has to be
        // loaded for the whole fixture.
        GameModule::of(app).getCommodities().loadText("<Commodities><Commodity name='mana'/></Commodities>", "test");
        // Keeps a request to a silent server from running longer than the waits in the tests
        // allow.
        client.setRequestDeadline(5s);
        app.setNetworking(std::unique_ptr<Networking>(new Networking(&app, &client)));
        net().setDelegate(&delegate);
    }
    void TearDown() override {
        // The networking object goes first, while the client, the delegate and the application it
        // was given still exist. The global pointers are cleared next, because they point to
        // members that are destroyed after this.
        app.setNetworking(nullptr);
        BonusChecker::setRewardShower(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    Networking& net() { return *app.getNetworking(); }
    Config& config() { return *app.getConfig(); }
    uint32_t mana() { return GameModule::of(app).getCommodities().get("mana")->getAmount(); }
    // Waits until the client has delivered everything it was given.
    void waitForClient() {
        // Polls up to 1000 times with 10 ms between, about 10 seconds. The ASSERT below leaves
        // only this helper: the test is marked as failed but its next lines still run.
        for (int i = 0; i < 1000 && client.queuedCount() > 0; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(client.queuedCount(), 0u);
    }
    // One application update of 16 ms. Work handed over by the client's thread takes effect here,
    // so tests call waitForClient first and then frame.
    void frame() {
        double ms = 16;
        app.update(ms);
    }

    // Declared before the servers and the client, so the secret is in place when they are built
    // and is put back only after they are gone.
    ScopedSecret secret{kSecret};
    TempDir dir;
    ScriptedDevice device;
    // The peers stand before the game servers that hold on to them, as members are built in this
    // order and destroyed in reverse.
    TestPeer statsPeer, configPeer;
    GameServer stats{statsPeer, kSecret};
    GameServer configServer{configPeer, kSecret};
    ofxHttpUtils client;
    RecordingDelegate delegate;
    Application app;
};

}  // namespace

// Sends four kinds of request and one signed form, then checks order, address and signature on the
// server's side. The last loop alters signed queries to show that the server's check really
// depends on the text and the secret, and doesn't accept everything.
TEST_F(NetworkingTest, TheServerAcceptsEverySignedRequestEachAtItsAddress) {
    EXPECT_TRUE(net().startGame());
    EXPECT_TRUE(net().getConfig());
    EXPECT_TRUE(net().setToken());
    EXPECT_TRUE(net().requestReward());
    ofxHttpForm form;
    form.method = OFX_HTTP_POST;
    // The action is the part that gets signed; the form field added below travels in the body.
    form.action = "?cmd=stats&event=launch&elements=12";
    form.addFormField("detail", "a&b");
    EXPECT_TRUE(net().signForm(form));
    waitForClient();

    std::vector<std::string> commands;
    for (const GameServer::Call& call : stats.calls()) {
        EXPECT_TRUE(call.signatureValid) << call.command;
        commands.push_back(call.command);
    }
    // In the order sent. get_config is absent, because it goes to the other server.
    EXPECT_EQ(commands, (std::vector<std::string>{"start_game", "set_token", "reward", "stats"}));
    ASSERT_EQ(configServer.calls().size(), 1u);
    EXPECT_EQ(configServer.calls()[0].command, "get_config");
    EXPECT_TRUE(configServer.calls()[0].signatureValid);
    EXPECT_EQ(stats.calls()[3].method, "POST");
    EXPECT_EQ(stats.calls()[3].body, "detail=a%26b") << "the form's fields travel unsigned, encoded once";

    // every query ends in the signature: 32 lower-case hexadecimal digits over its own text
    for (const testpeer::Request& request : statsPeer.requests()) {
        // The last "&sig=" is the one that counts. The marker is five characters long, so the
        // digest starts at at + 5, and at - 1 is the last character the signature covers.
        const std::size_t at = request.query.rfind("&sig=");
        ASSERT_NE(at, std::string::npos);
        const std::string digest = request.query.substr(at + 5);
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(digest.size(), 32u);
        std::string changed = request.query;
        // Picks a letter that differs from the one there, so the query is sure to change: an x
        // becomes y, everything else becomes x.
        changed[at - 1] = changed[at - 1] == 'x' ? 'y' : 'x';
        EXPECT_FALSE(GameServer::signatureMatches(changed, kSecret)) << "one changed character";
        EXPECT_FALSE(GameServer::signatureMatches(request.query, "another-secret!!"));
    }
}

// "&progress=" is the number of elements the player ever opened (the game flow's list, saved as
// opened_elements_save.xml), also on the main menu where no game is current.
TEST_F(NetworkingTest, ProgressIsTheNumberOfElementsEverOpenedAlsoWithoutACurrentGame) {
    TiXmlElement list("Elements");
    for (const char* name : {"water", "fire", "earth", "air"}) {
        TiXmlElement element("Element");
        element.SetAttribute("name", name);
        element.SetAttribute("count", "1");
        list.InsertEndChild(element);
    }
    // Fills the list of opened elements directly, so the count is 4 without starting a game.
    GameModule::of(app).getGameFlow().getOpenedElementsManager().deserialize(&list);
    ASSERT_EQ(GameModule::of(app).getGameFlow().getCurrentGame(), nullptr);
    ASSERT_NE(app.getGameServices(), nullptr);
    EXPECT_EQ(app.getGameServices()->discoveredElementCount(), 4u);
    ASSERT_TRUE(net().startGame());
    waitForClient();
    ASSERT_EQ(stats.calls().size(), 1u);
    const std::vector<GameServer::Call> calls = stats.calls();
    // Tells a field that is absent from one that was sent empty.
    std::string progress = "(none)";
    for (const auto& field : calls[0].fields)
        if (field.first == "progress") progress = field.second;
    EXPECT_EQ(progress, "4");
}

TEST_F(NetworkingTest, StartGameCarriesItsFieldsInOrderEachEncodedOnce) {
    ASSERT_TRUE(net().startGame());
    waitForClient();
    ASSERT_EQ(stats.calls().size(), 1u);
    // The game id is the id and its suffix joined, "reagent" + "+free", and the timestamp comes
    // from the fixed clock. The server's fields are compared decoded: a value encoded twice would
    // still show one layer, such as "own%26co" instead of "own&co".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"udid", "00:1a:2b/3c"},  {"version", "1.2 beta"},    {"platform", "linux"},
        {"store", "own&co"},      {"game_id", "reagent+free"}, {"token", "tok+en=="},
        {"lang", ""},             {"region", "EU/west"},      {"timestamp", "1700000000"},
        {"timezone", "+01:00"},   {"tags", ""},               {"progress", "0"},
        {"device", "Box & Co 100%"}, {"scr", "1366x768"},
    };
    EXPECT_EQ(stats.calls()[0].fields, expected);
    // Looks at the raw query, as an empty field has to keep its name and "=" and not be left out.
    EXPECT_NE(statsPeer.requests()[0].query.find("&tags=&progress="), std::string::npos);
    // the delegate gets the banner list
    std::unique_lock<std::mutex> lock(delegate.mutex);
    ASSERT_EQ(delegate.banners.size(), 1u);
    EXPECT_EQ(delegate.banners[0], "<banners/>");
}

// The start request is sent while the game loads: it names the language the player's settings
// choose ("options_language"), the one the texts and the statistics use, from the first start
// on, not the built-in default the texts have before that language is applied.
TEST_F(NetworkingTest, TheStartNamesTheLanguageOfThePlayersSettings) {
    // Texts for both languages exist, so the RU expected below comes from the setting and not from
    // a lack of other texts.
    dir.write("data/localization/EN/interface.xml", "<Strings><String id=\"hello\">Hello</String></Strings>");
    dir.write("data/localization/RU/interface.xml", "<Strings><String id=\"hello\">Privet</String></Strings>");
    app.setResourceRoot(dir.file("data"));
    config().setString("options_language", "RU");
    // The test never calls startGame itself: the start request comes from loading.
    app.load();
    CommandHandler::unregister("", &app);
    waitForClient();
    // Collects the language of every start request, so a second one, or an earlier one with
    // another language, would make the comparison fail.
    std::vector<std::string> languages;
    for (const GameServer::Call& call : stats.calls())
        for (const auto& field : call.fields)
            if (call.command == "start_game" && field.first == "lang") languages.push_back(field.second);
    EXPECT_EQ(languages, std::vector<std::string>{"RU"});
    ASSERT_NE(Localization::instance(), nullptr);
    EXPECT_EQ(Localization::instance()->currentLanguage(), "RU");
}

TEST_F(NetworkingTest, WithoutTheSecretNothingIsSent) {
    // Takes the fixture's secret away for this test; its destructor puts it back. Without a secret
    // sign() gives an empty text, the calls return false, and neither the client's queue nor a
    // server sees a request.
    ScopedSecret none(nullptr);
    EXPECT_FALSE(net().startGame());
    EXPECT_FALSE(net().getConfig());
    EXPECT_FALSE(net().requestReward());
    EXPECT_EQ(Networking::sign("?cmd=reward&udid="), "");
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_EQ(statsPeer.requestCount() + configPeer.requestCount(), 0u);
}

TEST_F(NetworkingTest, TheConfigurationReachesTheDelegateAndEveryFailureDeliversEmpty) {
    configServer.setConfig("music_volume 40\n");
    ASSERT_TRUE(net().getConfig());
    // Each request is waited for before the next is sent, so the three answers are recorded in a
    // known order.
    ASSERT_TRUE(delegate.waitForConfigs(1));
    configServer.setConfigStatus(500);
    ASSERT_TRUE(net().getConfig());
    ASSERT_TRUE(delegate.waitForConfigs(2));
    // Nothing listens on this port, so the connection itself fails, unlike the status 500 above.
    // The address is changed while the client is running and the next request already uses it.
    config().setString(kGameServerConfigKey, "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()) +
                                                 Networking::kScriptPath);
    ASSERT_TRUE(net().getConfig());
    ASSERT_TRUE(delegate.waitForConfigs(3));
    // a failed start or reward tells nobody
    config().setString(kGameServerStatsKey, "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()));
    net().startGame();
    net().requestReward();
    waitForClient();

    std::lock_guard<std::mutex> lock(delegate.mutex);
    // The flag is false even for the good answer, since it came over plain HTTP. Both kinds of
    // failure arrive as an empty text, and the failed start and reward requests add no entry.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"music_volume 40\n", false}, {"", false}, {"", false}};
    EXPECT_EQ(delegate.configs, expected);
    EXPECT_TRUE(delegate.banners.empty());
}

TEST_F(NetworkingTest, TheApplicationMergesAConfigurationAndAFailureClaimsNoUpdate) {
    EventRecorder updates("event_config_file_update");
    // From here the application receives the answers in place of the recording delegate, and
    // frame() is what lets it act on them.
    net().setDelegate(&app);
    configServer.setConfigStatus(404);
    ASSERT_TRUE(net().getConfig());
    waitForClient();
    frame();
    EXPECT_TRUE(updates.values.empty()) << "a failed request is no update";

    configServer.setConfigStatus(200);
    // A well-formed answer that names a key the server may not set still counts: music_volume is
    // taken over and only the other line is passed over.
    configServer.setConfig("music_volume 40\noptions_pin_code 1234\n");
    ASSERT_TRUE(net().getConfig());
    waitForClient();
    frame();
    EXPECT_EQ(updates.values.size(), 1u);
    EXPECT_EQ(config().getString("music_volume"), "40");
    EXPECT_NE(config().getString("options_pin_code"), "1234") << "the player's own keys stay";
    EventDispatcher::instance().removeListener(&updates);
}

TEST_F(NetworkingTest, ARewardAboveTheTotalAddsTheGainOnTheMainThreadAndShowsOneBox) {
    EventRecorder received("event_mana_reward_received");
    // The server's number is a running total, not an increment. With 100 stored and 120 received
    // the gain is 20: the mana grows by 20, the stored total becomes 120, and 20 stays in the temp
    // key until the box has been shown.
    config().setUInt("social_net_reward_mana_total", 100);
    const uint32_t before = mana();
    stats.setRewardBody("120");
    ASSERT_TRUE(net().requestReward());
    waitForClient();
    EXPECT_EQ(mana(), before) << "nothing changes on the HTTP worker";
    EXPECT_TRUE(received.values.empty());
    EXPECT_FALSE(app.isEmpty()) << "the reward waits in the set-up queue";

    frame();  // the set-up step
    EXPECT_EQ(mana(), before + 20);
    EXPECT_EQ(config().getUInt("social_net_reward_mana_total"), 120u);
    EXPECT_EQ(config().getUInt("social_net_reward_mana_temp"), 20u);
    EXPECT_EQ(received.values, std::vector<int64_t>{20});
    EXPECT_EQ(received.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // The mana is already credited, but no box appears while the application isn't marked as
    // loaded.
    EXPECT_TRUE(g_boxes.empty());

    app.setLoaded(true);
    frame();  // the timer
    frame();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].title, "SERVER_REWARD_BONUS_MESSAGEBOX");
    EXPECT_EQ(g_boxes[0].commodity, "mana");
    EXPECT_EQ(g_boxes[0].amount, 20);
    EXPECT_EQ(g_boxes[0].thread, std::this_thread::get_id());
    // Showing the box empties the pending amount, so the same gain isn't announced again.
    EXPECT_EQ(config().getUInt("social_net_reward_mana_temp"), 0u);
    EXPECT_EQ(mana(), before + 20) << "the box grants nothing a second time";
    EventDispatcher::instance().removeListener(&received);
}

TEST_F(NetworkingTest, ARewardNotAboveTheTotalOrNoNumberChangesNothing) {
    EventRecorder received("event_mana_reward_received");
    app.setLoaded(true);
    // 100 equals the stored total and 99 is below it. "120 " would be a gain if the blank at its
    // end were ignored, so the whole text has to be a number. 99999999999 is above 4294967295, the
    // largest 32-bit unsigned value.
    for (const char* body : {"100", "99", "abc", "", "120 ", "-5", "99999999999"}) {
        // Set again for every body, so each case starts from the same total.
        config().setUInt("social_net_reward_mana_total", 100);
        const uint32_t before = mana();
        stats.setRewardBody(body);
        ASSERT_TRUE(net().requestReward());
        waitForClient();
        // Two frames, as many as a real reward needs for its step and its box, so an unwanted box
        // would have had time to appear.
        frame();
        frame();
        EXPECT_EQ(mana(), before) << '"' << body << '"';
        EXPECT_EQ(config().getUInt("social_net_reward_mana_total"), 100u) << body;
        EXPECT_EQ(config().getUInt("social_net_reward_mana_temp"), 0u) << body;
    }
    EXPECT_TRUE(received.values.empty());
    EXPECT_TRUE(g_boxes.empty());
    EventDispatcher::instance().removeListener(&received);
}

TEST_F(NetworkingTest, TwoRewardsBeforeTheTimerGiveOneBoxOfBoth) {
    app.setLoaded(true);
    // Queued answers are used one per request, in this order.
    statsPeer.queue(GameServer::kPath, testpeer::Answer::text(200, "10"));
    statsPeer.queue(GameServer::kPath, testpeer::Answer::text(200, "25"));
    ASSERT_TRUE(net().requestReward());
    ASSERT_TRUE(net().requestReward());
    waitForClient();
    frame();
    frame();
    ASSERT_EQ(g_boxes.size(), 1u);
    // The stored total starts at 0: the first answer gains 10 and the second 25 - 10 = 15,
    // together 25. Adding up the two answers as they stand would give 35.
    EXPECT_EQ(g_boxes[0].amount, 25);
    EXPECT_EQ(config().getUInt("social_net_reward_mana_total"), 25u);
}

TEST_F(NetworkingTest, RegainingFocusAsksForTheRewardAndTheFramesShowIt) {
    app.setLoaded(true);
    stats.setRewardBody("7");
    // Gaining focus only prepares the request; the test never calls requestReward, and the frame
    // after this sends it.
    app.onFocusGained();
    frame();  // the reward timer sends the request
    ASSERT_TRUE(statsPeer.waitForRequests(1, 5s));
    waitForClient();
    frame();  // the set-up step
    frame();  // the box
    ASSERT_EQ(stats.calls().size(), 1u);
    EXPECT_EQ(stats.calls()[0].command, "reward");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].amount, 7);
}

TEST_F(NetworkingTest, HostileConfigurationAnswersLeaveTheSettingsFileByteForByte) {
    net().setDelegate(&app);
    // Each value is the opposite of what the answers below try to set, for example 70 against
    // music_volume 40 and 300 against a total of 0, so a line that got through would be seen.
    config().setBool("options_kids_safe", true);
    config().setBool("inapp_made", false);
    config().setUInt("social_net_reward_mana_total", 300);
    config().setUInt("social_net_reward_mana_temp", 0);
    config().setString("music_volume", "70");
    std::filesystem::create_directories(dir.file("temp"));
    // Writes the file that all cases are compared with.
    ASSERT_TRUE(config().save());
    const std::string file = "temp/config.txt";
    const std::string before = dir.read(file);
    // Makes sure the file really holds the settings; comparing two empty texts would prove
    // nothing.
    ASSERT_NE(before.find("music_volume 70\n"), std::string::npos);

    // another server on the loopback, whose configuration a followed redirect would bring
    TestPeer elsewhere;
    GameServer other{elsewhere, kSecret};
    // Differs from the stored settings, so a followed redirect would show in the values as well as
    // in this server's calls.
    other.setConfig("music_volume 1\noptions_kids_safe 0\n");

    struct Case {
        std::string name;
        testpeer::Answer answer;
    };
    auto text = [](std::string body) { return testpeer::Answer::text(200, std::move(body)); };
    std::string longText;
    // 2u << 20 is 2097152 bytes. Every line is well formed, so only the size can be the reason to
    // refuse the answer.
    for (int i = 0; longText.size() < (2u << 20); ++i) longText += "remote_value_" + std::to_string(i) + " 1\n";
    // a harmless line rides along with each bad one: refusing only the bad line would show
    const std::string harmless = "music_volume 40\n";
    // An answer with a malformed line is refused whole: music_volume has to stay 70 even though
    // the harmless line in the same answer is fine. The two reward cases are well formed and are
    // about keys the server may not set.
    std::vector<Case> cases = {
        {"carriage return before the blank", text(harmless + "options_kids_safe\r 0\n")},
        {"carriage return inside a purchase key", text(harmless + "inapp_\rmade 1\n")},
        {"carriage return inside the address key",
         text(harmless + "game_server_stats_addr\ress http://127.0.0.2/tesselzorvan/stats.php\n")},
        {"NUL, 0xff and a page", text(bytes("\x00\xff<html>not json {{{"))},
        {"NUL inside a value", text(harmless + bytes("ad_enabled 1\x00 2\n"))},
        {"other control bytes", text(harmless + "ad_enabled \x1b[31m1\n")},
        {"a lone carriage return at the end", text(harmless + "ad_enabled 1\r")},
        {"a captive portal's page",
         text("<html>\n<head><title>Sign in</title></head>\n" + harmless + "<body>Wi-Fi login</body>\n</html>\n")},
        {"JSON", text("{\n\"music_volume\": 40\n}\n")},
        {"not UTF-8", text(harmless + "ad_text caf\xe9\n")},
        {"2 MiB of good lines", text(longText)},
        {"2 MiB of good lines, chunked", text(longText).asChunked()},
        {"reward total reset", text("social_net_reward_mana_total 0\n")},
        {"reward pending raised", text("social_net_reward_mana_temp 5000\n")},
        {"redirect to another port", testpeer::Answer::redirect(302, other.address())},
        {"redirect to another host name",
         testpeer::Answer::redirect(302, "http://localhost:" + std::to_string(elsewhere.port()) +
                                             GameServer::kPath)},
    };
    // a carriage return at every place of a key the server may not set
    const std::string key = "options_kids_safe";
    // The key has 17 characters and the end position is included, which gives 18 cases, from
    // before the first letter to right after the last.
    for (std::size_t at = 0; at <= key.size(); ++at) {
        std::string line = key;
        line.insert(at, "\r");
        cases.push_back({"carriage return at " + std::to_string(at), text(harmless + line + " 0\n")});
    }

    for (const Case& c : cases) {
        // Each case queues one answer for one request. The store isn't reset between cases, so a
        // change that slipped in would also make the cases after it fail.
        configPeer.queue(GameServer::kPath, c.answer);
        ASSERT_TRUE(net().getConfig()) << c.name;
        waitForClient();
        frame();
        // The file and the values in memory are both checked, since a change could reach one
        // without the other.
        EXPECT_EQ(dir.read(file), before) << c.name;
        EXPECT_EQ(config().getString("music_volume"), "70") << c.name;
        EXPECT_TRUE(config().getBool("options_kids_safe")) << c.name;
        EXPECT_FALSE(config().getBool("inapp_made")) << c.name;
        EXPECT_EQ(config().getString(kGameServerStatsKey), stats.address()) << c.name;
        EXPECT_EQ(config().getUInt("social_net_reward_mana_total"), 300u) << c.name;
        EXPECT_EQ(config().getUInt("social_net_reward_mana_temp"), 0u) << c.name;
    }
    EXPECT_TRUE(other.calls().empty()) << "no redirect was followed";

    // the same store takes a well-formed answer, with either line end
    configPeer.queue(GameServer::kPath, text("music_volume 40\r\nad_enabled\t1\n"));
    ASSERT_TRUE(net().getConfig());
    waitForClient();
    frame();
    EXPECT_EQ(config().getString("music_volume"), "40");
    EXPECT_EQ(config().getString("ad_enabled"), "1");
    EXPECT_NE(dir.read(file).find("music_volume 40\n"), std::string::npos);
}

TEST_F(NetworkingTest, AnAnswerOfAHundredMegabytesFailsNearTheLimit) {
    net().setDelegate(&app);
    config().setString("music_volume", "70");
    // announced and chunked, to the start request and to the configuration request
    statsPeer.queue(GameServer::kPath, testpeer::Answer::stream(100u << 20));
    statsPeer.queue(GameServer::kPath, testpeer::Answer::stream(100u << 20).asChunked());
    configPeer.queue(GameServer::kPath, testpeer::Answer::stream(100u << 20).asChunked());
    // Created after the answers are queued, so only growth during the requests counts.
    PeakMemory peak;
    ASSERT_TRUE(net().startGame());
    ASSERT_TRUE(net().startGame());
    ASSERT_TRUE(net().getConfig());
    waitForClient();
    frame();
    RecordProperty("peak_growth_kib", static_cast<int>(peak.growth() >> 10));
    // Holding just one of the three answers whole would take 100 MiB, far above the 16 MiB allowed
    // here.
    EXPECT_LT(peak.growth(), std::size_t{16} << 20) << "the limit is " << Networking::kMaxAnswerBytes;
    EXPECT_EQ(config().getString("music_volume"), "70");
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp/feature.xml"))) << "no banner list came";
}

TEST_F(NetworkingTest, ASilentServerDoesNotHoldTheOther) {
    // the configuration server says nothing until released; the statistics server answers
    configPeer.queue(GameServer::kPath, testpeer::Answer::text(200, "music_volume 1\n").after(60000));
    ASSERT_TRUE(net().getConfig());
    // Waits until the silent server has the request, so the start request is sent while the other
    // is really pending.
    ASSERT_TRUE(configPeer.waitForRequests(1, 5s));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(net().startGame());
    {
        // The inner block releases the mutex at its end. waitForConfigs locks the same mutex, and
        // a std::mutex can't be locked twice by one thread.
        std::unique_lock<std::mutex> lock(delegate.mutex);
        ASSERT_TRUE(delegate.changed.wait_for(lock, 20s, [&] { return !delegate.banners.empty(); }));
        // If the start request had waited its turn behind the silent one, that one would first
        // have failed at its deadline and delivered an empty configuration. An empty list here
        // shows that the two ran side by side.
        EXPECT_TRUE(delegate.configs.empty()) << "the silent server is still silent";
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Only noted in the test report; no limit is checked against it.
    RecordProperty("banner_answer_ms", static_cast<int>(waited.count()));
    // Lets the delayed answer go, so the test can end without waiting out the delay.
    configPeer.releaseDelays();
    ASSERT_TRUE(delegate.waitForConfigs(1));
    waitForClient();
}
