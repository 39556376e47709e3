/*
 * Runs the HTTP client against scripted test peers along its three request paths: queued GETs from
 * addUrl, forms from addForm and direct requests from sendEventRequest. A test sets up the peer's
 * answers, starts requests with a recorder as listener, waits for the outcomes and then compares
 * the recorded calls with the peer's log of what arrived. Outcomes come on other threads, so a
 * recorder is waited for before its calls are read. The paths report the same trouble differently:
 * a failed queued GET has status -1, a form 400 and a direct request 418. The later tests cover
 * cancellation, listener ownership, deadlines, body limits, TLS and the judging of addresses.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <Poco/Net/Context.h>

#include "HttpRecorder.h"
#include "TestPeer.h"
#include "XmlHttpTransport.h"
#include "ofxHttpUtils.h"

using testpeer::Answer;
using testpeer::TestPeer;

namespace {

// Listener ownership is left at the form's default; a test that hands over a listener made with
// new sets ownsListener on the returned form itself.
ofxHttpForm makeForm(int method, const std::string& action, ofxHttpEventListener* listener,
                     std::vector<std::pair<std::string, std::string>> fields = {}) {
    ofxHttpForm form;
    form.method = method;
    form.action = action;
    form.listener = listener;
    // Fields go in one by one in the caller's order, and the expected query strings and bodies
    // depend on that order: x before y gives "x=1&y=2".
    for (auto& f : fields)
        form.addFormField(f.first, f.second);
    return form;
}

// The closed port is asked for again on each call, so a caller that later compares the URL has to
// keep the string, as the failure test does with postUrl.
std::string closedUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()) + path;
}

}  // namespace

// All three requests go to one server, so they share a queue. The 150 ms hold on the first would
// let the other two overtake it if they ran side by side.
TEST(ofxHttpUtils, DeliversInTheOrderAdded) {
    TestPeer peer;
    peer.on("/a", Answer::text(200, "A").after(150));  // the slow first one still comes first
    peer.on("/b", Answer::text(200, "B"));
    peer.on("/c", Answer::text(200, "C"));
    HttpRecorder recorder;
    ofxHttpUtils http;

    http.addUrl(peer.url("/a"), &recorder);
    http.addForm(makeForm(OFX_HTTP_POST, peer.url("/b"), &recorder, {{"k", "v"}}));
    http.addForm(makeForm(OFX_HTTP_GET, peer.url("/c"), &recorder));
    ASSERT_TRUE(recorder.waitFor(3));

    auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].response.responseBody, "A");
    EXPECT_EQ(calls[1].response.responseBody, "B");
    EXPECT_EQ(calls[2].response.responseBody, "C");
    // The peer's log checks the order of sending, which the order of the callbacks alone does not
    // prove.
    auto log = peer.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "/a");
    EXPECT_EQ(log[1].path, "/b");
    EXPECT_EQ(log[2].path, "/c");
}

TEST(ofxHttpUtils, ListenersAreCalledOnTheWorkerThread) {
    TestPeer peer;
    peer.on("/t", Answer::text(200, "t"));
    HttpRecorder recorder;
    std::promise<std::thread::id> where;
    // A promise takes one value only, and a second set_value would throw inside the callback, so
    // this test makes exactly one request.
    recorder.onCall = [&] { where.set_value(std::this_thread::get_id()); };
    ofxHttpUtils http;
    http.addUrl(peer.url("/t"), &recorder);
    auto id = where.get_future();
    // A bounded wait turns a callback that does not come into a failed test; calling get at once
    // would block for good.
    ASSERT_EQ(id.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_NE(id.get(), std::this_thread::get_id());
}

// A form with method 0, 3 or OFX_HTTP_PUT goes out as a GET, with its fields in the query. The
// joining sign depends on the action: "/q" gets "?", "/q?cmd=get" gets "&", and
// "/q?cmd=start_game&" gets nothing more. Names and values are both escaped, so the name "k="
// becomes "k%3D" and cannot be read as a separator. Text that looks encoded is encoded again:
// "%41" is sent as "%2541".
TEST(ofxHttpUtils, GetIsBuiltFromTheFields) {
    struct Case {
        int method;
        std::string action;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string target;
    } cases[] = {
        {0, "/q", {{"x", "1"}, {"y", "2"}}, "/q?x=1&y=2"},
        {3, "/q", {{"x", "1"}, {"y", "2"}}, "/q?x=1&y=2"},
        {OFX_HTTP_PUT, "/q", {}, "/q"},
        {OFX_HTTP_GET, "/q", {{"v", "a b&\xC3\xBC"}, {"k=", "-._~"}}, "/q?v=a%20b%26%C3%BC&k%3D=-._~"},
        {OFX_HTTP_GET, "/q?cmd=start_game&", {{"x", "1"}}, "/q?cmd=start_game&x=1"},
        {OFX_HTTP_GET, "/q?cmd=get", {{"x", "%41"}}, "/q?cmd=get&x=%2541"},
    };
    TestPeer peer;
    peer.setDefault(Answer::text(200, "ok"));
    HttpRecorder recorder;
    ofxHttpUtils http;
    for (const auto& c : cases)
        http.addForm(makeForm(c.method, peer.url(c.action), &recorder, c.fields));
    ASSERT_TRUE(recorder.waitFor(std::size(cases)));

    auto log = peer.requests();
    ASSERT_EQ(log.size(), std::size(cases));
    // Entry i of the log belongs to case i, because all the cases go to one peer through one queue
    // and arrive in the order added.
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].method, "GET") << i;
        EXPECT_EQ(log[i].target, cases[i].target) << i;
    }
    auto calls = recorder.calls();
    // The response reports the full URL with the fields joined on, not the action the form was
    // given.
    EXPECT_EQ(calls[0].response.url, peer.url("/q?x=1&y=2"));
}

// For a form, a status of 500 is still an answer: it reaches onResponse with its body and content
// type. onError is kept for requests that got no usable answer. The reason the peer sends is
// replaced by the standard text for the number.
TEST(ofxHttpUtils, PostAnsweredWith500ReachesOnResponse) {
    TestPeer peer;
    peer.on("/stat", Answer::text(500, "boom", "application/json").withReason("Server Exploded"));
    HttpRecorder recorder;
    ofxHttpUtils http;
    http.addForm(makeForm(OFX_HTTP_POST, peer.url("/stat?cmd=stat"), &recorder,
                          {{"name", "a b&c"}, {"n", "1"}}));
    ASSERT_TRUE(recorder.waitFor(1));

    auto call = recorder.only();
    EXPECT_FALSE(call.error);
    EXPECT_EQ(call.response.status, 500);
    EXPECT_EQ(call.response.reasonForStatus, "Internal Server Error");  // the standard text
    EXPECT_EQ(call.response.responseBody, "boom");
    EXPECT_EQ(call.response.contentType, "application/json");
    EXPECT_EQ(call.response.url, peer.url("/stat?cmd=stat"));

    auto log = peer.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    // A query already in the action of a POST stays in the request target, while the form's fields
    // go into the body.
    EXPECT_EQ(log[0].target, "/stat?cmd=stat");
    EXPECT_EQ(log[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(log[0].body, "name=a%20b%26c&n=1");  // encoded once, by the form
}

// With nobody listening, each path reports its own made-up status and text. Code that handles
// these outcomes may compare them, so the tests fix them to the letter.
TEST(ofxHttpUtils, ClosedPortGivesEachPathsFailure) {
    HttpRecorder get, post, direct, badUrl;
    ofxHttpUtils http;
    http.addUrl(closedUrl("/get"), &get);
    // Kept in a variable because the failed response has to carry this same URL, port included.
    const std::string postUrl = closedUrl("/post");
    http.addForm(makeForm(OFX_HTTP_POST, postUrl, &post, {{"a", "1"}}));
    // A scheme the client does not speak fails on its own, and its text differs from that of a
    // refused connection by one capital: "Can't Connect" against "Can't connect".
    http.addUrl("gopher://127.0.0.1/x", &badUrl);
    std::string host = "127.0.0.1:" + std::to_string(TestPeer::closedPort());
    // The return value 0 says only that the request was accepted. That the host cannot be reached
    // comes later, through the listener.
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, host, "/direct", {}, "", &direct), 0);
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_TRUE(post.waitFor(1));
    ASSERT_TRUE(badUrl.waitFor(1));
    ASSERT_TRUE(direct.waitFor(1));

    auto g = get.only();
    EXPECT_TRUE(g.error);
    EXPECT_EQ(g.response.status, -1);
    EXPECT_EQ(g.response.reasonForStatus, "Can't connect");

    EXPECT_EQ(badUrl.only().response.reasonForStatus, "Can't Connect");

    auto p = post.only();
    EXPECT_TRUE(p.error);
    // The 400 is made by the client, as no server has answered; a form's listener tells it from a
    // server's own 400 by the call to onError.
    EXPECT_EQ(p.response.status, 400);
    // The blank at the end belongs to the text.
    EXPECT_EQ(p.response.reasonForStatus, "time out ");
    EXPECT_EQ(p.response.url, postUrl);

    auto d = direct.only();
    EXPECT_TRUE(d.error);
    EXPECT_EQ(d.response.status, 418);
    EXPECT_EQ(d.response.reasonForStatus, "I'm a teapot (RFC 2324)");
    // A direct request that got no answer reports the bare host without its port, while an
    // answered one reports the path it was given.
    EXPECT_EQ(d.response.url, "127.0.0.1");
    EXPECT_EQ(d.response.responseBody, "NULL evhttp_request (maybe that's because of no network connection)");
}

// On the direct path the status decides the callback: 204 goes to onResponse, 404 to onError with
// its status, reason and body intact. This differs from a form, where a 500 goes to onResponse.
TEST(ofxHttpUtils, DirectRequests) {
    TestPeer peer;
    peer.on("/created", Answer::text(204, ""));
    peer.on("/missing", Answer::text(404, "nope"));
    HttpRecorder ok, missing;
    ofxHttpUtils http;
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_PUT, peer.hostAndPort(), "/created?x=1",
                                    {{"x-ms-version", "1"}, {"Accept", "*/*"}}, "<entry/>", &ok),
              0);
    // The first request is waited for before the second is sent, so that log[0] is surely the PUT.
    ASSERT_TRUE(ok.waitFor(1));
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/missing", {}, "", &missing), 0);
    ASSERT_TRUE(missing.waitFor(1));

    auto created = ok.only();
    EXPECT_FALSE(created.error);
    EXPECT_EQ(created.response.status, 204);
    EXPECT_EQ(created.response.url, "/created?x=1");
    auto notFound = missing.only();
    EXPECT_TRUE(notFound.error);
    EXPECT_EQ(notFound.response.status, 404);
    EXPECT_EQ(notFound.response.reasonForStatus, "Not Found");
    EXPECT_EQ(notFound.response.responseBody, "nope");

    auto log = peer.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "PUT");
    EXPECT_EQ(log[0].body, "<entry/>");
    EXPECT_EQ(log[0].header("Host"), peer.hostAndPort());
    // The caller gave no Content-Type, so this is the one the client adds by itself.
    EXPECT_EQ(log[0].header("Content-Type"), "text/plain");
    EXPECT_EQ(log[0].header("x-ms-version"), "1");

    // refused before anything is sent
    EXPECT_EQ(http.sendEventRequest(3, peer.hostAndPort(), "/x", {}, "", &ok), -1);
    EXPECT_EQ(http.sendEventRequest(OFX_HTTP_GET, "", "/x", {}, "", &ok), -1);
    // Port numbers end at 65535, so this host is turned down while it is being parsed, and no
    // connection is tried.
    EXPECT_EQ(http.sendEventRequest(OFX_HTTP_GET, "127.0.0.1:99999", "/x", {}, "", &ok), -1);
    // A line break inside a header value would start a header line of its own in the request, here
    // "C: d", so the whole request is refused.
    EXPECT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/x", {{"A", "b\r\nC: d"}}, "", &ok), -1);
}

