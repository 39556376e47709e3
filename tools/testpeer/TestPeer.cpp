/*
 * Turns scripted answers into real traffic on a loopback socket, using Poco's HTTP server. For
 * each request the factory makes a handler, which reads the request whole, has the shared Impl
 * pick an answer and log the request, sits out the delay, and then sends the answer through Poco
 * or straight over the detached socket. The answer tables, the log and the stop and release state
 * are shared between server threads and the test, guarded by one mutex. One condition variable
 * wakes both the delays and the callers waiting for requests.
 */
#include "TestPeer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/String.h>
#include <Poco/ThreadPool.h>

#include "TestCertificates.h"

namespace testpeer {

// --- requests and answers ------------------------------------------------------------------

std::string Request::header(const std::string& name) const {
    for (const auto& h : headers) {
        if (Poco::icompare(h.first, name) == 0)
            return h.second;
    }
    return std::string();
}

bool Request::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return Poco::icompare(h.first, name) == 0; });
}

namespace {

// The generator behind patternBytes, so a stream can make the same bytes piece by piece.
class Pattern {
public:
    // A xorshift generator: each step updates the 32-bit state and gives out its lowest byte. The
    // state carries over between calls, so filling 3 bytes and then 5 gives the same 8 bytes as
    // one call. The start value must not be zero, or every byte would be zero.
    void fill(char* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            x_ ^= x_ << 13;
            x_ ^= x_ >> 17;
            x_ ^= x_ << 5;
            out[i] = static_cast<char>(x_ & 0xff);
        }
    }

private:
    std::uint32_t x_ = 2463534242u;
};

}  // namespace

// A new Pattern starts from the same state each time, so a shorter result is a prefix of a longer
// one.
std::string patternBytes(std::size_t count) {
    std::string out(count, '\0');
    Pattern().fill(out.data(), count);
    return out;
}

Answer Answer::text(int status, std::string body, std::string contentType) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = std::move(contentType);
    return a;
}

Answer Answer::bytes(std::size_t count) {
    return text(200, patternBytes(count), "application/octet-stream");
}

Answer Answer::redirect(int status, const std::string& location) {
    Answer a = text(status, std::string());
    a.headers.emplace_back("Location", location);
    return a;
}

Answer Answer::reset() {
    Answer a;
    a.kind = Kind::Reset;
    return a;
}

Answer Answer::rawBytes(std::string bytes) {
    Answer a;
    a.kind = Kind::Raw;
    a.raw = std::move(bytes);
    return a;
}

Answer Answer::drip(std::string head, std::string bytes, int intervalMs) {
    Answer a = rawBytes(std::move(bytes));
    a.kind = Kind::Drip;
    a.dripHead = std::move(head);
    a.dripIntervalMs = intervalMs;
    return a;
}

Answer Answer::stream(std::size_t count) {
    Answer a = text(200, std::string(), "application/octet-stream");
    a.kind = Kind::Stream;
    a.streamBytes = count;
    return a;
}

Answer Answer::garbage() {
    static const char bytes[] = "\x16\x03\x01 not http at all \x00\xff\xfe\r\n\r\n";
    // The explicit length keeps the zero byte inside the text, where a string built from the
    // pointer alone would end; the 1 taken off is the literal's own terminator.
    return rawBytes(std::string(bytes, sizeof bytes - 1));
}

// The cut happens in handleRequest, and only if announced is larger than sent: truncated(10, 1000)
// sends 10 bytes under a Content-Length of 1000, while truncated(10, 10) is an ordinary complete
// answer.
Answer Answer::truncated(std::size_t sent, std::size_t announced) {
    Answer a = bytes(sent);
    a.announcedLength = announced;
    return a;
}

// --- server --------------------------------------------------------------------------------

class TestPeer::Impl {
public:
    explicit Impl(Mode mode);
    ~Impl() { stop(); }

    void stop();
    Answer pick(const Request& request);
    // Logs the request; returns the release count its delay is measured against.
    unsigned record(Request request);
    // ends early when the peer stops or releaseDelays is called
    void delay(int ms, unsigned seen);
    bool isStopped() const {
        std::lock_guard<std::mutex> lock(mutex);
        return stopped;
    }

