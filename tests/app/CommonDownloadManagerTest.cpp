// The download manager against the loopback peer, with the desktop device writing into a
// temporary writable folder: files land at their destination with the source's extension,
// a duplicate is refused while in flight, failures (404, no answer, a write that cannot
// happen) tell the delegate and allow a retry, unsafe requests are refused, and delegates
// that go away early or inside their own call are never called again. A file lands in the
// folder of the player who asked for it; redirects to another server are not followed; a
// body far over the manager's cap fails while it arrives, holding little memory.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PeakMemory.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/CommonDownloadManager.h"
#include "app/Device.h"
#include "app/ProfileStore.h"
#include "ofxHttpUtils.h"
#include "desktop/WinDevice.h"

namespace {

using namespace std::chrono_literals;
using testpeer::Answer;
using testpeer::TestPeer;

// Records what it is told, from whatever thread.
class RecordingDelegate : public DownloadManagerDelegate {
public:
    void onDownloadFinished(const std::string& address, const std::string& destination) override {
        std::lock_guard<std::mutex> lock(mutex);
        finished.push_back(address + " -> " + destination);
        changed.notify_all();
    }
    void onDownloadFailed(const std::string& address, const std::string& reason) override {
        std::lock_guard<std::mutex> lock(mutex);
        failed.push_back(address + ": " + reason);
        changed.notify_all();
    }
    // Until `count` outcomes have come. The bound is only where the test gives up (a body of
    // 16 MiB under the sanitizers on a busy machine takes its time): the failure says what came.
    ::testing::AssertionResult waitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, 180s, [&] { return finished.size() + failed.size() >= count; }))
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult result = ::testing::AssertionFailure();
        result << count << " outcomes awaited, " << finished.size() + failed.size() << " came";
        for (const std::string& f : finished) result << "\n  finished: " << f;
        for (const std::string& f : failed) result << "\n  failed: " << f;
        return result;
    }
    std::vector<std::string> finishedCopy() {
        std::lock_guard<std::mutex> lock(mutex);
        return finished;
    }
    std::vector<std::string> failedCopy() {
        std::lock_guard<std::mutex> lock(mutex);
        return failed;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> finished, failed;
};

class CommonDownloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setInstance(&device);
        // the writable folder exists, as the program makes it before anything downloads
        std::filesystem::create_directories(dir.file("temp"));
        app.setDocumentRoot(dir.file("temp"));
        Application::setInstance(&app);
        // the client's own deadline far above what a loaded machine needs: the tests release
        // their delayed answers themselves, and a request cut short by it would fail a download
        // that only came slowly
        client.setRequestDeadline(180s);
    }
    void TearDown() override {
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    void waitForClient() {
        // (its last request leaves the queue once its outcome was told; given up after a while
        // far above what a loaded machine needs)
        for (int i = 0; i < 18000 && client.queuedCount() > 0; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(client.queuedCount(), 0u) << "requests still queued";
    }
    std::string written(const std::string& relative) {
        std::string path = dir.file("temp/" + relative);
        return std::filesystem::exists(path) ? dir.read("temp/" + relative) : std::string("(missing)");
    }

    TempDir dir;
    WinDevice device;
    Application app;
    TestPeer peer;
    ofxHttpUtils client;
    CommonDownloadManager manager{&client};
};

}  // namespace

TEST_F(CommonDownloadManagerTest, AFileLandsAtItsDestinationWithTheSourcesExtension) {
    const std::string bytes = testpeer::patternBytes(5000);
    peer.on("/img/banner.png", Answer::text(200, bytes, "image/png"));
    struct Case {
        const char* destination;
        const char* lands;
    };
    const Case cases[] = {
        {"promo/5/banner", "promo/5/banner.png"},
        {"promo/6/banner.jpg", "promo/6/banner.png"},
        {"./promo//7/./picture", "promo/7/picture.png"},
        {"top", "top.png"},
    };
    RecordingDelegate delegate;
    std::size_t count = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(manager.download(peer.url("/img/banner.png"), c.destination, &delegate)) << c.destination;
        ASSERT_TRUE(delegate.waitFor(++count)) << c.destination;
        EXPECT_EQ(written(c.lands), bytes) << c.destination;
        EXPECT_EQ(delegate.finishedCopy().back(),
                  peer.url("/img/banner.png") + " -> " + dir.file("temp/") + c.lands);
    }
    EXPECT_TRUE(delegate.failedCopy().empty());
    EXPECT_EQ(manager.taskCount(), 0u);
}

