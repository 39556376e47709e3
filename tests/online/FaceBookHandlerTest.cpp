// The facebook handler against a loopback Graph API and OAuth dialog, with the login run by a
// scripted browser through the real login flow of the desktop device.
#include "online/FaceBookHandler.h"

#include <gtest/gtest.h>

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/URI.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SocialPeer.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/SocialAccount.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "XmlHttpTransport.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/SocialManager.h"
#include "platform/linux/Launcher.h"
#include "desktop/TesselHTMLWindow.h"
#include "desktop/WinDevice.h"

namespace {

using testpeer::Answer;
using testpeer::SocialPeer;
using testpeer::TestPeer;

// --- callbacks and events ------------------------------------------------------------------

struct FbOutcome {
    // The fields are copies of what the callback was handed, so a record stays valid after the
    // SocialAction is gone. A like check puts its verdict, "true" or "false", in result, while
    // failed tells whether the check itself went through: a page that is not liked gives failed 0
    // and result "false".
    std::string action;
    int failed;
    std::string text;
    std::string result;
};
// Guards gFbOutcomes. The pair is global because the callback's arguments carry no pointer to the
// running test, so outcomes outlast a test and have to be cleared before each run that counts
// them.
std::mutex gFbOutcomesLock;
std::vector<FbOutcome> gFbOutcomes;

void fbRecordOutcome(const SocialAction& action, int failed, const std::string& text) {
    std::lock_guard<std::mutex> guard(gFbOutcomesLock);
    gFbOutcomes.push_back({action.action, failed, text, action.result});
}

// Hands out a copy made under the lock, so a test can index and compare the list without holding
// the lock.
std::vector<FbOutcome> fbOutcomes() {
    std::lock_guard<std::mutex> guard(gFbOutcomesLock);
    return gFbOutcomes;
}

// Records the seven connection events as they arrive, names and threads in step: events[i] was
// delivered on threads[i]. It stops listening when destroyed, so a log local to a test or a loop
// pass takes no events from later ones.
class FbEventLog : public EventListener {
public:
    FbEventLog() {
        for (const char* name : {"event_social_net_connection_success", "event_social_net_connection_fail",
                                 "event_social_net_id_received_success", "event_social_net_id_received_fail",
                                 "event_social_net_extension_success", "event_social_net_extension_fail",
                                 "event_social_net_login_cancelled"})
            EventDispatcher::instance().addListener(name, this);
    }
    ~FbEventLog() override { stopListening(); }
    bool onEvent(Event* event) override {
        const std::string* data = event->text();
        // An event whose text is null or is not "facebook" is stored under a changed name, such as
        // "event_social_net_connection_fail (bad data)". The exact comparison in has() then does
        // not find it, so a wrong payload shows up as an absent event without a check of its own.
        events.push_back(event->name() + (data && *data == "facebook" ? "" : " (bad data)"));
        threads.push_back(std::this_thread::get_id());
        return false;
    }
    bool has(const std::string& name) const {
        for (const std::string& event : events)
            if (event == name) return true;
        return false;
    }
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
};

// --- the scripted browser --------------------------------------------------------------------

// Opens the dialog as a browser would: fetches it from the peer and follows its redirect to the
// game's listener; or refuses at the listener; or never comes back.
class FbScriptedBrowser : public Launcher {
public:
    enum class Mode { Follow, Refuse, Never };
    Mode mode = Mode::Follow;
    // Stays null for the plain peer; SetUp sets it for the HTTPS peer before any login is opened.
    Poco::Net::Context::Ptr tls;
    std::vector<std::string> opened;

