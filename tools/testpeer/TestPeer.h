#pragma once
// A scripted HTTP(S) server on 127.0.0.1 for tests: an ephemeral port, answers chosen per
// path (status codes, delays, connection resets, large or garbage bodies, redirects) and a
// log of every request it received. The HTTPS mode uses a certificate authority made at
// start-up; only a client that trusts caFile() accepts the peer.
//
//   testpeer::TestPeer peer;
//   peer.on("/score", testpeer::Answer::text(200, "ok"));
//   client.addUrl(peer.url("/score?x=1"), &listener);
//   peer.waitForRequests(1, std::chrono::seconds(5));
//   peer.requests()[0].query == "x=1"
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testpeer {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // before "?"
    std::string query;   // after "?", as sent (still encoded)
    Headers headers;     // in the order received
    std::string body;

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct Answer {
    enum class Kind {
        Respond,  // an HTTP answer
        Reset,    // the connection is reset (RST) without an answer
        Raw,      // the bytes in raw are written as they are, then the connection closes
        Drip,     // the bytes in raw are written one at a time, dripIntervalMs apart
        Stream    // 200 with streamBytes of patternBytes, made while they are sent
    };
    Kind kind = Kind::Respond;
    int status = 200;
    std::string reason;  // empty: the standard text of the status
    std::string contentType = "text/plain";  // empty: no Content-Type header
    Headers headers;
    std::string body;
    bool chunked = false;
    // A Content-Length larger than the body: the connection closes after the body.
    std::size_t announcedLength = 0;
    std::string raw;
    int delayMs = 0;  // before answering; cut short when the peer stops
    int dripIntervalMs = 0;
    std::string dripHead;
    std::size_t streamBytes = 0;

    static Answer text(int status, std::string body, std::string contentType = "text/plain");
    // 200 with count bytes of a fixed pseudo-random pattern (see patternBytes).
    static Answer bytes(std::size_t count);
    static Answer redirect(int status, const std::string& location);
    static Answer reset();
    static Answer rawBytes(std::string bytes);
    // A slow peer: head at once, then the bytes one at a time, intervalMs apart (ends when
    // the peer stops or the client goes away).
    static Answer drip(std::string head, std::string bytes, int intervalMs);
    // A large answer the peer never holds: 200 with count bytes of patternBytes, made piece
    // by piece while they are sent, announced with Content-Length (or chunked, with
    // asChunked). Ends early when the client goes away.
    static Answer stream(std::size_t count);
    // Bytes that are not HTTP at all.
    static Answer garbage();
    // A 200 that announces more body than it sends, then closes.
    static Answer truncated(std::size_t sent, std::size_t announced);

    Answer& after(int ms) { delayMs = ms; return *this; }
    Answer& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    Answer& withReason(std::string text) { reason = std::move(text); return *this; }
    Answer& asChunked() { chunked = true; return *this; }
};

// The bytes Answer::bytes(count) sends.
std::string patternBytes(std::size_t count);

class TestPeer {
public:
    enum class Mode { Http, Https };

    explicit TestPeer(Mode mode = Mode::Http);
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    unsigned short port() const;
    // "http://127.0.0.1:<port>" (or https) followed by target.
    std::string url(const std::string& target = "/") const;
    // "127.0.0.1:<port>"
    std::string hostAndPort() const;

    // The standing answer for requests to exactly this path (query ignored).
    void on(const std::string& path, Answer answer);
    // Answers used once each, in order, before the path's standing answer.
    void queue(const std::string& path, Answer answer);
    // The answer for paths without one of their own (initially 404 "not found").
    void setDefault(Answer answer);
    // Answers requests to exactly this path by calling the responder with the request (on a
    // server thread; it must guard its own state). Queued answers still come first; a
    // responder takes precedence over a standing answer of the same path.
    using Responder = std::function<Answer(const Request&)>;
    void respond(const std::string& path, Responder responder);
    // Answers every path without an answer of its own (queued, standing or responder) by
    // calling the responder; an empty responder goes back to the default answer.
    void respondOther(Responder responder);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Waits until at least count requests have arrived; false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // Ends every delay running now; answers that arrive later are delayed as usual.
    void releaseDelays();

    // HTTPS mode: the PEM file of the authority that signed the peer's certificate.
    std::string caFile() const;

    // Stops serving (the destructor does it too); open connections are cut.
    void stop();

    // A loopback port with nothing listening on it.
    static unsigned short closedPort();

    class Impl;  // the server behind this face

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testpeer
