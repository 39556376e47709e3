/*
 * Carries out a blocking HTTP exchange over Poco and turns its outcome into one listener call.
 * send picks the control and sendUnder does the work: it checks the URL and headers, opens a
 * session for each hop, sends, follows redirects and has readBody collect the body. The control is
 * the shared state: ControlledSession registers its socket there, so that an abort or the deadline
 * can end a blocked call. Response parses the status line itself, and chunked bodies are decoded
 * here from the session's raw bytes. Exceptions from opening, sending and reading become fixed
 * failure texts.
 */
#include "XmlHttpTransport.h"

#include <fstream>
#include <istream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <Poco/Exception.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/String.h>
#include <Poco/Timespan.h>

#include "ofLog.h"

namespace {

// The smaller of the given seconds (at least 1) and the control's remaining time. remaining() is
// in milliseconds and Timespan counts microseconds, hence the factor 1000: with 30 seconds asked
// and 12,500 ms left, the result is 12.5 seconds.
Poco::Timespan clipped(int seconds, const HttpRequestControl* control) {
    Poco::Timespan span(seconds > 0 ? seconds : 1, 0);
    if (control) {
        Poco::Timespan left(static_cast<Poco::Timespan::TimeDiff>(control->remaining().count()) * 1000);
        if (left < span)
            span = left;
    }
    return span;
}

// The bytes of a session as they came from the peer, bypassing Poco's body streams.
class RawSessionAccess {
public:
    virtual ~RawSessionAccess() = default;
    // Poco keeps get and read protected in its session classes, so ControlledSession hands them
    // out through this interface. Both take from the session's one buffer, so single bytes and
    // blocks can be mixed without losing any.
    virtual int rawGet() = 0;
    virtual int rawRead(char* buffer, std::streamsize length) = 0;
};

// A session that makes its own socket, so the socket is registered with the request's
// control from before the connect until the session ends.
template <class Base>
class ControlledSession : public Base, public RawSessionAccess {
public:
    // The trailing arguments go to the Poco base class unchanged. A null tls makes connect leave
    // the socket plain, so an https session needs the context twice: here for the handshake and
    // among the arguments for the base.
    template <class... Args>
    ControlledSession(std::shared_ptr<HttpRequestControl> control, int connectSeconds,
                      int receiveSeconds, Poco::Net::Context::Ptr tls, Args&&... args)
        : Base(std::forward<Args>(args)...),
          control_(std::move(control)),
          connectSeconds_(connectSeconds),
          receiveSeconds_(receiveSeconds),
          tls_(std::move(tls)) {}

    // Runs before the base class closes its own descriptor. The control's duplicate has to go too,
    // since a connection stays open while any descriptor for it does.
    ~ControlledSession() override {
        if (control_)
            control_->detach();
    }

