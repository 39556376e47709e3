#pragma once
// The game's HTTP client. Queued requests run on a small pool of worker threads: requests
// to one server (scheme, host and port) run one at a time in the order they were added, and
// requests to different servers run side by side (up to kMaxWorkers at once), so a slow or
// silent server holds only its own requests. Each outcome is reported to the request's
// listener on the worker thread that ran it. Form posts (method 2) go through Poco's HTML
// form; every other queued request is sent as a GET through XmlHttpTransport. Direct requests
// through libevent (sendEventRequest) are pumped by a thread of their own (the client's
// ofxThread).
//
// A request leaves the queue only after its outcome was delivered. cancelRequests drops a
// listener's queued and running requests; a destroyed listener is never called.
//
// Every request, queued or direct, runs under an overall deadline (setRequestDeadline, 90 s
// by default; a direct request kDirectTimeoutSeconds at most) that starts when the request
// starts: a peer that drips its answer cannot hold a worker longer, and the request then
// fails with its path's failure outcome. A queued
// request takes at most its form's maxBodyBytes of answer. Cancelling the listener of a
// running request and destroying the client abort that request at once instead of waiting
// for the peer; a request cut short by the destructor is not reported. A request whose form
// owns its listener (ofxHttpForm::ownsListener) hands the listener over with its outcome;
// one dropped without an outcome has its listener deleted by the client instead, so a
// listener that frees itself on its answer is never left behind.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <set>
#include <thread>
#include <utility>
#include <vector>
#include <map>
#include <memory>
#include <string>

#include <Poco/Net/Context.h>

#include "HttpRequestControl.h"
#include "ofxHttpTypes.h"
#include "ofxThread.h"
#include "base/Mutex.h"

struct event_base;
struct evhttp_request;

class ofxHttpUtils : public ofxThread {
public:
    static constexpr const char* kTimeOut = "time out ";
    static constexpr const char* kTeapot = "I'm a teapot (RFC 2324)";
    static constexpr const char* kNoResponse =
        "NULL evhttp_request (maybe that's because of no network connection)";
    static constexpr const char* kNoResponseUrl = "127.0.0.1";
    static constexpr const char* kBodyTooLarge = "response body too large";

    // Largest direct response body accepted whole; a larger one is reported to onError.
    static constexpr std::size_t kMaxDirectBodyBytes = 32u << 20;
    static constexpr int kDirectTimeoutSeconds = 5;
    // How long the worker's event loop runs before it looks for cut-short direct requests.
    static constexpr long kDirectSliceMicroseconds = 20000;
    // Queued requests running at once (each to another server).
    static constexpr std::size_t kMaxWorkers = 4;

    ofxHttpUtils();
    ~ofxHttpUtils() override;

    // Appends a copy to the queue (any thread); restarts the direct-request thread when it
    // stopped and starts a worker when none is free.
    void addForm(const ofxHttpForm& form);
    // Queues a GET of url (method 1, name = url, no fields) whose answer body may be at most
    // maxBodyBytes long (0: the transport's limit).
    void addUrl(std::string url, ofxHttpEventListener* listener, std::size_t maxBodyBytes = 0);

    // A direct request over libevent to host (port 80, or the port after a ":" in host),
    // completed on the worker thread: 2xx reaches onResponse, any other status onError,
    // no response onError with 418. Returns 0 when the request was accepted, -1 otherwise
    // (no event base, bad method code, empty host or path, a header with a line break).
    // A host written "https://host[:port]" (port 443 by default) goes over TLS instead: the
    // request runs on the worker pool through Poco NetSSL with the client's TLS context (the
    // peer's certificate and name verified), the same time-out for connecting and for each
    // read, the same body limit and the same outcomes, in order with the other requests to
    // that server. The direct time-out bounds the whole request, its answer included (or
    // the client's deadline when that is shorter): a peer that drips its answer fails with
    // 418 once the time is out. maxBodyBytes (0, or more than kMaxDirectBodyBytes: that
    // limit) is the largest answer body taken; a larger one fails the same way.
    int sendEventRequest(int method, std::string host, std::string path,
                         std::map<std::string, std::string> headers, std::string body,
                         ofxHttpEventListener* listener, std::size_t maxBodyBytes = 0);

    void setVerbose(bool verbose);
    // The overall deadline of each request started from now on.
    void setRequestDeadline(std::chrono::milliseconds deadline);

    // Drops the listener's queued requests and the outcomes of its running ones. When a call
    // to it is running on the worker, waits for that call to return (unless called from the
    // worker itself). No call to the listener follows for requests sent before.
    void cancelRequests(ofxHttpEventListener* listener);
    // The same on every client of the process.
    static void cancelRequestsEverywhere(ofxHttpEventListener* listener);

    // The TLS context for https requests; null (the default) is the system store.
    void setTlsContext(Poco::Net::Context::Ptr context);

    // The action, and when there are fields, "?" (or "&" when the action has a query
    // already) and "name=value" pairs joined by "&", each name and value URL-encoded.
    static std::string buildUrl(const ofxHttpForm& form);

