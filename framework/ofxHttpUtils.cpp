#include "ofxHttpUtils.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <mutex>
#include <vector>

#include <Poco/Exception.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Timespan.h>
#include <Poco/String.h>
#include <Poco/URI.h>

#include "XmlHttpTransport.h"
#include "ofUtils.h"

// after Poco: libevent's http.h defines macros named like Poco's status constants
#include <event2/buffer.h>
#include <event2/event.h>
#include <event2/http.h>

namespace {

bool httpHasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Every live client, for cancelling a listener everywhere. Never destroyed: listeners may
// be destroyed during static destruction.
struct Registry {
    Mutex mutex;
    std::condition_variable_any unpinned;
    std::vector<ofxHttpUtils*> clients;
};
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

// --- listener ------------------------------------------------------------------------------

ofxHttpEventListener::~ofxHttpEventListener() {
    ofxHttpUtils::cancelRequestsEverywhere(this);
}

void ofxHttpEventListener::cancelHttpRequests() {
    ofxHttpUtils::cancelRequestsEverywhere(this);
}

// --- direct requests -----------------------------------------------------------------------

struct ofxHttpUtils::DirectRequest {
    ofxHttpUtils* owner = nullptr;
    ofxHttpEventListener* listener = nullptr;  // guarded by owner->mutex_; null once cancelled
    int method = 0;
    std::string host;
    unsigned short port = 80;
    std::string path;
    std::map<std::string, std::string> headers;
    std::string body;
    evhttp_connection* connection = nullptr;
    evhttp_request* request = nullptr;  // valid until done
    std::chrono::steady_clock::time_point deadline;
    bool done = false;
    bool cancelled = false;  // guarded by owner->mutex_
    bool tooLarge = false;
    std::size_t maxBodyBytes = 0;  // the largest answer body taken
};

// --- client --------------------------------------------------------------------------------

ofxHttpUtils::ofxHttpUtils() {
    base_ = event_base_new();
    {
        ScopedLock lock(registry().mutex);
        registry().clients.push_back(this);
    }
    startThread();
}

ofxHttpUtils::~ofxHttpUtils() {
    {
        std::unique_lock<Mutex> lock(registry().mutex);
        auto& clients = registry().clients;
        clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
        registry().unpinned.wait(lock, [this] { return pins_ == 0; });
    }
    std::vector<std::thread> workers;
    {
        ScopedLock lock(mutex_);
        stopping_ = true;
        stopThread();
        for (Queued& item : queue_) {
            if (item.running && item.control)
                item.control->abort();
        }
        workers.swap(workers_);
    }
    changed_.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    waitForThread();
    for (auto& request : activeDirect_) {
        request->listener = nullptr;
        if (request->request && !request->done)
            evhttp_cancel_request(request->request);
        if (request->connection)
            evhttp_connection_free(request->connection);
    }
    activeDirect_.clear();
    pendingDirect_.clear();
    // the requests that never ran: their owned listeners will get no outcome
    std::set<ofxHttpEventListener*> unheard;
    for (const Queued& item : queue_) {
        if (item.form.ownsListener && item.listener)
            unheard.insert(item.listener);
    }
    queue_.clear();
    for (ofxHttpEventListener* listener : unheard)
        delete listener;
    if (base_)
        event_base_free(base_);
}

void ofxHttpUtils::addForm(const ofxHttpForm& form) {
    bool refused = false;
    {
        ScopedLock lock(mutex_);
        refused = stopping_;
        if (!refused) {
            Queued item;
            item.form = form;
            item.server = serverOf(form.action);
            item.listener = form.listener;
            queue_.push_back(std::move(item));
            startWorkersLocked();
        }
    }
    if (refused) {
        // the client is ending: an owned listener would wait for its outcome forever
        if (form.ownsListener)
            delete form.listener;
        return;
    }
    changed_.notify_all();
    if (!isThreadRunning())
        startThread();
}

// A worker for every server that has a request waiting, up to the pool's size (under the lock).
void ofxHttpUtils::startWorkersLocked() {
    std::set<std::string> waiting;
    for (const Queued& queued : queue_) {
        if (!queued.running && !busyServers_.count(queued.server))
            waiting.insert(queued.server);
    }
    const std::size_t free = workers_.size() - busyServers_.size();
    for (std::size_t n = free; n < waiting.size() && workers_.size() < kMaxWorkers; ++n)
        workers_.emplace_back([this] { runWorker(); });
}

void ofxHttpUtils::addUrl(std::string url, ofxHttpEventListener* listener, std::size_t maxBodyBytes) {
    ofxHttpForm form;
    form.action = url;
    form.method = OFX_HTTP_GET;
    form.name = url;
    form.listener = listener;
    form.maxBodyBytes = maxBodyBytes;
    addForm(form);
}

std::string ofxHttpUtils::serverOf(const std::string& url) {
    try {
        Poco::URI uri(url);
        if (uri.getHost().empty())
            return std::string();
        return Poco::toLower(uri.getScheme()) + "://" + Poco::toLower(uri.getHost()) + ":" +
               std::to_string(uri.getPort());
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string ofxHttpUtils::hostOf(const std::string& url) {
    try {
        return Poco::toLower(Poco::URI(url).getHost());
    } catch (const std::exception&) {
        return std::string();
    }
}

bool ofxHttpUtils::isLoopbackHost(const std::string& host) {
    if (Poco::toLower(host) == "localhost")
        return true;
    Poco::Net::IPAddress address;
    return Poco::Net::IPAddress::tryParse(host, address) && address.isLoopback();
}

bool ofxHttpUtils::isWebAddress(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    try {
        const Poco::URI uri(url);
        const std::string scheme = Poco::toLower(uri.getScheme());
        return (scheme == "http" || scheme == "https") && !uri.getHost().empty();
    } catch (const std::exception&) {
        return false;
    }
}

bool ofxHttpUtils::isSecureOrLocalAddress(const std::string& url) {
    if (!isWebAddress(url))
        return false;
    try {
        const Poco::URI uri(url);
        return Poco::toLower(uri.getScheme()) == "https" || isLoopbackHost(uri.getHost());
    } catch (const std::exception&) {
        return false;
    }
}

void ofxHttpUtils::setVerbose(bool verbose) {
    ScopedLock lock(mutex_);
    verbose_ = verbose;
}

void ofxHttpUtils::setRequestDeadline(std::chrono::milliseconds deadline) {
    ScopedLock lock(mutex_);
    deadline_ = deadline.count() > 0 ? deadline : std::chrono::milliseconds(1);
}

void ofxHttpUtils::setTlsContext(Poco::Net::Context::Ptr context) {
    ScopedLock lock(mutex_);
    tls_ = std::move(context);
}

std::size_t ofxHttpUtils::queuedCount() {
    ScopedLock lock(mutex_);
    return queue_.size();
}

std::string ofxHttpUtils::buildUrl(const ofxHttpForm& form) {
    std::string url = form.action;
    if (form.formIds.empty())
        return url;
    std::size_t query = url.find('?');
    if (query == std::string::npos)
        url += '?';
    else if (url.back() != '?' && url.back() != '&')
        url += '&';
    for (std::size_t i = 0; i < form.formIds.size(); ++i) {
        if (i > 0)
            url += '&';
        url += urlEncode(form.formIds[i]);
        url += '=';
        if (i < form.formValues.size())
            url += urlEncode(form.formValues[i]);
    }
    return url;
}

// --- workers -------------------------------------------------------------------------------

// The client's own thread pumps the direct requests.
void ofxHttpUtils::threadedFunction() {
    while (isThreadRunning()) {
        runDirectRequests();
        // Idle until a request comes or the client goes away (both notify under the lock). No
        // wake-ups on a timer: an idle client holds its lock at no moment, so a process that
        // forks while it idles hands the child an unlocked client.
        std::unique_lock<Mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !pendingDirect_.empty() || !isThreadRunning(); });
    }
}

// A pool thread: runs the first queued request whose server has none running, until the
// client goes away.
void ofxHttpUtils::runWorker() {
    RequestForwarder forwarder(*this);
    std::unique_lock<Mutex> lock(mutex_);
    while (!stopping_) {
        auto next = std::find_if(queue_.begin(), queue_.end(), [this](const Queued& item) {
            return !item.running && busyServers_.count(item.server) == 0;
        });
        if (next == queue_.end()) {
            changed_.wait(lock);
            continue;
        }
        Queued& item = *next;
        item.running = true;
        const std::chrono::milliseconds own = item.form.deadline;
        item.control = std::make_shared<HttpRequestControl>(own.count() > 0 && own < deadline_ ? own : deadline_);
        busyServers_.insert(item.server);
        lock.unlock();
        runQueued(item, forwarder);
        lock.lock();
        busyServers_.erase(item.server);
        // an owned listener still in its slot got no outcome (the client is ending)
        ofxHttpEventListener* unheard = item.form.ownsListener ? item.listener : nullptr;
        queue_.erase(next);  // only this worker erases a running request
        changed_.notify_all();
        if (unheard) {
            lock.unlock();
            delete unheard;
            lock.lock();
        }
    }
}

namespace {

// The form's extra headers without those a line break would split.
std::map<std::string, std::string> safeHeaders(const ofxHttpForm& form) {
    std::map<std::string, std::string> headers;
    for (const auto& header : form.headers) {
        if (header.first.empty() || header.first.find_first_of("\r\n:") != std::string::npos ||
            header.second.find_first_of("\r\n") != std::string::npos)
            continue;
        headers.insert(header);
    }
    return headers;
}

}  // namespace

void ofxHttpUtils::runQueued(Queued& item, RequestForwarder& forwarder) {
    Poco::Net::Context::Ptr tls;
    {
        ScopedLock lock(mutex_);
        tls = tls_;
    }
    HttpDeadlineWatch watch(item.control);
    if (item.direct) {
        runDirectTls(item, tls);
        return;
    }
    if (item.form.method == OFX_HTTP_POST) {
        postForm(item);
        return;
    }
    forwarder.item = &item;
    XmlHttpTransport transport(tls);
    transport.setControl(item.control);
    transport.setMaxBodyBytes(item.form.maxBodyBytes);
    transport.send(OFX_HTTP_GET, buildUrl(item.form), safeHeaders(item.form), std::string(), &forwarder);
    forwarder.item = nullptr;
}

void ofxHttpUtils::RequestForwarder::onResponse(ofxHttpResponse& response) {
    owner_.deliver(&item->listener, response, false, item->form.ownsListener);
}

void ofxHttpUtils::RequestForwarder::onError(ofxHttpResponse& response) {
    // a failure before any answer carries no address of its own: the listener still learns
    // which of its requests failed
    if (response.url.empty())
        response.url = buildUrl(item->form);
    owner_.deliver(&item->listener, response, true, item->form.ownsListener);
}

namespace {

// The body limit of a direct request: the one asked for, kMaxDirectBodyBytes at most.
std::size_t directBodyLimit(std::size_t asked) {
    return asked > 0 && asked < ofxHttpUtils::kMaxDirectBodyBytes ? asked : ofxHttpUtils::kMaxDirectBodyBytes;
}

// Aborts a request whose answer has not begun within the time (unless disarmed first).
class DirectAnswerTimer {
public:
    DirectAnswerTimer(std::shared_ptr<HttpRequestControl> control, std::chrono::milliseconds limit)
        : control_(std::move(control)), thread_([this, limit] { run(limit); }) {}
    ~DirectAnswerTimer() {
        disarm();
        thread_.join();
    }
    DirectAnswerTimer(const DirectAnswerTimer&) = delete;
    DirectAnswerTimer& operator=(const DirectAnswerTimer&) = delete;

