/*
 * Runs XmlHttpTransport against local TestPeer servers and checks both what the listener is told
 * and what the peer logged. Nearly every case goes through sendOnce, which gives one request a
 * fresh HttpRecorder and hands back the recorded call. An HTTP answer, even a 404, comes through
 * onResponse, while a failed exchange comes through onError with status -1 and a fixed text.
 * Time-outs, deadline and body limit are set on the transport before sending.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include <Poco/Net/Context.h>

#include "HttpRecorder.h"
#include "TestPeer.h"
#include "XmlHttpTransport.h"

using testpeer::Answer;
using testpeer::TestPeer;

namespace {

// The recorder dies when this function returns, so the transport may not keep the listener beyond
// send. A wrong number of calls fails the test without stopping it; with no call at all the result
// is a default Call, whose error flag is false.
HttpRecorder::Call sendOnce(XmlHttpTransport& transport, int method, const std::string& url,
                            const std::map<std::string, std::string>& headers = {},
                            const std::string& body = std::string()) {
    HttpRecorder recorder;
    transport.send(method, url, headers, body, &recorder);
    auto calls = recorder.calls();
    EXPECT_EQ(calls.size(), 1u) << url;  // exactly once, before send returns
    return calls.empty() ? HttpRecorder::Call{} : calls[0];
}

// Makes a client context that takes its trusted certificates from caFile, so a peer signed by the
// test's own CA can be accepted. The systemContext call has to stay ahead of the constructor; its
// return value is not needed. The returned Ptr takes over the new context.
Poco::Net::Context::Ptr trusting(const std::string& caFile) {
    XmlHttpTransport::systemContext();  // initialises the TLS library
    return new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, caFile, Poco::Net::Context::VERIFY_RELAXED);
}

}  // namespace

TEST(XmlHttpTransport, EveryStatusReachesOnResponse) {
    TestPeer peer;
    peer.on("/missing", Answer::text(404, "gone"));
    peer.on("/teapot", Answer::text(418, "short and stout").withReason("Brewing"));
    peer.on("/json", Answer::text(200, "{}", "application/json"));
    XmlHttpTransport transport;

    auto missing = sendOnce(transport, OFX_HTTP_GET, peer.url("/missing"));
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(missing.response.status, 404);
    // The answer for /missing was given no reason of its own, so the standard phrase for 404 is
    // expected. The teapot's custom phrase below must come through unchanged.
    EXPECT_EQ(missing.response.reasonForStatus, "Not Found");
    EXPECT_EQ(missing.response.responseBody, "gone");
    EXPECT_EQ(missing.response.url, peer.url("/missing"));

    auto teapot = sendOnce(transport, OFX_HTTP_GET, peer.url("/teapot"));
    EXPECT_FALSE(teapot.error);
    EXPECT_EQ(teapot.response.status, 418);
    EXPECT_EQ(teapot.response.reasonForStatus, "Brewing");

    auto json = sendOnce(transport, OFX_HTTP_GET, peer.url("/json"));
    EXPECT_EQ(json.response.contentType, "application/json");
    EXPECT_EQ(std::string(json.response.rawBody.begin(), json.response.rawBody.end()), "{}");
}

TEST(XmlHttpTransport, ContentTypeOnlyFromTheExactHeaderName) {
    TestPeer peer;
    Answer lower = Answer::text(200, "x", "");
    lower.withHeader("content-type", "application/json");
    peer.on("/lower", lower);
    XmlHttpTransport transport;
    // The lower-case header is the one that names a type here, and contentType is expected to stay
    // empty while the response still arrives normally.
    auto call = sendOnce(transport, OFX_HTTP_GET, peer.url("/lower"));
    EXPECT_EQ(call.response.status, 200);
    EXPECT_EQ(call.response.contentType, "");
}

TEST(XmlHttpTransport, MethodsHeadersAndBody) {
    TestPeer peer;
    peer.setDefault(Answer::text(200, "ok"));
    XmlHttpTransport transport;

    sendOnce(transport, OFX_HTTP_PUT, peer.url("/put"), {{"X-Token", "abc"}}, "payload");
    sendOnce(transport, OFX_HTTP_POST, peer.url("/typed"), {{"Content-Type", "text/xml"}}, "<a/>");
    sendOnce(transport, OFX_HTTP_DELETE, peer.url("/empty"));
    sendOnce(transport, OFX_HTTP_GET, peer.url("/get?a=1"));

    auto log = peer.requests();
    // An ASSERT, because the lines below index the log. Requests are sent one after another, so
    // the log order is the order of the sends above.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].method, "PUT");
    EXPECT_EQ(log[0].body, "payload");
    EXPECT_EQ(log[0].header("X-Token"), "abc");
    // A body sent without a Content-Type gets a default one. The caller's own type is kept in
    // log[1], and the DELETE without a body gets none.
    EXPECT_EQ(log[0].header("Content-Type"), "application/octet_stream");
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].header("Content-Type"), "text/xml");
    EXPECT_EQ(log[1].body, "<a/>");
    EXPECT_EQ(log[2].method, "DELETE");
    EXPECT_FALSE(log[2].hasHeader("Content-Type"));
    EXPECT_EQ(log[3].method, "GET");
    EXPECT_EQ(log[3].target, "/get?a=1");
    EXPECT_EQ(log[3].body, "");
}

TEST(XmlHttpTransport, UnsupportedMethodThrowsWithoutCallingTheListener) {
    XmlHttpTransport transport;
    for (int method : {0, 3, 4, 32}) {
        HttpRecorder recorder;
        try {
            // The method must be rejected before any connection is tried: a failed connection
            // would reach the recorder through onError instead of throwing here.
            transport.send(method, "http://127.0.0.1:1/", {}, "", &recorder);
            ADD_FAILURE() << "no exception for " << method;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Unsupported method");
        }
        EXPECT_TRUE(recorder.calls().empty());
    }
}

TEST(XmlHttpTransport, FailureTexts) {
    TestPeer peer;
    peer.on("/reset", Answer::reset());
    peer.on("/garbage", Answer::garbage());
    peer.on("/cut", Answer::truncated(1000, 5000));
    peer.on("/slow", Answer::text(200, "late").after(5000));
    std::string closed = "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()) + "/x";

    // The text tells how far a request got. "Can't connect" covers everything up to the response
    // head, including a reset or an unreadable answer; "Can't receive data" means the body broke
    // off. "Can't Connect", with a capital C, is for a URL or header that cannot be turned into a
    // request. The comparison is case-sensitive, so the two spellings must stay distinct.
    struct Case {
        std::string url;
        std::map<std::string, std::string> headers;
        const char* text;
    } cases[] = {
        {closed, {}, "Can't connect"},
        {peer.url("/reset"), {}, "Can't connect"},
        {peer.url("/garbage"), {}, "Can't connect"},
        {peer.url("/slow"), {}, "Can't connect"},  // receive time-out
        {peer.url("/cut"), {}, "Can't receive data"},
        {"ftp://127.0.0.1/file", {}, "Can't Connect"},
        {"no url at all", {}, "Can't Connect"},
        {"http:///nohost", {}, "Can't Connect"},
        {peer.url("/x"), {{"X-Evil", "a\r\nInjected: 1"}}, "Can't Connect"},
    };
    XmlHttpTransport transport;
    // The receive time-out has to be shorter than the delay of /slow, or that case would get its
    // answer and not fail.
    transport.setTimeouts(2, 1);
    for (const auto& c : cases) {
        auto call = sendOnce(transport, OFX_HTTP_GET, c.url, c.headers);
        EXPECT_TRUE(call.error) << c.url;
        EXPECT_EQ(call.response.status, -1) << c.url;
        EXPECT_EQ(call.response.reasonForStatus, c.text) << c.url;
        // A failure leaves the url empty, whereas a response carries the requested one.
        EXPECT_EQ(call.response.url, "") << c.url;
        EXPECT_TRUE(call.response.rawBody.empty()) << c.url;
    }
    peer.releaseDelays();
    // Sent as it stands, the CR LF in the X-Evil value would end that header and make "Injected:
    // 1" a header of its own.
    for (const auto& r : peer.requests())
        EXPECT_FALSE(r.hasHeader("Injected"));
}

TEST(XmlHttpTransport, BodiesArriveWhole) {
    TestPeer peer;
    peer.on("/2500", Answer::bytes(2500));
    peer.on("/chunked", Answer::bytes(3000).asChunked());
    peer.on("/big", Answer::bytes(200 * 1024));
    XmlHttpTransport transport;
    // Only the first pair names its type; the brace lists after it take the type deduced from it,
    // so it must stay spelled out.
    for (auto [path, size] : {std::pair<const char*, std::size_t>{"/2500", 2500}, {"/chunked", 3000},
                              {"/big", 200 * 1024}}) {
        auto call = sendOnce(transport, OFX_HTTP_GET, peer.url(path));
        EXPECT_FALSE(call.error) << path;
        // Comparing with the pattern also catches bytes lost, repeated or swapped between reads,
        // which the size alone would miss.
        EXPECT_EQ(call.response.responseBody, testpeer::patternBytes(size)) << path;
        EXPECT_EQ(call.response.rawBody.size(), size) << path;
    }
}

TEST(XmlHttpTransport, FollowsRedirects) {
    TestPeer peer;
    peer.on("/old", Answer::redirect(302, "/new"));
    peer.on("/new", Answer::text(200, "moved here"));
    peer.on("/form", Answer::redirect(303, peer.url("/done")));
    peer.on("/done", Answer::text(200, "done"));
    peer.on("/loop", Answer::redirect(307, "/loop"));
    XmlHttpTransport transport;

    auto moved = sendOnce(transport, OFX_HTTP_GET, peer.url("/old"));
    EXPECT_EQ(moved.response.status, 200);
    EXPECT_EQ(moved.response.responseBody, "moved here");
    // The response keeps the URL the caller asked for, not the one the redirect led to.
    EXPECT_EQ(moved.response.url, peer.url("/old"));

    auto posted = sendOnce(transport, OFX_HTTP_POST, peer.url("/form"), {}, "a=1");
    EXPECT_EQ(posted.response.responseBody, "done");

    auto loop = sendOnce(transport, OFX_HTTP_GET, peer.url("/loop"));
    // Running out of redirects is not an error: the last 307 is delivered as an ordinary response.
    EXPECT_FALSE(loop.error);
    EXPECT_EQ(loop.response.status, 307);

    auto log = peer.requests();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1].path, "/new");
    EXPECT_EQ(log[2].method, "POST");
    EXPECT_EQ(log[3].method, "GET");  // 303 turns the post into a get
    EXPECT_EQ(log[3].path, "/done");
    EXPECT_EQ(log[3].body, "");
    // Four requests come from /old, /new, /form and /done, one is the first /loop, and each
    // permitted redirect adds one more.
    EXPECT_EQ(log.size(), 4u + 1u + XmlHttpTransport::kMaxRedirects);
}

TEST(XmlHttpTransport, HttpsNeedsATrustedCertificate) {
    TestPeer secure(TestPeer::Mode::Https);
    secure.on("/hello", Answer::text(200, "secret"));
    TestPeer plain;
    plain.on("/landing", Answer::text(200, "plain"));
    secure.on("/down", Answer::redirect(302, plain.url("/landing")));

    XmlHttpTransport system;
    auto refused = sendOnce(system, OFX_HTTP_GET, secure.url("/hello"));
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(refused.response.reasonForStatus, "Can't connect");
    EXPECT_EQ(secure.requestCount(), 0u);  // nothing was sent over the refused channel

    // The same server is accepted once its CA is supplied, which shows that the refusal above was
    // about the certificate.
    XmlHttpTransport trustingTheTestCa(trusting(secure.caFile()));
    auto accepted = sendOnce(trustingTheTestCa, OFX_HTTP_GET, secure.url("/hello"));
    EXPECT_FALSE(accepted.error);
    EXPECT_EQ(accepted.response.status, 200);
    EXPECT_EQ(accepted.response.responseBody, "secret");

    // a redirect from https to plain http is not followed
    auto downgrade = sendOnce(trustingTheTestCa, OFX_HTTP_GET, secure.url("/down"));
    // The redirect itself becomes the result, and the count below proves that the plain server was
    // never contacted.
    EXPECT_EQ(downgrade.response.status, 302);
    EXPECT_EQ(plain.requestCount(), 0u);
}

TEST(XmlHttpTransport, EveryRequestEndsAtItsDeadline) {
    // one byte a second, over plain HTTP and inside a TLS session
    TestPeer plain;
    // The body would take 300 seconds, yet a byte keeps arriving each second, so a time-out that
    // restarts with every read might never fire. Only a deadline over the whole request ends it.
    // The head has arrived by then, hence "Can't receive data".
    plain.on("/drip", Answer::drip("HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n", std::string(300, 'x'), 1000));
    XmlHttpTransport transport;
    transport.setDeadline(std::chrono::milliseconds(500));
    auto body = sendOnce(transport, OFX_HTTP_GET, plain.url("/drip"));
    EXPECT_TRUE(body.error);
    EXPECT_EQ(body.response.reasonForStatus, "Can't receive data");

    TestPeer secure(TestPeer::Mode::Https);
    secure.on("/slow", Answer::text(200, "late").after(60000));
    XmlHttpTransport tls(trusting(secure.caFile()));
    tls.setDeadline(std::chrono::milliseconds(500));
    auto head = sendOnce(tls, OFX_HTTP_GET, secure.url("/slow"));
    EXPECT_TRUE(head.error);
    // Here the answer is held back for far longer than the deadline, so no head arrives and the
    // other text applies.
    EXPECT_EQ(head.response.reasonForStatus, "Can't connect");

    // an abort from another thread ends a request at once, whatever its own deadline
    auto control = std::make_shared<HttpRequestControl>(std::chrono::minutes(10));
    XmlHttpTransport aborted;
    aborted.setControl(control);
    std::thread canceller([&] {
        // The first /drip request above is already in this peer's log, so a count of 2 means that
        // the request to be aborted has reached the server.
        plain.waitForRequests(2, std::chrono::seconds(20));
        control->abort();
    });
    auto cut = sendOnce(aborted, OFX_HTTP_GET, plain.url("/drip"));
    // The thread uses locals by reference, and destroying a thread that was not joined would end
    // the program.
    canceller.join();
    EXPECT_TRUE(cut.error);
    EXPECT_EQ(cut.response.status, -1);  // cut in the head or in the body, as the abort falls
}

TEST(XmlHttpTransport, ARedirectIsFollowedOnlyOnItsOwnServer) {
    TestPeer peer, elsewhere;
    // Answers every path with 200, so a redirect wrongly followed to this peer would show in the
    // status as well as in the count.
    elsewhere.setDefault(Answer::text(200, "elsewhere"));
    peer.on("/target", Answer::text(200, "target"));
    const std::string port = std::to_string(peer.port());
    const std::string otherPort = std::to_string(elsewhere.port());
    struct Case {
        const char* path;
        std::string location;
        bool followed;
    };
    // Scheme, host and port must all match for a redirect to be followed. The case of the scheme's
    // letters does not matter, but the host is compared as written: localhost is refused even with
    // the right port.
    const Case cases[] = {
        {"/relative", "/target", true},
        {"/absolute", peer.url("/target"), true},
        {"/letter-case", "HTTP://127.0.0.1:" + port + "/target", true},
        {"/other-port", "http://127.0.0.1:" + otherPort + "/target", false},
        {"/other-name", "http://localhost:" + otherPort + "/target", false},
        {"/other-name-same-port", "http://localhost:" + port + "/target", false},
        {"/to-https", "https://127.0.0.1:" + port + "/target", false},
        {"/other-scheme", "ftp://127.0.0.1:" + port + "/target", false},
    };
    XmlHttpTransport transport;
    for (const Case& c : cases) {
        peer.on(c.path, Answer::redirect(302, c.location));
        auto call = sendOnce(transport, OFX_HTTP_GET, peer.url(c.path));
        EXPECT_FALSE(call.error) << c.path;
        // A redirect that is not followed is still a response, delivered with its 302 and an empty
        // body.
        EXPECT_EQ(call.response.status, c.followed ? 200 : 302) << c.path;
        EXPECT_EQ(call.response.responseBody, c.followed ? "target" : "") << c.path;
        EXPECT_EQ(call.response.url, peer.url(c.path)) << c.path;
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST(XmlHttpTransport, TheBodyLimitHoldsWhileReceiving) {
    TestPeer peer;
    // The limit is inclusive: 5000 bytes arrive and 5001 fail.
    constexpr std::size_t kLimit = 5000;
    const std::string tooLong = testpeer::patternBytes(kLimit + 1);
    peer.on("/exact", Answer::bytes(kLimit));
    peer.on("/exact-chunked", Answer::bytes(kLimit).asChunked());
    peer.on("/announced", Answer::bytes(kLimit + 1));
    peer.on("/chunked", Answer::bytes(kLimit + 1).asChunked());
    // With neither a length nor chunks, the body ends when the connection closes, so its size can
    // only be found by counting what arrives.
    peer.on("/unannounced", Answer::rawBytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + tooLong));
    // One GiB, so checking the size only after reading everything would mean taking all of it in
    // first.
    peer.on("/huge", Answer::stream(std::size_t{1} << 30).asChunked());
    peer.on("/redirected", Answer::redirect(302, "/chunked"));
    struct Case {
        const char* path;
        bool arrives;
    };
    const Case cases[] = {
        {"/exact", true},       {"/exact-chunked", true}, {"/announced", false}, {"/chunked", false},
        {"/unannounced", false}, {"/huge", false},        {"/redirected", false},
    };
    XmlHttpTransport transport;
    // Applies to every request in the loop, and to the answer a redirect leads to, as /redirected
    // shows.
    transport.setMaxBodyBytes(kLimit);
    for (const Case& c : cases) {
        auto call = sendOnce(transport, OFX_HTTP_GET, peer.url(c.path));
        EXPECT_EQ(call.error, !c.arrives) << c.path;
        if (c.arrives) {
            EXPECT_EQ(call.response.responseBody, testpeer::patternBytes(kLimit)) << c.path;
        } else {
            EXPECT_EQ(call.response.status, -1) << c.path;
            EXPECT_EQ(call.response.reasonForStatus, XmlHttpTransport::kCantReceive) << c.path;
        }
    }
    // the limit is the transport's again once it is cleared
    transport.setMaxBodyBytes(0);
    // The same 5001-byte body that failed in the loop now arrives.
    EXPECT_FALSE(sendOnce(transport, OFX_HTTP_GET, peer.url("/chunked")).error);
}
