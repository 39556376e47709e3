// The steps of the social login over the system browser: what the redirect and the exchange
// answer give, which redirects count, and how the login ends.
#include "desktop/TesselHTMLWindow.h"

#include <gtest/gtest.h>

#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/URI.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestPeer.h"
#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "ofxHttpUtils.h"
#include "platform/linux/Launcher.h"
#include "utils/StringUtils.h"

namespace {

// Records what the login does to it; never enqueued, so it is not deleted by finishing.
class LoginFlowProbe : public SocialHandler {
public:
    void completeLogin() override { calls.push_back("completeLogin " + SocialAccount::token()); }
    void disconnect() override { calls.push_back("disconnect"); }
    void cancelLogin() override { calls.push_back("cancelLogin"); }
    std::vector<std::string> calls;
};

class LoginFlowLauncher : public Launcher {
public:
    std::vector<std::string> opened;

protected:
    bool launch(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
};

class TesselHTMLWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SocialAccount::forgetCachedLogin(); }
    void TearDown() override { SocialAccount::forgetCachedLogin(); }
    TesselHTMLWindow::Options options() {
        TesselHTMLWindow::Options o;
        o.tokenAddress = peer.url("/oauth/access_token");
        o.appId = "42";
        o.launcher = &launcher;
        o.http = &http;
        o.restoreGameWindow = [this]() { ++restored; };
        return o;
    }

    testpeer::TestPeer peer;
    ofxHttpUtils http;
    LoginFlowLauncher launcher;
    LoginFlowProbe handler;
    int restored = 0;
};

// The listener's address of an open login.
Poco::Net::SocketAddress loginListener(const TesselHTMLWindow& window) {
    return Poco::Net::SocketAddress("127.0.0.1", Poco::URI(window.redirectUri()).getPort());
}