// 200 KiB is far more than one network read usually brings, so each path has to put the body
// together from many pieces. The pattern shows a lost, doubled or swapped piece that the size
// alone could miss.
TEST(ofxHttpUtils, LargeBodiesArriveWholeOnEveryPath) {
    const std::size_t size = 200 * 1024;
    TestPeer peer;
    peer.on("/big", Answer::bytes(size));
    HttpRecorder get, post, direct;
    ofxHttpUtils http;
    http.addUrl(peer.url("/big"), &get);
    http.addForm(makeForm(OFX_HTTP_POST, peer.url("/big"), &post, {{"a", "1"}}));
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/big", {}, "", &direct), 0);
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_TRUE(post.waitFor(1));
    ASSERT_TRUE(direct.waitFor(1));
    const std::string expected = testpeer::patternBytes(size);
    for (HttpRecorder* r : {&get, &post, &direct}) {
        auto call = r->only();
        EXPECT_FALSE(call.error);
        EXPECT_EQ(call.response.responseBody.size(), size);
        // Compared inside EXPECT_TRUE, so that a mismatch does not print two bodies of 200 KiB
        // each.
        EXPECT_TRUE(call.response.responseBody == expected);
        EXPECT_EQ(call.response.rawBody.size(), size);
    }
}

// A body that ends short must not be handed over as if it were whole. The queued GET says that
// receiving failed, the form gives its usual failure text, and the direct request ends in 418,
// just as when nobody answers.
TEST(ofxHttpUtils, CutBodiesAreFailuresOnEveryPath) {
    TestPeer peer;
    peer.on("/cut", Answer::truncated(70 * 1024, 200 * 1024));
    HttpRecorder get, post, direct;
    ofxHttpUtils http;
    http.addUrl(peer.url("/cut"), &get);
    http.addForm(makeForm(OFX_HTTP_POST, peer.url("/cut"), &post));
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/cut", {}, "", &direct), 0);
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_TRUE(post.waitFor(1));
    ASSERT_TRUE(direct.waitFor(1));
    EXPECT_EQ(get.only().response.reasonForStatus, "Can't receive data");
    EXPECT_EQ(post.only().response.reasonForStatus, "time out ");
    EXPECT_TRUE(direct.only().error);
    EXPECT_EQ(direct.only().response.status, 418);
}

