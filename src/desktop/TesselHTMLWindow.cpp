#include "desktop/TesselHTMLWindow.h"

#include <Poco/RandomStream.h>
#include <Poco/SHA2Engine.h>
#include <Poco/URI.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "platform/linux/Launcher.h"
#include "utils/Base64.h"
#include "utils/StringUtils.h"

namespace {

std::string base64Url(const std::string& bytes) {
    std::string text = base64Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    text.erase(std::remove(text.begin(), text.end(), '='), text.end());
    return text;
}

std::string randomText(std::size_t bytes) {
    Poco::RandomInputStream random;
    std::string raw(bytes, '\0');
    random.read(&raw[0], static_cast<std::streamsize>(bytes));
    return base64Url(raw);
}

const char* const kDonePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Reagent</title></head>"
    "<body><p>You can close this page and return to the game.</p></body></html>";

// Receives the exchange's answer on the HTTP worker and leaves it in the inbox.
class ExchangeListener : public ofxHttpEventListener {
public:
    using Deliver = std::function<void(int status, const std::string& body)>;
    explicit ExchangeListener(Deliver deliver) : deliver_(std::move(deliver)) {}
    ~ExchangeListener() override { cancelHttpRequests(); }
    void onResponse(ofxHttpResponse& response) override { deliver_(response.status, response.responseBody); }
    void onError(ofxHttpResponse& response) override { deliver_(response.status > 0 ? -1 : response.status, ""); }

private:
    Deliver deliver_;
};

}  // namespace

