// The steps of the social login over the system browser: what the redirect and the exchange
// answer give, which redirects count, and how the login ends.
#include "desktop/TesselHTMLWindow.h"

#include <gtest/gtest.h>

#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/URI.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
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
    // Sends all of the text; false when the connection failed.
    bool sendText(const std::string& text) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < text.size()) {
            const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }
    // What the listener sends until it ends the connection (an end of stream or a reset),
    // waiting at most the bound; ended tells whether it did end in time.
    std::string answer(std::chrono::seconds bound, bool* ended = nullptr) {
        std::string text;
        bool end = false;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (fd_ >= 0 && !end) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd polled{fd_, POLLIN, 0};
            if (::poll(&polled, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                end = true;
        }
        if (ended) *ended = end;
        return text;
    }
    // No more to send: the listener reads the end of the stream.
    void halfClose() { ::shutdown(fd_, SHUT_WR); }
    // Closed with a reset (RST) instead of an orderly end.
    void reset() {
        const linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd_);
        fd_ = -1;
    }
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

// A browser's request of the target with extra header lines (each ending in CR LF).
std::string loginRequest(const std::string& target, const std::string& headers = std::string()) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n";
}

// The listener's sockets as the system lists them (/proc/net/tcp): the connections made to it
// (taken or still queued), those of them with bytes not yet read, and the length of its queue
// of connections not yet taken.
struct LoginSockets {
    int connections = 0;
    int unread = 0;
    long queued = -1;
};

LoginSockets loginSockets(unsigned short port) {
    LoginSockets sockets;
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, from, to, state, queues;
        fields >> slot >> from >> to >> state >> queues;
        if (from != local || queues.find(':') == std::string::npos) continue;
        const long unread = std::strtol(queues.c_str() + queues.find(':') + 1, nullptr, 16);
        if (state == "0A") {
            sockets.queued = unread;  // a listening socket's queue of connections
        } else if (state == "01") {
            ++sockets.connections;
            if (unread > 0) ++sockets.unread;
        }
    }
    return sockets;
}

