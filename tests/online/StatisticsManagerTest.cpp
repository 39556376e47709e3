// The statistics sender against the loopback game server, driven by a fake frame clock: the
// fields on the wire and their encoding, the pacing after confirmations, refusals and
// failures, the bounded queue around the request in flight, the file kept in the writable
// folder (loading, keeping bad files aside, writing at most once a second, while closing and
// when the program is killed) and peers that misbehave.
#include <gtest/gtest.h>

#include "OddFiles.h"
#include "desktop/SteamDevice.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "SourcePaths.h"
#include "GameServer.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/Networking.h"
#include "app/SharedSecret.h"
#include "game/Commodities.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "ofxHttpUtils.h"
#include "online/StatisticsManager.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "utils/StringUtils.h"

namespace {

using namespace std::chrono_literals;
using testpeer::Answer;
using testpeer::GameServer;
using testpeer::TestPeer;

// Each statistic takes one path through these tests: sendStat() queues it, a simulated frame lets
// the manager hand the oldest form to a callback, the callback notes the simulated time and has
// Networking sign and send it, and the loopback peer answers over a real connection. Two clocks
// run side by side: waits and write intervals count the milliseconds passed to frame(), while
// answers arrive in real time, so settle() has to follow a send before queue or wait values mean
// anything. The client and the server share this secret, which is what lets the server check
// signatures.
const char* const kStatsSecret = "Qz7!stats-secret";

// Fixed device values, so the query on the wire can be compared literally. The UDID has colons on
// purpose: they show whether a value was percent-encoded. The game id and its suffix arrive
// joined, as reagent_free.
class StatisticsTestDevice : public Device {
public:
    std::string getUDID() override { return "00:1a:2b:3c"; }
    std::string getVersion() override { return "1.2"; }
    std::string getPlatform() override { return "linux"; }
    std::string getStore() override { return "own"; }
    std::string getGameID() override { return "reagent"; }
    std::string getGameIDSuffix() override { return "_free"; }
    std::string getTimezone() override { return "3600"; }
    // Writes the text exactly as given, so files made through this device hold plain XML.
    // SteamDevice keeps them Base64-encoded instead, which is why some tests switch devices.
    bool writeFile(const std::string& path, const std::string& text) override {
        return writeFileAtomically(path, text, nullptr);
    }
};

// A constant clock: the timestamp field can be compared as the literal 1700000123.
int64_t statisticsSeconds() { return 1700000123; }

// Holds the secret in the environment for the fixture's lifetime. As the first member of the
// fixture it is constructed before the application and the server, and its destructor removes the
// variable after they are gone.
class StatisticsSecret {
public:
    StatisticsSecret() { ::setenv(kSharedSecretVariable, kStatsSecret, 1); }
    ~StatisticsSecret() { ::unsetenv(kSharedSecretVariable); }
};

// One request as the peer received it: its fields decoded, in order.
using StatisticsFields = std::vector<std::pair<std::string, std::string>>;

// Returns the first match. The marker for a missing field differs from an empty string, so a field
// sent with an empty value can be told from one that was never sent.
std::string statisticsField(const StatisticsFields& fields, const std::string& key) {
    for (const auto& field : fields)
        if (field.first == key) return field.second;
    return "<none>";
}

std::string statisticsFileText(const std::string& path) {
    // Binary mode keeps every byte as stored, which the comparisons with .bad copies need. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// The forms of a statistics file (empty when it does not read).
std::vector<ofxHttpForm> statisticsFileForms(const std::string& path) {
    std::vector<ofxHttpForm> forms;
    // The result is ignored on purpose: callers compare the forms, and a file that fails to read
    // shows up as an empty list.
    StatisticsManager::readQueue(statisticsFileText(path), forms);
    return forms;
}

std::string statisticsEventOf(const std::string& action) {
    // Drops the leading question mark of the action before splitting it into fields. The action
    // must not be empty, because substr(1) throws on an empty string.
    const StatisticsFields fields = GameServer::fields(action.substr(1));
    return statisticsField(fields, "event");
}

std::vector<std::string> statisticsEvents(const std::vector<ofxHttpForm>& forms) {
    std::vector<std::string> names;
    for (const ofxHttpForm& form : forms) names.push_back(statisticsEventOf(form.action));
    return names;
}

// The time of the last line the statistics writer wrote ("<number> <its milliseconds>"), 0
// before its first.
double statisticsWriterTime(const std::string& lines) {
    std::ifstream in(lines);
    // Both values must parse for a line to count, so the loop ends at the first incomplete pair
    // and keeps the time before it.
    long number = 0;
    double at = 0, last = 0;
    while (in >> number >> at) last = at;
    return last;
}

// Members are destroyed in reverse order of declaration, so the order below matters: the secret
// outlives everything, the peer outlives the server that refers to it, and the application and the
// client outlive the manager. The global instances point at members, so TearDown() clears them
// before those members go.
class StatisticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setInstance(&device);
        app.setDocumentRoot(dir.file("temp"));
        app.setSecondsClock(&statisticsSeconds);
        Application::setInstance(&app);
        std::unique_ptr<Config> store(new Config());
        store->setWritablePath(dir.file("temp/config.txt"));
        // The manager finds the peer through this configuration key; tests that need another peer
        // change the key rather than the manager.
        store->setString(kGameServerStatsKey, server.address());
        // These three numbers come back as the fields mana, mana_buy and session in the wire test.
        store->setUInt("initgame_params_mana", 150);
        store->setUInt("initgame_params_mana_buy", 20);
        store->setUInt("social_net_session_number", 7);
        app.setConfig(std::move(store));
        client.setRequestDeadline(5s);
        // Networking keeps working through the raw pointers to app and client, both fixture
        // members that are still there when TearDown() removes it.
        app.setNetworking(std::unique_ptr<Networking>(new Networking(&app, &client)));
        std::filesystem::create_directories(dir.file("temp"));
    }
    void TearDown() override {
        // The manager goes first: its callback reaches into the fixture and calls the
        // application's Networking, which the next line removes.
        manager.reset();
        app.setNetworking(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    std::string path() const { return dir.file("temp/statistics.xml"); }

    // Builds a manager on the current file. The argument of reset() is evaluated first, so the new
    // manager loads its file before the old one is destroyed. With sending false each attempt is
    // still recorded but nothing leaves, so the queue changes through sendStat() alone.
    StatisticsManager& make(bool sending = true) {
        manager.reset(new StatisticsManager(&app, path(), [this, sending](const ofxHttpForm& form) {
            {
                // The lock covers just the recording and is released before the form is signed and
                // sent.
                std::lock_guard<std::mutex> lock(sentMutex);
                sent.emplace_back(clockMs, form.action);
            }
            return sending && app.getNetworking()->signForm(form);
        }));
        // A real-time limit, well inside the ten seconds that settle() is ready to wait.
        manager->setRequestDeadline(2s);
        return *manager;
    }

    // The clock moves before update(), so a request sent in this frame is recorded with the time
    // at the frame's end: the first frame() of a test records 16, not 0.
    void frame(double ms = 16) {
        clockMs += ms;
        manager->update(ms);
    }
    // Real time: until the answer of the request in flight has arrived.
    bool settle() {
        // Waits at most 1000 times 10 ms, ten seconds of real time. No frame runs meanwhile, so
        // simulated time and the remaining wait stay where the answer left them.
        for (int i = 0; i < 1000 && manager->isRequestInFlight(); ++i) std::this_thread::sleep_for(10ms);
        return !manager->isRequestInFlight();
    }
    std::size_t sentCount() {
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent.size();
    }
    // Frames of `step` until `count` requests have been handed on (or a simulated hour).
    bool runUntilSent(std::size_t count, double step) {
        // The count is checked before each frame, so nothing advances when enough requests have
        // already gone. The bound is 3600000 simulated ms, or 3600 frames at a step of 1000.
        for (double spent = 0; spent < 3600000.0; spent += step) {
            if (sentCount() >= count) return true;
            // simulated time stands still while an answer is on its way
            if (!settle()) return false;
            frame(step);
        }
        // The last frame of the hour may itself send the request, so the count is checked once
        // more after the loop.
        return sentCount() >= count;
    }
    std::vector<StatisticsFields> received() {
        // Fields come from the raw queries the peer logged, so requests it answered from its queue
        // of prepared answers are included.
        std::vector<StatisticsFields> out;
        for (const testpeer::Request& request : peer.requests()) out.push_back(GameServer::fields(request.query));
        return out;
    }

    StatisticsSecret secret;
    TempDir dir;
    StatisticsTestDevice device;
    TestPeer peer;
    // Uses the same secret as the environment variable; with a different one the signatures in the
    // wire test would not be valid.
    GameServer server{peer, kStatsSecret};
    ofxHttpUtils client;
    Application app;
    std::unique_ptr<StatisticsManager> manager;
    double clockMs = 0;
    std::mutex sentMutex;
    std::vector<std::pair<double, std::string>> sent;  // simulated time, action
};

}  // namespace

// --- the wire ------------------------------------------------------------------------------------

TEST_F(StatisticsManagerTest, TheServerReadsTheCommonFieldsInOrderWithOnlyEpisodeAndAmountEncoded) {
    // Selects a current game so that the episode field has a known value, main_game_1.
    GameFlow& flow = GameModule::of(app).getGameFlow();
    flow.init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
    flow.createGames();
    flow.setCurrentGame("main_game_1");
    make();
    manager->sendStat("STAT_TEST", "a b&c=d");
    manager->sendStat("STAT_EMPTY", "");
    // a name that tries to add a field of its own stays one field
    manager->sendStat("STAT_X&cmd=other", "1");
    // Three statistics need two waits of 300 ms between them, so steps of 100 ms reach the third
    // after a handful of frames.
    ASSERT_TRUE(runUntilSent(3, 100));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(peer.waitForRequests(3, 5s));

    const std::vector<GameServer::Call> calls = server.calls();
    ASSERT_EQ(calls.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& field : calls[0].fields) keys.push_back(field.first);
    // The order is part of the contract, so the whole list is compared. No lang appears between
    // game_id and timestamp, because no Localization instance is set here.
    EXPECT_EQ(keys, (std::vector<std::string>{"udid", "version", "platform", "store", "game_id", "timestamp",
                                              "timezone", "mana", "mana_buy", "elements", "episode", "session",
                                              "event", "amount"}));
    const StatisticsFields& first = calls[0].fields;
    // Decoded values. The elements field is left out, so its presence and place are checked above
    // but not its content.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"udid", "00:1a:2b:3c"}, {"version", "1.2"},        {"platform", "linux"},   {"store", "own"},
        {"game_id", "reagent_free"}, {"timestamp", "1700000123"}, {"timezone", "3600"}, {"mana", "150"},
        {"mana_buy", "20"},     {"episode", "main_game_1"}, {"session", "7"},        {"event", "STAT_TEST"},
        {"amount", "a b&c=d"}};
    for (const auto& pair : expected) EXPECT_EQ(statisticsField(first, pair.first), pair.second) << pair.first;
    for (const GameServer::Call& call : calls) {
        EXPECT_TRUE(call.signatureValid);
        EXPECT_EQ(call.command, "stat");
    }
    const std::vector<testpeer::Request> requests = peer.requests();
    // raw: the device's values as they are, the amount encoded once
    EXPECT_NE(requests[0].query.find("&udid=00:1a:2b:3c&"), std::string::npos) << requests[0].query;
    // Encoded exactly once: the space becomes %20, the ampersand %26 and the equals sign %3D. A
    // second pass would turn %20 into %2520. The signature follows the amount directly.
    EXPECT_NE(requests[0].query.find("&amount=a%20b%26c%3Dd&sig="), std::string::npos) << requests[0].query;
    // An empty amount still sends its key, so the set of fields does not depend on the value.
    EXPECT_NE(requests[1].query.find("&event=STAT_EMPTY&amount=&sig="), std::string::npos) << requests[1].query;
    // Were the ampersand sent raw, the query would split there, leaving the event as STAT_X and
    // adding a second cmd field.
    EXPECT_EQ(statisticsField(calls[2].fields, "event"), "STAT_X&cmd=other");
    EXPECT_EQ(calls[2].command, "stat");
}