// Sends a GET of the target as a browser would and reads the whole answer; the receive waits
// at most the bound. A wait that ran out, or a connection refused or cut, gives "".
std::string loginBrowse(const Poco::Net::SocketAddress& address, const std::string& target,
                        std::chrono::seconds bound) {
    try {
        Poco::Net::StreamSocket socket(address);
        socket.setReceiveTimeout(Poco::Timespan(static_cast<long>(bound.count()), 0));
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: " + address.toString() + "\r\nConnection: close\r\n\r\n";
        socket.sendBytes(request.data(), static_cast<int>(request.size()));
        std::string answer;
        char buffer[1024];
        int n = 0;
        while ((n = socket.receiveBytes(buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
        return answer;
    } catch (const Poco::Exception&) {
        return std::string();
    }
}

// Whether a connection to the address is refused (the listener is gone).
bool loginListenerRefuses(const Poco::Net::SocketAddress& address) {
    try {
        Poco::Net::StreamSocket socket(address);
        return false;
    } catch (const Poco::Net::ConnectionRefusedException&) {
        return true;
    }
}

// A plain connection to the listener (-1 when refused); closed with the object.
class LoginRawConnection {
public:
    explicit LoginRawConnection(const Poco::Net::SocketAddress& address) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(address.port());
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LoginRawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoginRawConnection(const LoginRawConnection&) = delete;
    LoginRawConnection& operator=(const LoginRawConnection&) = delete;
    bool ok() const { return fd_ >= 0; }
    // One byte of a request that never ends; false once the listener has closed the connection.
    bool trickle() {
        const char byte = 'G';
        return ::send(fd_, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1 && !closedByListener();
    }
    // Whether the listener closed its end (an end of stream or a reset is waiting).
    bool closedByListener() {
        char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    int fd_ = -1;
};

// Connections that send a byte of a request every few milliseconds on a thread of their own
// until the object goes; counts those the listener has closed.
class LoginTricklers {
public:
    LoginTricklers(const Poco::Net::SocketAddress& address, int count) {
        for (int i = 0; i < count; ++i) connections_.push_back(std::make_unique<LoginRawConnection>(address));
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                int closed = 0;
                for (auto& connection : connections_)
                    if (!connection->ok() || !connection->trickle()) ++closed;
                closed_.store(closed);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~LoginTricklers() {
        stop_.store(true);
        thread_.join();
    }
    int closed() const { return closed_.load(); }

private:
    std::vector<std::unique_ptr<LoginRawConnection>> connections_;
    std::atomic<bool> stop_{false};
    std::atomic<int> closed_{0};
    std::thread thread_;
};

}  // namespace

TEST(TesselHTMLWindowTexts, CodesTokensAndChallenges) {
    struct Case {
        std::string target, name, value;
    };
    const std::vector<Case> cases = {
        {"/tesselzorvan/?code=abc#x", "code", "abc"},
        {"/tesselzorvan/?state=s1&code=a%2Bb&x=1", "code", "a+b"},
        {"/tesselzorvan/?codes=1&code=2", "code", "2"},
        {"/tesselzorvan/?error=access_denied", "code", ""},
        {"/tesselzorvan/#code=abc", "code", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TesselHTMLWindow::queryValue(c.target, c.name), c.value) << c.target;

    const std::vector<std::pair<std::string, std::string>> answers = {
        {"access_token=xyz", "xyz"},
        {"access_token=xyz&expires=5183999", "xyz"},
        {"expires=1&access_token=t2&x", "t2"},
        {"{\"token\":\"none\"}", ""},
    };
    for (const auto& a : answers) EXPECT_EQ(TesselHTMLWindow::tokenFromAnswer(a.first), a.second) << a.first;

    // Base64url of the SHA-256 digest, without padding
    EXPECT_EQ(TesselHTMLWindow::pkceChallenge("reagent-verifier-0123456789"), "IldA7H6ZmJ-eQSLmB8_TuM1ypVFOcHk7JXn5TtoMOiU");
}

TEST_F(TesselHTMLWindowTest, OnlyThisLoginsRedirectCountsAndItsCodeIsExchangedOnce) {
    peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
    TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication",
                            options());
    ASSERT_TRUE(window.open());
    ASSERT_EQ(launcher.opened.size(), 1u);
    const std::string opened = launcher.opened[0];
    EXPECT_EQ(TesselHTMLWindow::queryValue(opened, "client_id"), "42");
    EXPECT_EQ(TesselHTMLWindow::queryValue(opened, "redirect_uri"), window.redirectUri());
    EXPECT_NE(window.redirectUri().find("http://127.0.0.1:"), std::string::npos);
    EXPECT_NE(window.redirectUri().find("tesselzorvan"), std::string::npos);
    EXPECT_EQ(TesselHTMLWindow::queryValue(opened, "state"), window.state());

    // a wrong state, a wrong path, a page that merely holds the word
    window.navigateComplete("/tesselzorvan/?code=abc&state=forged");
    window.navigateComplete("/other/?code=abc&state=" + window.state());
    window.navigateComplete("/tesselzorvan/extra?code=abc&state=" + window.state());
    window.navigateComplete("/x?access_token=evil&state=" + window.state());
    EXPECT_EQ(peer.requestCount(), 0u);
    EXPECT_FALSE(window.isClosed());

    window.navigateComplete("/tesselzorvan/?code=abc&state=" + window.state());
    window.navigateComplete("/tesselzorvan/?code=second&state=" + window.state());
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(5)));
    for (int i = 0; i < 500 && !window.isClosed(); ++i) {
        window.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(peer.requestCount(), 1u) << "one exchange";
    const testpeer::Request exchange = peer.requests()[0];
    EXPECT_EQ(exchange.method, "POST");
    EXPECT_NE(exchange.body.find("code=abc"), std::string::npos);
    EXPECT_NE(exchange.body.find("code_verifier="), std::string::npos);
    EXPECT_TRUE(window.isLoginDone());
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"completeLogin xyz"})) << "closing after the token does not disconnect";
    EXPECT_EQ(restored, 1);
}

// The dialog's address comes from the configuration (or a network's parameters), which the
// server may set: only a web address is handed to the browser.
TEST_F(TesselHTMLWindowTest, ADialogAddressThatIsNoWebAddressIsNotOpened) {
    for (const char* address : {"mailto:victim@example.com?subject=Hi&body=Pay", "file:///etc/passwd", ""}) {
        LoginFlowProbe probe;
        TesselHTMLWindow window(address, &probe, "Facebook authentication", options());
        EXPECT_FALSE(window.open()) << address;
        EXPECT_TRUE(window.isClosed()) << address;
        EXPECT_TRUE(launcher.opened.empty()) << address;
    }
}

TEST_F(TesselHTMLWindowTest, ALoginEndsWithoutTokenOnARefusalABadAnswerOrTheTimeOut) {
    struct Case {
        const char* what;
        std::function<void(TesselHTMLWindow&)> step;
    };
    const std::vector<Case> cases = {
        {"refused", [](TesselHTMLWindow& w) { w.navigateComplete("/tesselzorvan/?error=access_denied&state=" + w.state()); }},
        {"no token in the answer", [](TesselHTMLWindow& w) { w.documentComplete(200, "{\"error\":\"bad\"}"); }},
        {"an error status", [](TesselHTMLWindow& w) { w.documentComplete(400, "access_token=xyz"); }},
        {"closed", [](TesselHTMLWindow& w) { w.onClose(); }},
        {"time-out", [](TesselHTMLWindow& w) {
             std::this_thread::sleep_for(std::chrono::milliseconds(60));
             w.update();
         }},
    };
    for (const Case& c : cases) {
        handler.calls.clear();
        restored = 0;
        TesselHTMLWindow::Options o = options();
        o.timeout = std::chrono::milliseconds(50);
        TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication", o);
        ASSERT_TRUE(window.open());
        c.step(window);
        EXPECT_TRUE(window.isClosed()) << c.what;
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"disconnect"})) << c.what;
        EXPECT_EQ(restored, 1) << c.what;
        window.onClose();
        EXPECT_EQ(handler.calls.size(), 1u) << c.what << ": closing twice disconnects once";
    }
}