// The worker is held on a slow request of `busy` while the test cancels another listener.
class ofxHttpUtilsCancel : public ::testing::Test {
protected:
    // The 30 s hold outlasts the 20 s waits for a request to arrive, so "/slow" is still running
    // when a test cancels or destroys its listener. The tests end the hold early with
    // releaseDelays.
    void SetUp() override {
        peer.on("/slow", Answer::text(200, "slow").after(30000));
        peer.on("/fast", Answer::text(200, "fast"));
    }
    // Adds a request of marker after everything queued and waits for it: everything queued
    // before has had its turn.
    void drain() {
        // The marker goes to the same server as the tests' other requests and therefore takes its
        // place behind them in the same queue. A held "/slow" must be released or cancelled first,
        // or the marker has to wait as well.
        HttpRecorder marker;
        http.addUrl(peer.url("/fast"), &marker);
        // A fatal assertion leaves only this helper, not the test that called it; the test then
        // goes on with a failure already noted.
        ASSERT_TRUE(marker.waitFor(1));
    }

    // The peer is declared before the client, so the client is destroyed first and ends its
    // requests while the peer still exists.
    TestPeer peer;
    ofxHttpUtils http;
};

TEST_F(ofxHttpUtilsCancel, QueuedRequestsAreDropped) {
    HttpRecorder busy, cancelled, kept;
    http.addUrl(peer.url("/slow"), &busy);
    // Once the peer has seen the request it is running and no longer waiting, so the three
    // requests added next line up behind it.
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(20)));
    http.addUrl(peer.url("/fast?1"), &cancelled);
    http.addUrl(peer.url("/fast?2"), &kept);
    // The numbers in the query tell the requests apart in the peer's log, while the path and with
    // it the scripted answer stay the same.
    http.addForm(makeForm(OFX_HTTP_POST, peer.url("/fast?3"), &cancelled));
    // The count includes the running request: "/slow" plus the three behind it make 4. Cancelling
    // one listener takes away its GET and its form, which leaves 2.
    EXPECT_EQ(http.queuedCount(), 4u);

    http.cancelRequests(&cancelled);
    EXPECT_EQ(http.queuedCount(), 2u);
    peer.releaseDelays();
    drain();
    EXPECT_TRUE(cancelled.calls().empty());
    EXPECT_EQ(busy.calls().size(), 1u);
    EXPECT_EQ(kept.calls().size(), 1u);
    for (const auto& r : peer.requests())
        EXPECT_NE(r.target, "/fast?1");
}

// Cancelling also covers requests that have already been sent: whatever becomes of them, the
// listener is not called. The queued and the direct path are checked one after the other, since
// they run on different threads.
TEST_F(ofxHttpUtilsCancel, RunningRequestsAreNotDelivered) {
    HttpRecorder queued, direct, directMarker;
    http.addUrl(peer.url("/slow"), &queued);
    ASSERT_TRUE(peer.waitForRequests(1, std::chrono::seconds(20)));
    http.cancelRequests(&queued);  // while the peer holds its answer back
    peer.releaseDelays();
    drain();  // the queued one has completed and was dropped
    EXPECT_TRUE(queued.calls().empty());

    // A direct request runs on the client's own thread, beside the queue: it is sent only now,
    // so that the release above cannot answer it before it is cancelled.
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/slow", {}, "", &direct), 0);
    ASSERT_TRUE(peer.waitForRequests(3, std::chrono::seconds(20)));  // /slow, the marker's /fast, it
    http.cancelRequests(&direct);  // while the peer still holds its answer back
    peer.releaseDelays();
    // one more direct request, answered on the same thread after the release, gives the held
    // answer its time to come
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/fast", {}, "", &directMarker), 0);
    ASSERT_TRUE(directMarker.waitFor(1));
    // The queue gets a last turn too, so that a late delivery from it would show in the checks
    // below.
    drain();
    EXPECT_TRUE(queued.calls().empty());
    EXPECT_TRUE(direct.calls().empty());
}

// The listener is destroyed with one request running, one queued and one direct request possibly
// finished, and without a cancelRequests call before it. Its destruction therefore has to withdraw
// whatever is still open. The direct request may have been delivered before that, so the number of
// calls is not checked.
TEST_F(ofxHttpUtilsCancel, DestroyedListenerIsNeverCalled) {
    auto doomed = std::make_unique<HttpRecorder>();
    http.addUrl(peer.url("/slow"), doomed.get());
    http.addUrl(peer.url("/fast"), doomed.get());
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/fast", {}, "", doomed.get()), 0);
    // the direct request may reach the peer before the slow one: wait for the slow one itself
    auto slowArrived = [&] {
        for (const auto& r : peer.requests())
            if (r.path == "/slow") return true;
        return false;
    };
    // Each turn waits for one more request and then looks for "/slow" again. If the direct "/fast"
    // arrives first, the wait for 1 is met without "/slow", and the wait for 2 brings it.
    for (std::size_t n = 1; !slowArrived() && n <= 3; ++n)
        ASSERT_TRUE(peer.waitForRequests(n, std::chrono::seconds(20)));
    ASSERT_TRUE(slowArrived());
    doomed.reset();  // a call after this would touch freed memory (the sanitizer builds see it)
    peer.releaseDelays();
    drain();
}