TEST_F(StatisticsManagerTest, TheLanguageFollowsTheGameIdWhenTextsAreLoaded) {
    Localization texts(std::string(QZ_SOURCE_DIR) + "/data", "EN");
    Localization::setInstance(&texts);
    make();
    // The query must be built while the texts are installed, as the language comes from that
    // instance.
    const std::string query = manager->commonQuery();
    // Cleared before the checks, because texts is a local object and the global pointer must not
    // outlive it.
    Localization::setInstance(nullptr);
    const std::string language = texts.resolveLanguage("EN");
    // Without this an empty language would let the search below succeed on a bare lang field.
    EXPECT_FALSE(language.empty());
    EXPECT_NE(query.find("&game_id=reagent_free&lang=" + language + "&timestamp="), std::string::npos) << query;
}

// --- pacing --------------------------------------------------------------------------------------

TEST_F(StatisticsManagerTest, TheFirstLeavesInTheFirstFrameAndTheNextNoEarlierThan300MsAfterAConfirmation) {
    make();
    manager->sendStat("STAT_ONE", "1");
    manager->sendStat("STAT_TWO", "2");
    // One frame of 16 ms is enough: a new manager has no wait to sit out. The second statistic
    // stays queued, since one request is in flight at a time.
    frame();
    ASSERT_EQ(sentCount(), 1u);
    ASSERT_TRUE(settle());
    // Simulated time stood still during settle(), so this is the moment of the confirmation.
    const double answered = clockMs;
    EXPECT_EQ(manager->queueSize(), 1u);
    ASSERT_TRUE(runUntilSent(2, 16));
    EXPECT_GE(sent[1].first - answered, StatisticsManager::kConfirmedWaitMs);
    // The wait ends on a frame boundary, so up to one frame is added. With 16 ms frames, 18 of
    // them make 288 ms, too early, and the 19th sends at 304 ms, inside the range from 300 to
    // below 317.
    EXPECT_LT(sent[1].first - answered, StatisticsManager::kConfirmedWaitMs + 17);
    EXPECT_EQ(statisticsEventOf(sent[1].second), "STAT_TWO");
}