TEST_F(CommonDownloadManagerTest, ADuplicateIsRefusedInFlightAndOneAnswerServesEveryDestination) {
    peer.on("/slow.png", Answer::text(200, "picture").after(10000));
    RecordingDelegate first, second;
    const std::string source = peer.url("/slow.png");
    ASSERT_TRUE(manager.download(source, "promo/a", &first));
    EXPECT_FALSE(manager.download(source, "promo/a", &second)) << "same address and destination";
    EXPECT_FALSE(manager.download(source, "promo/a.gif", &second)) << "the same file after the extension";
    EXPECT_TRUE(manager.download(source, "promo/b", &second)) << "another destination";
    EXPECT_TRUE(manager.isDownloadingTo("promo/"));
    EXPECT_FALSE(manager.isDownloadingTo("other/"));
    ASSERT_TRUE(peer.waitForRequests(1, 180s));
    peer.releaseDelays();
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(second.waitFor(1));
    waitForClient();
    EXPECT_EQ(written("promo/a.png"), "picture");
    EXPECT_EQ(written("promo/b.png"), "picture");
    EXPECT_EQ(first.finishedCopy().size(), 1u);
    EXPECT_EQ(second.finishedCopy().size(), 1u) << "the refused request's delegate was not attached";
    EXPECT_EQ(peer.requestCount(), 1u) << "one request per address under way";
    EXPECT_FALSE(manager.isDownloadingTo("promo/"));
    peer.on("/slow.png", Answer::text(200, "newer"));
    EXPECT_TRUE(manager.download(source, "promo/a", &first)) << "once done, the same download may run again";
    ASSERT_TRUE(first.waitFor(2));
    EXPECT_EQ(written("promo/a.png"), "newer");
}

TEST_F(CommonDownloadManagerTest, FailuresTellTheDelegateAndAllowARetry) {
    peer.queue("/gone.png", Answer::text(404, "not here"));
    peer.on("/gone.png", Answer::text(200, "back again"));
    RecordingDelegate delegate;
    const std::string source = peer.url("/gone.png");
    ASSERT_TRUE(manager.download(source, "promo/gone", &delegate));
    ASSERT_TRUE(delegate.waitFor(1));
    ASSERT_EQ(delegate.failedCopy().size(), 1u);
    EXPECT_EQ(delegate.failedCopy()[0], source + ": 404 Not Found");
    EXPECT_EQ(written("promo/gone.png"), "(missing)");
    EXPECT_EQ(manager.taskCount(), 0u);

    ASSERT_TRUE(manager.download(source, "promo/gone", &delegate)) << "the retry is allowed";
    ASSERT_TRUE(delegate.waitFor(2));
    EXPECT_EQ(written("promo/gone.png"), "back again");

    // no answer at all: every task of the address ends, each delegate hears once
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestPeer::closedPort()) + "/x.png";
    RecordingDelegate other;
    ASSERT_TRUE(manager.download(closed, "promo/x1", &delegate));
    ASSERT_TRUE(manager.download(closed, "promo/x2", &other));
    ASSERT_TRUE(delegate.waitFor(3));
    ASSERT_TRUE(other.waitFor(1));
    waitForClient();
    EXPECT_EQ(delegate.failedCopy().size(), 2u);
    EXPECT_EQ(other.failedCopy().size(), 1u);
    EXPECT_EQ(manager.taskCount(), 0u);

    // a file that cannot be written is a failure, never a success
    dir.write("temp/blocked", "a file where the folder should be");
    peer.on("/w.png", Answer::text(200, "data"));
    RecordingDelegate writer;
    ASSERT_TRUE(manager.download(peer.url("/w.png"), "blocked/w", &writer));
    ASSERT_TRUE(writer.waitFor(1));
    EXPECT_TRUE(writer.finishedCopy().empty());
    ASSERT_EQ(writer.failedCopy().size(), 1u);
    EXPECT_EQ(writer.failedCopy()[0], peer.url("/w.png") + ": cannot write blocked/w.png");
}

