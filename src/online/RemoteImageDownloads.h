#pragma once
// One owner's downloads of remote pictures (the featured banners, the catalogue of the maker's
// games): the addresses asked in the current pass, each with its plain address (without the
// scale mark "@2x"), and the answers that arrived on the HTTP worker and wait for the main
// thread.
//
// The owner stays the HTTP listener of the requests: it passes its onResponse and onError here,
// and cancels its own requests before it calls clear. An answer whose address is not asked in the current
// pass is dropped. An answer of 200 stores its body in the cache file of its address
// (localPathForUrl, at most kMaxImageBytes). A failure with a status the owner falls back on
// asks the plain address instead, once; any other status, and such a failure of the plain
// address itself, leaves the address waiting.
//
// Threads: onResponse and onError run on the HTTP worker; everything else on the main thread
// (start also on the loading thread before any screen exists).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "ofxHttpTypes.h"
#include "base/Mutex.h"

class ofxHttpUtils;

class RemoteImageDownloads {
public:
    static constexpr std::size_t kMaxImageBytes = 16u << 20;

    // owner: the listener of the requests; logName: the first word of the log lines; fallsBack:
    // the failure statuses after which the plain address is asked.
    RemoteImageDownloads(ofxHttpEventListener& owner, const char* logName, bool (*fallsBack)(int status));
    RemoteImageDownloads(const RemoteImageDownloads&) = delete;
    RemoteImageDownloads& operator=(const RemoteImageDownloads&) = delete;

    // The HTTP client of the downloads; null (the default) is the process-wide one.
    void setHttpClient(ofxHttpUtils* client) { http_ = client; }

    // A new pass: asks for each address of wanted (requested address -> plain address) and drops
    // the answers of the earlier pass.
    void start(const std::map<std::string, std::string>& wanted);

    // Queue the answer for update (HTTP worker). A failure is queued only with a status the owner
    // falls back on; the body is kept only at 200.
    void onResponse(const ofxHttpResponse& response);
    void onError(const ofxHttpResponse& response);

    // Handles the answers that arrived (main thread). The plain addresses of the pictures stored,
    // in the order their answers arrived (never an empty address).
    std::vector<std::string> update();

    // The requested addresses still waiting, with their plain addresses.
    std::map<std::string, std::string> pending();

    // Forgets the addresses waiting and the answers not handled yet.
    void clear();

private:
    struct Answer {
        std::string url;
        int status = 0;
        std::string body;
    };
    // The plain address of a picture stored from the answer; empty when none was.
    std::string handle(const Answer& answer);
    void queue(const ofxHttpResponse& response);
    ofxHttpUtils& http();

    ofxHttpEventListener& owner_;
    const char* logName_;
    bool (*fallsBack_)(int status);
    ofxHttpUtils* http_ = nullptr;

    Mutex lock_;                                  // guards pending_ and answers_
    std::map<std::string, std::string> pending_;  // requested address -> plain address
    std::vector<Answer> answers_;
};