    // Destroying a std::thread that is still joinable ends the program, so the browser waits for
    // its threads here. It is declared after the peer in the fixture and therefore destroyed
    // before it, which keeps the peer answering while these threads finish.
    ~FbScriptedBrowser() override {
        for (std::thread& t : threads_) t.join();
    }

protected:
    // Records the address in every mode, then reports success even for Never, so the login
    // believes a page is open and goes on waiting. The browsing runs on its own thread: launch
    // returns at once and the test thread can keep running the frames that the login needs.
    bool launch(const std::string& address) override {
        opened.push_back(address);
        if (mode == Mode::Never) return true;
        // The mode and the context are copied before the thread starts. A test may change mode
        // while an earlier thread still runs, as the joining test does, and the thread must not
        // read the member then.
        const Mode how = mode;
        Poco::Net::Context::Ptr context = tls;
        threads_.emplace_back([address, how, context] { browse(address, how, context); });
        return true;
    }

private:
    // Makes one GET and reads the body to its end while the session, which owns the stream, is
    // still alive. The location is written only if the caller passed a pointer and the answer has
    // that header, so an empty string afterwards means there was no redirect.
    static std::string get(const Poco::URI& uri, Poco::Net::Context::Ptr context, std::string* location) {
        std::unique_ptr<Poco::Net::HTTPClientSession> session =
            XmlHttpTransport::openSession(uri, context, nullptr, 5, 5);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, uri.getPathAndQuery(),
                                       Poco::Net::HTTPMessage::HTTP_1_1);
        session->sendRequest(request);
        Poco::Net::HTTPResponse response;
        std::istream& in = session->receiveResponse(response);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (location && response.has("Location")) *location = response.get("Location");
        return body;
    }
    // Follow takes two steps: the dialog's address is fetched with the TLS context, then the
    // Location it names is fetched without one. Refuse skips the dialog and goes straight to the
    // redirect_uri with an error, echoing the state from the address so that the answer belongs to
    // this login. An exception must not leave a thread's function, as that would end the program;
    // a failed fetch therefore shows only in how the login ends.
    static void browse(const std::string& address, Mode how, Poco::Net::Context::Ptr context) {
        try {
            const std::string redirect = TesselHTMLWindow::queryValue(address, "redirect_uri");
            if (how == Mode::Refuse) {
                get(Poco::URI(redirect + "?error=access_denied&error_reason=user_denied&state=" +
                              TesselHTMLWindow::queryValue(address, "state")),
                    nullptr, nullptr);
                return;
            }
            std::string location;
            get(Poco::URI(address), context, &location);
            // No redirect means nothing to follow: the listener is not called and the login keeps
            // waiting until it is closed or runs out of time.
            if (!location.empty()) get(Poco::URI(location), nullptr, nullptr);
        } catch (const std::exception&) {
        }
    }
    std::vector<std::thread> threads_;
};

// --- the world --------------------------------------------------------------------------------