// The loopback listener: this login's redirect goes into the inbox, any other request is counted
// there as refused; the browser gets a short page either way. One thread of its own reads all
// connections without blocking on any: a connection is closed requestTimeout after it is taken from
// the system's queue (its wait there not counted), so its request must arrive whole and its answer
// leave within that time. Past kMaxConnections one connection makes room for the next, and never
// one whose bytes wait unread nor one opened less than kSendGrace ago (its grace, counted from the
// opening, the time in the system's queue included): each new connection is read at once, and the
// one chosen is first looked at and read (answered ones first, then the oldest of those past their
// grace). When none can go, the next connections wait in the system's queue until a grace is over
// (or a connection ends), however many are made meanwhile: so a flood of connections can neither
// hold more than kMaxConnections descriptors nor push out a browser's connection before it has had
// its time to send. A pipe wakes the thread for the stop.
class TesselHTMLWindow::Listener {
public:
    Listener(std::weak_ptr<Inbox> inbox, std::string state, std::chrono::milliseconds requestTimeout)
        : inbox_(std::move(inbox)),
          state_(std::move(state)),
          requestTimeout_(std::max(requestTimeout, std::chrono::milliseconds(1))),
          grace_(std::min<std::chrono::milliseconds>(kSendGrace, requestTimeout_)) {}
    ~Listener() { stop(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The port listened on; throws std::runtime_error when there is no listener to make.
    unsigned short start() {
        if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) fail("no pipe");
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listen_ < 0) fail("no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail("bind");
        if (::listen(listen_, SOMAXCONN) != 0) fail("listen");
        socklen_t length = sizeof address;
        if (::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("getsockname");
        thread_ = std::thread([this] { run(); });
        return ntohs(address.sin_port);
    }

    // Wakes the thread and waits for it; every connection is closed.
    void stop() {
        if (thread_.joinable()) {
            stopping_.store(true);
            const char byte = 1;
            while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        for (Connection& connection : connections_)
            if (connection.fd >= 0) ::close(connection.fd);
        connections_.clear();
        for (int* fd : {&listen_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int fd = -1;
        Clock::time_point graceEnd;  // until then it is not closed to make room
        Clock::time_point deadline;
        std::string request;   // what has come so far
        std::string answer;    // what is still to go, once the request is whole
        bool answering = false;
        bool draining = false;  // answered; the rest of what the browser sends is read away
    };

    [[noreturn]] void fail(const char* what) {
        const std::string text = std::string(what) + ": " + std::strerror(errno);
        stop();
        throw std::runtime_error(text);
    }

    void run() {
        std::vector<pollfd> polled;
        while (!stopping_.load()) {
            polled.clear();
            polled.push_back(pollfd{wake_[0], POLLIN, 0});
            // a round after no room could be made, the queue waits while the connections are
            // read, until one of them ends or the first grace is over
            const bool holding = holding_;
            holding_ = false;
            polled.push_back(pollfd{listen_, static_cast<short>(holding ? 0 : POLLIN), 0});
            for (const Connection& connection : connections_)
                polled.push_back(pollfd{connection.fd, static_cast<short>(connection.answering ? POLLOUT : POLLIN), 0});
            const int ready = ::poll(polled.data(), polled.size(), waitMs(holding));
            if (stopping_.load()) break;
            if (ready < 0 && errno != EINTR) {
                ofLog(OF_ERROR, "social login: the listener stopped listening (%s)", std::strerror(errno));
                break;
            }
            if (ready > 0) {
                // the connections polled are the first ones of the list: accepting appends
                for (std::size_t i = 0; i + 2 < polled.size(); ++i)
                    if (polled[i + 2].revents && connections_[i].fd >= 0) serve(connections_[i]);
                if (polled[1].revents & POLLIN) acceptWaiting();
            }
            closeFinished();
        }
    }

    // Until the next deadline (and, holding the queue, the next end of a grace), at most a second.
    int waitMs(bool holding) const {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::seconds(1);
        for (const Connection& connection : connections_) {
            next = std::min(next, connection.deadline);
            // only a grace still to end: one over already made no room (its bytes are coming)
            if (holding && connection.graceEnd > now) next = std::min(next, connection.graceEnd);
        }
        if (next <= now) return 0;
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
    }

    void acceptWaiting() {
        for (int taken = 0; taken < 256 && !stopping_.load(); ++taken) {
            dropClosed();
            if (connections_.size() >= kMaxConnections) {
                // a place is made only for a connection that is there to take it
                if (!connectionWaiting()) return;
                if (!makeRoom()) {
                    holding_ = true;
                    return;
                }
            }
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // out of descriptors: a place is made for the next try
                if ((errno == EMFILE || errno == ENFILE) && !makeRoom()) holding_ = true;
                return;
            }
            Connection connection;
            connection.fd = fd;
            const Clock::time_point now = Clock::now();
            connection.graceEnd = now - waitedInQueue(fd) + grace_;
            connection.deadline = now + requestTimeout_;
            connections_.push_back(std::move(connection));
            // read at once: a request that is there already is taken before any place is weighed
            serve(connections_.back());
        }
    }

    // How long the connection waited in the system's queue before it was taken, as far as the
    // system tells (the time since its last bytes came: the opening's, when it sent none), at
    // most the grace; nothing when it does not tell. The browser's grace runs from its opening.
    std::chrono::milliseconds waitedInQueue(int fd) const {
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
            length < offsetof(tcp_info, tcpi_last_data_recv) + sizeof info.tcpi_last_data_recv)
            return std::chrono::milliseconds(0);
        return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(info.tcpi_last_data_recv), grace_);
    }

    bool connectionWaiting() const {
        pollfd polled{listen_, POLLIN, 0};
        int ready = 0;
        while ((ready = ::poll(&polled, 1, 0)) < 0 && errno == EINTR) {
        }
        return ready > 0 && (polled.revents & POLLIN);
    }

    // Whether the connection has something to read: bytes, its end or an error.
    static bool hasInput(const Connection& connection) {
        char byte;
        for (;;) {
            const ssize_t n = ::recv(connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        }
    }

    // Closes one connection, none with bytes waiting unread: the answered ones first (those
    // whose answer has gone, then those still answering), then, of the others whose grace is
    // over, the one taken first (the list is in the order taken). A connection with bytes
    // waiting is read first, and closed only when nothing more has come meanwhile; an answering
    // one with bytes waiting is left. False when every connection is answering with bytes
    // waiting, within its grace or with bytes coming.
    bool makeRoom() {
        dropClosed();
        const Clock::time_point now = Clock::now();
        const auto rank = [](const Connection& c) { return c.draining ? 0 : c.answering ? 1 : 2; };
        for (int wanted = 0; wanted < 3; ++wanted) {
            for (Connection& connection : connections_) {
                if (connection.fd < 0 || rank(connection) != wanted) continue;
                if (wanted == 2 && now < connection.graceEnd) continue;
                if (hasInput(connection)) {
                    if (connection.answering) continue;
                    serve(connection);
                    if (connection.fd >= 0 && hasInput(connection)) continue;
                }
                closeNow(connection);  // no-op when reading it ended it
                dropClosed();
                return true;
            }
        }
        return false;
    }

    void serve(Connection& connection) {
        if (connection.answering) {
            send(connection);
            return;
        }
        char buffer[4096];
        // a few reads at a time: a connection that floods the listener waits its turn
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                if (connection.draining) continue;
                connection.request.append(buffer, static_cast<std::size_t>(n));
                if (takeRequest(connection)) return;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            closeNow(connection);  // the browser closed it, or it failed
            return;
        }
    }

    // True once the request is whole (and answered) or refused.
    bool takeRequest(Connection& connection) {
        std::size_t end = connection.request.find("\r\n\r\n");
        if (end == std::string::npos) end = connection.request.find("\n\n");
        if (end == std::string::npos) {
            if (connection.request.size() <= kMaxRequestBytes) return false;
            closeNow(connection);  // no request of a browser's redirect is that long
            return true;
        }
        if (end > kMaxRequestBytes) {
            closeNow(connection);
            return true;
        }
        const std::string line = connection.request.substr(0, connection.request.find_first_of("\r\n"));
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        std::string target;
        if (first != std::string::npos && second != std::string::npos && line.compare(0, first, "GET") == 0)
            target = line.substr(first + 1, second - first - 1);
        const bool redirect = !target.empty() && target.size() <= 8192 && isRedirect(target, state_);
        // this login's redirect is always kept; any other request is only counted (a browser's
        // icon and prefetches, any local program: as many as come)
        if (std::shared_ptr<Inbox> inbox = inbox_.lock()) {
            ScopedLock guard(inbox->lock);
            if (redirect)
                inbox->targets.push_back(target);
            else
                ++inbox->refused;
        }
        connection.request.clear();
        connection.request.shrink_to_fit();
        const std::size_t length = std::char_traits<char>::length(kDonePage);
        connection.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                            "Connection: close\r\nContent-Length: " +
                            std::to_string(length) + "\r\n\r\n" + std::string(kDonePage, length);
        connection.answering = true;
        send(connection);
        return true;
    }

    void send(Connection& connection) {
        while (!connection.answer.empty()) {
            const ssize_t n = ::send(connection.fd, connection.answer.data(), connection.answer.size(), MSG_NOSIGNAL);
            if (n > 0) {
                connection.answer.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            closeNow(connection);
            return;
        }
        // all sent: the end is told, and what the browser still sends is read away until it
        // closes (closing with unread bytes could cut the answer short)
        ::shutdown(connection.fd, SHUT_WR);
        connection.answering = false;
        connection.draining = true;
    }

    static void closeNow(Connection& connection) {
        if (connection.fd >= 0) ::close(connection.fd);
        connection.fd = -1;
    }

    // Drops the closed connections and closes those past their deadline.
    void closeFinished() {
        const Clock::time_point now = Clock::now();
        for (Connection& connection : connections_)
            if (connection.fd >= 0 && now >= connection.deadline) closeNow(connection);
        dropClosed();
    }

    void dropClosed() {
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [](const Connection& c) { return c.fd < 0; }),
                           connections_.end());
    }

    std::weak_ptr<Inbox> inbox_;
    const std::string state_;  // this login's: its redirect is told apart here
    const std::chrono::milliseconds requestTimeout_;
    const std::chrono::milliseconds grace_;  // kSendGrace, or the request's time when shorter
    bool holding_ = false;  // no room could be made: the queue waits a round
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::vector<Connection> connections_;  // the listener's thread only (and stop, after it)
    std::thread thread_;
};

namespace {

// Listeners being stopped, each on a thread of its own: a login that ends does not hold the
// frame for the stop. A thread that has finished is joined when the next stop starts; wait
// joins them all (the program's end, and the end of the process at the latest).
class TesselListenerStops {
public:
    static TesselListenerStops& instance() {
        static TesselListenerStops stops;
        return stops;
    }
    ~TesselListenerStops() { wait(); }