    void disarm() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            disarmed_ = true;
        }
        changed_.notify_all();
    }

private:
    void run(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, limit, [this] { return disarmed_; }) && control_)
            control_->abort();
    }

    std::shared_ptr<HttpRequestControl> control_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

// A direct request over TLS: the target is sent exactly as the caller wrote it (an address
// parser would re-encode its quotes and brackets).
void ofxHttpUtils::runDirectTls(Queued& item, Poco::Net::Context::Ptr tls) {
    DirectForwarder direct(*this);
    direct.item = &item;
    ofxHttpResponse response;
    try {
        std::unique_ptr<Poco::Net::HTTPClientSession> session = XmlHttpTransport::openSession(
            Poco::URI(item.form.action), tls, item.control, kDirectTimeoutSeconds, kDirectTimeoutSeconds);
        Poco::Net::HTTPRequest request(XmlHttpTransport::methodName(item.form.method), item.target,
                                       Poco::Net::HTTPMessage::HTTP_1_1);
        for (const auto& header : item.form.headers)
            request.set(header.first, header.second);
        if (!item.body.empty() || item.form.method != OFX_HTTP_GET)
            request.setContentLength(static_cast<std::streamsize>(item.body.size()));
        std::ostream& out = session->sendRequest(request);
        out.write(item.body.data(), static_cast<std::streamsize>(item.body.size()));
        out.flush();
        // the answer must begin within the time-out (the TLS layer does not keep a receive
        // time-out while it waits: the request is cut instead)
        XmlHttpTransport::Response reply;
        DirectAnswerTimer timer(item.control, std::chrono::seconds(kDirectTimeoutSeconds));
        std::istream& in = session->receiveResponse(reply);
        timer.disarm();
        response.status = reply.code();
        response.reasonForStatus = reply.getReason();
        response.contentType = reply.getContentType();
        XmlHttpTransport::readBody(*session, in, reply, response.rawBody, item.control.get(),
                                   directBodyLimit(item.form.maxBodyBytes));
        response.responseBody.assign(response.rawBody.begin(), response.rawBody.end());
        response.url = item.target;
    } catch (const std::exception&) {
        ofxHttpResponse failure;
        direct.onError(failure);
        return;
    }
    direct.onResponse(response);
}