class FaceBookHandlerTest : public ::testing::TestWithParam<TestPeer::Mode> {
protected:
    // Builds the world in order of need: the application with its configuration and folder first,
    // then the addresses, the HTTP client, and last the device with its login opener. Much of this
    // is process-wide state holding plain pointers to members of this fixture, which is why
    // TearDown takes each of them back.
    void SetUp() override {
        setenv("QZ_SHARED_SECRET", "0123456789abcdef", 1);
        logLevel = ofGetLogLevel();
        ofSetLogLevel(OF_NOTICE);
        SocialManager::instance();
        Application::setInstance(&app);
        app.setConfig(std::make_unique<Config>());
        app.setDocumentRoot(folder.path());
        // The cached login belongs to the process, so one left by an earlier test would make this
        // one start logged in. With the cache dropped, the next read goes to the new temporary
        // folder, which holds no login file yet.
        SocialAccount::forgetCachedLogin();
        Config& config = *app.getConfig();
        // These five addresses all lead to the loopback peer, so the handler's requests, the
        // dialog and the token exchange land where the test can count and answer them.
        config.setString(SocialAccount::kGraphBaseKey, social.graphBase());
        config.setString(SocialAccount::kDialogKey, social.dialogAddress());
        config.setString(SocialAccount::kTokenExchangeKey, social.tokenAddress());
        config.setString(SocialAccount::kOpenGraphServerKey, social.openGraphBase());
        config.setString(SocialAccount::kPictureServerKey, social.pictureBase());
        config.setString(SocialAccount::kAppIdKey, "100200300400500");
        // One client context, trusting the peer's own CA file, is shared by the scripted browser
        // and the HTTP client, since both talk to the same peer.
        if (GetParam() == TestPeer::Mode::Https) {
            browser.tls = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, peer.caFile(),
                                                 Poco::Net::Context::VERIFY_RELAXED);
            http.setTlsContext(browser.tls);
        }
        FaceBookHandler::setHttpClient(&http);
        device.setConfig(&config);
        device.setLauncher(&browser);
        // Takes over the opening of logins so that a test can choose the timeout and reach the
        // login object. The lambda keeps this, so loginTimeout is read when a login opens: a test
        // has to change it before it calls connect or perform.
        device.setLoginWindowOpener([this](const std::string& address, SocialHandler* handler,
                                           const std::string& title) {
            TesselHTMLWindow::Options options;
            options.tokenAddress = social.tokenAddress();
            options.appId = "100200300400500";
            options.timeout = loginTimeout;
            options.launcher = &browser;
            options.http = &http;
            lastLogin = TesselHTMLWindow::start(address, handler, title, options);
        });
        Device::setInstance(&device);
        std::lock_guard<std::mutex> guard(gFbOutcomesLock);
        gFbOutcomes.clear();
    }
    // The result of the wait is ignored on purpose of going on: if thirty seconds pass without
    // rest, the clean-up below still runs. Logins are closed while the device, the HTTP client and
    // the application are still registered, and only then are those pointers cleared.
    void TearDown() override {
        // the answers of the requests a login sends after it completes (the user id, the
        // token's extension) change the stored login: the test ends once they are in
        pumpUntil([this] { return SocialManager::instance().isIdle() && http.queuedCount() == 0; },
                  std::chrono::seconds(30));
        TesselHTMLWindow::closeAll();
        Device::setInstance(nullptr);
        FaceBookHandler::setHttpClient(nullptr);
        SocialAccount::forgetCachedLogin();
        Application::setInstance(nullptr);
        unsetenv("QZ_SHARED_SECRET");
        ofSetLogLevel(logLevel);
    }
    // The program's frame: the device's logins, then the application's set-up queue.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // Works on the test's own thread, which is why callbacks and events can be expected there.
        // With a positive limit at least one frame runs before done() is asked, even if the
        // condition held from the start. Running out of time gives false rather than a failure, so
        // callers have to check the result.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            device.runPendingLogins();
            app.runPending(0);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Waits for the manager's queue alone. The user id and the token's extension that follow a
    // login are outside it, so a test that looks at those has to pump further for their events.
    bool idle() {
        return pumpUntil([] { return SocialManager::instance().isIdle(); });
    }
    void perform(const SocialAction& action) { SocialManager::instance().perform(action, &fbRecordOutcome); }
    // Compares the whole path and keeps the order in which the peer lists its requests.
    // "/graph/me" therefore does not pick up "/graph/me/feed", and index 0 is the earliest listed
    // request to that path.
    std::vector<testpeer::Request> requestsTo(const std::string& path) {
        std::vector<testpeer::Request> found;
        for (const testpeer::Request& request : peer.requests())
            if (request.path == path) found.push_back(request);
        return found;
    }
    // Stores a token directly, so a test can start logged in without opening the browser.
    void logIn(const std::string& token) { SocialAccount::setToken(token); }
    // The two arguments choose the kind of check: a page id asks "/graph/me/likes/777", while an
    // empty page with a link asks "/graph/reagentgame".
    static SocialAction like(const std::string& page, const std::string& link) {
        SocialAction action;
        action.network = "facebook";
        action.message = page;
        action.link = link;
        action.action = "check_like";
        return action;
    }

    // The order of the members matters, since they are destroyed in reverse. The peer comes first
    // and goes last, because SocialPeer is built on it and the browser's threads may still be
    // talking to it.
    TestPeer peer{GetParam()};
    SocialPeer social{peer};
    TempDir folder;
    Application app;
    ofxHttpUtils http;
    FbScriptedBrowser browser;
    WinDevice device;
    std::chrono::milliseconds loginTimeout{std::chrono::seconds(10)};
    int logLevel = OF_WARNING;
    TesselHTMLWindow* lastLogin = nullptr;  // the login last opened (until it is closed)
};

}  // namespace

