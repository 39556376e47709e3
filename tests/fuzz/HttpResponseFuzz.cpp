// HTTP response handling: the input is what a peer answers (status line, headers, body,
// redirects), served by a loopback socket to every request the client makes. It goes
// through each path of the HTTP client: the transport's GET (which follows redirects; a
// proxy setting keeps every hop on the loopback peer), the form post, and the direct
// libevent request. Each request ends with exactly one outcome, within its deadline; a
// success carries the same bytes as text and raw body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <Poco/Net/HTTPClientSession.h>

#include "XmlHttpTransport.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"

namespace {

// Answers every connection with the current input, then closes it.
class LoopbackPeer {
public:
    LoopbackPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0)
            std::abort();
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();  // lives as long as the process
    }

    unsigned short port() const { return port_; }

    void setAnswer(std::string answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(answer);
    }

private:
    void serve() {
        for (;;) {
            int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            readRequestHead(client);
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                answer = answer_;
            }
            std::size_t sent = 0;
            while (sent < answer.size()) {
                ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            drain(client);
            ::close(client);
        }
    }

    // Reads until the blank line that ends the request head (or a short wait passes).
    static void readRequestHead(int client) {
        std::string seen;
        char buffer[4096];
        while (seen.find("\r\n\r\n") == std::string::npos && seen.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 500) <= 0)
                return;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Lets the client read everything and close first, so closing sends no reset.
    static void drain(int client) {
        char buffer[4096];
        for (int i = 0; i < 50; ++i) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                return;
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }

    int fd_ = -1;
    unsigned short port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

class Outcome : public ofxHttpEventListener {
public:
    void onResponse(ofxHttpResponse& response) override { record(response, false); }
    void onError(ofxHttpResponse& response) override { record(response, true); }

    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_ = 0;
    }
    // Waits for the one call; aborts when none comes long after every deadline.
    void waitForOne() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(30), [this] { return calls_ > 0; }))
            std::abort();
    }
    int calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void record(const ofxHttpResponse& response, bool error) {
        if (!error && response.responseBody != std::string(response.rawBody.begin(), response.rawBody.end()))
            std::abort();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls_;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
};

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        // every hop of a redirect, whatever its host, reaches the loopback peer
        Poco::Net::HTTPClientSession::ProxyConfig proxy;
        proxy.host = "127.0.0.1";
        proxy.port = peer.port();
        Poco::Net::HTTPClientSession::setGlobalProxyConfig(proxy);
        http.setRequestDeadline(std::chrono::seconds(3));
    }
    LoopbackPeer peer;
    ofxHttpUtils http;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup* setup = new Setup;  // never destroyed: its peer thread runs to the end
    setup->peer.setAnswer(std::string(reinterpret_cast<const char*>(data), size));
    const std::string host = "127.0.0.1:" + std::to_string(setup->peer.port());

    Outcome get;
    XmlHttpTransport transport;
    transport.setDeadline(std::chrono::seconds(3));
    transport.send(OFX_HTTP_GET, "http://" + host + "/answer", {}, std::string(), &get);
    if (get.calls() != 1)
        std::abort();

    static Outcome post, direct;
    post.reset();
    ofxHttpForm form;
    form.method = OFX_HTTP_POST;
    form.action = "http://" + host + "/form";
    form.listener = &post;
    form.addFormField("a", "1");
    setup->http.addForm(form);
    post.waitForOne();

    direct.reset();
    if (setup->http.sendEventRequest(OFX_HTTP_GET, host, "/direct", {}, std::string(), &direct) != 0)
        std::abort();
    direct.waitForOne();
    if (post.calls() != 1 || direct.calls() != 1)
        std::abort();
    return 0;
}