void ofxHttpUtils::DirectForwarder::onResponse(ofxHttpResponse& response) {
    // every status reaches here: only a 2xx one is an answer
    owner_.deliver(&item->listener, response, response.status < 200 || response.status > 299);
}

void ofxHttpUtils::DirectForwarder::onError(ofxHttpResponse& response) {
    // no answer (no connection, time-out, a body cut or too large): as a direct request
    // without a response
    response.status = 418;
    response.reasonForStatus = kTeapot;
    response.url = kNoResponseUrl;
    response.responseBody = kNoResponse;
    response.rawBody.clear();
    owner_.deliver(&item->listener, response, true);
}

// Calls the listener held in *slot (read under the lock, so a cancel that cleared it wins)
// and marks it as being called, so a canceller can wait for the call to end.
void ofxHttpUtils::deliver(ofxHttpEventListener** slot, ofxHttpResponse& response, bool error, bool handOver) {
    ofxHttpEventListener* listener;
    const std::thread::id self = std::this_thread::get_id();
    {
        ScopedLock lock(mutex_);
        listener = *slot;
        if (!listener || stopping_)
            return;
        if (handOver)
            *slot = nullptr;  // the listener has its outcome and frees itself
        delivering_.emplace_back(listener, self);
    }
    try {
        if (error)
            listener->onError(response);
        else
            listener->onResponse(response);
    } catch (...) {
        // a listener's own failure must not end the worker
    }
    {
        ScopedLock lock(mutex_);
        auto it = std::find(delivering_.begin(), delivering_.end(), std::make_pair(listener, self));
        if (it != delivering_.end())
            delivering_.erase(it);
    }
    changed_.notify_all();
}

