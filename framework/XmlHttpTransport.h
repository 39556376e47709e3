#pragma once
// One synchronous HTTP or HTTPS request, reported to an ofxHttpEventListener on the
// calling thread. Stands in for the server-side XML-HTTP object the game was written
// against and keeps its outcomes: every HTTP status reaches onResponse; failures reach
// onError with status -1 and one of the texts below.
//
// HTTPS peers are verified against the system's certificate store (host name included);
// nothing accepts an unverified certificate. A redirect is followed only to the same scheme,
// host and port as the request (so never from https to plain http, nor to another server);
// any other redirect is not followed and is itself the answer (its 3xx status reaches
// onResponse).
//
// Each request takes at most its body limit (setMaxBodyBytes, kMaxBodyBytes by default): an
// announced length above it fails before the body is read, and a body that grows past it
// fails as soon as it does, so a request never holds much more than its limit.
//
// Every request has an overall deadline (kDefaultDeadlineSeconds unless a control is
// given): a peer that answers slowly, byte by byte, cannot hold the caller longer. A body
// that ends before its announced length or its final chunk is a failure, never a short
// success.
#include <chrono>
#include <map>
#include <memory>
#include <istream>
#include <string>
#include <vector>

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/URI.h>

#include "HttpRequestControl.h"
#include "ofxHttpTypes.h"

class XmlHttpTransport {
public:
    // A response whose status line is read strictly (the status is three digits). The
    // status as sent is code(); Poco's own status field only holds the values of its type,
    // so a code above them is kept there as 500 (for Poco's framing decisions alone).
    class Response : public Poco::Net::HTTPResponse {
    public:
        void read(std::istream& in) override;
        int code() const { return code_; }
        // The standard text of the code, "???" when it has none.
        std::string standardReason() const;

    private:
        int code_ = 200;
    };

    static constexpr const char* kCantCreate = "Can't create XmlRequest";
    static constexpr const char* kCantOpen = "Can't Connect";
    static constexpr const char* kCantSend = "Can't connect";
    static constexpr const char* kCantReceive = "Can't receive data";

    // tls: the context for https requests; null means systemContext(). Tests pass a
    // context that trusts their own certificate authority.
    explicit XmlHttpTransport(Poco::Net::Context::Ptr tls = nullptr);

    // Seconds for connecting and for each send or receive (60 and 30 by default); both are
    // cut to what is left of the overall deadline.
    void setTimeouts(int connectSeconds, int receiveSeconds);
    // The overall deadline of each request (kDefaultDeadlineSeconds by default).
    void setDeadline(std::chrono::milliseconds deadline);
    // The longest body the next requests take (0: kMaxBodyBytes).
    void setMaxBodyBytes(std::size_t bytes);
    // Runs the next requests under this control (its deadline, and an abort from another
    // thread); null returns to a control of its own per request.
    void setControl(std::shared_ptr<HttpRequestControl> control);

    // Performs the request and calls the listener (when not null) exactly once, before
    // returning. A method code other than 1, 2, 8, 16 throws std::invalid_argument
    // "Unsupported method".
    void send(int method, const std::string& url, const std::map<std::string, std::string>& headers,
              const std::string& body, ofxHttpEventListener* listener);

    // "GET", "POST", "PUT", "DELETE"; throws std::invalid_argument for other codes.
    static const char* methodName(int method);

    // The shared client context: the system store (Debian's CA bundle), peer and host name
    // verified. Throws when it cannot be made.
    static Poco::Net::Context::Ptr systemContext();

    // A session for an http or https URI (https with the given context, or the system one)
    // whose socket is registered with the control while it is open, so that an abort or
    // the deadline ends a blocked connect, send or receive. Connect, send and receive
    // time-outs are those given, cut to the control's remaining time. Throws Poco
    // exceptions for other schemes or an empty host.
    static std::unique_ptr<Poco::Net::HTTPClientSession> openSession(
        const Poco::URI& uri, Poco::Net::Context::Ptr tls,
        std::shared_ptr<HttpRequestControl> control = nullptr, int connectSeconds = 60,
        int receiveSeconds = 30);

    // Reads the body of a response received on a session made by openSession, in chunks of
    // up to 1,024 bytes. A chunked body is decoded here, strictly: a missing final chunk, a
    // cut chunk, a malformed or absurd chunk size throw. Throws too when the stream fails,
    // the body (or its announced length) passes maxBytes, the peer closed before the
    // announced Content-Length, or the control was aborted or ran out of time while reading.
    static void readBody(Poco::Net::HTTPClientSession& session, std::istream& in,
                         const Response& response, std::vector<char>& body,
                         const HttpRequestControl* control = nullptr,
                         std::size_t maxBytes = kMaxBodyBytes);
    // Whether a redirect from one address to the other is followed: same scheme, host
    // (letter case aside) and port.
    static bool isSameOrigin(const Poco::URI& from, const Poco::URI& to);

    // Largest body read before the transfer counts as failed, unless a request says less.
    static constexpr std::size_t kMaxBodyBytes = 64u << 20;
    static constexpr int kMaxRedirects = 10;
    static constexpr int kDefaultDeadlineSeconds = 90;

private:
    void sendUnder(const std::shared_ptr<HttpRequestControl>& control, int method,
                   const std::string& url, const std::map<std::string, std::string>& headers,
                   const std::string& body, ofxHttpEventListener* listener);

    Poco::Net::Context::Ptr tls_;
    int connectSeconds_ = 60;
    int receiveSeconds_ = 30;
    std::chrono::milliseconds deadline_{std::chrono::seconds(kDefaultDeadlineSeconds)};
    std::size_t maxBodyBytes_ = kMaxBodyBytes;
    std::shared_ptr<HttpRequestControl> control_;
};
