#include "desktop/TesselHTMLWindow.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/RandomStream.h>
#include <Poco/SHA2Engine.h>
#include <Poco/URI.h>

#include <Poco/ThreadPool.h>
#include <Poco/Timespan.h>

#include <algorithm>
#include <atomic>
#include <mutex>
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

// The loopback listener: every request's target goes into the inbox; the browser gets a short
// page either way. Its connections run on a pool of its own, so a stop waits for nobody
// else's; a connection that sends nothing is dropped after kIdleConnectionTimeout.
class TesselHTMLWindow::Listener {
public:
    explicit Listener(std::weak_ptr<Inbox> inbox) : inbox_(std::move(inbox)), pool_(1, kListenerThreads) {}
    ~Listener() {
        try {
            stop();
        } catch (const std::exception& e) {
            ofLog(OF_ERROR, "social login: the listener stopped with an error (%s)", e.what());
        }
    }

    unsigned short start() {
        socket_ = Poco::Net::ServerSocket(Poco::Net::SocketAddress("127.0.0.1", 0));
        Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams();
        params->setMaxThreads(kListenerThreads);
        params->setMaxQueued(16);
        params->setKeepAlive(false);
        params->setTimeout(Poco::Timespan(std::chrono::duration_cast<std::chrono::microseconds>(
                                              kIdleConnectionTimeout).count()));
        server_ = std::make_unique<Poco::Net::HTTPServer>(new Factory(inbox_), pool_, socket_, params);
        server_->start();
        return socket_.address().port();
    }

    // Waits for the accepting thread (up to a quarter of a second) and the connections, which
    // are cut short.
    void stop() {
        if (!server_) return;
        server_->stopAll(true);
        server_.reset();
        pool_.joinAll();
        socket_.close();
    }

private:
    class Handler : public Poco::Net::HTTPRequestHandler {
    public:
        explicit Handler(std::weak_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override {
            if (request.getMethod() == "GET" && request.getURI().size() <= 8192) {
                if (std::shared_ptr<Inbox> inbox = inbox_.lock()) {
                    ScopedLock guard(inbox->lock);
                    if (inbox->targets.size() < 16) inbox->targets.push_back(request.getURI());
                }
            }
            response.setContentType("text/html; charset=utf-8");
            response.set("Cache-Control", "no-store");
            response.sendBuffer(kDonePage, std::char_traits<char>::length(kDonePage));
        }

    private:
        std::weak_ptr<Inbox> inbox_;
    };
    class Factory : public Poco::Net::HTTPRequestHandlerFactory {
    public:
        explicit Factory(std::weak_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
            return new Handler(inbox_);
        }

    private:
        std::weak_ptr<Inbox> inbox_;
    };

    std::weak_ptr<Inbox> inbox_;
    Poco::ThreadPool pool_;  // declared before the server, which uses it until it goes
    Poco::Net::ServerSocket socket_;
    std::unique_ptr<Poco::Net::HTTPServer> server_;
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
        listener_ = std::make_unique<Listener>(inbox_);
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
    bool answered = false;
    int status = 0;
    std::string body;
    {
        ScopedLock guard(inbox_->lock);
        targets.swap(inbox_->targets);
        if (inbox_->answered) {
            answered = true;
            inbox_->answered = false;
            status = inbox_->status;
            body.swap(inbox_->body);
        }
    }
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
    const std::size_t end = target.find_first_of("?#");
    const std::string path = target.substr(0, end);
    // only this login's redirect counts: its path and its state, exactly
    if (path != kRedirectPath || queryValue(target, "state") != state_) {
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
        handler->disconnect();
    }
    if (options_.restoreGameWindow) options_.restoreGameWindow();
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