// The caller may destroy its listener as soon as cancelRequests returns, so the cancel has to wait
// until a callback already under way has ended. The two promises hold the callback open while this
// is checked.
TEST_F(ofxHttpUtilsCancel, CancelWaitsForARunningCall) {
    HttpRecorder listener;
    std::promise<void> entered, leave;
    std::shared_future<void> leaveSignal = leave.get_future().share();
    listener.onCall = [&] {
        entered.set_value();
        leaveSignal.wait();
    };
    http.addUrl(peer.url("/fast"), &listener);
    // From here on the worker is inside the callback, so the cancel below meets a running call and
    // not a queued one.
    entered.get_future().wait();

    // The cancel needs a thread of its own, because this thread has to let the callback go
    // afterwards. The async policy is required: a deferred call would not start until get, and
    // wait_for would then report deferred instead of timeout.
    auto cancelled = std::async(std::launch::async, [&] { http.cancelRequests(&listener); });
    // still inside the callback: the cancel must not return yet
    EXPECT_EQ(cancelled.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    leave.set_value();
    cancelled.get();
    // The call had begun before the cancel, so it still counts.
    EXPECT_EQ(listener.calls().size(), 1u);
}

// Inside the callback, the thread that cancels is the one the cancel would wait for. It therefore
// has to return at once here, or the worker would block itself and drain would not get its marker.
TEST_F(ofxHttpUtilsCancel, ListenerMayCancelItselfInsideItsCallback) {
    HttpRecorder listener;
    listener.onCall = [&] { http.cancelRequests(&listener); };
    http.addUrl(peer.url("/fast?1"), &listener);
    http.addUrl(peer.url("/fast?2"), &listener);
    ASSERT_TRUE(listener.waitFor(1));
    drain();
    EXPECT_EQ(listener.calls().size(), 1u);
}

TEST(ofxHttpUtils, HttpsIsVerified) {
    TestPeer secure(TestPeer::Mode::Https);
    secure.on("/s", Answer::text(200, "secure"));
    // The first client is left with its default TLS context, which does not accept the peer's
    // certificate. It lives in a block of its own, so the client below starts with nothing taken
    // over from it.
    HttpRecorder refusedGet, refusedPost;
    {
        ofxHttpUtils http;
        http.addUrl(secure.url("/s"), &refusedGet);
        http.addForm(makeForm(OFX_HTTP_POST, secure.url("/s"), &refusedPost, {{"a", "1"}}));
        ASSERT_TRUE(refusedGet.waitFor(1));
        ASSERT_TRUE(refusedPost.waitFor(1));
    }
    EXPECT_EQ(refusedGet.only().response.reasonForStatus, "Can't connect");
    EXPECT_EQ(refusedPost.only().response.reasonForStatus, "time out ");
    // The connection fails during the handshake, before any HTTP is sent, so the form's fields do
    // not reach a server that has not been verified.
    EXPECT_EQ(secure.requestCount(), 0u);

    HttpRecorder get, post;
    ofxHttpUtils http;
    // The result is not used. Each test here that builds a Poco context makes this call first.
    XmlHttpTransport::systemContext();
    // VERIFY_RELAXED still checks the server's certificate, so the requests below succeed because
    // the peer's CA file is given, not because checking is turned off.
    http.setTlsContext(new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, secure.caFile(),
                                              Poco::Net::Context::VERIFY_RELAXED));
    http.addUrl(secure.url("/s"), &get);
    http.addForm(makeForm(OFX_HTTP_POST, secure.url("/s"), &post, {{"a", "1"}}));
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_TRUE(post.waitFor(1));
    EXPECT_EQ(get.only().response.responseBody, "secure");
    EXPECT_EQ(post.only().response.status, 200);
    EXPECT_EQ(post.only().response.responseBody, "secure");
}

// A null listener means that nobody hears the outcome, not that the request is left out: it is
// sent and its answer dropped. The request queued behind it shows that the queue goes on
// afterwards.
TEST(ofxHttpUtils, RequestWithoutListenerIsRunAndDropped) {
    TestPeer peer;
    peer.on("/x", Answer::text(200, "x"));
    HttpRecorder after;
    ofxHttpUtils http;
    http.addUrl(peer.url("/x"), nullptr);
    ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/x", {}, "", nullptr), 0);
    http.addUrl(peer.url("/x"), &after);
    ASSERT_TRUE(after.waitFor(1));
    // the direct request runs beside the queue: it arrives, maybe after the queued ones
    EXPECT_TRUE(peer.waitForRequests(3, std::chrono::seconds(20)));
    // Waiting for 3 proves at least three requests; this line adds that none was sent twice.
    EXPECT_EQ(peer.requestCount(), 3u);
}

namespace {

// The head ends with its blank line, so a test appends chunks straight to it: a size in hex, a
// line break, the data and another line break.
const char* kChunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";

// One request on each path of the client (queued GET, form post, direct), all to path.
struct ThreePaths {
    HttpRecorder get, post, direct;

    // The recorders are handed over by address, so the struct has to outlive the client's use of
    // them. The tests declare it before the client, which is then destroyed first.
    void send(ofxHttpUtils& http, TestPeer& peer, const std::string& path) {
        http.addUrl(peer.url(path), &get);
        http.addForm(makeForm(OFX_HTTP_POST, peer.url(path), &post, {{"a", "1"}}));
        ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), path, {}, "", &direct), 0);
    }
    // The time-out applies to each path in turn and not to the sum, so with the default a complete
    // failure can take up to a minute. It stops at the first path that does not come.
    bool waitForAll(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return get.waitFor(1, timeout) && post.waitFor(1, timeout) && direct.waitFor(1, timeout);
    }
    // Each path's own failure outcome, and nothing else.
    void expectFailures(const std::string& what) {
        EXPECT_EQ(get.calls().size(), 1u) << what;
        EXPECT_TRUE(get.only().error) << what;
        EXPECT_EQ(get.only().response.status, -1) << what;
        // The GET's text depends on how far the exchange got: a status line that cannot be used
        // gives "Can't connect", a body that breaks off "Can't receive data". Both are accepted
        // here, and a test that knows which one must come checks it itself.
        EXPECT_TRUE(get.only().response.reasonForStatus == "Can't receive data" ||
                    get.only().response.reasonForStatus == "Can't connect")
            << what << ": " << get.only().response.reasonForStatus;
        EXPECT_TRUE(post.only().error) << what;
        EXPECT_EQ(post.only().response.status, 400) << what;
        EXPECT_EQ(post.only().response.reasonForStatus, "time out ") << what;
        EXPECT_TRUE(direct.only().error) << what;
        EXPECT_EQ(direct.only().response.status, 418) << what;
    }
};

}  // namespace