void ofxHttpUtils::postForm(Queued& item) {
    const ofxHttpForm& form = item.form;
    const std::shared_ptr<HttpRequestControl>& control = item.control;
    ofxHttpResponse response;
    Poco::Net::Context::Ptr tls;
    int timeout;
    bool verbose;
    {
        ScopedLock lock(mutex_);
        tls = tls_;
        timeout = timeout_;
        verbose = verbose_;
    }
    try {
        Poco::URI uri(form.action);
        std::string path = uri.getPathAndQuery();
        if (path.empty())
            path = "/";
        std::unique_ptr<Poco::Net::HTTPClientSession> session =
            XmlHttpTransport::openSession(uri, tls, control, timeout, timeout);

        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, path,
                                       Poco::Net::HTTPMessage::HTTP_1_1);
        for (const auto& header : safeHeaders(form))
            request.set(header.first, header.second);
        Poco::Net::HTMLForm html(Poco::Net::HTMLForm::ENCODING_URL);
        for (std::size_t i = 0; i < form.formIds.size(); ++i)
            html.add(form.formIds[i], i < form.formValues.size() ? form.formValues[i] : std::string());
        html.prepareSubmit(request);
        std::ostream& out = session->sendRequest(request);
        html.write(out);

        XmlHttpTransport::Response reply;
        std::istream& in = session->receiveResponse(reply);
        response.status = reply.code();
        response.reasonForStatus = reply.standardReason();
        response.contentType = reply.getContentType();
        XmlHttpTransport::readBody(*session, in, reply, response.rawBody, control.get(),
                                   form.maxBodyBytes);
        response.responseBody.assign(response.rawBody.begin(), response.rawBody.end());
        response.url = form.action;
    } catch (const std::exception& e) {
        if (verbose) {
            const auto* poco = dynamic_cast<const Poco::Exception*>(&e);
            std::cerr << (poco ? poco->displayText() : std::string(e.what())) << std::endl;
        }
        ofxHttpResponse failure;
        failure.status = 400;
        failure.reasonForStatus = kTimeOut;
        failure.url = form.action;
        deliver(&item.listener, failure, true, form.ownsListener);
        return;
    }
    deliver(&item.listener, response, false, form.ownsListener);
}