    Mode mode;
    std::unique_ptr<TestCertificates> certificates;
    // A connection keeps one of these threads while it is served, delays included, so at most 32
    // are served at once. Declared before server, the pool is destroyed after the server that uses
    // it.
    Poco::ThreadPool pool{2, 32};
    std::unique_ptr<Poco::Net::HTTPServer> server;
    unsigned short port = 0;

    // Guards the members below it. Those above are set up in the constructor before the server
    // starts.
    mutable std::mutex mutex;
    // Waiters have different conditions (a request count, a stop, a release), so notifiers use
    // notify_all; notify_one could wake the wrong one.
    mutable std::condition_variable changed;
    std::map<std::string, Answer> standing;
    std::map<std::string, std::deque<Answer>> once;
    std::map<std::string, TestPeer::Responder> responders;
    Answer fallback = Answer::text(404, "not found");
    TestPeer::Responder otherResponder;
    std::vector<Request> log;
    unsigned releases = 0;  // counts releaseDelays calls
    bool stopped = false;
};

namespace {

class Handler : public Poco::Net::HTTPRequestHandler {
public:
    explicit Handler(TestPeer::Impl& peer) : peer_(peer) {}

    void handleRequest(Poco::Net::HTTPServerRequest& in, Poco::Net::HTTPServerResponse& out) override {
        Request request;
        request.method = in.getMethod();
        request.target = in.getURI();
        std::size_t q = request.target.find('?');
        // For "/score?x=1" this gives "/score", and the query becomes "x=1". Without a "?" q is
        // npos, so the path is the whole target and the query stays empty.
        request.path = request.target.substr(0, q);
        if (q != std::string::npos)
            request.query = request.target.substr(q + 1);
        for (const auto& h : in)
            request.headers.emplace_back(h.first, h.second);
        std::ostringstream body;
        Poco::StreamCopier::copyStream(in.stream(), body);
        request.body = body.str();
        // Picking comes before logging: a responder does not yet find its own request in the log,
        // and whoever waitForRequests wakes can rely on the answer having been chosen already.
        Answer answer = peer_.pick(request);
        const unsigned releasesSeen = peer_.record(std::move(request));

        peer_.delay(answer.delayMs, releasesSeen);

        // Poco's server passes its own implementation class here; the cast is needed to reach the
        // socket underneath.
        auto& requestImpl = static_cast<Poco::Net::HTTPServerRequestImpl&>(in);
        switch (answer.kind) {
        // The socket is taken from the server, so it sends nothing of its own afterwards.
        case Answer::Kind::Reset: {
            Poco::Net::StreamSocket socket = requestImpl.detachSocket();
            socket.setLinger(true, 0);  // the close sends RST
            socket.close();
            return;
        }
        case Answer::Kind::Raw: {
            Poco::Net::StreamSocket socket = requestImpl.detachSocket();
            socket.sendBytes(answer.raw.data(), static_cast<int>(answer.raw.size()));
            socket.shutdownSend();
            socket.close();
            return;
        }
        case Answer::Kind::Drip: {
            Poco::Net::StreamSocket socket = requestImpl.detachSocket();
            try {
                if (!answer.dripHead.empty())
                    socket.sendBytes(answer.dripHead.data(), static_cast<int>(answer.dripHead.size()));
                for (char c : answer.raw) {
                    // Checked before each byte, so that a stop ends a long drip early.
                    if (peer_.isStopped())
                        break;
                    socket.sendBytes(&c, 1);
                    // The count was taken when the request was logged, so after one releaseDelays
                    // call every later pause of this drip returns at once and the remaining bytes
                    // follow without gaps.
                    peer_.delay(answer.dripIntervalMs, releasesSeen);
                }
                socket.shutdownSend();
            } catch (const std::exception&) {
                // the client went away
            }
            socket.close();
            return;
        }
        case Answer::Kind::Stream:
            sendStream(answer, out);
            return;
        case Answer::Kind::Respond:
            break;
        }

        if (answer.reason.empty())
            out.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(answer.status));
        else
            out.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(answer.status), answer.reason);
        if (!answer.contentType.empty())
            out.setContentType(answer.contentType);
        for (const auto& h : answer.headers)
            out.set(h.first, h.second);
        // Taken before the chunked case, so asChunked has no effect on such an answer. An
        // announced length not above the body's size is ignored, and the answer goes out whole.
        if (answer.announcedLength > answer.body.size()) {
            out.setContentLength(static_cast<std::streamsize>(answer.announcedLength));
            out.setKeepAlive(false);
            std::ostream& stream = out.send();
            stream.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
            stream.flush();
            // Ends the connection under the client while it still expects the rest of the body.
            requestImpl.socket().shutdown();
            return;
        }
        if (answer.chunked) {
            out.setChunkedTransferEncoding(true);
            std::ostream& stream = out.send();
            stream.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
            return;
        }
        out.sendBuffer(answer.body.data(), answer.body.size());
    }