TEST(ofxHttpUtils, CutChunkedBodiesAreFailuresOnEveryPath) {
    const std::string head = kChunkedHead;
    // Each body breaks the framing at a different place. "a" announces ten bytes and three come;
    // "2" is followed by "hello", so "llo" stands where the line break belongs; sixteen f's are
    // the largest 64-bit number, which must not overflow when a buffer size is worked out from it.
    // Without the final chunk of size 0, even a body whose chunks are all complete counts as cut.
    const struct {
        const char* what;
        std::string raw;
    } cases[] = {
        {"missing final chunk", head + "5\r\nhello\r\n"},
        {"cut chunk", head + "a\r\nhel"},
        {"cut after a chunk's data", head + "5\r\nhello"},
        {"absurd chunk size", head + "ffffffffffffffff\r\nhello\r\n0\r\n\r\n"},
        {"chunk size that is no number", head + "zz\r\nhello\r\n0\r\n\r\n"},
        {"chunk longer than its size", head + "2\r\nhello\r\n0\r\n\r\n"},
        {"nothing after the head", head},
    };
    // Peer, recorders and client are made anew for each case, so an outcome cannot belong to the
    // case before.
    for (const auto& c : cases) {
        TestPeer peer;
        peer.on("/c", Answer::rawBytes(c.raw));
        ThreePaths paths;
        ofxHttpUtils http;
        paths.send(http, peer, "/c");
        ASSERT_TRUE(paths.waitForAll()) << c.what;
        // The head has arrived whole in all these cases, so the looser check in expectFailures,
        // which would also take "Can't connect", is narrowed here.
        EXPECT_EQ(paths.get.only().response.reasonForStatus, "Can't receive data") << c.what;
        paths.expectFailures(c.what);
    }
}

TEST(ofxHttpUtils, WholeChunkedBodiesWithExtensionsAndTrailersArrive) {
    TestPeer peer;
    // Three chunks of 5, 1 and 6 bytes make the 12 bytes of "hello, world". The size "1 " has a
    // blank after it, which must not spoil the number, and the trailer line after the final chunk
    // is no part of the body.
    peer.on("/c", Answer::rawBytes(std::string(kChunkedHead) +
                                   "5\r\nhello\r\n1 \r\n,\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"));
    ThreePaths paths;
    ofxHttpUtils http;
    paths.send(http, peer, "/c");
    ASSERT_TRUE(paths.waitForAll());
    for (HttpRecorder* r : {&paths.get, &paths.post, &paths.direct}) {
        EXPECT_FALSE(r->only().error) << r->only().response.reasonForStatus;
        EXPECT_EQ(r->only().response.responseBody, "hello, world");
    }
}

TEST(ofxHttpUtils, ADrippingPeerIsCutAtTheDeadlineOnEveryPath) {
    // one byte a second: the whole answer would take minutes
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n";
    // At one byte a second, these 200 bytes alone take over three minutes, far longer than the 60
    // s each path is given below. An outcome within that bound therefore comes from a cut and not
    // from the end of the answer.
    const std::string body(200, 'x');
    const struct {
        const char* what;
        Answer answer;
    } cases[] = {
        {"dripping head", Answer::drip("", head + body, 1000)},
        {"dripping body", Answer::drip(head, body, 1000)},
        {"dripping chunks", Answer::drip(kChunkedHead, "1\r\nx\r\n" + body, 1000)},
    };
    for (const auto& c : cases) {
        TestPeer peer;
        peer.on("/drip", c.answer);
        ThreePaths paths;
        ofxHttpUtils http;
        // Set before the requests are sent. The peer keeps sending bytes, so a limit on silence
        // alone would not reliably end such a request; this limit covers the request as a whole.
        http.setRequestDeadline(std::chrono::milliseconds(700));
        paths.send(http, peer, "/drip");
        ASSERT_TRUE(paths.waitForAll(std::chrono::seconds(60))) << c.what;
        paths.expectFailures(c.what);
    }
}

// A request the peer holds for minutes: cancelling its listener, or destroying the client,
// frees the worker at once, and the listener hears nothing.
TEST(ofxHttpUtils, CancellingARunningRequestAbortsItOnEveryPath) {
    TestPeer peer;
    // The head has 19 bytes and the body 300, so at one byte a second the answer takes 319 s.
    peer.on("/held", Answer::drip("", "HTTP/1.1 200 OK\r\n\r\n" + std::string(300, 'x'), 1000));
    peer.on("/fast", Answer::text(200, "fast"));
    for (int path = 0; path < 3; ++path) {
        HttpRecorder held, next;
        ofxHttpUtils http;
        // The peer is shared by all three turns and its count goes on growing, so each turn waits
        // for one request more than there were at its start.
        const std::size_t before = peer.requestCount();
        if (path == 0)
            http.addUrl(peer.url("/held"), &held);
        else if (path == 1)
            http.addForm(makeForm(OFX_HTTP_POST, peer.url("/held"), &held, {{"a", "1"}}));
        else
            ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/held", {}, "", &held), 0);
        // Without this wait the cancel could meet a request that has not been sent yet, and
        // nothing running would be aborted.
        ASSERT_TRUE(peer.waitForRequests(before + 1, std::chrono::seconds(20)));
        http.cancelRequests(&held);
        // On paths 0 and 1 this request stands in the queue behind the held one, so its answer
        // shows that the worker has been freed.
        http.addUrl(peer.url("/fast"), &next);
        // the held answer would need five minutes; a bound far below that shows the abort
        ASSERT_TRUE(next.waitFor(1, std::chrono::seconds(60))) << path;
        EXPECT_FALSE(next.only().error) << path;
        EXPECT_TRUE(held.calls().empty()) << path;
    }
}

TEST(ofxHttpUtils, DestroyingTheClientAbortsItsRunningRequests) {
    TestPeer peer;
    peer.on("/held", Answer::drip("", "HTTP/1.1 200 OK\r\n\r\n" + std::string(300, 'x'), 1000));
    for (int path = 0; path < 2; ++path) {
        HttpRecorder held, direct;
        // Held by pointer, so that the test can choose the moment of destruction and run it on
        // another thread.
        auto http = std::make_unique<ofxHttpUtils>();
        const std::size_t before = peer.requestCount();
        if (path == 0)
            http->addUrl(peer.url("/held"), &held);
        else
            http->addForm(makeForm(OFX_HTTP_POST, peer.url("/held"), &held, {{"a", "1"}}));
        ASSERT_TRUE(peer.waitForRequests(before + 1, std::chrono::seconds(20)));
        // a direct request waits behind the running one
        ASSERT_EQ(http->sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/held", {}, "", &direct), 0);
        // The destructor has to end the worker threads, so it could last as long as the held
        // answer. Running it on another thread allows a bounded wait: 60 s against the 319 s the
        // peer would need.
        auto destroyed = std::async(std::launch::async, [&] { http.reset(); });
        ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready) << path;
        destroyed.get();
        EXPECT_TRUE(held.calls().empty()) << path;
        EXPECT_TRUE(direct.calls().empty()) << path;
    }
    // a running direct request too
    HttpRecorder direct;
    // The queue is empty this time, so what the destructor has to abort is the direct request
    // alone.
    auto http = std::make_unique<ofxHttpUtils>();
    const std::size_t before = peer.requestCount();
    ASSERT_EQ(http->sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(), "/held", {}, "", &direct), 0);
    ASSERT_TRUE(peer.waitForRequests(before + 1, std::chrono::seconds(20)));
    auto destroyed = std::async(std::launch::async, [&] { http.reset(); });
    ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    destroyed.get();
    EXPECT_TRUE(direct.calls().empty());
}