    // Number of queued requests, the running ones included.
    std::size_t queuedCount();

    // "scheme://host:port" of a URL in lower case (the default port written out): the
    // requests of one such server run in order, one at a time. Empty for a URL that does not
    // parse (such a request fails at once).
    static std::string serverOf(const std::string& url);

    // --- addresses handed over by a server (banners, catalogue, promotions, notifications) --
    // Each is read the way this client reads the addresses it connects to (Poco's URI), so
    // that what is checked is what is reached: "http://127.0.0.1:1@203.0.113.9/" goes to
    // 203.0.113.9, whatever its user part says.
    //
    // The host the client would connect to, in lower case (an IPv6 address without its
    // brackets); empty when the address does not parse or names none.
    static std::string hostOf(const std::string& url);
    // True for a host that is this machine: "localhost", an IPv4 address in 127.0.0.0/8 or
    // the IPv6 loopback address (written as an address, never a name that merely starts so).
    static bool isLoopbackHost(const std::string& host);
    // The one rule for a link from a server that the game may open or fetch: an "http" or
    // "https" address with a host, without blanks or control characters.
    static bool isWebAddress(const std::string& url);
    // A web address whose content may come in clear: "https", or "http" to this machine (the
    // test peers).
    static bool isSecureOrLocalAddress(const std::string& url);

protected:
    void threadedFunction() override;

private:
    struct DirectRequest;
    // A queued request; it stays in queue_ until its outcome was delivered.
    struct Queued {
        ofxHttpForm form;
        std::string server;                             // serverOf(form.action)
        ofxHttpEventListener* listener = nullptr;       // null once cancelled
        bool running = false;
        bool direct = false;                            // a direct request over TLS
        std::string target;                             // its path and query, as given
        std::string body;                               // its body
        std::shared_ptr<HttpRequestControl> control;    // while running
    };
    // Hands the transport's outcome of one running request to its listener.
    class RequestForwarder : public ofxHttpEventListener {
    public:
        explicit RequestForwarder(ofxHttpUtils& owner) : owner_(owner) {}
        void onResponse(ofxHttpResponse& response) override;
        void onError(ofxHttpResponse& response) override;
        Queued* item = nullptr;  // the request being run

    private:
        ofxHttpUtils& owner_;
    };
    // The same for a direct request over TLS, with the direct requests' outcome rules.
    class DirectForwarder : public ofxHttpEventListener {
    public:
        explicit DirectForwarder(ofxHttpUtils& owner) : owner_(owner) {}
        void onResponse(ofxHttpResponse& response) override;
        void onError(ofxHttpResponse& response) override;
        Queued* item = nullptr;

    private:
        ofxHttpUtils& owner_;
    };
    void runDirectTls(Queued& item, Poco::Net::Context::Ptr tls);
    int queueTlsRequest(int method, const std::string& host, std::string path,
                        std::map<std::string, std::string> headers, std::string body,
                        ofxHttpEventListener* listener, std::size_t maxBodyBytes);
    // The overall deadline of a direct request: the direct time-out, or the client's
    // deadline when that is shorter. Called under mutex_.
    std::chrono::milliseconds directDeadline() const;

    void startWorkersLocked();
    void runWorker();
    void runQueued(Queued& item, RequestForwarder& forwarder);
    void postForm(Queued& item);
    // handOver: the slot's listener is owned by the request and takes itself over with the
    // call (the slot is cleared before it), so that a request dropped unheard is told apart.
    void deliver(ofxHttpEventListener** slot, ofxHttpResponse& response, bool error, bool handOver = false);
    bool markCancelled(ofxHttpEventListener* listener);
    void waitForDelivery(ofxHttpEventListener* listener);
    bool isDelivering(ofxHttpEventListener* listener) const;

    void runDirectRequests();
    bool issueDirect(DirectRequest& request);
    void finishDirect(DirectRequest& request, evhttp_request* reply);
    static void onDirectDone(evhttp_request* reply, void* arg);

    Mutex mutex_;
    std::condition_variable_any changed_;
    std::list<Queued> queue_;
    std::set<std::string> busyServers_;  // servers with a request running
    std::vector<std::thread> workers_;
    // listeners being called now, and the thread that calls each
    std::vector<std::pair<ofxHttpEventListener*, std::thread::id>> delivering_;
    std::list<std::unique_ptr<DirectRequest>> pendingDirect_;
    std::list<std::unique_ptr<DirectRequest>> activeDirect_;
    Poco::Net::Context::Ptr tls_;
    bool verbose_ = false;
    int timeout_ = 90;  // seconds for connecting and for each send or receive of a form post
    std::chrono::milliseconds deadline_{std::chrono::seconds(90)};
    bool stopping_ = false;  // the destructor runs: nothing is delivered, workers end
    int pins_ = 0;  // cancellers waiting on this client; guarded by the registry lock

    event_base* base_ = nullptr;  // touched by the direct-request thread only
};

// The process-wide client through which the game server's requests and the downloads go;
// made on first use.
ofxHttpUtils& theHttpUtils();