private:
    // Status is fixed at 200; from the answer only the content type, the chunked flag and the byte
    // count are used.
    void sendStream(const Answer& answer, Poco::Net::HTTPServerResponse& out) {
        out.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_OK);
        if (!answer.contentType.empty())
            out.setContentType(answer.contentType);
        if (answer.chunked)
            out.setChunkedTransferEncoding(true);
        else
            out.setContentLength64(static_cast<Poco::Int64>(answer.streamBytes));
        try {
            std::ostream& stream = out.send();
            Pattern pattern;
            std::string piece(64 * 1024, '\0');
            // Memory use stays at one piece whatever the size: 150000 bytes go out as 65536, 65536
            // and 18928. The one Pattern lives through the loop, so the pieces join up to
            // patternBytes of the full count. A broken stream or a stop ends the loop with bytes
            // still unsent.
            for (std::size_t left = answer.streamBytes; left > 0 && stream.good() && !peer_.isStopped();) {
                const std::size_t n = std::min(left, piece.size());
                pattern.fill(piece.data(), n);
                stream.write(piece.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
            stream.flush();
        } catch (const std::exception&) {
            // the client went away
        }
    }

    TestPeer::Impl& peer_;
};

class Factory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit Factory(TestPeer::Impl& peer) : peer_(peer) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
        // The server owns the handler and deletes it after the request.
        return new Handler(peer_);
    }

private:
    TestPeer::Impl& peer_;
};

}  // namespace

TestPeer::Impl::Impl(Mode m) : mode(m) {
    // Port 0 lets the system choose a free port; it is read back from the bound socket below.
    Poco::Net::SocketAddress loopback("127.0.0.1", 0);
    auto params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(32);
    params->setMaxQueued(64);
    params->setKeepAlive(true);
    params->setTimeout(Poco::Timespan(10, 0));
    if (mode == Mode::Https) {
        Poco::Net::initializeSSL();
        // The files must exist before the context loads them. VERIFY_NONE means clients are not
        // asked for a certificate of their own.
        certificates = std::make_unique<TestCertificates>();
        Poco::Net::Context::Ptr context = new Poco::Net::Context(
            Poco::Net::Context::TLS_SERVER_USE, certificates->privateKeyFile(), certificates->certificateFile(),
            "", Poco::Net::Context::VERIFY_NONE);
        Poco::Net::SecureServerSocket socket(loopback, 64, context);
        port = socket.address().port();
        server = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), pool, socket, params);
    } else {
        Poco::Net::ServerSocket socket(loopback, 64);
        port = socket.address().port();
        server = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), pool, socket, params);
    }
    // Comes last because requests may arrive on other threads from here on, and their handlers use
    // this object.
    server->start();
}

// Setting the flag and waking the waiters first lets delayed handlers finish at once; otherwise
// joinAll would sit through their delays. The lock is released before that, since handlers need it
// to finish. A repeated call, such as the destructor's after an explicit stop, returns at the
// flag.
void TestPeer::Impl::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopped)
            return;
        stopped = true;
    }
    changed.notify_all();
    server->stopAll(true);
    pool.joinAll();
}