// A browser opens connections ahead of need and may never send anything on them; the redirect
// that comes on another connection meanwhile is served at once, not after the idle one.
TEST_F(TesselHTMLWindowTest, TheRedirectIsServedWhileAnotherConnectionSendsNothing) {
    peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
    TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication",
                            options());
    ASSERT_TRUE(window.open());
    const Poco::Net::SocketAddress address = loginListener(window);
    std::vector<Poco::Net::StreamSocket> idle;
    for (int i = 0; i < 2; ++i) idle.emplace_back(address);

    // far more than serving takes, far less than an idle connection is kept at most
    const std::string answer =
        loginBrowse(address, "/tesselzorvan/?code=abc&state=" + urlEncode(window.state()), std::chrono::seconds(30));
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "no answer while other connections idle: " << answer;
    ASSERT_NE(answer.find("return to the game"), std::string::npos);

    for (int i = 0; i < 2000 && !window.isClosed(); ++i) {
        window.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(window.isLoginDone());
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"completeLogin xyz"}));
}

// The waiting box's two answers: the same login once more in the browser (the same listener,
// state and challenge), or its end, which stops the listener.
TEST_F(TesselHTMLWindowTest, ALoginOpensAgainUnchangedOrIsCancelledAndItsListenerStops) {
    TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication",
                            options());
    ASSERT_TRUE(window.open());
    const Poco::Net::SocketAddress address = loginListener(window);
    ASSERT_TRUE(window.openAgain());
    ASSERT_EQ(launcher.opened.size(), 2u);
    EXPECT_EQ(launcher.opened[1], launcher.opened[0]);
    EXPECT_EQ(TesselHTMLWindow::queryValue(launcher.opened[1], "state"), window.state());
    EXPECT_FALSE(window.isClosed());
    EXPECT_TRUE(handler.calls.empty());

    window.cancel();
    EXPECT_TRUE(window.isClosed());
    EXPECT_FALSE(window.isLoginDone());
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"cancelLogin"}));
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(window.openAgain()) << "a cancelled login does not open again";
    EXPECT_EQ(launcher.opened.size(), 2u);
    window.cancel();
    EXPECT_EQ(handler.calls.size(), 1u) << "cancelling twice ends the login once";

    // the program's end waits for the listeners still stopping
    TesselHTMLWindow::closeAll();
    EXPECT_TRUE(loginListenerRefuses(address));
}