// --- cancelling ----------------------------------------------------------------------------

// Drops what belongs to the listener; true when a call to it is running right now.
bool ofxHttpUtils::markCancelled(ofxHttpEventListener* listener) {
    if (!listener)
        return false;
    ScopedLock lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->listener != listener) {
            ++it;
        } else if (it->running) {
            // the running request stays until its worker takes it off; nobody waits for its
            // outcome, so the worker is freed now
            it->listener = nullptr;
            if (it->control)
                it->control->abort();
            ++it;
        } else {
            it = queue_.erase(it);
        }
    }
    for (auto* list : {&pendingDirect_, &activeDirect_}) {
        for (auto& request : *list) {
            if (request->listener == listener) {
                request->listener = nullptr;
                request->cancelled = true;  // the worker ends it at its next look
            }
        }
    }
    return isDelivering(listener);
}

bool ofxHttpUtils::isDelivering(ofxHttpEventListener* listener) const {
    return std::any_of(delivering_.begin(), delivering_.end(),
                       [listener](const auto& call) { return call.first == listener; });
}

// Waits until no other thread is calling the listener (a call on this thread is the caller's
// own: it was cancelled from inside a callback).
void ofxHttpUtils::waitForDelivery(ofxHttpEventListener* listener) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<Mutex> lock(mutex_);
    changed_.wait(lock, [&] {
        return std::none_of(delivering_.begin(), delivering_.end(), [&](const auto& call) {
            return call.first == listener && call.second != self;
        });
    });
}

void ofxHttpUtils::cancelRequests(ofxHttpEventListener* listener) {
    if (markCancelled(listener))
        waitForDelivery(listener);
}

void ofxHttpUtils::cancelRequestsEverywhere(ofxHttpEventListener* listener) {
    std::vector<ofxHttpUtils*> busy;
    Registry& reg = registry();
    {
        ScopedLock lock(reg.mutex);
        for (ofxHttpUtils* client : reg.clients) {
            if (client->markCancelled(listener)) {
                ++client->pins_;
                busy.push_back(client);
            }
        }
    }
    for (ofxHttpUtils* client : busy) {
        client->waitForDelivery(listener);
        {
            ScopedLock lock(reg.mutex);
            --client->pins_;
        }
        reg.unpinned.notify_all();
    }
}

// --- libevent ------------------------------------------------------------------------------

std::chrono::milliseconds ofxHttpUtils::directDeadline() const {
    // the direct time-out bounds the whole answer, not each read: a peer that drips its
    // bytes is cut when it runs out
    const std::chrono::milliseconds own = std::chrono::seconds(kDirectTimeoutSeconds);
    return deadline_ < own ? deadline_ : own;
}