TEST_F(StatisticsManagerTest, AFailedRequestLeavesAgainUnchangedAfterTheRetryWait) {
    struct Case {
        const char* what;
        Answer answer;
    };
    // Answers that keep the request in the queue for another attempt. A 404 belongs here, unlike
    // the 400 in the refusal test, which counts towards dropping the request.
    const Case cases[] = {{"404", Answer::text(404, "no")},
                          {"reset connection", Answer::reset()},
                          {"500", Answer::text(500, "down")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarts the indexes, so that sent[0] and sent[1] belong to this case. The clock runs
        // on, which is harmless because only differences are compared.
        sent.clear();
        // Removed before make(), as a new manager loads whatever the file holds.
        std::filesystem::remove(path());
        make();
        // One prepared answer covers the first attempt; the retry gets the server's ordinary
        // confirmation.
        peer.queue(GameServer::kPath, c.answer);
        manager->sendStat("STAT_RETRY", "x");
        frame();
        ASSERT_TRUE(settle());
        const double failedAt = clockMs;
        EXPECT_EQ(manager->queueSize(), 1u);
        ASSERT_TRUE(runUntilSent(2, 250));
        EXPECT_GE(sent[1].first - failedAt, StatisticsManager::kRetryWaitMs);
        // One frame of slack. The first retry wait is 15000 ms, so 60 frames of 250 ms reach it
        // exactly.
        EXPECT_LE(sent[1].first - failedAt, StatisticsManager::kRetryWaitMs + 250);
        // the same request, with the same time stamp
        EXPECT_EQ(sent[1].second, sent[0].second);
        ASSERT_TRUE(settle());
        EXPECT_EQ(manager->queueSize(), 0u);
    }
}

TEST_F(StatisticsManagerTest, RepeatedFailuresWaitLongerUpToAnHour) {
    make();
    // One failure for each of the ten attempts; a confirmation in between would empty the queue.
    for (int i = 0; i < 10; ++i) peer.queue(GameServer::kPath, Answer::text(503, "busy"));
    manager->sendStat("STAT_WAIT", "x");
    std::vector<double> waits;
    for (int attempt = 0; attempt < 10; ++attempt) {
        ASSERT_TRUE(runUntilSent(static_cast<std::size_t>(attempt) + 1, 1000));
        ASSERT_TRUE(settle());
        // Read before another frame runs, so this is the full wait set by the failure just
        // counted.
        waits.push_back(manager->remainingWait());
    }
    EXPECT_EQ(waits[0], 15000.0);
    EXPECT_EQ(waits[1], 30000.0);
    EXPECT_EQ(waits[2], 60000.0);
    // Doubling from 15000 ms would make the ninth wait 3840000 ms, more than the 3600000 ms in an
    // hour, so ten failures are enough to reach the cap.
    EXPECT_EQ(waits.back(), StatisticsManager::kMaxRetryWaitMs);
    // Ten failures in a row do not drop the statistic; it still waits for its next attempt.
    EXPECT_EQ(manager->queueSize(), 1u);
}

TEST_F(StatisticsManagerTest, UpdateSkipsItsFrameWhileAnotherThreadHoldsTheLockButTheCountdownRuns) {
    make();
    manager->sendStat("STAT_A", "a");
    manager->sendStat("STAT_B", "b");
    frame();
    ASSERT_TRUE(settle());
    ASSERT_EQ(manager->remainingWait(), StatisticsManager::kConfirmedWaitMs);
    // Two signals order the threads: locked tells the test that the holder has the lock, and letGo
    // tells the holder to release it. Without the first, the frame could run before the lock is
    // taken.
    std::promise<void> locked;
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::thread holder([&, released] {
        Mutex& lock = manager->queueLock();
        lock.lock();
        locked.set_value();
        released.wait();
        lock.unlock();
    });
    locked.get_future().wait();
    // the frame ends while the other thread still holds the lock (it lets go only after)
    frame(400);
    // Shows that the frame returned while the lock was still held; a frame that waited for the
    // lock would never get here, because letGo comes later. EXPECT is used up to the join, since
    // leaving the test early with a joinable thread ends the program.
    EXPECT_EQ(released.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(sentCount(), 1u);
    // The wait was 300 ms and the frame took 400, leaving -100. It was due, yet nothing was sent,
    // so the skipped frame still counted its time.
    EXPECT_EQ(manager->remainingWait(), -100.0);
    letGo.set_value();
    holder.join();
    // The wait is already over, so the first frame that gets the lock sends, however short it is.
    frame(1);
    EXPECT_EQ(sentCount(), 2u);
}

// --- the queue -----------------------------------------------------------------------------------

TEST_F(StatisticsManagerTest, TheHundredAndFirstDropsTheOldestButNeverTheRequestInFlight) {
    make();
    // nothing in flight: the oldest goes
    for (int i = 0; i <= 100; ++i) manager->sendStat("STAT_" + std::to_string(i), "");
    EXPECT_EQ(manager->queueSize(), 100u);
    EXPECT_EQ(statisticsEvents(manager->queuedForms()).front(), "STAT_1");

    // the oldest is on its way (the peer holds its answer): the one after it goes instead
    peer.queue(GameServer::kPath, Answer::text(200, "ok").after(20000));
    frame();
    // Once the peer has seen the request, STAT_1 is surely in flight when the next statistic
    // arrives.
    ASSERT_TRUE(peer.waitForRequests(1, 5s));
    // The queue is full again, so one has to go: STAT_2, the oldest that is not in flight.
    manager->sendStat("STAT_NEW", "");
    EXPECT_EQ(manager->queueSize(), 100u);
    std::vector<std::string> names = statisticsEvents(manager->queuedForms());
    EXPECT_EQ(names[0], "STAT_1");
    EXPECT_EQ(names[1], "STAT_3");
    EXPECT_EQ(names.back(), "STAT_NEW");
    // its confirmation removes only it
    peer.releaseDelays();
    ASSERT_TRUE(settle());
    names = statisticsEvents(manager->queuedForms());
    EXPECT_EQ(manager->queueSize(), 99u);
    EXPECT_EQ(names[0], "STAT_3");
}

TEST_F(StatisticsManagerTest, ARefusedRequestIsDroppedAfterItsAttemptsAndTheNextOneGoes) {
    make();
    // A 400 is a refusal of this very request, so repeating it is limited; every allowed attempt
    // gets one.
    for (uint32_t i = 0; i < StatisticsManager::kMaxRefusals; ++i) peer.queue(GameServer::kPath, Answer::text(400, "bad"));
    manager->sendStat("STAT_REFUSED", "");
    manager->sendStat("STAT_NEXT", "");
    // One request more than the allowed refusals: the extra one is STAT_NEXT, which can go once
    // the refused one has left the queue.
    ASSERT_TRUE(runUntilSent(StatisticsManager::kMaxRefusals + 1, 500));
    ASSERT_TRUE(settle());
    std::vector<std::string> events;
    for (const StatisticsFields& fields : received()) events.push_back(statisticsField(fields, "event"));
    EXPECT_EQ(events, (std::vector<std::string>{"STAT_REFUSED", "STAT_REFUSED", "STAT_REFUSED", "STAT_NEXT"}));
    EXPECT_EQ(manager->queueSize(), 0u);
}

// A file holds more forms than the queue keeps (3000 here): loading applies the bound (the
// newest hundred stay), and the next statistic then drops only the oldest of those.
TEST_F(StatisticsManagerTest, AFileOfMoreThanAHundredFormsLoadsTheNewestHundred) {
    std::vector<ofxHttpForm> forms(3000);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        forms[i].method = 1;
        forms[i].action = "?cmd=stat&event=STAT_SAVED_" + std::to_string(i) + "&amount=";
    }
    // Stored Base64-encoded although this test's device hands files over unchanged, so the loading
    // itself has to recognise both forms.
    ASSERT_TRUE(writeFileAtomically(path(), base64Encode(StatisticsManager::printQueue(forms))));
    make();
    EXPECT_EQ(manager->queueSize(), StatisticsManager::kMaxQueue);
    std::vector<std::string> names = statisticsEvents(manager->queuedForms());
    // Of the indexes 0 to 2999 the newest hundred start at 3000 - 100 = 2900.
    EXPECT_EQ(names.front(), "STAT_SAVED_2900");
    EXPECT_EQ(names.back(), "STAT_SAVED_2999");
    manager->sendStat("STAT_MORE", "");
    EXPECT_EQ(manager->queueSize(), StatisticsManager::kMaxQueue);
    names = statisticsEvents(manager->queuedForms());
    // One new statistic drops exactly one old one, so the front moves from 2900 to 2901.
    EXPECT_EQ(names.front(), "STAT_SAVED_2901");
    EXPECT_EQ(names.back(), "STAT_MORE");
    // what was saved goes first
    frame();
    ASSERT_TRUE(peer.waitForRequests(1, 5s));
    EXPECT_EQ(statisticsField(received()[0], "event"), "STAT_SAVED_2901");
}

TEST_F(StatisticsManagerTest, TheFileKeepsFieldsMethodsAndEmptyTextsAndTakesOnlyStatisticsRequests) {
    ofxHttpForm post;
    post.method = 2;
    // Already encoded text: it has to come back as T%20X, neither decoded nor encoded again.
    post.addFormField("ticket", "T%20X");
    post.addFormField("empty", "");
    post.action = "?cmd=stat&event=STAT_INAPP_BUY&amount=p1";
    ofxHttpForm plain;
    plain.method = 1;
    plain.action = "?cmd=stat&event=STAT_PLAIN&amount=";
    const std::string text = StatisticsManager::printQueue({post, plain});
    EXPECT_NE(text.find("<Form name=\"\" method=\"2\">"), std::string::npos) << text;
    // An empty value still gets its element. Left out, the list of values would be shorter than
    // the list of names, and such a form is rejected on loading.
    EXPECT_NE(text.find("\t\t\t<Val />"), std::string::npos) << text;
    std::vector<ofxHttpForm> back;
    ASSERT_TRUE(StatisticsManager::readQueue(base64Encode(text), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].method, 2);
    EXPECT_EQ(back[0].formIds, (std::vector<std::string>{"ticket", "empty"}));
    EXPECT_EQ(back[0].formValues, (std::vector<std::string>{"T%20X", ""}));
    EXPECT_EQ(back[1].action, plain.action);

    struct Case {
        const char* what;
        const char* form;
        std::size_t loaded;
    };
    // Each form is judged after XML decoding: &amp; has become an ampersand and &#10; a real line
    // break. A missing method attribute is accepted, but one that is present has to be a known
    // number.
    const Case cases[] = {
        {"no method: a GET", "<Form><IDs/><Values/><Action>?cmd=stat&amp;event=S</Action></Form>", 1},
        {"another command", "<Form method='1'><IDs/><Values/><Action>?cmd=reward&amp;x=1</Action></Form>", 0},
        {"another address", "<Form method='1'><IDs/><Values/><Action>@evil.example/?cmd=stat&amp;</Action></Form>", 0},
        {"a line break in the action", "<Form method='1'><Action>?cmd=stat&amp;a=1&#10;Host: x</Action></Form>", 0},
        {"an unknown method", "<Form method='8'><Action>?cmd=stat&amp;event=S</Action></Form>", 0},
        {"a method that is no number", "<Form method='x'><Action>?cmd=stat&amp;event=S</Action></Form>", 0},
        {"names without values", "<Form method='2'><IDs><ID>a</ID></IDs><Values/><Action>?cmd=stat&amp;e=1</Action></Form>", 0},
    };
    for (const Case& c : cases) {
        std::vector<ofxHttpForm> read;
        // A form that is not accepted is skipped without failing the document, so the result is
        // true even when nothing was loaded; one bad form does not cost the others.
        EXPECT_TRUE(StatisticsManager::readQueue(std::string("<Queue>") + c.form + "</Queue>", read)) << c.what;
        EXPECT_EQ(read.size(), c.loaded) << c.what;
    }
}

TEST_F(StatisticsManagerTest, AnUnreadableOrOversizedFileIsKeptAsideAndThenReplaced) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The last case is one byte over the limit, the smallest size that has to be rejected.
    const Case cases[] = {
        {"cut short", base64Encode("<Queue><Form method=\"1\"><Action>?cmd=stat&amp;")},
        {"no XML", "\x01\x02 not base64 at all"},
        {"over the size cap", std::string(StatisticsManager::kMaxFileBytes + 1, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder is cleared, so a .bad file from the previous case cannot satisfy this
        // one.
        std::filesystem::remove_all(dir.file("temp"));
        std::filesystem::create_directories(dir.file("temp"));
        ASSERT_TRUE(writeFileAtomically(path(), c.content));
        make(false);
        EXPECT_EQ(manager->queueSize(), 0u);
        EXPECT_EQ(statisticsFileText(path() + ".bad"), c.content);
        manager->sendStat("STAT_AFTER", "");
        // Writes without a frame, so the check does not depend on the one-second interval.
        EXPECT_TRUE(manager->saveQueue());
        EXPECT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_AFTER"}));
    }
}

// The game's device keeps the queue Base64-encoded: a file that is not Base64 (decoding it
// would give nothing, an empty queue) is unreadable and kept as a copy; a named pipe (never
// waited on) and a file over the bound (never read) are moved aside whole. Each is replaced by
// the next write.
TEST_F(StatisticsManagerTest, AFileThatIsNoQueueIsKeptAsideAndThenReplaced) {
    // This device expects Base64, so plain XML counts as unreadable here although the test device
    // would accept it.
    SteamDevice steam;
    Device::setInstance(&steam);
    const std::string plain = "<Queue><Form method=\"1\"><Action>?cmd=stat&amp;event=S</Action></Form></Queue>";
    const std::string encoded = base64Encode(plain);
    for (const auto& c : oddfiles::undecodableRecordCases(plain, encoded)) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.file("temp"));
        std::filesystem::create_directories(dir.file("temp"));
        ASSERT_TRUE(oddfiles::placeOddRecord(c, path()));
        // Noted before loading, to tell afterwards whether the file was renamed or copied.
        const std::uint64_t inode = oddfiles::inodeOf(path());
        {
            oddfiles::PipeUnblocker unblock(path());
            make(false);
        }
        EXPECT_EQ(manager->queueSize(), 0u);
        if (c.kind == oddfiles::OddRecord::kText) EXPECT_EQ(statisticsFileText(path() + ".bad"), c.text);
        // A rename keeps the inode, while a copy would get a new one. For a pipe or an oversized
        // file this shows that the original itself was moved.
        if (c.kind != oddfiles::OddRecord::kText) EXPECT_EQ(oddfiles::inodeOf(path() + ".bad"), inode) << "moved, not copied";
        manager->sendStat("STAT_AFTER", "");
        EXPECT_TRUE(manager->saveQueue());
        // The save must have made a new regular file; writing into a leftover pipe would leave a
        // pipe at this path.
        EXPECT_TRUE(oddfiles::isRegular(path()));
        EXPECT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_AFTER"}));
        // The manager goes while its device is installed and before the next round deletes the
        // folder.
        manager.reset();
    }
    // steam is a local object, so the global pointer has to leave it before the test ends.
    Device::setInstance(&device);
}