// Looks for an answer in a fixed order: the path's queue, its responder, its standing answer, the
// responder for other paths, the default. With two answers queued for "/score" and a standing one,
// the first two requests take the queued ones and the third gets a copy of the standing one, which
// stays. A used-up queue remains in the map, hence the check for empty.
Answer TestPeer::Impl::pick(const Request& request) {
    TestPeer::Responder responder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto queued = once.find(request.path);
        if (queued != once.end() && !queued->second.empty()) {
            Answer a = std::move(queued->second.front());
            queued->second.pop_front();
            return a;
        }
        auto own = responders.find(request.path);
        if (own == responders.end()) {
            auto it = standing.find(request.path);
            if (it != standing.end())
                return it->second;
            if (!otherResponder)
                return fallback;
            responder = otherResponder;
        } else {
            // Copied under the lock, so that a call to respond can replace the stored one while
            // this copy runs.
            responder = own->second;
        }
    }
    // called without the peer's lock: a responder may use the peer
    return responder(request);
}

// The release count is read under the same lock that adds the log entry. So a test that sees the
// request and then calls releaseDelays ends its delay even if the handler is not waiting yet: it
// saw 0, the count is now 1, and delay returns at once.
unsigned TestPeer::Impl::record(Request request) {
    unsigned seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::move(request));
        seen = releases;
    }
    changed.notify_all();
    return seen;
}

void TestPeer::Impl::delay(int ms, unsigned seen) {
    if (ms <= 0)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is tested before the first wait and after each wake-up, so wake-ups meant for
    // others, such as a newly logged request, do not shorten the delay.
    changed.wait_for(lock, std::chrono::milliseconds(ms),
                     [this, seen] { return stopped || releases != seen; });
}

// --- public face ---------------------------------------------------------------------------

TestPeer::TestPeer(Mode mode) : impl_(std::make_unique<Impl>(mode)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it; Impl's
// destructor stops the server.
TestPeer::~TestPeer() = default;

unsigned short TestPeer::port() const { return impl_->port; }

std::string TestPeer::hostAndPort() const { return "127.0.0.1:" + std::to_string(impl_->port); }

std::string TestPeer::url(const std::string& target) const {
    // The target is appended as it is, so an empty one gives the bare address without a trailing
    // slash.
    return std::string(impl_->mode == Mode::Https ? "https://" : "http://") + hostAndPort() + target;
}

void TestPeer::on(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->standing[path] = std::move(answer);
}

void TestPeer::queue(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->once[path].push_back(std::move(answer));
}

void TestPeer::setDefault(Answer answer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->fallback = std::move(answer);
}

void TestPeer::respondOther(Responder responder) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->otherResponder = std::move(responder);
}

void TestPeer::respond(const std::string& path, Responder responder) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->responders[path] = std::move(responder);
}

// Returns a copy, which the caller can read without the lock while further requests arrive.
std::vector<Request> TestPeer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

std::size_t TestPeer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log.size();
}

// Counts from the start of the peer, as the log is never cleared: after three requests a wait for
// 3 returns true at once, and waiting for one more takes a count of 4.
bool TestPeer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->log.size() >= count; });
}

void TestPeer::releaseDelays() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // A counter rather than a flag needs no reset: delays of requests logged later compare
        // against the new value and run in full.
        ++impl_->releases;
    }
    impl_->changed.notify_all();
}

std::string TestPeer::caFile() const {
    // Empty in HTTP mode, where no certificates are made. The file itself disappears with the
    // peer.
    return impl_->certificates ? impl_->certificates->caFile() : std::string();
}

void TestPeer::stop() { impl_->stop(); }

// Binds a port the system picks, notes its number and lets it go again; nothing reserves it
// afterwards.
unsigned short TestPeer::closedPort() {
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0), 1);
    unsigned short port = probe.address().port();
    probe.close();
    return port;
}

}  // namespace testpeer