TEST_P(FaceBookHandlerTest, SharingWhileLoggedOutLogsInThroughTheBrowserAndPostsOnce) {
    FbEventLog events;
    testing::internal::CaptureStdout();
    // The message and the addresses contain "&", "=", "%" and spaces, which have a meaning in a
    // form body. Sent unescaped, the "&" would cut the message off after "Fire "; the comparisons
    // below show that each value arrives whole.
    perform(SocialAction("facebook", "Fire & water = 100% steam", "https://pictures.example/a b.png",
                         "https://reagent.example/share?post_type=qj_windows"));
    ASSERT_TRUE(idle());
    // The queue is idle as soon as the post is answered, but the stored user id and the extended
    // token come from later answers, so the test waits for both events before it looks at them.
    ASSERT_TRUE(pumpUntil([&] { return events.has("event_social_net_extension_success") &&
                                       events.has("event_social_net_id_received_success"); }));
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(TesselHTMLWindow::queryValue(browser.opened[0], "client_id"), "100200300400500");
    EXPECT_EQ(TesselHTMLWindow::queryValue(browser.opened[0], "code_challenge_method"), "S256");
    const std::vector<testpeer::Request> feed = requestsTo("/graph/me/feed");
    ASSERT_EQ(feed.size(), 1u) << "the post goes exactly once";
    EXPECT_EQ(feed[0].method, "POST");
    EXPECT_EQ(SocialPeer::field(feed[0].body, "message"), "Fire & water = 100% steam");
    EXPECT_EQ(SocialPeer::field(feed[0].body, "picture"), "https://pictures.example/a b.png");
    EXPECT_EQ(SocialPeer::field(feed[0].body, "link"), "https://reagent.example/share?post_type=qj_windows");
    EXPECT_EQ(SocialPeer::field(feed[0].body, "access_token"), SocialPeer::kToken);

    const std::vector<testpeer::Request> exchange = requestsTo("/graph/oauth/access_token");
    ASSERT_EQ(exchange.size(), 2u) << "the code exchange, then the extension";
    EXPECT_EQ(SocialPeer::field(exchange[0].body, "grant_type"), "authorization_code");
    EXPECT_FALSE(SocialPeer::field(exchange[0].body, "code_verifier").empty());
    EXPECT_TRUE(SocialPeer::field(exchange[0].body, "client_secret").empty()) << "no secret is set";
    const std::vector<testpeer::Request> me = requestsTo("/graph/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].header("Authorization"), std::string("Bearer ") + SocialPeer::kToken);

    EXPECT_EQ(SocialAccount::userId(), SocialPeer::kUserId) << "\"me\" stores the id";
    // The post above carried the first token, as it went out before the extension was applied;
    // what stays stored is the extended one.
    EXPECT_EQ(SocialAccount::token(), SocialPeer::kExtendedToken) << "the extension replaces the token";
    const std::vector<FbOutcome> outcomes = fbOutcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].failed, 0);
    EXPECT_NE(log.find("FACEBOOK_SENT_SUCCESS"), std::string::npos);

    // The target is searched and not the body, because the form legitimately carries access_token;
    // an address is what must stay free of it.
    for (const testpeer::Request& request : peer.requests()) {
        EXPECT_EQ(request.target.find("tok-"), std::string::npos) << request.target;
    }
    EXPECT_EQ(log.find("tok-"), std::string::npos) << "no token in a log line";
    // The browser runs on threads of its own, yet listeners may count on being called on the
    // thread that runs the frames.
    for (std::thread::id thread : events.threads) EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(events.has("event_social_net_connection_success"));

    // the login is kept enciphered outside the settings, readable by its owner only
    const std::string file = app.documentPath(SocialAccount::kLoginFile);
    const std::string sealed = folder.read(SocialAccount::kLoginFile);
    // Checked first, because an empty or unread file would also contain no token and let the next
    // check pass for nothing.
    EXPECT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("tok-"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type; 0600 is read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(app.getConfig()->text().find("tok-"), std::string::npos);
    // Without this the token would come from memory and the next line would prove nothing about
    // the file.
    SocialAccount::forgetCachedLogin();
    EXPECT_EQ(SocialAccount::token(), SocialPeer::kExtendedToken) << "read back from the file";
}

TEST_P(FaceBookHandlerTest, FeedAnswersDecideTheCallbackAndTheBox) {
    struct Case {
        Answer answer;
        int failed;
        std::string text;
        std::string logged;
    };
    // A 403 has its own text and log line, while a 500 gets the general text. The third row shows
    // that status 200 is not enough: an HTML page in place of the expected answer counts as a
    // failed post. An empty logged means that no line is looked for.
    const std::vector<Case> cases = {
        {Answer::text(403, "{\"error\":{\"code\":200}}", "application/json"), 1, "Forbidden", "FACEBOOK_SENT_FAIL"},
        {Answer::text(500, "{}", "application/json"), 1, "some error", ""},
        {Answer::text(200, "<html><body>hi</body></html>", "text/html"), 1, "some error", ""},
    };
    for (const Case& c : cases) {
        // A stored token lets the post go straight to the feed, so the queued answer decides the
        // outcome and no login comes between.
        logIn("tok-old");
        { std::lock_guard<std::mutex> guard(gFbOutcomesLock); gFbOutcomes.clear(); }
        peer.queue("/graph/me/feed", c.answer);
        testing::internal::CaptureStdout();
        perform(SocialAction("facebook", "hello"));
        ASSERT_TRUE(idle());
        const std::string log = testing::internal::GetCapturedStdout();
        const std::vector<FbOutcome> outcomes = fbOutcomes();
        ASSERT_EQ(outcomes.size(), 1u) << c.answer.status;
        EXPECT_EQ(outcomes[0].failed, c.failed) << c.answer.status;
        EXPECT_EQ(outcomes[0].text, c.text) << c.answer.status;
        if (!c.logged.empty()) EXPECT_NE(log.find(c.logged), std::string::npos) << c.answer.status;
        EXPECT_EQ(log.find("FACEBOOK_SENT_SUCCESS"), std::string::npos);
    }
}

