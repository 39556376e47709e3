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
#include <Poco/Timespan.h>

namespace {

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

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

const char* kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

}  // namespace

XmlHttpTransport::XmlHttpTransport(Poco::Net::Context::Ptr tls) : tls_(std::move(tls)) {}

void XmlHttpTransport::setTimeouts(int connectSeconds, int receiveSeconds) {
    connectSeconds_ = connectSeconds > 0 ? connectSeconds : 1;
    receiveSeconds_ = receiveSeconds > 0 ? receiveSeconds : 1;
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

Poco::Net::Context::Ptr XmlHttpTransport::systemContext() {
    static std::once_flag once;
    static Poco::Net::Context::Ptr shared;
    static std::mutex guard;
    std::call_once(once, [] { Poco::Net::initializeSSL(); });
    std::lock_guard<std::mutex> lock(guard);
    if (!shared) {
        Poco::Net::Context::Params params;
        params.verificationMode = Poco::Net::Context::VERIFY_RELAXED;
        params.loadDefaultCAs = true;
        std::ifstream bundle(kCaBundle);
        if (bundle.good())
            params.caLocation = kCaBundle;
        shared = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    }
    return shared;
}

std::unique_ptr<Poco::Net::HTTPClientSession> XmlHttpTransport::openSession(
    const Poco::URI& uri, Poco::Net::Context::Ptr tls) {
    if (uri.getHost().empty())
        throw Poco::SyntaxException("no host in URL");
    if (uri.getScheme() == "http")
        return std::make_unique<Poco::Net::HTTPClientSession>(uri.getHost(), uri.getPort());
    if (uri.getScheme() == "https") {
        if (!tls)
            tls = systemContext();
        return std::make_unique<Poco::Net::HTTPSClientSession>(uri.getHost(), uri.getPort(), tls);
    }
    throw Poco::SyntaxException("unsupported scheme", uri.getScheme());
}

void XmlHttpTransport::readBody(std::istream& in, const Poco::Net::HTTPResponse& response,
                                std::vector<char>& body) {
    in.exceptions(std::ios::badbit);
    char chunk[1024];
    for (;;) {
        in.read(chunk, sizeof chunk);
        std::streamsize n = in.gcount();
        if (n <= 0)
            break;
        if (body.size() + static_cast<std::size_t>(n) > kMaxBodyBytes)
            throw std::length_error("response body too large");
        body.insert(body.end(), chunk, chunk + n);
    }
    if (response.hasContentLength() &&
        static_cast<Poco::Int64>(body.size()) != response.getContentLength64())
        throw std::runtime_error("response body shorter than announced");
}

void XmlHttpTransport::send(int method, const std::string& url,
                            const std::map<std::string, std::string>& headers, const std::string& body,
                            ofxHttpEventListener* listener) {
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
    for (const auto& header : headers) {
        if (header.first.empty() || hasLineBreak(header.first) || hasLineBreak(header.second))
            return fail(listener, kCantOpen);
    }

    std::string requestBody = body;
    bool withContentType = headers.count("Content-Type") != 0;

    Poco::Net::HTTPResponse httpResponse;
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    std::istream* stream = nullptr;
    for (int hop = 0;; ++hop) {
        try {
            session = openSession(uri, tls_);
        } catch (const std::exception&) {
            return fail(listener, kCantCreate);
        }
        session->setTimeout(Poco::Timespan(connectSeconds_, 0), Poco::Timespan(receiveSeconds_, 0),
                            Poco::Timespan(receiveSeconds_, 0));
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
                request.setContentLength(0);
            }
            std::ostream& out = session->sendRequest(request);
            out.write(requestBody.data(), static_cast<std::streamsize>(requestBody.size()));
            out.flush();
            httpResponse = Poco::Net::HTTPResponse();
            stream = &session->receiveResponse(httpResponse);
        } catch (const std::exception&) {
            return fail(listener, kCantSend);
        }

        int status = httpResponse.getStatus();
        if (!isRedirect(status) || hop >= kMaxRedirects || !httpResponse.has("Location"))
            break;
        Poco::URI next;
        try {
            next = uri;
            next.resolve(httpResponse.get("Location"));
        } catch (const std::exception&) {
            break;
        }
        bool downgrade = uri.getScheme() == "https" && next.getScheme() != "https";
        if (downgrade || (next.getScheme() != "http" && next.getScheme() != "https") || next.getHost().empty())
            break;  // the redirect itself is the answer
        if (status == 303 || ((status == 301 || status == 302) && methodText == "POST")) {
            methodText = "GET";
            requestBody.clear();
        }
        uri = next;
    }

    response.status = httpResponse.getStatus();
    response.reasonForStatus = httpResponse.getReason();
    for (const auto& header : httpResponse) {
        if (header.first == "Content-Type")
            response.contentType = header.second;
    }

    try {
        readBody(*stream, httpResponse, response.rawBody);
    } catch (const std::exception&) {
        return fail(listener, kCantReceive);
    }
    response.responseBody.assign(response.rawBody.begin(), response.rawBody.end());

    if (listener)
        listener->onResponse(response);
}