// A queue file that a text editor saved (the line break it adds, CR LF, wrapped lines) is still
// the queue, read through the game's device (which keeps it encoded) and through a device that
// hands the file over as it is.
TEST_F(StatisticsManagerTest, AQueueFileSavedByATextEditorIsStillTheQueue) {
    SteamDevice steam;
    const std::string plain = "<Queue><Form method=\"1\"><Action>?cmd=stat&amp;event=STAT_EDITED</Action></Form></Queue>";
    // The same edited files go through both ways of reading: the device that decodes them and the
    // one that returns the text unchanged, where the manager does the decoding.
    for (Device* reader : {static_cast<Device*>(&steam), static_cast<Device*>(&device)}) {
        Device::setInstance(reader);
        for (const auto& form : oddfiles::editedRecordForms(base64Encode(plain))) {
            SCOPED_TRACE(form.what);
            std::filesystem::remove_all(dir.file("temp"));
            std::filesystem::create_directories(dir.file("temp"));
            ASSERT_TRUE(writeFileAtomically(path(), form.text));
            make(false);
            EXPECT_EQ(manager->queueSize(), 1u);
            // A .bad file would mean the edited text had been taken for a damaged one.
            EXPECT_FALSE(std::filesystem::exists(path() + ".bad"));
            manager.reset();
        }
    }
    Device::setInstance(&device);
}

