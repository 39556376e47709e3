#pragma once
// The records of the HTTP client: a request (form), an outcome (response) and the
// interface that receives outcomes.
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class ofxHttpEventListener;

// Request type codes (libevent's values).
enum {
    OFX_HTTP_GET = 1,
    OFX_HTTP_POST = 2,
    OFX_HTTP_PUT = 8,
    OFX_HTTP_DELETE = 16
};

struct ofxHttpForm {
    std::vector<std::string> formIds;
    std::vector<std::string> formValues;
    int method = 0;
    std::string action;
    std::string name;
    ofxHttpEventListener* listener = nullptr;
    // The longest answer body taken; a longer one ends the request as a failure while it is
    // received. 0: the transport's own limit (XmlHttpTransport::kMaxBodyBytes).
    std::size_t maxBodyBytes = 0;
    // The overall deadline of this request when it is shorter than the client's own
    // (ofxHttpUtils::setRequestDeadline); 0: the client's.
    std::chrono::milliseconds deadline{0};
    // Extra request headers (for example "Authorization"), sent as they are; a name or value
    // with a line break is not sent.
    std::map<std::string, std::string> headers;
    // The listener was made with new for this request alone and deletes itself once it has
    // the outcome: until then the client owns it, and deletes it when the request is dropped
    // without an outcome (the client destroyed before the request ran or while it ran, or
    // the request refused because the client is ending). Cancelling such a listener's
    // requests is left to the listener itself (its destructor does it).
    bool ownsListener = false;

    // Field names and values are raw text: the client encodes them once, when it builds
    // the query or the form body.
    void addFormField(const std::string& id, const std::string& value) {
        formIds.push_back(id);
        formValues.push_back(value);
    }
};

struct ofxHttpResponse {
    int status = 0;
    std::string reasonForStatus;
    std::string responseBody;
    std::string contentType;
    std::string url;
    std::vector<char> rawBody;
};

// Receives the outcome of a request, on the HTTP worker thread. Implementations guard
// their own state. Destroying a listener cancels its requests everywhere and waits for a
// call to it that is running on another thread; a class whose callbacks use members of
// its own should call cancelHttpRequests() first in its own destructor.
class ofxHttpEventListener {
public:
    virtual ~ofxHttpEventListener();
    virtual void onResponse(ofxHttpResponse& response) {}
    virtual void onError(ofxHttpResponse& response) = 0;

protected:
    // Cancels this listener's queued and running requests on every HTTP client; after it
    // returns, no client calls this listener again (unless it sends new requests).
    void cancelHttpRequests();
};