namespace {

// A listener made with new for one request (its form owns it) that deletes itself on its
// outcome, as the login's follow-up listeners do; counts its outcomes and its end.
struct OwnedTally {
    // Atomic, because the listener counts on a thread of the client while the test polls from its
    // own.
    std::atomic<int> outcomes{0};
    std::atomic<int> freed{0};
};

// Instances must be made with new, since an outcome ends in delete this. The tally is held by
// reference and has to outlive the listener, whoever frees it.
class SelfDeletingListener : public ofxHttpEventListener {
public:
    explicit SelfDeletingListener(OwnedTally& tally) : tally_(tally) {}
    // Counts the end whether the listener deletes itself or the client deletes it, so a listener
    // freed twice or not at all shows as a number other than 1.
    ~SelfDeletingListener() override { ++tally_.freed; }
    void onResponse(ofxHttpResponse&) override { end(); }
    void onError(ofxHttpResponse&) override { end(); }

private:
    // The outcome is counted before the delete, because tally_ is a member and is gone afterwards.
    // Nothing may touch the object after this returns, so the client must not use or free the
    // listener once it has called it.
    void end() {
        ++tally_.outcomes;
        delete this;
    }
    OwnedTally& tally_;
};

}  // namespace

// An owned listener is freed exactly once: by itself when its outcome comes, by the client
// when the client goes away before (its request waiting behind a held one, or running).
TEST(ofxHttpUtils, AnOwnedListenerIsFreedOnceWhetherItsRequestIsAnsweredOrDropped) {
    TestPeer peer;
    peer.on("/held", Answer::drip("", "HTTP/1.1 200 OK\r\n\r\n" + std::string(300, 'x'), 1000));
    peer.on("/fast", Answer::text(200, "fast"));
    // Says where the owned request stands when the client is destroyed: already answered, still
    // queued behind a held one, or sent and without an answer.
    enum class Fate { Answered, Waiting, Running };
    struct Case {
        const char* name;
        int method;
        Fate fate;
    };
    const Case cases[] = {
        {"answered get", OFX_HTTP_GET, Fate::Answered},   {"answered post", OFX_HTTP_POST, Fate::Answered},
        {"waiting get", OFX_HTTP_GET, Fate::Waiting},     {"waiting post", OFX_HTTP_POST, Fate::Waiting},
        {"running get", OFX_HTTP_GET, Fate::Running},     {"running post", OFX_HTTP_POST, Fate::Running},
    };
    for (const Case& c : cases) {
        // Tally and recorder are declared before the client, so both still exist when its
        // destruction frees the owned listener, even if an assertion ends the test early.
        OwnedTally tally;
        HttpRecorder held;
        auto http = std::make_unique<ofxHttpUtils>();
        const std::size_t before = peer.requestCount();
        if (c.fate == Fate::Waiting) {
            http->addUrl(peer.url("/held"), &held);  // the same server: the owned request waits
            ASSERT_TRUE(peer.waitForRequests(before + 1, std::chrono::seconds(20))) << c.name;
        }
        ofxHttpForm form = makeForm(c.method, peer.url(c.fate == Fate::Answered ? "/fast" : "/held"),
                                    new SelfDeletingListener(tally), {{"a", "1"}});
        // From addForm on the listener belongs to the client, and the test keeps no pointer to it
        // that it would have to free.
        form.ownsListener = true;
        http->addForm(form);
        if (c.fate == Fate::Answered) {
            // Up to 2000 turns of 10 ms give the answer 20 s. The loop watches freed and not
            // outcomes, because freed rises last: once it is 1, the listener has ended completely.
            for (int turn = 0; tally.freed.load() == 0 && turn < 2000; ++turn)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(tally.freed.load(), 1) << c.name << ": its answer never came";
        } else if (c.fate == Fate::Running) {
            ASSERT_TRUE(peer.waitForRequests(before + 1, std::chrono::seconds(20))) << c.name;
        }
        // After an answer this must not free the listener a second time; in the other two cases it
        // is what frees it.
        http.reset();
        // A listener freed by the client is not told anything: its request counts as dropped, not
        // as failed, so neither callback runs.
        EXPECT_EQ(tally.outcomes.load(), c.fate == Fate::Answered ? 1 : 0) << c.name;
        EXPECT_EQ(tally.freed.load(), 1) << c.name;
        EXPECT_TRUE(held.calls().empty()) << c.name;
    }
}

TEST(ofxHttpUtils, StatusLinesAreReadStrictly) {
    TestPeer peer;
    peer.on("/599", Answer::rawBytes("HTTP/1.1 599 Network Timeout\r\nContent-Length: 2\r\n\r\nok"));
    peer.on("/neg", Answer::rawBytes("HTTP/1.1 -5 Odd\r\nContent-Length: 2\r\n\r\nok"));
    {
        HttpRecorder get, post;
        ofxHttpUtils http;
        http.addUrl(peer.url("/599"), &get);
        http.addForm(makeForm(OFX_HTTP_POST, peer.url("/599"), &post));
        ASSERT_TRUE(get.waitFor(1));
        ASSERT_TRUE(post.waitFor(1));
        EXPECT_FALSE(get.only().error);
        EXPECT_EQ(get.only().response.status, 599);  // a status beyond the known ones, as sent
        EXPECT_EQ(get.only().response.reasonForStatus, "Network Timeout");
        EXPECT_EQ(post.only().response.status, 599);
        EXPECT_EQ(post.only().response.reasonForStatus, "???");
        EXPECT_EQ(post.only().response.responseBody, "ok");
    }
    // A negative status is not taken as a number the server may send: the answer counts as none at
    // all, and each path reports its usual failure.
    ThreePaths paths;
    ofxHttpUtils http;
    paths.send(http, peer, "/neg");
    ASSERT_TRUE(paths.waitForAll());
    EXPECT_TRUE(paths.get.only().error);
    EXPECT_EQ(paths.get.only().response.reasonForStatus, "Can't connect");
    EXPECT_EQ(paths.post.only().response.reasonForStatus, "time out ");
    EXPECT_TRUE(paths.direct.only().error);
}