TEST_F(StatisticsManagerTest, ChangesAreWrittenAtMostOnceASecondAndAtShutdown) {
    make(false);
    manager->sendStat("STAT_A", "");
    // Nothing has been written yet, so the first change goes to the file in the first frame.
    frame();
    EXPECT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_A"}));
    manager->sendStat("STAT_B", "");
    frame(500);
    EXPECT_EQ(statisticsFileForms(path()).size(), 1u);
    // 500 + 499 = 999 ms since the last write, one short of the second; the 1 ms frame below
    // completes it and STAT_B is written.
    frame(499);
    EXPECT_EQ(statisticsFileForms(path()).size(), 1u);
    frame(1);
    EXPECT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_A", "STAT_B"}));
    manager->sendStat("STAT_C", "");
    // An explicit save ignores the interval: no time has passed since the last write, and STAT_C
    // is still stored.
    EXPECT_TRUE(manager->saveQueue());
    EXPECT_EQ(statisticsFileForms(path()).size(), 3u);
    // the XML document as the device was given it (the game's device keeps it Base64-encoded)
    EXPECT_EQ(statisticsFileText(path()).rfind("<Queue>", 0), 0u);
}

// Each player has a queue of their own: a change of player writes what the leaving player
// queued to their folder and reads the new player's queue from theirs; neither file is ever
// written with the other's requests.
TEST_F(StatisticsManagerTest, WithoutAPathOfItsOwnEachPlayerKeepsTheirOwnQueue) {
    const std::string first = dir.file("temp/first/statistics.xml");
    const std::string second = dir.file("temp/second/statistics.xml");
    std::filesystem::create_directories(dir.file("temp/first"));
    std::filesystem::create_directories(dir.file("temp/second"));
    ofxHttpForm waiting;
    waiting.name = "stat";
    waiting.action = "?cmd=stat&event=STAT_WAITING&amount=";
    ASSERT_TRUE(writeFileAtomically(second, StatisticsManager::printQueue({waiting}), nullptr));
    app.setDocumentRoot(dir.file("temp/first"));
    // An empty path makes the manager follow the application's document root. make() always passes
    // a path, so the manager is built here, with a callback that never sends and so leaves the
    // queues intact.
    manager.reset(new StatisticsManager(&app, std::string(), [](const ofxHttpForm&) { return false; }));
    manager->sendStat("STAT_A", "");
    frame();
    EXPECT_EQ(statisticsEvents(statisticsFileForms(first)), (std::vector<std::string>{"STAT_A"}));
    // queued and not yet written when the player changes: still the first player's
    manager->sendStat("STAT_A2", "");
    app.setDocumentRoot(dir.file("temp/second"));
    // The change of folder is noticed in this frame. STAT_A2 is 16 ms younger than the last write,
    // so it reaches the first file because of the change, not because the second is over.
    frame();
    EXPECT_EQ(manager->filePath(), second);
    // The queue was replaced, not merged: nothing of the first player's is left in it.
    EXPECT_EQ(statisticsEvents(manager->queuedForms()), (std::vector<std::string>{"STAT_WAITING"}));
    EXPECT_EQ(statisticsEvents(statisticsFileForms(first)), (std::vector<std::string>{"STAT_A", "STAT_A2"}));
    manager->sendStat("STAT_B", "");
    frame(1000);
    EXPECT_EQ(statisticsEvents(statisticsFileForms(second)), (std::vector<std::string>{"STAT_WAITING", "STAT_B"}));
    // and back: the first player's queue again, the second one's left as it was
    app.setDocumentRoot(dir.file("temp/first"));
    frame(1000);
    EXPECT_EQ(statisticsEvents(manager->queuedForms()), (std::vector<std::string>{"STAT_A", "STAT_A2"}));
    EXPECT_EQ(statisticsEvents(statisticsFileForms(second)), (std::vector<std::string>{"STAT_WAITING", "STAT_B"}));
    // a player whose folder is gone meanwhile loses nothing of the next one's
    app.setDocumentRoot(dir.file("temp/second"));
    // The manager still holds the first player's queue at this point, since it notices the new
    // folder in the next frame; by then the folder it would write to is gone.
    std::filesystem::remove_all(dir.file("temp/first"));
    frame();
    manager->sendStat("STAT_B2", "");
    frame(1000);
    EXPECT_EQ(statisticsEvents(statisticsFileForms(second)),
              (std::vector<std::string>{"STAT_WAITING", "STAT_B", "STAT_B2"}));
}