    int rawGet() override { return this->get(); }
    int rawRead(char* buffer, std::streamsize length) override { return this->read(buffer, length); }

protected:
    // Replaces Poco's connect, which would create the socket out of the control's reach. The order
    // matters: register the socket, connect, set the time-outs, then start TLS.
    void connect(const Poco::Net::SocketAddress& address) override {
        if (control_ && control_->finished())
            throw Poco::TimeoutException("request cancelled or out of time");
        // Giving the address family creates the descriptor at once, so there is one to register
        // before the connect can block.
        Poco::Net::StreamSocket plain(address.family());
        if (control_)
            control_->attach(plain.impl()->sockfd());
        const HttpRequestControl* control = control_.get();
        plain.connect(address, clipped(connectSeconds_, control));
        // Set before the TLS handshake, so that its reads and writes are bounded too. The values
        // are fixed at this moment: a peer that keeps sending single bytes never trips them, and
        // it takes the control to stop it.
        plain.setReceiveTimeout(clipped(receiveSeconds_, control));
        plain.setSendTimeout(clipped(receiveSeconds_, control));
        plain.setNoDelay(true);
        if (tls_) {
            Poco::Net::SecureStreamSocket secure =
                Poco::Net::SecureStreamSocket::attach(plain, this->getHost(), tls_);
            this->attachSocket(secure);
        } else {
            this->attachSocket(plain);
        }
    }

private:
    std::shared_ptr<HttpRequestControl> control_;
    int connectSeconds_;
    int receiveSeconds_;
    Poco::Net::Context::Ptr tls_;
};

[[noreturn]] void cutBody(const char* what) { throw std::runtime_error(what); }

// Reads one line of a chunked body (without its CR LF); throws when the peer closes first
// or the line is longer than any sensible chunk-size or trailer line.
std::string readChunkLine(RawSessionAccess& raw) {
    static constexpr std::size_t kMaxLine = 4096;
    std::string line;
    for (;;) {
        int c = raw.rawGet();
        if (c == std::char_traits<char>::eof())
            cutBody("chunked body cut short");
        if (c == '\n')
            break;
        if (line.size() >= kMaxLine)
            cutBody("chunk line too long");
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Appends the decoded chunks to body and returns after the zero-size chunk and its trailers. Each
// round reads a size line, that many bytes and the line end after them; anything else throws,
// leaving in body what had arrived so far.
void readChunkedBody(RawSessionAccess& raw, std::vector<char>& body, const HttpRequestControl* control,
                     std::size_t maxBytes) {
    for (;;) {
        std::string line = readChunkLine(raw);
        std::size_t end = line.find(';');
        std::string digits = line.substr(0, end);
        while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
            digits.pop_back();
        // Sixteen hex digits are 64 bits, so the sum below cannot overflow. An extension after a
        // semicolon is already cut off: the line "1a;x=1" leaves "1a", which gives 1 * 16 + 10 =
        // 26.
        if (digits.empty() || digits.size() > 16)
            cutBody("bad chunk size");
        std::uint64_t size = 0;
        for (char c : digits) {
            int v = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (v < 0)
                cutBody("bad chunk size");
            size = size * 16 + static_cast<std::uint64_t>(v);
        }
        // Checked before any of the chunk is read, and written as a subtraction because adding a
        // huge size to body.size() could wrap around. It relies on body holding no more than
        // maxBytes on entry, which each accepted chunk preserves.
        if (size > maxBytes - body.size())
            throw std::length_error("response body too large");
        if (size == 0) {
            // trailers up to the blank line; the body itself is complete already
            for (int lines = 0; lines < 100; ++lines) {
                // The first byte is read apart from the rest so that a close between trailer lines
                // counts as a normal end, while a close inside a line still throws in
                // readChunkLine.
                int c = raw.rawGet();
                if (c == std::char_traits<char>::eof())
                    return;
                std::string rest = c == '\n' ? std::string() : std::string(1, static_cast<char>(c));
                if (c != '\n')
                    rest += readChunkLine(raw);
                // A bare line feed gives an empty string. With CR LF the first byte is the CR and
                // readChunkLine returns nothing more, which leaves "\r".
                if (rest.empty() || rest == "\r")
                    return;
            }
            return;
        }
        std::size_t left = static_cast<std::size_t>(size);
        char chunk[1024];
        while (left > 0) {
            if (control && control->finished())
                cutBody("request cancelled or out of time");
            // A read may return fewer bytes than asked for, so the loop counts down what really
            // came. The request never exceeds the rest of the chunk, which keeps the next size
            // line unread.
            int n = raw.rawRead(chunk, static_cast<std::streamsize>(std::min(left, sizeof chunk)));
            if (n <= 0)
                cutBody("chunk cut short");
            body.insert(body.end(), chunk, chunk + n);
            left -= static_cast<std::size_t>(n);
        }
        // The chunk's data is followed by a line end of its own, which reads as an empty line.
        // Skipping this step would make the next round take that empty line for a chunk size and
        // fail.
        if (!readChunkLine(raw).empty())
            cutBody("chunk longer than its size");
    }
}

void fail(ofxHttpEventListener* listener, const char* text) {
    if (!listener)
        return;
    ofxHttpResponse failure;
    failure.status = -1;
    failure.reasonForStatus = text;
    listener->onError(failure);
}

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The 3xx codes that send the client to another address; 304, for one, is not among them and is
// reported like any other status.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

const char* kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

}  // namespace

XmlHttpTransport::XmlHttpTransport(Poco::Net::Context::Ptr tls) : tls_(std::move(tls)) {}

// Poco calls this from receiveResponse with the stream at the start of the header. It reads the
// status line byte by byte, leaves the header fields to HTTPMessage, and ends just past the blank
// line, where the body begins. Malformed input throws, which sendUnder reports as a failed send.
void XmlHttpTransport::Response::read(std::istream& in) {
    constexpr int eof = std::char_traits<char>::eof();
    constexpr std::size_t kMaxVersion = 8, kMaxReason = 512;
    auto isSpace = [](int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string version, status, reason;
    int c = in.get();
    if (in.bad())
        throw Poco::Net::NetException("Error reading HTTP response header");
    if (c == eof)
        throw Poco::Net::NoMessageException();
    while (isSpace(c))
        c = in.get();
    if (c == eof)
        throw Poco::Net::MessageException("No HTTP response header");
    // Eight characters are just enough for "HTTP/1.1"; a longer word leaves a non-space in c and
    // is refused below.
    while (!isSpace(c) && c != eof && version.size() < kMaxVersion) {
        version += static_cast<char>(c);
        c = in.get();
    }
    if (!isSpace(c))
        throw Poco::Net::MessageException("Invalid HTTP version string");
    while (isSpace(c))
        c = in.get();
    while (c >= '0' && c <= '9' && status.size() < 3) {
        status += static_cast<char>(c);
        c = in.get();
    }
    // The digit loop stops after three, so for "2000" c holds the last 0 here and the line is
    // refused. Ruling out a leading zero gives the range 100 to 999 that stoi relies on below.
    if (status.size() != 3 || status[0] == '0' || !isSpace(c))
        throw Poco::Net::MessageException("Invalid HTTP status code");
    while (isSpace(c) && c != '\r' && c != '\n')
        c = in.get();
    while (c != '\r' && c != '\n' && c != eof && reason.size() < kMaxReason) {
        reason += static_cast<char>(c);
        c = in.get();
    }
    // The loop above also stops at the end of input and at 512 characters, and this refuses both
    // unless the next character is white space. In that case the line feed check below does it.
    if (!isSpace(c))
        throw Poco::Net::MessageException("HTTP reason string too long");
    if (c == '\r')
        c = in.get();
    if (c != '\n')
        throw Poco::Net::MessageException("Unterminated HTTP response line");
    Poco::Net::HTTPMessage::read(in);  // NOLINT(bugprone-parent-virtual-call): status line read above
    // The header fields end before the blank line; this takes it off the stream up to and
    // including its line feed.
    c = in.get();
    while (c != '\n' && c != eof)
        c = in.get();
    setVersion(version);
    code_ = std::stoi(status);  // 100 to 999
    // For a status of 599, code_ is 599 while Poco's field holds 500, so code that needs the real
    // status must ask code().
    setStatus(code_ <= HTTP_NETWORK_AUTHENTICATION_REQUIRED ? static_cast<HTTPStatus>(code_)
                                                            : HTTP_INTERNAL_SERVER_ERROR);
    setReason(reason);
}

// Poco's field holds 500 for the codes above its range, so without this check a 599 would get the
// text of a 500.
std::string XmlHttpTransport::Response::standardReason() const {
    if (code_ > HTTP_NETWORK_AUTHENTICATION_REQUIRED)
        return HTTP_REASON_UNKNOWN;
    return getReasonForStatus(getStatus());
}

void XmlHttpTransport::setTimeouts(int connectSeconds, int receiveSeconds) {
    connectSeconds_ = connectSeconds > 0 ? connectSeconds : 1;
    receiveSeconds_ = receiveSeconds > 0 ? receiveSeconds : 1;
}

void XmlHttpTransport::setDeadline(std::chrono::milliseconds deadline) {
    deadline_ = deadline.count() > 0 ? deadline : std::chrono::milliseconds(1);
}

void XmlHttpTransport::setMaxBodyBytes(std::size_t bytes) {
    maxBodyBytes_ = bytes > 0 ? bytes : kMaxBodyBytes;
}

// getPort gives the scheme's usual port when the address names none, so an http address without a
// port matches the same host with port 80.
bool XmlHttpTransport::isSameOrigin(const Poco::URI& from, const Poco::URI& to) {
    return Poco::icompare(from.getScheme(), to.getScheme()) == 0 && !to.getHost().empty() &&
           Poco::icompare(from.getHost(), to.getHost()) == 0 && from.getPort() == to.getPort();
}

void XmlHttpTransport::setControl(std::shared_ptr<HttpRequestControl> control) {
    control_ = std::move(control);
}

const char* XmlHttpTransport::methodName(int method) {
    switch (method) {
    case OFX_HTTP_GET: return "GET";
    case OFX_HTTP_POST: return "POST";
    case OFX_HTTP_PUT: return "PUT";
    case OFX_HTTP_DELETE: return "DELETE";
    default: throw std::invalid_argument("Unsupported method");
    }
}

// Makes the context on the first call and hands out the same one afterwards. If making it throws,
// shared stays null and the next call tries again; the lock keeps two first callers from each
// making one.
Poco::Net::Context::Ptr XmlHttpTransport::systemContext() {
    static std::once_flag once;
    static Poco::Net::Context::Ptr shared;
    static std::mutex guard;
    std::call_once(once, [] { Poco::Net::initializeSSL(); });
    std::lock_guard<std::mutex> lock(guard);
    if (!shared) {
        Poco::Net::Context::Params params;
        // For a client this already ends the handshake when the server's certificate fails
        // verification; the strict mode only adds a demand that a server makes of its clients.
        params.verificationMode = Poco::Net::Context::VERIFY_RELAXED;
        params.loadDefaultCAs = true;
        // Poco's context throws for a CA path that does not exist, so the bundle is named only
        // when it can be opened. Otherwise the default CAs alone are used.
        std::ifstream bundle(kCaBundle);
        if (bundle.good())
            params.caLocation = kCaBundle;
        shared = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    }
    return shared;
}

// Nothing is connected yet: Poco connects when the first request is sent, and only then is the
// socket registered with the control. Failures to connect therefore appear in sendRequest, not
// here.
std::unique_ptr<Poco::Net::HTTPClientSession> XmlHttpTransport::openSession(
    const Poco::URI& uri, Poco::Net::Context::Ptr tls, std::shared_ptr<HttpRequestControl> control,
    int connectSeconds, int receiveSeconds) {
    if (uri.getHost().empty())
        throw Poco::SyntaxException("no host in URL");
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    if (uri.getScheme() == "http") {
        session = std::make_unique<ControlledSession<Poco::Net::HTTPClientSession>>(
            std::move(control), connectSeconds, receiveSeconds, nullptr, uri.getHost(), uri.getPort());
    } else if (uri.getScheme() == "https") {
        if (!tls)
            tls = systemContext();
        session = std::make_unique<ControlledSession<Poco::Net::HTTPSClientSession>>(
            std::move(control), connectSeconds, receiveSeconds, tls, uri.getHost(), uri.getPort(), tls);
    } else {
        throw Poco::SyntaxException("unsupported scheme", uri.getScheme());
    }
    Poco::Timespan receive(receiveSeconds > 0 ? receiveSeconds : 1, 0);
    session->setTimeout(Poco::Timespan(connectSeconds > 0 ? connectSeconds : 1, 0), receive, receive);
    return session;
}

void XmlHttpTransport::readBody(Poco::Net::HTTPClientSession& session, std::istream& in,
                                const Response& response, std::vector<char>& body,
                                const HttpRequestControl* control, std::size_t maxBytes) {
    const int status = response.code();
    // These statuses have no body by definition. A 304 may still announce the length its full
    // answer would have, so the length checks must not be applied to it.
    const bool hasBody = status >= 200 && status != Poco::Net::HTTPResponse::HTTP_NO_CONTENT &&
                         status != Poco::Net::HTTPResponse::HTTP_NOT_MODIFIED;
    if (maxBytes == 0)
        maxBytes = kMaxBodyBytes;
    if (hasBody && response.hasContentLength()) {
        const Poco::Int64 announced = response.getContentLength64();
        if (announced > static_cast<Poco::Int64>(maxBytes))
            throw std::length_error("response body too large");
        if (announced > 0)
            body.reserve(body.size() + static_cast<std::size_t>(announced));
    }
    // Sessions made by openSession offer raw access. With any other session a chunked body goes
    // through Poco's own stream in the branch below.
    auto* raw = dynamic_cast<RawSessionAccess*>(&session);
    if (hasBody && response.getChunkedTransferEncoding() && raw) {
        // Poco's own chunked stream takes a connection closed mid-body for the body's end
        readChunkedBody(*raw, body, control, maxBytes);
    } else {
        // Poco's stream buffer throws on a network error, and the istream would swallow that and
        // only set badbit. With this mask the error is thrown on, so that it cannot pass for the
        // end of the body.
        in.exceptions(std::ios::badbit);
        char chunk[1024];
        for (;;) {
            if (control && control->finished())
                break;
            in.read(chunk, sizeof chunk);
            std::streamsize n = in.gcount();
            if (n <= 0)
                break;
            if (body.size() + static_cast<std::size_t>(n) > maxBytes)
                throw std::length_error("response body too large");
            body.insert(body.end(), chunk, chunk + n);
        }
        // The comparison counts everything in body, so the caller must pass it in empty, as
        // sendUnder does. With neither a length nor chunks announced, the peer's close is the only
        // end mark.
        if (hasBody && response.hasContentLength() &&
            static_cast<Poco::Int64>(body.size()) != response.getContentLength64())
            throw std::runtime_error("response body shorter than announced");
    }
    // a body that ends because the request was aborted is a cut body, whatever its framing
    if (control && control->finished())
        throw std::runtime_error("request cancelled or out of time");
}

void XmlHttpTransport::send(int method, const std::string& url,
                            const std::map<std::string, std::string>& headers, const std::string& body,
                            ofxHttpEventListener* listener) {
    methodName(method);  // throws for an unsupported code, before anything is sent
    // No watch is started for a control given by the caller. Whoever made it has to run an
    // HttpDeadlineWatch as well, or the deadline is only noticed between reads and through the
    // clipped time-outs.
    if (control_) {
        sendUnder(control_, method, url, headers, body, listener);
        return;
    }
    auto control = std::make_shared<HttpRequestControl>(deadline_);
    HttpDeadlineWatch watch(control);
    sendUnder(control, method, url, headers, body, listener);
}

// Each path out of here that does not throw calls the listener once, if there is one. onResponse
// runs outside the try blocks, so an exception from the listener reaches the caller and is not
// reported as a failed request.
void XmlHttpTransport::sendUnder(const std::shared_ptr<HttpRequestControl>& control, int method,
                                 const std::string& url, const std::map<std::string, std::string>& headers,
                                 const std::string& body, ofxHttpEventListener* listener) {
    std::string methodText = methodName(method);

    ofxHttpResponse response;
    response.url = url;

    Poco::URI uri;
    try {
        uri = Poco::URI(url);
        if (uri.getHost().empty() || (uri.getScheme() != "http" && uri.getScheme() != "https"))
            return fail(listener, kCantOpen);
    } catch (const std::exception&) {
        return fail(listener, kCantOpen);
    }
    // A line break in a name or value would end that header early and send the rest as further
    // header lines. Checked before any connection is made.
    for (const auto& header : headers) {
        if (header.first.empty() || hasLineBreak(header.first) || hasLineBreak(header.second))
            return fail(listener, kCantOpen);
    }

    std::string requestBody = body;
    bool withContentType = headers.count("Content-Type") != 0;

    Response httpResponse;
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    std::istream* stream = nullptr;
    for (int hop = 0;; ++hop) {
        try {
            // The assignment destroys the previous hop's session, which detaches its socket from
            // the control. That has to happen before the new session connects, or the late detach
            // would drop the new socket; it does, because connecting waits until sendRequest.
            session = openSession(uri, tls_, control, connectSeconds_, receiveSeconds_);
        } catch (const std::exception&) {
            return fail(listener, kCantCreate);
        }
        try {
            std::string target = uri.getPathEtc();
            if (target.empty())
                target = "/";
            Poco::Net::HTTPRequest request(methodText, target, Poco::Net::HTTPMessage::HTTP_1_1);
            for (const auto& header : headers)
                request.set(header.first, header.second);
            if (!requestBody.empty()) {
                if (!withContentType)
                    request.set("Content-Type", "application/octet_stream");
                request.setContentLength(static_cast<std::streamsize>(requestBody.size()));
            } else if (methodText != "GET") {
                // Tells the peer that a POST, PUT or DELETE without a body is complete, so that it
                // does not wait for one.
                request.setContentLength(0);
            }
            std::ostream& out = session->sendRequest(request);
            out.write(requestBody.data(), static_cast<std::streamsize>(requestBody.size()));
            out.flush();
            httpResponse = Response();
            // The stream belongs to the session and is valid only while that session lives, so
            // session must stay untouched until readBody is done.
            stream = &session->receiveResponse(httpResponse);
        } catch (const std::exception&) {
            return fail(listener, kCantSend);
        }

        int status = httpResponse.code();
        // hop counts the redirects already followed. With a limit of 10 there are at most 11
        // requests, and a redirect in answer to the last is reported as the response.
        if (!isRedirect(status) || hop >= kMaxRedirects || !httpResponse.has("Location"))
            break;
        Poco::URI next;
        try {
            next = uri;
            // Location may be relative: "/b" keeps the current scheme, host and port. An address
            // that cannot be parsed makes the redirect itself the answer.
            next.resolve(httpResponse.get("Location"));
        } catch (const std::exception&) {
            break;
        }
        if (!isSameOrigin(uri, next)) {
            // another scheme (https to http above all), host or port: the redirect itself is
            // the answer, so a peer cannot hand the request to a server of its choice
            ofLog(OF_WARNING, "XmlHttpTransport: a redirect to another server was not followed");
            break;
        }
        // A 303 asks for a GET whatever the method was, and for 301 and 302 a POST becomes a GET,
        // as is usual for clients. A 307 or 308 repeats the same method and body.
        if (status == 303 || ((status == 301 || status == 302) && methodText == "POST")) {
            methodText = "GET";
            requestBody.clear();
        }
        uri = next;
    }

    response.status = httpResponse.code();
    response.reasonForStatus = httpResponse.getReason();
    for (const auto& header : httpResponse) {
        if (header.first == "Content-Type")
            response.contentType = header.second;
    }

    try {
        // Whatever goes wrong while reading, the partial body is dropped with response, and the
        // listener gets only status -1 and the failure text, even though a status had arrived.
        readBody(*session, *stream, httpResponse, response.rawBody, control.get(), maxBodyBytes_);
    } catch (const std::exception&) {
        return fail(listener, kCantReceive);
    }
    response.responseBody.assign(response.rawBody.begin(), response.rawBody.end());

    if (listener)
        listener->onResponse(response);
}