int ofxHttpUtils::sendEventRequest(int method, std::string host, std::string path,
                                   std::map<std::string, std::string> headers, std::string body,
                                   ofxHttpEventListener* listener, std::size_t maxBodyBytes) {
    if (!base_ || host.empty() || path.empty())
        return -1;
    // one of libevent's request types (a single bit up to PATCH)
    if (method <= 0 || method > EVHTTP_REQ_PATCH || (method & (method - 1)) != 0)
        return -1;
    if (httpHasLineBreak(host) || httpHasLineBreak(path))
        return -1;
    for (const auto& header : headers) {
        if (header.first.empty() || httpHasLineBreak(header.first) || httpHasLineBreak(header.second))
            return -1;
    }
    static const std::string kTls = "https://";
    if (host.compare(0, kTls.size(), kTls) == 0)
        return queueTlsRequest(method, host.substr(kTls.size()), std::move(path), std::move(headers),
                               std::move(body), listener, directBodyLimit(maxBodyBytes));

    auto request = std::make_unique<DirectRequest>();
    request->owner = this;
    request->listener = listener;
    request->method = method;
    request->host = host;
    std::size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        std::string digits = host.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        int port = std::stoi(digits);
        if (port <= 0 || port > 65535)
            return -1;
        request->port = static_cast<unsigned short>(port);
        request->host = host.substr(0, colon);
        if (request->host.empty())
            return -1;
    }
    // "Host" names the host as the caller gave it (with its port); the caller's own wins
    if (!headers.count("Host"))
        headers["Host"] = host;
    if (!headers.count("Content-Type"))
        headers["Content-Type"] = "text/plain";
    request->headers = std::move(headers);
    request->path = std::move(path);
    request->body = std::move(body);
    request->maxBodyBytes = directBodyLimit(maxBodyBytes);
    {
        ScopedLock lock(mutex_);
        request->deadline = std::chrono::steady_clock::now() + directDeadline();
    }
    {
        ScopedLock lock(mutex_);
        pendingDirect_.push_back(std::move(request));
    }
    changed_.notify_all();
    return 0;
}

int ofxHttpUtils::queueTlsRequest(int method, const std::string& host, std::string path,
                                  std::map<std::string, std::string> headers, std::string body,
                                  ofxHttpEventListener* listener, std::size_t maxBodyBytes) {
    if (method != OFX_HTTP_GET && method != OFX_HTTP_POST && method != OFX_HTTP_PUT && method != 16)
        return -1;
    if (path[0] != '/')
        return -1;
    std::string name = host;
    int port = 443;
    std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        std::string digits = host.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        port = std::stoi(digits);
        if (port <= 0 || port > 65535)
            return -1;
        name = host.substr(0, colon);
    }
    // a plain host name or address: nothing that would change the URL's meaning
    if (name.empty() || name.find_first_of("/?#@[] ") != std::string::npos)
        return -1;
    if (!headers.count("Host"))
        headers["Host"] = port == 443 ? name : name + ":" + std::to_string(port);
    if (!headers.count("Content-Type"))
        headers["Content-Type"] = "text/plain";
    {
        ScopedLock lock(mutex_);
        if (stopping_)
            return -1;
        Queued item;
        item.form.method = method;
        item.form.action = "https://" + name + ":" + std::to_string(port);
        item.target = std::move(path);
        item.form.headers = std::move(headers);
        item.form.listener = listener;
        item.form.maxBodyBytes = maxBodyBytes;
        item.form.deadline = directDeadline();
        item.server = serverOf(item.form.action);
        if (item.server.empty())
            return -1;
        item.listener = listener;
        item.direct = true;
        item.body = std::move(body);
        queue_.push_back(std::move(item));
        startWorkersLocked();
    }
    changed_.notify_all();
    return 0;
}

bool ofxHttpUtils::issueDirect(DirectRequest& request) {
    request.connection = evhttp_connection_base_new(base_, nullptr, request.host.c_str(), request.port);
    if (!request.connection)
        return false;
    evhttp_connection_set_timeout(request.connection, kDirectTimeoutSeconds);
    evhttp_connection_set_max_body_size(request.connection, static_cast<ev_ssize_t>(request.maxBodyBytes));
    evhttp_request* req = evhttp_request_new(&ofxHttpUtils::onDirectDone, &request);
    if (!req)
        return false;
    evhttp_request_set_error_cb(req, [](evhttp_request_error error, void* arg) {
        if (error == EVREQ_HTTP_DATA_TOO_LONG)
            static_cast<DirectRequest*>(arg)->tooLarge = true;
    });
    evkeyvalq* out = evhttp_request_get_output_headers(req);
    for (const auto& header : request.headers) {
        if (evhttp_add_header(out, header.first.c_str(), header.second.c_str()) != 0) {
            evhttp_request_free(req);
            return false;
        }
    }
    evbuffer_add(evhttp_request_get_output_buffer(req), request.body.data(), request.body.size());
    // on failure libevent frees the request itself
    if (evhttp_make_request(request.connection, req, static_cast<evhttp_cmd_type>(request.method),
                            request.path.c_str()) != 0)
        return false;
    request.request = req;
    return true;
}