    void add(std::unique_ptr<TesselHTMLWindow::Listener> listener) {
        std::lock_guard<std::mutex> guard(lock_);
        joinFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread thread([listener = std::move(listener), done]() mutable {
                listener.reset();  // its destructor stops it
                done->store(true);
            });
            stops_.push_back(Stop{std::move(thread), done});
        } catch (const std::system_error& e) {
            // no thread to spare: the listener was moved into the failed thread's lambda,
            // which destroyed (and so stopped) it here
            ofLog(OF_WARNING, "social login: the listener stopped on this thread (%s)", e.what());
        }
    }

    void wait() {
        std::vector<Stop> stops;
        {
            std::lock_guard<std::mutex> guard(lock_);
            stops.swap(stops_);
        }
        for (Stop& stop : stops)
            if (stop.thread.joinable()) stop.thread.join();
    }

private:
    struct Stop {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinished() {
        for (auto it = stops_.begin(); it != stops_.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = stops_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex lock_;
    std::vector<Stop> stops_;
};

std::vector<std::unique_ptr<TesselHTMLWindow>>& openLogins() {
    // the stops are made first, so they outlive the logins at the end of the process
    TesselListenerStops::instance();
    static std::vector<std::unique_ptr<TesselHTMLWindow>> logins;
    return logins;
}

}  // namespace

TesselHTMLWindow::TesselHTMLWindow(const std::string& dialogAddress, SocialHandler* handler, const std::string& title,
                                   Options options)
    : handler_(handler),
      title_(title),
      options_(std::move(options)),
      dialogUrl_(dialogAddress),
      state_(randomText(24)),
      verifier_(randomText(48)),
      inbox_(std::make_shared<Inbox>()) {
    if (handler_) network_ = handler_->getName();
    boxAnswers_ = std::make_shared<SocialLoginBox::Answers>([this](SocialLoginBox::Answer answer) {
        if (answer == SocialLoginBox::OpenAgain)
            openAgain();
        else
            cancel();
    });
}

TesselHTMLWindow::~TesselHTMLWindow() {
    boxAnswers_.reset();  // a box still up answers nobody
    if (SocialLoginBox* box = box_.get()) box->withdraw();
    stopListener();
    exchange_.reset();  // cancels a running exchange
}

std::string TesselHTMLWindow::redirectUri() const {
    return port_ ? "http://127.0.0.1:" + std::to_string(port_) + kRedirectPath : std::string();
}

bool TesselHTMLWindow::open() {
    deadline_ = std::chrono::steady_clock::now() + options_.timeout;
    // the address comes from the configuration, which the server may set: the browser gets a
    // web address and nothing else (the launcher alone would open a mail too)
    if (!ofxHttpUtils::isWebAddress(dialogUrl_)) {
        ofLog(OF_ERROR, "social login: the dialog's address is no web address; not opened");
        onClose();
        return false;
    }
    try {
        listener_ = std::make_unique<Listener>(inbox_, state_, options_.requestTimeout);
        port_ = listener_->start();
    } catch (const std::exception& e) {
        ofLog(OF_ERROR, "social login: no loopback listener (%s)", e.what());
        listener_.reset();
        onClose();
        return false;
    }
    const char joiner = dialogUrl_.find('?') == std::string::npos ? '?' : '&';
    dialogUrl_ += std::string(1, joiner) + "response_type=code&redirect_uri=" + urlEncode(redirectUri()) +
                  "&state=" + urlEncode(state_) + "&code_challenge=" + urlEncode(pkceChallenge(verifier_)) +
                  "&code_challenge_method=S256";
    if (!options_.launcher || !options_.launcher->open(dialogUrl_)) {
        ofLog(OF_ERROR, "social login: the browser could not be opened");
        onClose();
        return false;
    }
    ofLog(OF_NOTICE, "social login: %s opened in the browser", title_.c_str());
    showWaitingBox();
    return true;
}

bool TesselHTMLWindow::openAgain() {
    if (closed_ || !listener_) return false;
    if (!options_.launcher || !options_.launcher->open(dialogUrl_)) {
        ofLog(OF_ERROR, "social login: the browser could not be opened again");
        return false;
    }
    ofLog(OF_NOTICE, "social login: %s opened in the browser again", title_.c_str());
    return true;
}

void TesselHTMLWindow::cancel() {
    if (closed_) return;
    ofLog(OF_NOTICE, "social login: cancelled by the player");
    cancelled_ = true;
    onClose();
}

void TesselHTMLWindow::showWaitingBox() {
    if (closed_) return;
    SocialLoginBox* box = box_.get();
    if (box && !box->isWithdrawn() && !box->isDismissing()) return;
    box_ = SocialLoginBox::show(boxAnswers_);
}

void TesselHTMLWindow::stopListener() {
    // the stop waits for the listener's threads: off this thread
    if (listener_) TesselListenerStops::instance().add(std::move(listener_));
}

void TesselHTMLWindow::update() {
    if (closed_) return;
    std::vector<std::string> targets;
    std::size_t refused = 0;
    bool answered = false;
    int status = 0;
    std::string body;
    {
        ScopedLock guard(inbox_->lock);
        targets.swap(inbox_->targets);
        std::swap(refused, inbox_->refused);
        if (inbox_->answered) {
            answered = true;
            inbox_->answered = false;
            status = inbox_->status;
            body.swap(inbox_->body);
        }
    }
    if (refused > 0) ofLog(OF_WARNING, "social login: %zu requests that were not this login's redirect were refused", refused);
    for (const std::string& target : targets) {
        if (closed_) return;
        navigateComplete(target);
    }
    if (closed_) return;
    if (answered) {
        documentComplete(status, body);
        return;
    }
    if (std::chrono::steady_clock::now() >= deadline_) {
        ofLog(OF_WARNING, "social login: no answer in time");
        onClose();
    }
}

void TesselHTMLWindow::navigateComplete(const std::string& target) {
    if (closed_ || exchanging_) return;
    if (!isRedirect(target, state_)) {
        ofLog(OF_WARNING, "social login: a request that is not this login's redirect was refused");
        return;
    }
    if (!queryValue(target, "error").empty()) {
        ofLog(OF_NOTICE, "social login: refused by the player");
        onClose();
        return;
    }
    const std::string code = queryValue(target, "code");
    if (code.empty()) return;
    exchange(code);
}

void TesselHTMLWindow::exchange(const std::string& code) {
    exchanging_ = true;
    std::weak_ptr<Inbox> weak = inbox_;
    exchange_ = std::make_unique<ExchangeListener>([weak](int status, const std::string& body) {
        if (std::shared_ptr<Inbox> inbox = weak.lock()) {
            ScopedLock guard(inbox->lock);
            inbox->answered = true;
            inbox->status = status;
            inbox->body = body;
        }
    });
    ofxHttpForm form;
    form.action = options_.tokenAddress;
    form.name = options_.tokenAddress;
    form.method = OFX_HTTP_POST;
    form.listener = exchange_.get();
    form.maxBodyBytes = 64u << 10;
    form.addFormField("grant_type", "authorization_code");
    form.addFormField("client_id", options_.appId);
    form.addFormField("redirect_uri", redirectUri());
    if (!options_.clientSecret.empty()) form.addFormField("client_secret", options_.clientSecret);
    form.addFormField("code", code);
    form.addFormField("code_verifier", verifier_);
    (options_.http ? *options_.http : theHttpUtils()).addForm(form);
}

void TesselHTMLWindow::documentComplete(int status, const std::string& body) {
    if (closed_) return;
    const std::string token = status == 200 ? tokenFromAnswer(body) : std::string();
    if (!SocialAccount::isUsableCredential(token)) {
        ofLog(OF_WARNING, "social login: the code exchange gave no token (status %d)", status);
        onClose();
        return;
    }
    SocialAccount::setToken(token);
    loginDone_ = true;
    SocialHandler* handler = handler_;
    handler_ = nullptr;  // completeLogin may finish (and delete) it
    if (handler) handler->completeLogin();
    onClose();
}

void TesselHTMLWindow::onClose() {
    if (closed_) return;
    closed_ = true;
    if (SocialLoginBox* box = box_.get()) box->withdraw();
    box_ = Ref<SocialLoginBox>();
    stopListener();
    if (!loginDone_ && handler_) {
        SocialHandler* handler = handler_;
        handler_ = nullptr;
        if (cancelled_)
            handler->cancelLogin();
        else
            handler->disconnect();
    }
    if (options_.restoreGameWindow) options_.restoreGameWindow();
}

bool TesselHTMLWindow::isRedirect(const std::string& target, const std::string& state) {
    // only this login's redirect counts: its path and its state, exactly
    return target.substr(0, target.find_first_of("?#")) == kRedirectPath && queryValue(target, "state") == state;
}

std::string TesselHTMLWindow::queryValue(const std::string& target, const std::string& name) {
    std::string query;
    const std::size_t mark = target.find('?');
    if (mark != std::string::npos) query = target.substr(mark + 1);
    query = query.substr(0, query.find('#'));
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t next = query.find('&', at);
        if (next == std::string::npos) next = query.size();
        const std::string pair = query.substr(at, next - at);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            if (equals == std::string::npos) return std::string();
            std::string value;
            try {
                Poco::URI::decode(pair.substr(equals + 1), value, true);
            } catch (const std::exception&) {
                return std::string();
            }
            return value;
        }
        at = next + 1;
    }
    return std::string();
}

std::string TesselHTMLWindow::tokenFromAnswer(const std::string& body) {
    static const std::string kMark = "access_token=";
    const std::size_t at = body.find(kMark);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + kMark.size();
    const std::size_t end = body.find('&', start);
    return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string TesselHTMLWindow::pkceChallenge(const std::string& verifier) {
    Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
    sha.update(verifier);
    const Poco::DigestEngine::Digest& digest = sha.digest();
    return base64Url(std::string(digest.begin(), digest.end()));
}

// --- the open logins --------------------------------------------------------------------------

TesselHTMLWindow* TesselHTMLWindow::start(const std::string& dialogAddress, SocialHandler* handler,
                                          const std::string& title, Options options) {
    openLogins().push_back(std::make_unique<TesselHTMLWindow>(dialogAddress, handler, title, std::move(options)));
    TesselHTMLWindow* window = openLogins().back().get();
    window->open();
    return window;
}

void TesselHTMLWindow::updateAll() {
    auto& logins = openLogins();
    // a step may start another login (a handler that logs in again): walk by index over
    // the logins there were
    const std::size_t count = logins.size();
    for (std::size_t i = 0; i < count && i < logins.size(); ++i) logins[i]->update();
    logins.erase(std::remove_if(logins.begin(), logins.end(), [](const auto& login) { return login->isClosed(); }),
                 logins.end());
}

std::size_t TesselHTMLWindow::openCount() {
    std::size_t open = 0;
    for (const auto& login : openLogins())
        if (!login->isClosed()) ++open;
    return open;
}

bool TesselHTMLWindow::bringForward(const std::string& network) {
    for (const auto& login : openLogins()) {
        if (login->isClosed() || login->network() != network) continue;
        if (!login->exchanging_) login->openAgain();
        login->showWaitingBox();
        return true;
    }
    return false;
}

void TesselHTMLWindow::closeAll() {
    // moved out first: a closing login's handler may start another one, which is closed in
    // the next round
    while (!openLogins().empty()) {
        std::vector<std::unique_ptr<TesselHTMLWindow>> logins;
        logins.swap(openLogins());
        for (const auto& login : logins) {
            // the program ends: its window, gone already, is not brought back
            login->options_.restoreGameWindow = nullptr;
            login->onClose();
        }
    }
    TesselListenerStops::instance().wait();
}