TEST_P(FaceBookHandlerTest, AnExpiredTokenLogsInAgainAndPostsWithoutTheFailureCallback) {
    // The token is known locally but refused by the peer with status 400 and code 2500. The
    // handler takes that as a reason to log in, not as the end of the post: the first attempt is
    // refused, the browser opens once, and the second attempt carries the new token. The caller
    // hears one outcome, with failed 0.
    logIn("tok-expired");
    peer.queue("/graph/me/feed", Answer::text(400, "{\"error\":{\"code\":2500,\"message\":\"expired\"}}",
                                              "application/json"));
    perform(SocialAction("facebook", "again"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(browser.opened.size(), 1u) << "a new login";
    const std::vector<testpeer::Request> feed = requestsTo("/graph/me/feed");
    ASSERT_EQ(feed.size(), 2u);
    EXPECT_EQ(SocialPeer::field(feed[1].body, "access_token"), SocialPeer::kToken);
    const std::vector<FbOutcome> outcomes = fbOutcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].failed, 0);
}

TEST_P(FaceBookHandlerTest, LikeChecksAndPageLookups) {
    logIn("tok-live");
    struct Case {
        std::string page, link;
        Answer answer;
        int failed;
        std::string text, result;
    };
    // The first two rows are both successful checks that differ in result; unreadable JSON is a
    // failed check with no result. For a link the username decides: an answer with status 200 that
    // has only an id is "invalid link", just like a 404.
    const std::vector<Case> cases = {
        {"777", "", Answer::text(200, "{\"data\":[{\"id\":\"777\"}]}"), 0, "", "true"},
        {"777", "", Answer::text(200, "{\"data\":[]}"), 0, "", "false"},
        {"777", "", Answer::text(200, "not json"), 1, "some error", ""},
        {"", "reagentgame", Answer::text(200, "{\"username\":\"reagentgame\"}"), 0, "", "true"},
        {"", "reagentgame", Answer::text(200, "{\"id\":\"1\"}"), 1, "invalid link", ""},
        {"", "reagentgame", Answer::text(404, "{}"), 1, "invalid link", ""},
    };
    for (const Case& c : cases) {
        { std::lock_guard<std::mutex> guard(gFbOutcomesLock); gFbOutcomes.clear(); }
        // The answer has to be queued under the path the check will use. Page "777" gives
        // "/graph/me/likes/777"; an empty page with link "reagentgame" gives "/graph/reagentgame".
        peer.queue(c.page.empty() ? "/graph/" + c.link : "/graph/me/likes/" + c.page, c.answer);
        perform(like(c.page, c.link));
        ASSERT_TRUE(idle());
        const std::vector<FbOutcome> outcomes = fbOutcomes();
        ASSERT_EQ(outcomes.size(), 1u) << c.answer.body;
        EXPECT_EQ(outcomes[0].failed, c.failed) << c.answer.body;
        EXPECT_EQ(outcomes[0].text, c.text) << c.answer.body;
        EXPECT_EQ(outcomes[0].result, c.result) << c.answer.body;
    }
    const std::vector<testpeer::Request> likes = requestsTo("/graph/me/likes/777");
    ASSERT_FALSE(likes.empty());
    EXPECT_EQ(likes[0].header("Authorization"), "Bearer tok-live");
}