void ofxHttpUtils::runDirectRequests() {
    for (;;) {
        // New requests join the active list before they are sent, so a cancel that comes while
        // one is being sent still finds it and clears its listener; one that fails to be sent
        // is finished at once and taken off with the others below.
        std::vector<DirectRequest*> fresh;
        {
            ScopedLock lock(mutex_);
            for (const auto& request : pendingDirect_)
                fresh.push_back(request.get());
            activeDirect_.splice(activeDirect_.end(), pendingDirect_);
        }
        for (DirectRequest* request : fresh) {
            {
                ScopedLock lock(mutex_);
                if (request->cancelled)
                    continue;  // cancelled before it was sent: nothing to send
            }
            if (!issueDirect(*request) && !request->done)
                finishDirect(*request, nullptr);
        }
        if (activeDirect_.empty() || !isThreadRunning())
            return;

        // runs until a response callback breaks the loop, nothing is pending, or a short
        // slice has passed (so cancelled, overdue and shut-down requests end promptly)
        timeval slice{0, kDirectSliceMicroseconds};
        event_base_loopexit(base_, &slice);
        int result = event_base_dispatch(base_);

        const auto now = std::chrono::steady_clock::now();
        const bool stopping = !isThreadRunning();
        std::list<std::unique_ptr<DirectRequest>> finished;
        {
            ScopedLock lock(mutex_);
            for (auto it = activeDirect_.begin(); it != activeDirect_.end();) {
                auto next = std::next(it);
                const DirectRequest& r = **it;
                if (r.done || result != 0 || stopping || r.cancelled || now >= r.deadline)
                    finished.splice(finished.end(), activeDirect_, it);
                it = next;
            }
        }
        for (auto& request : finished) {
            if (!request->done) {
                // cut short: no answer in time, cancelled, or the client is going away
                if (request->request)
                    evhttp_cancel_request(request->request);
                request->request = nullptr;
                finishDirect(*request, nullptr);
            }
            if (request->connection)  // none for a request cancelled before it was sent
                evhttp_connection_free(request->connection);
        }
    }
}

void ofxHttpUtils::onDirectDone(evhttp_request* reply, void* arg) {
    auto* request = static_cast<DirectRequest*>(arg);
    event_base_loopbreak(request->owner->base_);
    request->owner->finishDirect(*request, reply);
}

void ofxHttpUtils::finishDirect(DirectRequest& request, evhttp_request* reply) {
    request.done = true;
    ofxHttpResponse response;
    if (!reply || evhttp_request_get_response_code(reply) == 0) {
        response.status = 418;
        response.reasonForStatus = kTeapot;
        response.url = kNoResponseUrl;
        response.responseBody = request.tooLarge ? kBodyTooLarge : kNoResponse;
        deliver(&request.listener, response, true);
        return;
    }
    response.status = evhttp_request_get_response_code(reply);
    const char* line = evhttp_request_get_response_code_line(reply);
    response.reasonForStatus = line ? line : "";
    response.url = request.path;
    evbuffer* input = evhttp_request_get_input_buffer(reply);
    std::size_t length = evbuffer_get_length(input);
    response.rawBody.resize(length);
    if (length > 0)
        evbuffer_copyout(input, response.rawBody.data(), length);
    response.responseBody.assign(response.rawBody.begin(), response.rawBody.end());
    const char* type = evhttp_find_header(evhttp_request_get_input_headers(reply), "Content-Type");
    if (type)
        response.contentType = type;
    deliver(&request.listener, response, response.status < 200 || response.status > 299);
}

ofxHttpUtils& theHttpUtils() {
    // made on first use; destroyed at exit after everything made later (its worker stops)
    static ofxHttpUtils client;
    return client;
}