// A login ends and its object goes at once while its listener is still stopping, with
// connections open and a request arriving late: nothing reaches the object that is gone.
TEST_F(TesselHTMLWindowTest, ALoginThatGoesWhileItsListenerStopsLeavesNothingBehind) {
    Poco::Net::SocketAddress address;
    std::vector<Poco::Net::StreamSocket> open;
    {
        auto window = std::make_unique<TesselHTMLWindow>("https://dialog.example/oauth?client_id=42", &handler,
                                                         "Facebook authentication", options());
        ASSERT_TRUE(window->open());
        address = loginListener(*window);
        open.emplace_back(address);
        const std::string state = window->state();
        std::thread late([address, state] {
            loginBrowse(address, "/tesselzorvan/?code=late&state=" + state, std::chrono::seconds(30));
        });
        window->cancel();
        window.reset();
        late.join();
    }
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"cancelLogin"}));
    TesselHTMLWindow::closeAll();
    EXPECT_TRUE(loginListenerRefuses(address));
}

// Connections that send a byte now and then, and a hundred that send nothing, are open while
// the browser brings the redirect: it is answered and taken at once (the listener reads every
// connection, none holds it), and each trickling request is closed once its time is up, however
// often its bytes come.
TEST_F(TesselHTMLWindowTest, SlowAndIdleConnectionsNeverHoldTheRedirect) {
    peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
    TesselHTMLWindow::Options o = options();
    // long enough for a loaded machine to send the redirect on the connection it opened
    o.requestTimeout = std::chrono::seconds(2);
    TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication", o);
    ASSERT_TRUE(window.open());
    const Poco::Net::SocketAddress address = loginListener(window);
    {
        // more than the listener keeps open: the oldest silent ones make room, never the redirect
        std::vector<std::unique_ptr<LoginRawConnection>> idle;
        for (std::size_t i = 0; i < 100; ++i) idle.push_back(std::make_unique<LoginRawConnection>(address));
        LoginTricklers trickling(address, 6);

        const std::string answer = loginBrowse(address, "/tesselzorvan/?code=abc&state=" + urlEncode(window.state()),
                                               std::chrono::seconds(60));
        ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "no answer while other connections were open: " << answer;
        ASSERT_NE(answer.find("return to the game"), std::string::npos);

        // the requests that never end are closed by their time, not kept alive by their bytes
        for (int i = 0; i < 6000 && trickling.closed() < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(trickling.closed(), 6) << "trickling requests still open after a minute";
    }
    for (int i = 0; i < 2000 && !window.isClosed(); ++i) {
        window.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(window.isLoginDone());
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"completeLogin xyz"}));
}

// Thirty logins started and cancelled in a row, each with a connection left open on its
// listener: the program's end waits for every listener, and none of them holds it.
TEST_F(TesselHTMLWindowTest, LoginsStartedAndCancelledInARowLetTheProgramEnd) {
    std::vector<Poco::Net::SocketAddress> addresses;
    std::vector<std::unique_ptr<LoginRawConnection>> open;
    std::vector<std::unique_ptr<LoginFlowProbe>> handlers;
    for (int i = 0; i < 30; ++i) {
        handlers.push_back(std::make_unique<LoginFlowProbe>());
        TesselHTMLWindow* window = TesselHTMLWindow::start("https://dialog.example/oauth?client_id=42",
                                                           handlers.back().get(), "Facebook authentication", options());
        ASSERT_FALSE(window->isClosed()) << i;
        addresses.push_back(loginListener(*window));
        open.push_back(std::make_unique<LoginRawConnection>(addresses.back()));
        window->cancel();
        TesselHTMLWindow::updateAll();
    }
    EXPECT_EQ(TesselHTMLWindow::openCount(), 0u);
    const auto start = std::chrono::steady_clock::now();
    TesselHTMLWindow::closeAll();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3)) << "the end waited "
                                              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                              << " ms for the listeners";
    for (const auto& address : addresses) EXPECT_TRUE(loginListenerRefuses(address)) << address.toString();
    for (const auto& handler : handlers) EXPECT_EQ(handler->calls, (std::vector<std::string>{"cancelLogin"}));
}