TEST_P(FaceBookHandlerTest, ScoresAndOpenGraphActionsArePostedFormsAndNeedALogin) {
    SocialManager& manager = SocialManager::instance();
    // Sent while logged out, these two are dropped and not kept for later. The counts of exactly
    // one after the login confirm it: had they been held back, each path would show two requests.
    manager.postScore(12);
    manager.postDiscoveredElement("Fire Storm");
    ASSERT_TRUE(idle());
    EXPECT_EQ(peer.requestCount(), 0u) << "logged out: dropped";

    logIn("tok-live");
    manager.postScore(12);
    manager.postDiscoveredElement("Fire Storm");
    ASSERT_TRUE(idle());
    const std::vector<testpeer::Request> scores = requestsTo("/graph/me/scores");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].method, "POST");
    EXPECT_EQ(SocialPeer::field(scores[0].body, "score"), "12");
    const std::vector<testpeer::Request> discovered = requestsTo("/graph/me/tessel-zorvan:discover_elements");
    ASSERT_EQ(discovered.size(), 1u);
    EXPECT_EQ(discovered[0].method, "POST");
    // The element is passed as the address of a page describing it, with the space of "Fire Storm"
    // turned into an underscore in the id.
    EXPECT_EQ(SocialPeer::field(discovered[0].body, "element"),
              social.openGraphBase() + "/release/assets/open_graph.php?type=element&id=Fire_Storm");
    EXPECT_EQ(SocialPeer::field(discovered[0].body, "access_token"), "tok-live");
}

TEST_P(FaceBookHandlerTest, ConnectingWhileLoggedInEndsWithoutCallbackOrRequest) {
    logIn("tok-live");
    // Nothing is pumped before the checks, so they hold as soon as connect returns: the stored
    // token settles the matter without a frame, a browser or a request.
    SocialManager::instance().connect("facebook", &fbRecordOutcome);
    EXPECT_TRUE(SocialManager::instance().isIdle());
    EXPECT_TRUE(fbOutcomes().empty());
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(peer.requestCount(), 0u);
}

TEST_P(FaceBookHandlerTest, AnExtensionWithoutTokenFailsAndKeepsTheToken) {
    FbEventLog events;
    // Both requests go to the same path, so the order of the queue decides which gets which: the
    // code exchange takes the first answer, written as a form and not as JSON, and the extension
    // takes the second, whose token is empty.
    peer.queue("/graph/oauth/access_token", Answer::text(200, "access_token=" + std::string(SocialPeer::kToken)));
    peer.queue("/graph/oauth/access_token", Answer::text(200, "{\"access_token\":\"\"}", "application/json"));
    SocialManager::instance().connect("facebook", &fbRecordOutcome);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(pumpUntil([&] { return events.has("event_social_net_extension_fail"); }));
    EXPECT_FALSE(events.has("event_social_net_extension_success"));
    // An empty token must not overwrite the working one, and the connection had already been
    // reported as a success before the extension was tried.
    EXPECT_EQ(SocialAccount::token(), SocialPeer::kToken);
    const std::vector<FbOutcome> outcomes = fbOutcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].action, "connect");
    EXPECT_EQ(outcomes[0].failed, 0);
}

TEST_P(FaceBookHandlerTest, MisbehavingPeersEndTheRequestWithTheFailureCallbackAndTheQueueGoesOn) {
    http.setRequestDeadline(std::chrono::milliseconds(700));
    logIn("tok-live");
    // This standing answer serves the second request of each pass. The answer queued inside the
    // loop is used once and goes first, so it hits the first request alone.
    peer.on("/graph/me/likes/777", Answer::text(200, "{\"data\":[]}"));
    // The slow answer takes 3000 ms against a deadline of 700 ms, and the long body is 80u << 10 =
    // 81920 bytes against the 65536 of 64 KiB. The last two rows arrive in full and in time with
    // status 200, and fail on their content.
    const std::vector<std::pair<std::string, Answer>> cases = {
        {"slower than the deadline", Answer::text(200, "{\"data\":[]}").after(3000)},
        {"a body cut short", Answer::truncated(10, 400)},
        {"a body over 64 KiB", Answer::stream(80u << 10)},
        {"HTML in place of JSON", Answer::text(200, "<html><body>{}</body></html>", "text/html")},
        {"bad JSON", Answer::text(200, "{\"data\":[", "application/json")},
    };
    for (const auto& c : cases) {
        { std::lock_guard<std::mutex> guard(gFbOutcomesLock); gFbOutcomes.clear(); }
        peer.queue("/graph/me/likes/777", c.second);
        // Both are handed over before a frame runs, so the second is already waiting when the
        // first one fails; its success shows that a failure does not block the queue.
        perform(like("777", ""));
        perform(like("777", ""));  // waits behind the first
        ASSERT_TRUE(idle()) << c.first;
        peer.releaseDelays();
        const std::vector<FbOutcome> outcomes = fbOutcomes();
        ASSERT_EQ(outcomes.size(), 2u) << c.first;
        EXPECT_EQ(outcomes[0].failed, 1) << c.first;
        EXPECT_EQ(outcomes[1].failed, 0) << c.first << ": the next request ran";
    }
}