TEST_F(CommonDownloadManagerTest, UnsafeOrIncompleteRequestsAreRefused) {
    peer.setDefault(Answer::text(200, "x"));
    RecordingDelegate delegate;
    struct Case {
        std::string source;
        const char* destination;
    };
    const std::string good = peer.url("/a.png");
    const std::vector<Case> cases = {
        {good, "../x"},
        {good, "promo/../../x"},
        {good, "promo/.."},
        {good, "/etc/x"},
        {good, "C:/x"},
        {good, "promo\\x"},
        {good, "promo/5/"},
        {good, "promo/.hidden"},
        {good, ""},
        {good, "promo/a\nb"},
        {"ftp://127.0.0.1/a.png", "promo/a"},
        {"file:///etc/passwd.txt", "promo/a"},
        {peer.url("/noextension"), "promo/a"},
        {peer.url("/a.png?v=2"), "promo/a"},
        {peer.url("/a."), "promo/a"},
        {"http://127.0.0.1/.png", "promo/a"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(manager.download(c.source, c.destination, &delegate)) << c.source << " to " << c.destination;
    EXPECT_EQ(manager.taskCount(), 0u);
    EXPECT_EQ(peer.requestCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));

    // without a device that may download nothing starts
    Device plain;
    Device::setInstance(&plain);
    EXPECT_FALSE(manager.download(good, "promo/a", &delegate));
    Device::setInstance(&device);
}

TEST_F(CommonDownloadManagerTest, DelegatesThatGoAwayAreNeverCalledAgain) {
    // the installed manager forgets a delegate when it is destroyed
    DownloadManager::install(std::unique_ptr<DownloadManager>(new CommonDownloadManager(&client)));
    DownloadManager* installed = DownloadManager::instance();
    peer.on("/late.png", Answer::text(200, "late").after(10000));
    auto* early = new RecordingDelegate();
    RecordingDelegate witness;
    ASSERT_TRUE(installed->download(peer.url("/late.png"), "promo/late", early));
    ASSERT_TRUE(installed->download(peer.url("/late.png"), "promo/late2", &witness));
    ASSERT_TRUE(peer.waitForRequests(1, 180s));
    delete early;  // before its answer
    peer.releaseDelays();
    ASSERT_TRUE(witness.waitFor(1));

    // a delegate that deletes itself inside its own call
    class SelfDeleting : public DownloadManagerDelegate {
    public:
        explicit SelfDeleting(RecordingDelegate& log) : log_(log) {}
        void onDownloadFinished(const std::string& a, const std::string& d) override {
            RecordingDelegate& log = log_;
            delete this;
            log.onDownloadFinished(a, d);
        }
        void onDownloadFailed(const std::string& a, const std::string& r) override {
            RecordingDelegate& log = log_;
            delete this;
            log.onDownloadFailed(a, r);
        }

    private:
        RecordingDelegate& log_;
    };
    peer.on("/self.png", Answer::text(200, "self"));
    RecordingDelegate log;
    ASSERT_TRUE(installed->download(peer.url("/self.png"), "promo/self", new SelfDeleting(log)));
    ASSERT_TRUE(log.waitFor(1));
    waitForClient();
    EXPECT_EQ(log.finishedCopy().size(), 1u);
    DownloadManager::install(nullptr);
    EXPECT_EQ(DownloadManager::instance(), nullptr);
}

TEST_F(CommonDownloadManagerTest, AFileLandsInTheFolderOfThePlayerWhoAskedForIt) {
    ProfileStore players(app);
    players.load();
    ASSERT_TRUE(players.addUser("alice"));
    ASSERT_TRUE(players.addUser("bob"));
    players.setActive("alice");
    peer.on("/late.png", Answer::text(200, "for alice").after(10000));
    RecordingDelegate delegate;
    ASSERT_TRUE(manager.download(peer.url("/late.png"), "promo/late", &delegate));
    ASSERT_TRUE(peer.waitForRequests(1, 180s));
    players.setActive("bob");  // the writable folder moves while the file is on its way
    peer.releaseDelays();
    ASSERT_TRUE(delegate.waitFor(1));
    EXPECT_EQ(written("alice/promo/late.png"), "for alice");
    EXPECT_EQ(written("bob/promo/late.png"), "(missing)");
    ASSERT_EQ(delegate.finishedCopy().size(), 1u);
    EXPECT_EQ(delegate.finishedCopy()[0], peer.url("/late.png") + " -> " + dir.file("temp/alice/promo/late.png"));

    // the player who asked is removed before the file comes: it is dropped, the folder stays gone
    peer.on("/later.png", Answer::text(200, "for bob").after(10000));
    ASSERT_TRUE(manager.download(peer.url("/later.png"), "promo/later", &delegate));
    ASSERT_TRUE(peer.waitForRequests(2, 180s));
    players.setActive("alice");
    players.removeUser("bob");
    ASSERT_FALSE(std::filesystem::exists(dir.file("temp/bob")));
    peer.releaseDelays();
    ASSERT_TRUE(delegate.waitFor(2));
    ASSERT_EQ(delegate.failedCopy().size(), 1u);
    EXPECT_EQ(delegate.failedCopy()[0], peer.url("/later.png") + ": no writable folder");
    EXPECT_FALSE(std::filesystem::exists(dir.file("temp/bob")));
    EXPECT_EQ(written("alice/promo/later.png"), "(missing)");
}

TEST_F(CommonDownloadManagerTest, ARedirectToAnotherServerIsNotFollowed) {
    TestPeer elsewhere;
    elsewhere.setDefault(Answer::text(200, "from elsewhere"));
    peer.on("/here.png", Answer::text(200, "moved within the server"));
    const std::string other = std::to_string(elsewhere.port());
    struct Case {
        const char* path;
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {"/same.png", "/here.png", true},
        {"/port.png", "http://127.0.0.1:" + other + "/x.png", false},
        {"/name.png", "http://localhost:" + other + "/x.png", false},
        {"/tls.png", "https://127.0.0.1:" + std::to_string(peer.port()) + "/here.png", false},
        {"/ftp.png", "ftp://127.0.0.1/x.png", false},
    };
    RecordingDelegate delegate;
    std::size_t count = 0;
    for (const Case& c : cases) {
        peer.on(c.path, Answer::redirect(302, c.location));
        ASSERT_TRUE(manager.download(peer.url(c.path), std::string("promo") + c.path, &delegate)) << c.path;
        ASSERT_TRUE(delegate.waitFor(++count)) << c.path;
        const std::string lands = std::string("promo") + c.path;
        if (c.followed) {
            EXPECT_EQ(written(lands), "moved within the server") << c.path;
        } else {
            EXPECT_EQ(written(lands), "(missing)") << c.path;
            EXPECT_EQ(delegate.failedCopy().back(), peer.url(c.path) + ": 302 Found") << c.path;
        }
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(CommonDownloadManagerTest, AHundredMegabyteBodyFailsNearTheCap) {
    peer.on("/announced.png", Answer::stream(100u << 20));
    peer.on("/chunked.png", Answer::stream(100u << 20).asChunked());
    peer.on("/fits.png", Answer::stream(CommonDownloadManager::kMaxFileBytes).asChunked());
    RecordingDelegate delegate;
    PeakMemory peak;
    ASSERT_TRUE(manager.download(peer.url("/announced.png"), "promo/announced", &delegate));
    ASSERT_TRUE(manager.download(peer.url("/chunked.png"), "promo/chunked", &delegate));
    ASSERT_TRUE(delegate.waitFor(2));
    RecordProperty("peak_growth_kib", static_cast<int>(peak.growth() >> 10));
    EXPECT_LT(peak.growth(), std::size_t{48} << 20) << "the cap is " << CommonDownloadManager::kMaxFileBytes;
    EXPECT_EQ(delegate.failedCopy().size(), 2u);
    EXPECT_EQ(written("promo/announced.png"), "(missing)");
    EXPECT_EQ(written("promo/chunked.png"), "(missing)");

    // a file of exactly the cap still arrives
    ASSERT_TRUE(manager.download(peer.url("/fits.png"), "promo/fits", &delegate));
    ASSERT_TRUE(delegate.waitFor(3));
    EXPECT_EQ(delegate.finishedCopy().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(dir.file("temp/promo/fits.png")), CommonDownloadManager::kMaxFileBytes);
}