// Requests to one server wait for each other, while different servers do not. Two servers are kept
// busy here, one silent and one dripping, and a third has to answer both a GET and a form in the
// meantime.
TEST(ofxHttpUtils, ASlowOrSilentServerHoldsOnlyItsOwnRequests) {
    TestPeer silent, dripping, healthy;
    silent.on("/held", Answer::text(200, "late").after(60000));
    silent.on("/next", Answer::text(200, "next"));
    // one byte a second
    dripping.on("/drip", Answer::drip("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", std::string(100, 'd'), 1000));
    healthy.on("/get", Answer::text(200, "get"));
    healthy.on("/post", Answer::text(200, "post"));
    HttpRecorder held, next, drip, get, post;
    ofxHttpUtils http;

    http.addUrl(silent.url("/held"), &held);
    http.addUrl(silent.url("/next"), &next);  // the same server: it waits its turn
    http.addUrl(dripping.url("/drip"), &drip);
    // Both held requests must be running before the healthy ones are added, or their quick answers
    // would prove nothing.
    ASSERT_TRUE(silent.waitForRequests(1, std::chrono::seconds(20)));
    ASSERT_TRUE(dripping.waitForRequests(1, std::chrono::seconds(20)));
    const auto start = std::chrono::steady_clock::now();
    http.addUrl(healthy.url("/get"), &get);
    http.addForm(makeForm(OFX_HTTP_POST, healthy.url("/post"), &post, {{"k", "v"}}));
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_TRUE(post.waitFor(1));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The time goes into the test report only; no limit is checked, so a slow machine does not
    // fail the test.
    RecordProperty("healthy_answers_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_EQ(get.only().response.responseBody, "get");
    EXPECT_EQ(post.only().response.responseBody, "post");
    EXPECT_TRUE(held.calls().empty());
    EXPECT_TRUE(drip.calls().empty());
    EXPECT_EQ(silent.requestCount(), 1u) << "the silent server's next request still waits";

    // the held requests keep their cancellation: cancelling frees the silent server's turn
    http.cancelRequests(&held);
    http.cancelRequests(&drip);
    ASSERT_TRUE(next.waitFor(1));
    EXPECT_EQ(next.only().response.responseBody, "next");
    EXPECT_TRUE(held.calls().empty());
    EXPECT_TRUE(drip.calls().empty());
}

TEST(ofxHttpUtils, EachRequestTakesItsOwnBodyLimit) {
    TestPeer peer;
    // Sent in chunks, the answer does not announce its length, so the limit has to be applied
    // while the bytes come in.
    peer.on("/big", Answer::bytes(3000).asChunked());
    HttpRecorder small, wide, form;
    ofxHttpUtils http;
    // The limit is inclusive: 3000 bytes pass with a limit of 3000 and fail with 2999. All three
    // requests ask for the same answer, so the limit must travel with the request and not with the
    // client.
    http.addUrl(peer.url("/big"), &small, 2999);
    http.addUrl(peer.url("/big"), &wide, 3000);
    ofxHttpForm post = makeForm(OFX_HTTP_POST, peer.url("/big"), &form, {{"k", "v"}});
    post.maxBodyBytes = 100;
    http.addForm(post);
    ASSERT_TRUE(small.waitFor(1));
    ASSERT_TRUE(wide.waitFor(1));
    ASSERT_TRUE(form.waitFor(1));
    EXPECT_TRUE(small.only().error);
    EXPECT_EQ(small.only().response.reasonForStatus, XmlHttpTransport::kCantReceive);
    EXPECT_FALSE(wide.only().error);
    EXPECT_EQ(wide.only().response.rawBody.size(), 3000u);
    EXPECT_TRUE(form.only().error);
    EXPECT_EQ(form.only().response.status, 400);
}

// A direct request to "https://host:port" goes over TLS with the client's context and keeps
// the direct outcomes: 2xx to onResponse, other statuses to onError, no answer (an untrusted
// certificate, a closed port, a peer silent past the time-out) 418.
TEST(ofxHttpUtils, DirectRequestsOverTls) {
    TestPeer secure(TestPeer::Mode::Https);
    secure.on("/created", Answer::text(201, "made"));
    secure.on("/missing", Answer::text(404, "nope"));
    // Two seconds beyond the direct time-out, in milliseconds, so the client gives up before the
    // peer answers, whatever the constant is set to.
    secure.on("/slow", Answer::text(200, "late").after((ofxHttpUtils::kDirectTimeoutSeconds + 2) * 1000));
    const std::string host = "https://" + secure.hostAndPort();
    {
        HttpRecorder untrusted;
        ofxHttpUtils http;
        ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, host, "/created", {}, "", &untrusted), 0);
        ASSERT_TRUE(untrusted.waitFor(1));
        EXPECT_TRUE(untrusted.only().error);
        EXPECT_EQ(untrusted.only().response.status, 418);
        // The certificate is turned down before the request is sent, so the peer has not counted
        // one.
        EXPECT_EQ(secure.requestCount(), 0u);
    }

    ofxHttpUtils http;
    XmlHttpTransport::systemContext();
    http.setTlsContext(new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, secure.caFile(),
                                              Poco::Net::Context::VERIFY_RELAXED));
    struct Case {
        int method;
        std::string host, path, body;
        bool error;
        int status;
        std::string reply;
    };
    // The cases run one after the other on one client, so a failed one must not spoil the next.
    // The "%2F" in the first path has to arrive as written: decoding it or escaping it again would
    // change the value of sig.
    const std::vector<Case> cases = {
        {OFX_HTTP_PUT, host, "/created?sig=a%2Fb", "<entry/>", false, 201, "made"},
        {OFX_HTTP_GET, host, "/missing", "", true, 404, "nope"},
        {OFX_HTTP_GET, "https://127.0.0.1:" + std::to_string(TestPeer::closedPort()), "/x", "", true, 418, ""},
        {OFX_HTTP_GET, host, "/slow", "", true, 418, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + c.path);
        HttpRecorder recorder;
        ASSERT_EQ(http.sendEventRequest(c.method, c.host, c.path, {{"x-ms-version", "1"}}, c.body, &recorder), 0);
        // This bound has to stay above kDirectTimeoutSeconds, since the "/slow" case delivers its
        // outcome only when that time has passed.
        ASSERT_TRUE(recorder.waitFor(1, std::chrono::seconds(20)));
        EXPECT_EQ(recorder.only().error, c.error);
        EXPECT_EQ(recorder.only().response.status, c.status);
        // An empty reply means that the body is not compared: without an answer from the server,
        // it holds a text of the client's own.
        if (!c.reply.empty()) EXPECT_EQ(recorder.only().response.responseBody, c.reply);
    }
    secure.releaseDelays();
    const auto log = secure.requests();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].method, "PUT");
    EXPECT_EQ(log[0].target, "/created?sig=a%2Fb");
    EXPECT_EQ(log[0].body, "<entry/>");
    EXPECT_EQ(log[0].header("x-ms-version"), "1");
    EXPECT_EQ(log[0].header("Host"), secure.hostAndPort());

    // refused before anything is sent
    HttpRecorder refused;
    // After the scheme there must be a plain host with an optional port. Refused here are an empty
    // host, port 0, a path within the host and a user part. The return value is -1 and not a
    // failure through the listener.
    for (const std::string& bad : {std::string("https://"), std::string("https://h:0"), std::string("https://a/b:1"),
                                   std::string("https://u@h")})
        EXPECT_EQ(http.sendEventRequest(OFX_HTTP_GET, bad, "/x", {}, "", &refused), -1) << bad;
    EXPECT_EQ(http.sendEventRequest(4, host, "/x", {}, "", &refused), -1);
}