// Waits until the listener's sockets answer the test, at most a minute.
bool waitForLoginSockets(unsigned short port, const std::function<bool(const LoginSockets&)>& test) {
    for (int i = 0; i < 6000; ++i) {
        if (test(loginSockets(port))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A login run in a child process of its own (with its own exchange peer), so that the test can
// stop the whole process (SIGSTOP) and so hold its listener: connections made meanwhile wait in
// the system's queue and all reach the listener at once when it goes on. The child tells the
// redirect address and the state, then, once the login has ended, whether it was done and how
// long the wait for its listener's stop took (the program's end); a request's own time is a
// minute there, the login's two.
// How long a test waits for the redirect's answer and the login's end: a ceiling for a login
// that hangs only, far above the child's own limits (a minute a request, two the login), after
// which the listener has closed the connection and the login has ended either way.
constexpr std::chrono::seconds kLoginEnds{180};

class ForkedLogin {
public:
    ForkedLogin() {
        // the listeners of earlier logins are stopped first: the child would inherit their
        // stops' threads by name only, and wait for them in vain
        TesselHTMLWindow::closeAll();
        std::fflush(nullptr);  // nothing buffered is written twice
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe[0]);
            runChild(pipe[1]);
            ::_exit(0);
        }
        ::close(pipe[1]);
        from_ = pipe[0];
        if (pid_ < 0) return;
        std::istringstream told(line(std::chrono::seconds(60)));
        told >> redirectUri_ >> state_;
    }
    ~ForkedLogin() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) ::close(from_);
    }
    ForkedLogin(const ForkedLogin&) = delete;
    ForkedLogin& operator=(const ForkedLogin&) = delete;

    bool started() const { return pid_ > 0 && !state_.empty(); }
    const std::string& state() const { return state_; }
    unsigned short port() const { return static_cast<unsigned short>(Poco::URI(redirectUri_).getPort()); }
    Poco::Net::SocketAddress address() const { return Poco::Net::SocketAddress("127.0.0.1", port()); }

    // Stops the process; true once it is stopped.
    bool stall() {
        int status = 0;
        return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    void resume() { ::kill(pid_, SIGCONT); }
    // The child's last line: "done <ms>" or "not done <ms>"; "" when it has not come in the bound.
    std::string result(std::chrono::milliseconds bound) { return line(bound); }

private:
    // The CPU time of the child's threads so far: what the listener's stop costs, whatever the
    // machine's load makes of its wall time.
    static double processCpuMs() {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    static void tell(int fd, const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    static void runChild(int to) {
        testpeer::TestPeer peer;
        peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
        ofxHttpUtils http;
        LoginFlowLauncher launcher;
        LoginFlowProbe handler;
        TesselHTMLWindow::Options o;
        o.tokenAddress = peer.url("/oauth/access_token");
        o.appId = "42";
        o.launcher = &launcher;
        o.http = &http;
        o.timeout = std::chrono::minutes(2);
        o.requestTimeout = std::chrono::minutes(1);
        TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication", o);
        if (!window.open()) {
            tell(to, "no listener\n");
            return;
        }
        tell(to, window.redirectUri() + " " + window.state() + "\n");
        for (int i = 0; i < 60000 && !window.isClosed(); ++i) {
            window.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double ended = processCpuMs();
        TesselHTMLWindow::closeAll();
        const long stop = std::lround(processCpuMs() - ended);
        tell(to, std::string(window.isLoginDone() ? "done " : "not done ") + std::to_string(stop) + "\n");
    }

    std::string line(std::chrono::milliseconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                const std::string text = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return text;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (from_ < 0 || left.count() <= 0) return std::string();
            pollfd polled{from_, POLLIN, 0};
            if (::poll(&polled, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(from_, buffer, sizeof buffer);
            if (n > 0)
                pending_.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                return std::string();
        }
    }

    pid_t pid_ = -1;
    int from_ = -1;
    std::string redirectUri_, state_, pending_;
};

// Connections to the listener made as fast as two threads can make them, of four kinds in turn:
// one that sends nothing, half a request, a whole request that is not the redirect, half a
// request and a reset at once; or, idle, only ones that send nothing. Each thread keeps up to
// keptOpen open (100 unless told) and resets the oldest to open another (a reset leaves no
// socket waiting behind). A refused connection (the listener gone) is tried again a
// millisecond later.
class LoginFlood {
public:
    enum Kinds { Mixed, Idle };
    explicit LoginFlood(unsigned short port, Kinds kinds = Mixed, std::size_t keptOpen = 100)
        : kinds_(kinds), keptOpen_(keptOpen) {
        for (int t = 0; t < 2; ++t) threads_.emplace_back([this, port] { run(port); });
    }
    ~LoginFlood() {
        stop_.store(true);
        for (std::thread& thread : threads_) thread.join();
    }
    LoginFlood(const LoginFlood&) = delete;
    LoginFlood& operator=(const LoginFlood&) = delete;

    long made() const { return made_.load(); }
    // Waits until the count is made, at most a minute.
    bool waitForMade(long count) const {
        for (int i = 0; i < 6000 && made() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return made() >= count;
    }
    // Holds both threads; true once neither is making a connection.
    bool pause() {
        paused_.store(true);
        for (int i = 0; i < 6000 && held_.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return held_.load() == 2;
    }
    void resume() { paused_.store(false); }

private:
    static void reset(int fd) {
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd);
    }

    void run(unsigned short port) {
        const std::string half = "GET /tesselzorvan/?state=x HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        const std::string stray = loginRequest("/favicon.ico");
        std::vector<int> open;
        for (long n = 0; !stop_.load(); ++n) {
            if (paused_.load()) {
                ++held_;
                while (paused_.load() && !stop_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --held_;
            }
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(port);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++made_;
            const long kind = kinds_ == Idle ? 0 : n % 4;
            if (kind == 1 || kind == 3) ::send(fd, half.data(), half.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (kind == 2) ::send(fd, stray.data(), stray.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (kind == 3) {
                reset(fd);
                continue;
            }
            open.push_back(fd);
            if (open.size() > keptOpen_) {
                reset(open.front());
                open.erase(open.begin());
            }
        }
        for (int fd : open) reset(fd);
    }

    const Kinds kinds_;
    const std::size_t keptOpen_;
    std::atomic<bool> stop_{false}, paused_{false};
    std::atomic<int> held_{0};
    std::atomic<long> made_{0};
    std::vector<std::thread> threads_;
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
        // more than the listener keeps open: older ones make room, never the redirect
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
// listener: the program's end waits for every listener, and none of them holds it (a request's
// time is ten minutes here: a stop that waited for the open connections would not end before
// the test lets them go).
TEST_F(TesselHTMLWindowTest, LoginsStartedAndCancelledInARowLetTheProgramEnd) {
    std::vector<Poco::Net::SocketAddress> addresses;
    std::vector<std::unique_ptr<LoginRawConnection>> open;
    std::vector<std::unique_ptr<LoginFlowProbe>> handlers;
    TesselHTMLWindow::Options o = options();
    o.requestTimeout = std::chrono::minutes(10);
    for (int i = 0; i < 30; ++i) {
        handlers.push_back(std::make_unique<LoginFlowProbe>());
        TesselHTMLWindow* window = TesselHTMLWindow::start("https://dialog.example/oauth?client_id=42",
                                                           handlers.back().get(), "Facebook authentication", o);
        ASSERT_FALSE(window->isClosed()) << i;
        addresses.push_back(loginListener(*window));
        open.push_back(std::make_unique<LoginRawConnection>(addresses.back()));
        window->cancel();
        TesselHTMLWindow::updateAll();
    }
    EXPECT_EQ(TesselHTMLWindow::openCount(), 0u);
    std::future<void> end = std::async(std::launch::async, [] { TesselHTMLWindow::closeAll(); });
    const bool ended = end.wait_for(kLoginEnds) == std::future_status::ready;
    // the connections closed by the test let a listener that waits for them go
    if (!ended)
        for (const auto& connection : open) connection->reset();
    end.get();
    EXPECT_TRUE(ended) << "the end waited for the listeners' open connections";
    for (const auto& address : addresses) EXPECT_TRUE(loginListenerRefuses(address)) << address.toString();
    for (const auto& handler : handlers) EXPECT_EQ(handler->calls, (std::vector<std::string>{"cancelLogin"}));
}

// A browser's icon and prefetches, or any local program, may send more requests between two
// frames than a frame would take in: the redirect that comes after them is taken all the same,
// and none of them is.
TEST_F(TesselHTMLWindowTest, TheRedirectIsTakenAfterAnyNumberOfOtherRequestsInOneFrame) {
    peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
    TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication",
                            options());
    ASSERT_TRUE(window.open());
    const Poco::Net::SocketAddress address = loginListener(window);
    const std::string state = urlEncode(window.state());
    const std::vector<std::string> others = {
        "/favicon.ico", "/", "/tesselzorvan/?code=forged&state=other", "/tesselzorvan/x?code=path&state=" + state,
        "/tesselzorvan/?code=nostate", "/apple-touch-icon.png",
    };
    // no frame runs meanwhile: each request is answered before the next goes
    for (int i = 0; i < 40; ++i) {
        const std::string answer = loginBrowse(address, others[i % others.size()], std::chrono::seconds(30));
        ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << i << ": " << answer;
    }
    const std::string answer =
        loginBrowse(address, "/tesselzorvan/?code=abc&state=" + state, std::chrono::seconds(30));
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;

    for (int i = 0; i < 2000 && !window.isClosed(); ++i) {
        window.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(window.isLoginDone()) << "the redirect was dropped after the other requests";
    ASSERT_EQ(peer.requestCount(), 1u) << "one exchange";
    EXPECT_NE(peer.requests()[0].body.find("code=abc"), std::string::npos) << peer.requests()[0].body;
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"completeLogin xyz"}));
}

// What else a local program may send to the listener, each before the player's redirect (with
// 15 KiB of cookies, as a browser may send): none of it is taken, and none keeps the redirect
// from being taken after it.
TEST_F(TesselHTMLWindowTest, NoHostileRequestIsTakenAndNoneKeepsTheRedirectOut) {
    peer.on("/oauth/access_token", testpeer::Answer::text(200, "access_token=xyz"));
    struct Case {
        const char* what;
        std::function<void(LoginRawConnection&, const std::string& state)> send;
    };
    const auto redirectOf = [](const std::string& code, const std::string& state) {
        return "/tesselzorvan/?code=" + code + "&state=" + state;
    };
    std::string lines;
    for (int i = 0; i < 4000; ++i) lines += "X-Line: " + std::to_string(i) + "\r\n";
    const std::vector<Case> cases = {
        {"a request of 17 KiB",
         [&](LoginRawConnection& c, const std::string& s) {
             c.sendText(loginRequest(redirectOf("big", s), "X-Pad: " + std::string(17 * 1024, 'a') + "\r\n"));
         }},
        {"4,000 header lines",
         [&](LoginRawConnection& c, const std::string& s) { c.sendText(loginRequest(redirectOf("lines", s), lines)); }},
        {"a forged state",
         [&](LoginRawConnection& c, const std::string& s) { c.sendText(loginRequest(redirectOf("forged", s + "x"))); }},
        {"a forged path",
         [&](LoginRawConnection& c, const std::string& s) {
             c.sendText(loginRequest("/tesselzorvan/x?code=path&state=" + s));
         }},
        {"a POST",
         [&](LoginRawConnection& c, const std::string& s) {
             c.sendText("POST " + redirectOf("post", s) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
         }},
        {"half a request, half-closed",
         [&](LoginRawConnection& c, const std::string& s) {
             c.sendText("GET " + redirectOf("half", s) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n");
             c.halfClose();
         }},
        {"half a request, reset",
         [&](LoginRawConnection& c, const std::string& s) {
             c.sendText("GET " + redirectOf("reset", s) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n");
             c.reset();
         }},
    };
    const std::string cookies = "Cookie: " + std::string(15 * 1024, 'c') + "\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.calls.clear();
        const std::size_t exchanges = peer.requestCount();
        TesselHTMLWindow window("https://dialog.example/oauth?client_id=42", &handler, "Facebook authentication",
                                options());
        ASSERT_TRUE(window.open());
        const Poco::Net::SocketAddress address = loginListener(window);
        const std::string state = urlEncode(window.state());
        {
            LoginRawConnection hostile(address);
            ASSERT_TRUE(hostile.ok());
            c.send(hostile, state);
            if (hostile.ok()) {
                bool ended = false;
                hostile.answer(std::chrono::seconds(30), &ended);
                ASSERT_TRUE(ended) << "the listener kept the connection";
            }
        }
        LoginRawConnection redirect(address);
        ASSERT_TRUE(redirect.sendText(loginRequest(redirectOf("real", state), cookies)));
        const std::string answer = redirect.answer(std::chrono::seconds(30));
        ASSERT_NE(answer.find("return to the game"), std::string::npos) << answer;

        for (int i = 0; i < 2000 && !window.isClosed(); ++i) {
            window.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(window.isLoginDone());
        ASSERT_EQ(peer.requestCount(), exchanges + 1) << "one exchange";
        EXPECT_NE(peer.requests().back().body.find("code=real"), std::string::npos) << peer.requests().back().body;
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"completeLogin xyz"}));
    }
}

// The browser sends the redirect among other connections: in a flood of them, or while the
// process stands still a moment (a loaded machine) with other connections before it and after
// it. The redirect is read, answered and taken, never closed unread to make room for the
// others. In a flood the login's end stops its listener, and the program's end waits for it,
// the stop taking less than three seconds of CPU time.
TEST(TesselHTMLWindowListener, TheRedirectIsTakenAmongAnyOtherConnections) {
    struct Case {
        const char* what;
        int halfSent;    // half requests, all read by the listener before the redirect
        long flood;      // connections of a flood before the redirect; it goes on after
        bool stall;      // the process stands still from before the redirect until after idleAfter
        int idleAfter;   // connections opened after the redirect
    };
    const std::vector<Case> cases = {
        {"the redirect in a flood of 20,000 connections", 0, 20000, false, 0},
        {"64 half-sent requests, a stall, then the redirect and 30 idle connections", 64, 0, true, 30},
        {"a flood of 20,000 connections, a stall, then the redirect and 200 idle connections", 0, 20000, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // the child is made first, while this process runs no thread of the test's own
        ForkedLogin login;
        ASSERT_TRUE(login.started());
        const unsigned short port = login.port();
        std::vector<std::unique_ptr<LoginRawConnection>> others;
        for (int i = 0; i < c.halfSent; ++i) {
            others.push_back(std::make_unique<LoginRawConnection>(login.address()));
            ASSERT_TRUE(others.back()->sendText("GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        }
        if (c.halfSent > 0) {
            ASSERT_TRUE(waitForLoginSockets(port, [&](const LoginSockets& s) {
                return s.connections == c.halfSent && s.unread == 0 && s.queued == 0;
            })) << "the half requests were not all read";
        }
        std::unique_ptr<LoginFlood> flood;
        if (c.flood > 0) {
            flood = std::make_unique<LoginFlood>(port);
            ASSERT_TRUE(flood->waitForMade(c.flood)) << flood->made() << " connections in a minute";
        }
        if (c.stall) {
            if (flood) {
                // the redirect's connection must find room in the system's queue
                ASSERT_TRUE(flood->pause());
                ASSERT_TRUE(waitForLoginSockets(port, [](const LoginSockets& s) { return s.queued == 0; }));
            }
            ASSERT_TRUE(login.stall());
        }
        LoginRawConnection redirect(login.address());
        ASSERT_TRUE(redirect.sendText(loginRequest("/tesselzorvan/?code=abc&state=" + urlEncode(login.state()))));
        for (int i = 0; i < c.idleAfter; ++i) others.push_back(std::make_unique<LoginRawConnection>(login.address()));
        if (c.stall) login.resume();
        if (flood) flood->resume();

        // the login ends with the redirect, which is answered, not closed unread
        const std::string result = login.result(kLoginEnds);
        EXPECT_EQ(result.rfind("done ", 0), 0u) << "the redirect was not taken: \"" << result << "\"";
        EXPECT_NE(redirect.answer(kLoginEnds).find("return to the game"), std::string::npos);
        if (flood && !result.empty()) {
            EXPECT_LT(std::stol(result.substr(result.rfind(' ') + 1)), 3000)
                << "the listener's stop in the flood (CPU milliseconds)";
            EXPECT_TRUE(loginListenerRefuses(login.address()));
        }
    }
}

// A browser may open its connection and send its request a moment later (a loaded machine, a
// connection opened ahead of need). In a flood of idle connections it is given that moment,
// counted from its opening: a connection just made is not closed to make room for the next
// ones, nor starved in the system's queue by thousands kept open there. The redirect sent 8 to
// 200 ms after its connection's opening is answered and taken, in every trial.
TEST(TesselHTMLWindowListener, ARequestSentAMomentAfterItsConnectionIsTakenInAFlood) {
    struct Flood {
        const char* what;
        std::size_t keptOpen;  // by each of the flood's two threads
    };
    const std::vector<Flood> floods = {
        {"idle connections, each reset 200 connections later", 100},
        {"idle connections, 4,000 kept open (the system's queue full)", 2000},
    };
    // the flood's connections and the test's own
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlimit before = files;
    const rlim_t needed = 8192;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed) {
        files.rlim_cur = files.rlim_max == RLIM_INFINITY ? needed : std::min(needed, files.rlim_max);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    }
    ASSERT_GE(files.rlim_cur, needed) << "the flood needs more open files than the system allows";
    const std::vector<int> pausesMs = {8, 20, 50, 200};
    const int trials = 3;
    for (const Flood& f : floods) {
        for (int pause : pausesMs) {
            for (int trial = 0; trial < trials; ++trial) {
                SCOPED_TRACE(std::string(f.what) + ": the request " + std::to_string(pause) +
                             " ms after the connection, trial " + std::to_string(trial + 1));
                // the child is made first, while this process runs no thread of the test's own
                ForkedLogin login;
                ASSERT_TRUE(login.started());
                LoginFlood flood(login.port(), LoginFlood::Idle, f.keptOpen);
                ASSERT_TRUE(flood.waitForMade(5000)) << flood.made() << " connections in a minute";

                LoginRawConnection redirect(login.address());
                ASSERT_TRUE(redirect.ok());
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                ASSERT_TRUE(
                    redirect.sendText(loginRequest("/tesselzorvan/?code=abc&state=" + urlEncode(login.state()))));
                // the login ends with the redirect (the login's own limit of two minutes is the
                // longest this waits), which was not closed unread
                const std::string result = login.result(kLoginEnds);
                EXPECT_EQ(result.rfind("done ", 0), 0u) << "the redirect was not taken: \"" << result << "\"";
                if (!result.empty()) {
                    EXPECT_LT(std::stol(result.substr(result.rfind(' ') + 1)), 3000)
                        << "the listener's stop in the flood (CPU milliseconds)";
                }
            }
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &before);
}
