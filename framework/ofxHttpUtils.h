#pragma once
// The game's HTTP client. One worker thread runs the queued requests one at a time, in
// the order they were added, and reports each outcome to the request's listener on that
// worker thread. Form posts (method 2) go through Poco's HTML form; every other queued
// request is sent as a GET through XmlHttpTransport. Direct requests through libevent
// (sendEventRequest) are pumped by the same worker.
//
// A request leaves the queue only after its outcome was delivered. cancelRequests drops a
// listener's queued and running requests; a destroyed listener is never called.
//
// Every request, queued or direct, runs under an overall deadline (setRequestDeadline, 90 s
// by default): a peer that drips its answer cannot hold the worker longer, and the request
// then fails with its path's failure outcome. Cancelling the listener of a running request
// and destroying the client abort that request at once instead of waiting for the peer;
// a request cut short by the destructor is not reported.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>

#include <Poco/Net/Context.h>

#include "HttpRequestControl.h"
#include "ofxHttpTypes.h"
#include "ofxThread.h"
#include "utils/Mutex.h"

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

    ofxHttpUtils();
    ~ofxHttpUtils() override;

    // Appends a copy to the queue (any thread); restarts the worker when it stopped.
    void addForm(const ofxHttpForm& form);
    // Queues a GET of url (method 1, name = url, no fields).
    void addUrl(std::string url, ofxHttpEventListener* listener);

    // A direct request over libevent to host (port 80, or the port after a ":" in host),
    // completed on the worker thread: 2xx reaches onResponse, any other status onError,
    // no response onError with 418. Returns 0 when the request was accepted, -1 otherwise
    // (no event base, bad method code, empty host or path, a header with a line break).
    int sendEventRequest(int method, std::string host, std::string path,
                         std::map<std::string, std::string> headers, std::string body,
                         ofxHttpEventListener* listener);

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

    // Number of queued requests, the running one included.
    std::size_t queuedCount();

protected:
    void threadedFunction() override;

private:
    struct DirectRequest;
    class CurrentRequestForwarder : public ofxHttpEventListener {
    public:
        explicit CurrentRequestForwarder(ofxHttpUtils& owner) : owner_(owner) {}
        void onResponse(ofxHttpResponse& response) override;
        void onError(ofxHttpResponse& response) override;

    private:
        ofxHttpUtils& owner_;
    };

    void postForm(const ofxHttpForm& form, const std::shared_ptr<HttpRequestControl>& control);
    void deliver(ofxHttpEventListener* const* slot, ofxHttpResponse& response, bool error);
    bool markCancelled(ofxHttpEventListener* listener);
    void waitForDelivery(ofxHttpEventListener* listener);

    void runDirectRequests();
    bool issueDirect(DirectRequest& request);
    void finishDirect(DirectRequest& request, evhttp_request* reply);
    static void onDirectDone(evhttp_request* reply, void* arg);

    Mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<ofxHttpForm> queue_;
    bool inFlight_ = false;                          // the queue's front is running
    ofxHttpEventListener* currentListener_ = nullptr;  // its listener; null once cancelled
    ofxHttpEventListener* delivering_ = nullptr;     // the listener being called now
    std::list<std::unique_ptr<DirectRequest>> pendingDirect_;
    std::list<std::unique_ptr<DirectRequest>> activeDirect_;
    Poco::Net::Context::Ptr tls_;
    bool verbose_ = false;
    int timeout_ = 90;  // seconds for connecting and for each send or receive of a form post
    std::chrono::milliseconds deadline_{std::chrono::seconds(90)};
    std::shared_ptr<HttpRequestControl> running_;  // the running queued request's control
    bool stopping_ = false;                        // the destructor runs: nothing is delivered
    int pins_ = 0;  // cancellers waiting on this client; guarded by the registry lock

    event_base* base_ = nullptr;  // touched by the worker thread only
    CurrentRequestForwarder forwarder_{*this};
};

// The process-wide client through which the game server's requests and the downloads go;
// made on first use.
ofxHttpUtils& theHttpUtils();