// A direct request's time-out bounds its whole answer, not each read: a peer that sends a
// byte every quarter second (ten seconds for the whole answer) is cut at the time-out, over
// plain HTTP and over TLS, while the client's own deadline is the long default.
TEST(ofxHttpUtils, ADirectRequestToADrippingPeerFailsAtTheDirectTimeOut) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n";
    for (const TestPeer::Mode mode : {TestPeer::Mode::Http, TestPeer::Mode::Https}) {
        const bool tls = mode == TestPeer::Mode::Https;
        SCOPED_TRACE(tls ? "https" : "http");
        TestPeer peer(mode);
        // The gap of 250 ms is short enough that a limit on each single read would start anew with
        // every byte and not be reached.
        peer.on("/drip", Answer::drip(head, std::string(40, 'd'), 250));
        ofxHttpUtils http;
        if (tls) {
            XmlHttpTransport::systemContext();
            http.setTlsContext(new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, peer.caFile(),
                                                      Poco::Net::Context::VERIFY_RELAXED));
        }
        HttpRecorder direct;
        ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, (tls ? "https://" : "") + peer.hostAndPort(), "/drip", {}, "",
                                        &direct),
                  0);
        ASSERT_TRUE(direct.waitFor(1, std::chrono::seconds(60)));
        EXPECT_TRUE(direct.only().error);
        EXPECT_EQ(direct.only().response.status, 418);
    }
}

// A direct request takes the body limit it is given (over plain HTTP and over TLS).
TEST(ofxHttpUtils, ADirectRequestTakesItsOwnBodyLimit) {
    for (const TestPeer::Mode mode : {TestPeer::Mode::Http, TestPeer::Mode::Https}) {
        const bool tls = mode == TestPeer::Mode::Https;
        SCOPED_TRACE(tls ? "https" : "http");
        TestPeer peer(mode);
        // One body exactly at the limit of 100 bytes and one a single byte above it show that the
        // limit itself is still allowed.
        peer.on("/fits", Answer::text(200, std::string(100, 'f')));
        peer.on("/over", Answer::text(200, std::string(101, 'o')));
        ofxHttpUtils http;
        if (tls) {
            XmlHttpTransport::systemContext();
            http.setTlsContext(new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, peer.caFile(),
                                                      Poco::Net::Context::VERIFY_RELAXED));
        }
        const std::string host = (tls ? "https://" : "") + peer.hostAndPort();
        HttpRecorder fits, over;
        ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, host, "/fits", {}, "", &fits, 100), 0);
        ASSERT_EQ(http.sendEventRequest(OFX_HTTP_GET, host, "/over", {}, "", &over, 100), 0);
        ASSERT_TRUE(fits.waitFor(1) && over.waitFor(1));
        EXPECT_FALSE(fits.only().error);
        EXPECT_EQ(fits.only().response.responseBody, std::string(100, 'f'));
        EXPECT_TRUE(over.only().error);
        // An answer that is too long is reported like no answer at all: the peer's own status 200
        // is not passed on.
        EXPECT_EQ(over.only().response.status, 418);
    }
}

// Addresses from a server are judged by the host the client really connects to.
TEST(ofxHttpUtils, ServerAddressesAreJudgedByTheHostReached) {
    const struct {
        const char* url;
        // Given in lower case and without brackets or port, the form in which hostOf returns it.
        const char* host;
        bool web;
        bool secureOrLocal;
    } cases[] = {
        {"https://cdn.example.org/p/a.png", "cdn.example.org", true, true},
        {"HTTPS://CDN.Example.ORG/", "cdn.example.org", true, true},
        {"http://127.0.0.1:8080/p/a.png", "127.0.0.1", true, true},
        {"http://127.0.0.2/", "127.0.0.2", true, true},
        {"http://localhost/p/", "localhost", true, true},
        {"http://[::1]:81/p/", "::1", true, true},
        // a user part names no host: the client goes to the one after the "@"
        {"http://127.0.0.1:1@203.0.113.9/p/", "203.0.113.9", true, false},
        {"http://localhost:80@203.0.113.9/", "203.0.113.9", true, false},
        {"http://127.0.0.1/@x@203.0.113.9/", "127.0.0.1", true, true},
        // a name that merely starts like a loopback address is any machine
        {"http://127.0.0.1.example.org/", "127.0.0.1.example.org", true, false},
        {"http://127.evil.example/", "127.evil.example", true, false},
        {"http://cdn.example.org/p/a.png", "cdn.example.org", true, false},
        {"mailto:someone@example.org?subject=x", "", false, false},
        {"file:///etc/passwd", "", false, false},
        {"javascript:alert(1)", "", false, false},
        {"https://", "", false, false},
        {"https://a b/", "", false, false},
        {"https://a/\nb", "", false, false},
        {"", "", false, false},
    };
    for (const auto& c : cases) {
        // An empty host in the table means that hostOf is not checked for that address, not that
        // it has to return an empty string.
        if (std::string(c.host).size() > 0) EXPECT_EQ(ofxHttpUtils::hostOf(c.url), c.host) << c.url;
        EXPECT_EQ(ofxHttpUtils::isWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(ofxHttpUtils::isSecureOrLocalAddress(c.url), c.secureOrLocal) << c.url;
    }
}