TEST_P(FaceBookHandlerTest, ARefusedOrForgottenLoginDisconnectsAndTheNextRequestRuns) {
    for (FbScriptedBrowser::Mode mode : {FbScriptedBrowser::Mode::Refuse, FbScriptedBrowser::Mode::Never}) {
        { std::lock_guard<std::mutex> guard(gFbOutcomesLock); gFbOutcomes.clear(); }
        browser.mode = mode;
        // Set before connect, which is when it counts. For Never this timeout is what ends the
        // login, well within the ten seconds that idle() allows; a refusal ends it through the
        // listener.
        loginTimeout = std::chrono::milliseconds(300);
        FbEventLog events;
        SocialManager::instance().connect("facebook", &fbRecordOutcome);
        // A page lookup needs no token, so it can succeed after the login in front of it has
        // failed. That makes it a fair sign that the queue moved on.
        SocialManager::instance().perform(like("", "reagentgame"), &fbRecordOutcome);
        peer.queue("/graph/reagentgame", Answer::text(200, "{\"username\":\"reagentgame\"}"));
        ASSERT_TRUE(idle());
        const std::vector<FbOutcome> outcomes = fbOutcomes();
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[0].text, "disconnected") << "the login ended without a token";
        EXPECT_EQ(outcomes[1].action, "check_like") << "the queue moved on";
        EXPECT_EQ(outcomes[1].failed, 0);
        EXPECT_TRUE(events.has("event_social_net_connection_fail"));
        // Being disconnected also prepares the next pass: with a token stored, connect would
        // return without opening a login.
        EXPECT_FALSE(SocialManager::instance().isConnected("facebook"));
    }
}

// The client that carries a completed login's follow-up requests (the user id, then the
// token's extension behind it) goes away while they wait for their answers: their listeners,
// which free themselves on an answer, are freed with the dropped requests (the sanitizer
// build's leak check sees one left behind) and report nothing.
TEST_P(FaceBookHandlerTest, ALoginsFollowUpRequestsDroppedByTheirClientFreeTheirListeners) {
    // A delay of sixty seconds is longer than the waits in this test, so the user id stays
    // unanswered and the extension stays queued behind it.
    peer.on("/graph/me", Answer::text(200, "{\"id\":\"100\"}").after(60000));
    auto followUps = std::make_unique<ofxHttpUtils>();
    if (GetParam() == TestPeer::Mode::Https) followUps->setTlsContext(browser.tls);
    // Only the follow-up requests move to this client. The login's own code exchange uses the
    // fixture's client, given in the login options, so the login still completes.
    FaceBookHandler::setHttpClient(followUps.get());
    FbEventLog events;
    SocialManager::instance().connect("facebook", &fbRecordOutcome);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(events.has("event_social_net_connection_success"));
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/graph/me").empty(); })) << "the user id was never asked";
    EXPECT_EQ(followUps->queuedCount(), 2u) << "the extension waits behind the user id";
    // Destroying the client drops both requests. The handler still holds its address until the
    // next line, so no frame may run between the two.
    followUps.reset();
    FaceBookHandler::setHttpClient(&http);
    // Lets the held answer go, so that the peer does not sit on it for the rest of the minute; the
    // frame after it gives a stray report the chance to show up before the checks.
    peer.releaseDelays();
    app.runPending(0);
    for (const char* unheard : {"event_social_net_id_received_success", "event_social_net_id_received_fail",
                                "event_social_net_extension_success", "event_social_net_extension_fail"})
        EXPECT_FALSE(events.has(unheard)) << unheard;
}