TEST_F(StatisticsManagerTest, ClosingSendsTheCommoditiesEncodedTwiceAndEveryChangeRewritesTheFile) {
    // Gives the closing statistic known commodities to report in its amount.
    GameModule::of(app).getCommodities().loadText(
        "<Commodities><Commodity name='mana'/><Commodity name='hint1'/></Commodities>", "test");
    make();
    // No frame follows before the file is read: closing has to write by itself, as there may be no
    // further frame.
    manager->applicationClose();
    EXPECT_TRUE(manager->isClosing());
    // written at once
    ASSERT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_APPLICATION_CLOSE"}));
    const std::string action = manager->queuedForms()[0].action;
    // The amount is text that begins with a brace. Encoded once it is %7B, and encoding the
    // percent sign again gives %257B.
    EXPECT_NE(action.find("&amount=%257B"), std::string::npos) << action;
    manager->sendStat("STAT_LATER", "");
    // Still closing, so this change was also written at once, without waiting for a frame or the
    // interval.
    EXPECT_EQ(statisticsFileForms(path()).size(), 2u);
    // a confirmation rewrites the file without the request (its answer may come late on a
    // loaded machine: frames until it has)
    frame();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(peer.waitForRequests(1, 5s));
    // Bounded at 100 rounds of 50 ms, about 5 s; if the file never matches, the check after the
    // loop reports it.
    for (int i = 0; i < 100 && statisticsEvents(statisticsFileForms(path())) != std::vector<std::string>{"STAT_LATER"};
         ++i) {
        std::this_thread::sleep_for(50ms);
        frame();
    }
    EXPECT_EQ(statisticsEvents(statisticsFileForms(path())), (std::vector<std::string>{"STAT_LATER"}));
    // Splitting the query undoes one encoding, so the server is left with %7B and has to decode
    // the amount once more.
    const std::string amount = statisticsField(received()[0], "amount");
    EXPECT_EQ(amount.rfind("%7B", 0), 0u) << amount;
    manager->applicationResume();
    EXPECT_FALSE(manager->isClosing());
}

TEST_F(StatisticsManagerTest, AKilledProcessLosesAtMostTheLastSecondOfStatistics) {
    const std::string helper = std::string(QZ_BINARY_DIR) + "/tests/qz_statistics_writer";
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        // A folder of its own for each run, so no run reads what an earlier one saved.
        const std::string file = dir.file("kill" + std::to_string(run) + "/statistics.xml");
        std::filesystem::create_directories(dir.file("kill" + std::to_string(run)));
        const std::string log = dir.file("kill" + std::to_string(run) + ".lines");
        ChildProcess child({helper, file, log}, dir.file("kill" + std::to_string(run) + ".out"));
        ASSERT_TRUE(child.started());
        // let it run between 1.5 and 3 s of its own time (its frames), however slowly a loaded
        // machine runs it: killed once its lines reach that time, at whatever step it is then
        const double runFor = 1500 + 350 * run;
        // The target grows by 350 ms a run, from 1500 to 2900 ms, so the kill falls at different
        // points between writes. The wait is limited to 6000 times 10 ms, one minute of real time,
        // and stops early if the child ends by itself.
        for (int wait = 0; wait < 6000 && statisticsWriterTime(log) < runFor && child.running(); ++wait)
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(statisticsWriterTime(log), runFor) << "the writer did not run";
        ::kill(child.pid(), SIGKILL);
        // Waits until the process is gone, so neither the log nor the file changes while they are
        // compared.
        child.waitForExit(5s);
        // its lines: "<number> <milliseconds since its start>", one per statistic queued
        std::ifstream in(log);
        long number = 0;
        double at = 0;
        std::vector<std::pair<long, double>> queued;
        while (in >> number >> at) queued.emplace_back(number, at);
        ASSERT_FALSE(queued.empty());
        const double last = queued.back().second;
        // A file caught half written would not read and give an empty list, and every older entry
        // would then fail below; the check covers whole files as well as recent ones.
        std::vector<std::string> saved = statisticsEvents(statisticsFileForms(file));
        // With a last line at 2900 ms, for example, everything queued before 1700 ms has to be in
        // the file, while later entries may be missing.
        for (const auto& entry : queued) {
            // everything queued more than a second (and a frame's slack) before the last line is in
            if (entry.second < last - 1200)
                EXPECT_NE(std::find(saved.begin(), saved.end(), "STAT_" + std::to_string(entry.first)), saved.end())
                    << entry.first;
        }
    }
}