// The player cancels the waiting login: it ends as a closed browser page does, and says first
// that the player cancelled it, so that nobody takes its end for a failure to connect.
TEST_P(FaceBookHandlerTest, ACancelledLoginSaysSoBeforeItEnds) {
    browser.mode = FbScriptedBrowser::Mode::Never;
    FbEventLog events;
    SocialManager::instance().connect("facebook", &fbRecordOutcome);
    // The login has to be open in the browser before it can be cancelled, and lastLogin is set by
    // the opener during that wait at the latest.
    ASSERT_TRUE(pumpUntil([&] { return browser.opened.size() == 1u; }));
    ASSERT_NE(lastLogin, nullptr);
    lastLogin->cancel();
    ASSERT_TRUE(idle());
    // The whole list is compared, so order, number and payload all count: the cancellation comes
    // first, and a further or repeated event would fail the test too.
    EXPECT_EQ(events.events, (std::vector<std::string>{"event_social_net_login_cancelled",
                                                       "event_social_net_connection_fail",
                                                       "event_social_net_id_received_fail"}));
    const std::vector<FbOutcome> outcomes = fbOutcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].text, "disconnected");
    EXPECT_FALSE(SocialManager::instance().isConnected("facebook"));
}

// Connect pressed again while the login waits in the browser joins that login: the browser
// shows the same login again, no second login queues behind it (to open once the first
// ended), and every caller hears how the one login ended.
TEST_P(FaceBookHandlerTest, ConnectingAgainWhileTheLoginWaitsJoinsIt) {
    struct Case {
        const char* what;
        bool completes;
    };
    // The closing case has to come first: it leaves the player disconnected, so the second case
    // can open a login again. After the completed one, connect would return at once.
    for (const Case& c : {Case{"the login closes", false}, Case{"the browser comes back", true}}) {
        SCOPED_TRACE(c.what);
        { std::lock_guard<std::mutex> guard(gFbOutcomesLock); gFbOutcomes.clear(); }
        browser.mode = FbScriptedBrowser::Mode::Never;
        // The list of opened addresses grows across both cases, so positions are taken from here.
        // It is 0 in the first case, which opens two pages, and 2 in the second, which opens three
        // and ends at 5.
        const std::size_t before = browser.opened.size();
        SocialManager::instance().connect("facebook", &fbRecordOutcome);
        ASSERT_TRUE(pumpUntil([&] { return browser.opened.size() == before + 1; }));
        SocialManager::instance().connect("facebook", &fbRecordOutcome);
        // Checked without running a frame: joining shows the page again within the call to
        // connect.
        ASSERT_EQ(browser.opened.size(), before + 2) << "Connect again shows the waiting login";
        EXPECT_EQ(browser.opened[before + 1], browser.opened[before]) << "the same login, not a new one";
        EXPECT_EQ(SocialManager::instance().pendingCount(), 0u) << "no second login waits behind it";
        if (c.completes) {
            // The first two openings went nowhere, so a third connect, now with a browser that
            // follows the redirect, completes the login that was waiting all along. It is one more
            // caller, hence three outcomes here against two in the other case.
            browser.mode = FbScriptedBrowser::Mode::Follow;
            SocialManager::instance().connect("facebook", &fbRecordOutcome);
        } else {
            TesselHTMLWindow::closeAll();
        }
        ASSERT_TRUE(idle());
        const std::vector<FbOutcome> outcomes = fbOutcomes();
        ASSERT_EQ(outcomes.size(), c.completes ? 3u : 2u);
        for (const FbOutcome& outcome : outcomes) {
            // as the login's own connection reports it
            EXPECT_EQ(outcome.action, c.completes ? "connect" : "disconnect");
            // A closed login also reports failed 0; callers tell it apart by the action
            // "disconnect" and the text "disconnected".
            EXPECT_EQ(outcome.failed, 0);
            EXPECT_EQ(outcome.text, c.completes ? "" : "disconnected");
        }
        EXPECT_EQ(browser.opened.size(), before + (c.completes ? 3 : 2)) << "no login of its own afterwards";
        EXPECT_EQ(SocialManager::instance().isConnected("facebook"), c.completes);
    }
}

// Runs every test above twice, against a plain and a TLS peer; GetParam() picks the peer and
// whether SetUp creates a context.
INSTANTIATE_TEST_SUITE_P(Peers, FaceBookHandlerTest, ::testing::Values(TestPeer::Mode::Http, TestPeer::Mode::Https),
                         [](const ::testing::TestParamInfo<TestPeer::Mode>& info) {
                             // Names the runs by protocol in place of an index. GoogleTest accepts
                             // only letters, digits and underscores here, and the names have to
                             // differ.
                             return info.param == TestPeer::Mode::Https ? std::string("Https") : std::string("Http");
                         });