// --- misbehaving peers ---------------------------------------------------------------------------

TEST_F(StatisticsManagerTest, MisbehavingPeersCountAsFailuresAndTheOrderIsKept) {
    struct Case {
        const char* what;
        Answer answer;
        bool refused;  // no peer: the connection is refused
    };
    // The first answer takes 5000 ms against the deadline of 500 ms set below. Whatever goes
    // wrong, each case has to count as an ordinary failure with the usual retry wait.
    const Case cases[] = {
        {"slower than the deadline", Answer::text(200, "ok").after(5000), false},
        {"a body cut short", Answer::truncated(2, 100), false},
        {"garbage bytes", Answer::garbage(), false},
        {"500", Answer::text(500, "oops"), false},
        {"refused connection", Answer::text(200, "ok"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        std::filesystem::remove(path());
        // A new peer for each case, so its request log starts empty.
        TestPeer own;
        GameServer ownServer{own, kStatsSecret};
        const std::string live = ownServer.address();
        const std::string closed = "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()) + GameServer::kPath;
        app.getConfig()->setString(kGameServerStatsKey, c.refused ? closed : live);
        make();
        manager->setRequestDeadline(500ms);
        // Just the first request gets the bad answer; those after it are confirmed.
        if (!c.refused) own.queue(GameServer::kPath, c.answer);
        manager->sendStat("STAT_FIRST", "");
        manager->sendStat("STAT_SECOND", "");
        frame();
        ASSERT_TRUE(settle());
        // Both are still queued: the failed one was not removed, and the one behind it did not
        // overtake it.
        EXPECT_EQ(manager->queueSize(), 2u);
        EXPECT_EQ(manager->remainingWait(), StatisticsManager::kRetryWaitMs);
        // The retry reaches the live peer without a new manager, so the address is read again for
        // each request.
        app.getConfig()->setString(kGameServerStatsKey, live);
        // The second send is the retry of STAT_FIRST after its 15000 ms; the third, 300 ms after
        // the confirmation, is STAT_SECOND.
        ASSERT_TRUE(runUntilSent(2, 500));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(runUntilSent(3, 16));
        ASSERT_TRUE(settle());
        EXPECT_EQ(manager->queueSize(), 0u);
        std::vector<std::string> arrived;
        for (const GameServer::Call& call : ownServer.calls()) arrived.push_back(statisticsField(call.fields, "event"));
        // A refused connection never reaches the peer, so STAT_FIRST is logged once, from its
        // retry. In the other cases the failed attempt arrived too and is logged twice.
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{"STAT_FIRST", "STAT_SECOND"}
                      : std::vector<std::string>{"STAT_FIRST", "STAT_FIRST", "STAT_SECOND"};
        // a queued answer does not reach the script's log: count the peer's requests
        std::vector<std::string> requested;
        for (const testpeer::Request& request : own.requests())
            requested.push_back(statisticsField(GameServer::fields(request.query), "event"));
        EXPECT_EQ(requested, expected);
        // Destroyed here, before the peer and server of this round go out of scope.
        manager.reset();
    }
}
