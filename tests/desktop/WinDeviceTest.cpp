#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <thread>

#include "TempDir.h"
#include "app/Config.h"
#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "utils/json/JsonNode.h"
#include "ofAppBaseWindow.h"
#include "ofUtils.h"
#include "platform/linux/Clipboard.h"
#include "platform/linux/Launcher.h"
#include "platform/linux/SystemInfo.h"
#include "desktop/WinDevice.h"
#include "utils/Md5.h"
#include "base/Mutex.h"

namespace {

// Keeps the window state in memory. The fixed size is what the resolution query must turn into
// "1366x768", so the two change together.
class FakeWindow : public ofAppBaseWindow {
public:
    int mode = OF_WINDOW;
    int iconified = 0;
    ofPoint getWindowSize() override { return ofPoint(1366, 768); }
    int getWindowMode() override { return mode; }
    void toggleFullscreen() override { mode = mode == OF_WINDOW ? OF_FULLSCREEN : OF_WINDOW; }
    // Counts the calls and leaves the mode alone, so a test can tell two minimisings from one.
    void iconifyWindow() override { ++iconified; }
};

// A handler that is never connected. Its address goes into the parameters under "url", where the
// login looks for it; an empty one leaves the device to build the address itself.
class FakeHandler : public SocialHandler {
public:
    FakeHandler(std::string name, const std::string& url) : name_(std::move(name)) {
        getParams().getOrAddMember("url", JSON_STRING).setString(url);
    }
    std::string getName() const override { return name_; }
    bool isConnected() const override { return false; }

private:
    std::string name_;
};

// One call of the login window opener. The thread is kept to show where the opener ran, and the
// handler is only compared by address, not owned.
struct Login {
    std::string address;
    SocialHandler* handler;
    std::string title;
    std::thread::id thread;
};

// A device wired to recording stand-ins for the launcher, clipboard and window.
struct WiredDevice {
    WiredDevice() : clipboard(false) {
        device.setLauncher(&launcher);
        device.setClipboard(&clipboard);
        device.setWindow(&window);
        device.setConfig(&config);
        // The two callbacks capture this, so a WiredDevice has to stay where it was built: a
        // copy's device would still record into the first one.
        device.setLoginWindowOpener([this](const std::string& address, SocialHandler* handler,
                                           const std::string& title) {
            logins.push_back({address, handler, title, std::this_thread::get_id()});
        });
        device.setFocusHandler([this](bool gained) { focus.push_back(gained); });
    }
    RecordingLauncher launcher;
    Clipboard clipboard;
    FakeWindow window;
    Config config;
    std::vector<Login> logins;
    std::vector<bool> focus;
    // Declared last, so it is destroyed first, while the launcher, clipboard, window and
    // configuration it points to still exist.
    WinDevice device;
};

// What a purchase callback reported. The callbacks pass success before the error text, but here
// success is the last field, hence the order {p, t, e, s} where one is filled.
struct PurchaseResult {
    std::string product, transaction, error;
    // Neither outcome uses -1 (1 is bought, 0 is canceled), so a callback that was never called
    // fails the checks.
    int32_t success = -1;
};

}  // namespace

TEST(WinDevice, QueriesReachTheDesktopsOwnAnswers) {
    WiredDevice w;
    // The expected texts come from the same device, so the loop proves that each name reaches its
    // method, not what the text is; the platform's text is pinned separately below.
    WinDevice& d = w.device;
    // the text queries answer what the desktop device's own methods do, not the base defaults
    for (const auto& c : std::vector<std::pair<const char*, std::string>>{
             {"getVersion", d.getVersion()},
             {"getPlatform", d.getPlatform()},
             {"getRegion", d.getRegion()},
             {"getGameID", d.getGameID()},
             {"getShortGameID", d.getShortGameID()}})
        EXPECT_EQ(d.query(c.first), c.second) << c.first;
    EXPECT_EQ(d.query("getPlatform"), "linux");
    // the resolution is the window's size
    EXPECT_EQ(d.query("getDeviceResolution"), "1366x768");
    // yes/no queries answer "true" or "false"; the window can go full screen
    EXPECT_EQ(d.query("hasFullscreenSupport"), "true");
    EXPECT_EQ(d.query("hasInAppSupport"), "false");
    // every game link is a page of the maker's site
    const std::string site = WinDevice::kMakerSite;
    EXPECT_EQ(d.query("getAllVantrelGamesLink"), site);
    EXPECT_EQ(d.query("getQJLink"), site + "/games/tessel-halvern/#all");
    // Not the same link as the getAllVantrelGamesLink query, which answers the bare site without a
    // path.
    EXPECT_EQ(d.getAllGamesLink(), site + "/games/#all");
    // a name no table holds answers nothing
    EXPECT_EQ(d.query("noSuchQuery"), "");

    // the remote-notification state follows the player's setting
    EXPECT_EQ(d.query("remoteNotificationState"), "true");
    // The same query answers differently after the setter, so the state has to be read at each
    // query and not kept from the first.
    d.setRemoteNotificationsEnabled(false);
    EXPECT_EQ(d.query("remoteNotificationState"), "false");
}

TEST(WinDevice, IdentityIsStableFallsBackToTheWin32DigestAndIsFixedUnderTheTestClock) {
    WinDevice device;
    const std::string udid = device.getUDID();
    EXPECT_TRUE(std::regex_match(udid, std::regex("[0-9a-f]{32}"))) << udid;
    EXPECT_EQ(device.getUDID(), udid);
    // The expected source is worked out as the device does it, from the first adapter's address or
    // else the text "win32", so the test holds on machines with and without an adapter.
    linuxsys::HardwareAddress address;
    const std::string source = linuxsys::firstAdapterAddress(address)
                                   ? linuxsys::formatHardwareAddress(address)
                                   : std::string("win32");
    EXPECT_EQ(udid, md5Hex(source));

    // under the test clock the identity is the same on every machine, and the digest shown on
    // the options page with it; back on the machine's clock it is the machine's again
    ofEnableTestClock(100, 1798761600);
    const std::string fixedUdid = device.getUDID();
    // The digest is the MD5 of the UDID, which is an MD5 itself, so the identity text is hashed
    // twice.
    const std::string fixedDigest = device.getDeviceIdDigest();
    ofDisableTestClock();
    EXPECT_EQ(fixedUdid, md5Hex(WinDevice::kTestClockIdentity));
    EXPECT_EQ(fixedDigest, md5Hex(md5Hex(WinDevice::kTestClockIdentity)));
    EXPECT_EQ(device.getUDID(), udid);

    const std::string guid = device.generateGuid();
    // 36 characters are 32 hex digits and 4 hyphens, which leaves no room for the braces some GUID
    // forms have.
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_NE(guid.front(), '{');
    EXPECT_NE(guid, device.generateGuid());
    // The version keeps the "windows major.minor" form although getPlatform answers "linux".
    EXPECT_TRUE(std::regex_match(device.getOSVersion(), std::regex("windows [0-9]+\\.[0-9]+")))
        << device.getOSVersion();
}

TEST(WinDevice, FilesReadAppendWriteListCreateAndDelete) {
    TempDir dir;
    WinDevice device;
    const std::string save = dir.file("temp/profile.json");
    // One call makes the whole chain temp, temp/a and temp/a/b; the save file written next relies
    // on temp being there.
    EXPECT_TRUE(device.createFolder(dir.file("temp/a/b")));
    EXPECT_TRUE(device.fileExists(dir.file("temp/a"))) << "a folder counts";
    EXPECT_TRUE(device.writeFile(save, "{\"a\":1}"));
    // Reading appends to the string and does not clear it, so a caller that reuses a buffer must
    // empty it first.
    std::string out = "prefix:";
    EXPECT_TRUE(device.readFile(save, out));
    EXPECT_EQ(out, "prefix:{\"a\":1}");
    // Writing nothing is a success too and leaves an empty file, not the old content.
    EXPECT_TRUE(device.writeFile(save, ""));
    EXPECT_EQ(dir.read("temp/profile.json"), "");
    dir.write("temp/.lock", "");

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(device.listFolder(dir.file("temp/"), entries));
    // Two entries out of what is on disk: the dot file .lock is left out, and temp/a/b is not
    // listed because only direct children are.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isFolder);
    // The folder is handed back as it was passed, with its closing slash, so folder + name is a
    // full path.
    EXPECT_EQ(entries[0].folder, dir.file("temp/"));
    EXPECT_EQ(entries[1].name, "profile.json");
    EXPECT_FALSE(entries[1].isFolder);

    EXPECT_TRUE(device.deleteFile(save));
    EXPECT_FALSE(device.fileExists(save));
    // At this point temp still holds a/b and the unlisted .lock, so the call has to go down the
    // tree, take dot files along and remove the folder itself.
    EXPECT_TRUE(device.deleteFolderFiles(dir.file("temp")));
    EXPECT_FALSE(device.fileExists(dir.file("temp")));
}

TEST(WinDevice, LinksGoOnlyThroughTheAllowList) {
    WiredDevice w;
    w.device.openURL("file:///etc/passwd");
    w.device.openURL("javascript:alert(document.cookie)");
    // The host is the same as in the accepted links below, so here it is the scheme that decides:
    // http and https pass, ftp does not.
    w.device.openWebPage("ftp://vantrel.example/file");
    EXPECT_TRUE(w.launcher.addresses().empty());

    w.device.openURL("https://vantrel.example/games/#all");
    w.device.openWebPage("http://vantrel.example/encyclopedia");
    EXPECT_EQ(w.launcher.addresses(),
              (std::vector<std::string>{"https://vantrel.example/games/#all",
                                        "http://vantrel.example/encyclopedia"}));
}

TEST(WinDevice, MailEncodesSubjectAndBody) {
    WiredDevice w;
    w.device.sendMail("support@vantrel.example", "Hi & bye?", "line 1\nline 2 &cc=x");
    w.device.sendMail("support@vantrel.example", "Report", "");
    ASSERT_EQ(w.launcher.addresses().size(), 2u);
    // A space becomes %20 and not a plus, and a line break %0A. The & in the body becomes %26;
    // left as it is, "&cc=x" would end the body and start another field of the mail link.
    EXPECT_EQ(w.launcher.addresses()[0],
              "mailto:support@vantrel.example?subject=Hi%20%26%20bye%3F"
              "&body=line%201%0Aline%202%20%26cc%3Dx");
    // An empty body still writes its "&body=" field.
    EXPECT_EQ(w.launcher.addresses()[1], "mailto:support@vantrel.example?subject=Report&body=");
}

TEST(WinDevice, LinksForKeys) {
    WiredDevice w;
    w.config.setString("social_net_facebook_account", "https://facebook.example/vantrel");
    w.config.setString("social_net_twitter_account", "https://twitter.example/vantrel");
    EXPECT_EQ(w.device.getLinkForKey("facebook"), "https://facebook.example/vantrel");
    EXPECT_EQ(w.device.getLinkForKey("twitter"), "https://twitter.example/vantrel");
    EXPECT_EQ(w.device.getLinkForKey("gift_market_link"), w.device.getGiftLink());
    EXPECT_EQ(w.device.getLinkForKey("review"), "");
    // A key that is itself an address comes back unchanged, whereas "review" answers an empty
    // string.
    EXPECT_EQ(w.device.getLinkForKey("https://other"), "https://other");
}

TEST(WinDevice, PriceListFollowsTheFixedTable) {
    WinDevice device;
    // The products carry no names here: the price goes by the position in the list, so the order
    // of the caller's list matters.
    PriceList products(14);
    Mutex lock;
    bool completed = false;
    device.retrievePriceList(products, &lock, [&] { completed = true; });
    // Set before retrievePriceList returns, so the callback may use the caller's locals.
    EXPECT_TRUE(completed);
    const std::vector<std::string> expected = {
        "33.00р.", "66.00р.", "129.00р.", "329.00р.", "799.00р.", "1,690.00р.", "3,318.58р.",
        "$99.99",  "$1.99",   "$6.99",    "$1.99",    "$4.99",   "$99.99",     "$99.99"};
    for (std::size_t i = 0; i < products.size(); ++i) EXPECT_EQ(products[i].price, expected[i]) << i;
    // Stays 0 even after a finished retrieval; the callback is what tells that the prices are
    // there.
    EXPECT_EQ(device.isPriceListRetrived(), 0);
}

TEST(WinDevice, PriceListWaitsForTheCallersLock) {
    WinDevice device;
    PriceList products(1);
    Mutex lock;
    std::promise<void> done;
    // Taken before the worker starts, or the worker could fill the list before the test holds the
    // lock.
    lock.lock();
    std::thread worker([&] { device.retrievePriceList(products, &lock, [&] { done.set_value(); }); });
    std::future<void> finished = done.get_future();
    EXPECT_EQ(finished.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the list was written while the caller held its lock";
    EXPECT_EQ(products[0].price, "");
    lock.unlock();
    finished.wait();
    // The join comes before `done` goes out of scope, since the worker may still be inside
    // set_value when the wait returns.
    worker.join();
    EXPECT_EQ(products[0].price, "33.00р.");
}

TEST(WinDevice, PurchaseRestoreReportsFailure) {
    WinDevice device;
    std::vector<std::string> a, b;
    int calls = 0;
    // Starts as true, so the false checked below can only come from the callback. The lock may be
    // null here.
    bool success = true;
    device.retrievePurchases(a, b, nullptr, [&](bool ok) { ++calls; success = ok; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
}

TEST(WinDevice, EmulatedPurchaseAsksAndReportsTheAnswer) {
    // 1 is the yes button; 3 and 4 stand for the answers that cancel.
    for (int answer : {1, 3, 4}) {
        WinDevice device;
        device.setPurchaseQuestionDelay(std::chrono::milliseconds(0));
        std::promise<WinBuyInApp*> asked;
        std::string keys;
        device.setPurchaseQuestionPresenter([&](const std::string& text, const std::string& left,
                                                const std::string& right, WinBuyInApp* delegate) {
            keys = text + "|" + left + "|" + right;
            // Set after the keys are stored: the promise then makes them visible to the test
            // thread once get() returns.
            asked.set_value(delegate);
        });
        PurchaseResult result;
        ASSERT_TRUE(device.buyInApp("inapp1", [&](const std::string& p, const std::string& t,
                                                  int32_t s, const std::string& e) {
            result = {p, t, e, s};
        }));
        WinBuyInApp* delegate = asked.get_future().get();
        EXPECT_EQ(keys, "BUY_THIS_INAPP_EMULATED|MESSAGEBOX_YES|MESSAGEBOX_NO");
        // The purchase callback runs inside this call, so the result can be read on the next line
        // without waiting.
        delegate->dialogAnswered(answer);   // the dialog answers on the main thread
        EXPECT_EQ(result.product, "inapp1");
        if (answer == 1) {
            EXPECT_EQ(result.success, 1);
            // The transaction is digits, an underscore and the product, such as 123_inapp1; a
            // canceled purchase has none.
            EXPECT_TRUE(std::regex_match(result.transaction, std::regex("[0-9]+_inapp1")))
                << result.transaction;
            EXPECT_EQ(result.error, "");
        } else {
            EXPECT_EQ(result.success, 0);
            EXPECT_EQ(result.transaction, "");
            EXPECT_EQ(result.error, "User Canceled");
        }
    }
}

TEST(WinDevice, UnderTheTestClockThePurchaseQuestionIsAskedAtOnceFromTheCaller) {
    // the worker's wait is in the machine's time: under the test clock it would decide the frame
    // the question is shown at
    WinDevice device;  // the default wait
    // (shared with the presenter: a worker that asks late finds it still there)
    struct Asked {
        std::atomic<WinBuyInApp*> delegate{nullptr};
        std::thread::id thread;
    };
    auto asked = std::make_shared<Asked>();
    device.setPurchaseQuestionPresenter([asked](const std::string&, const std::string&, const std::string&,
                                                WinBuyInApp* d) {
        // Written before the atomic delegate, so whoever sees a delegate also sees the thread it
        // came from.
        asked->thread = std::this_thread::get_id();
        asked->delegate = d;
    });
    PurchaseResult result;
    ofEnableTestClock(100, 1798761600);
    const bool started = device.buyInApp("inapp1", [&](const std::string& p, const std::string& t, int32_t s,
                                                       const std::string& e) { result = {p, t, e, s}; });
    // Turned off before the first ASSERT, which leaves the test when it fails and would leave the
    // clock on for later tests.
    ofDisableTestClock();
    ASSERT_TRUE(started);
    WinBuyInApp* delegate = asked->delegate;
    ASSERT_NE(delegate, nullptr) << "asked before buyInApp returned";
    EXPECT_EQ(asked->thread, std::this_thread::get_id());
    EXPECT_EQ(delegate->product(), "inapp1");
    delegate->dialogAnswered(0);
    EXPECT_EQ(result.product, "inapp1");
    EXPECT_EQ(result.error, "User Canceled");
}

TEST(WinDevice, PurchaseWithoutCallbackOrDialog) {
    WinDevice device;
    device.setPurchaseQuestionDelay(std::chrono::milliseconds(0));
    // Without a callback nobody could hear the outcome, so the purchase does not start and the
    // call answers false.
    EXPECT_FALSE(device.buyInApp("inapp1", nullptr));
    std::promise<PurchaseResult> heard;
    // No presenter is set, yet the purchase counts as started; the cancellation arrives through
    // the callback.
    ASSERT_TRUE(device.buyInApp("inapp1", [&](const std::string& p, const std::string& t,
                                              int32_t s, const std::string& e) {
        heard.set_value({p, t, e, s});
    }));
    PurchaseResult result = heard.get_future().get();
    EXPECT_EQ(result.success, 0) << "without a dialog the purchase is canceled, not lost";
    EXPECT_EQ(result.error, "User Canceled");

    PurchaseResult consumed;
    device.consumeInApp("gold", "payload", [&](const std::string& p, const std::string& t,
                                               int32_t s, const std::string& e) {
        consumed = {p, t, e, s};
    });
    EXPECT_EQ(consumed.product, "gold");
    // Consuming hands the payload back in the transaction's place and reports success before it
    // returns.
    EXPECT_EQ(consumed.transaction, "payload");
    EXPECT_EQ(consumed.success, 1);
}

TEST(WinDevice, SocialLoginFromAnotherThreadWaitsForTheMainThread) {
    WiredDevice w;
    w.config.setString("social_net_facebook_account_id", "12345");
    // Both handlers live on the stack and are compared after the queue has run, so a login that
    // opens must not delete its handler.
    FakeHandler twitter("twitter", "https://api.twitter.example/oauth?token=t");
    FakeHandler facebook("facebook", "");
    std::thread([&] {
        w.device.loginSocial(&twitter);
        w.device.loginSocial(&facebook);
    }).join();
    EXPECT_TRUE(w.logins.empty()) << "no window work off the main thread";
    EXPECT_EQ(w.device.pendingLoginCount(), 2u);

    // Opens the logins in the order they were asked for, on the thread that makes this call.
    w.device.runPendingLogins();
    EXPECT_EQ(w.device.pendingLoginCount(), 0u);
    ASSERT_EQ(w.logins.size(), 2u);
    EXPECT_EQ(w.logins[0].address, "https://api.twitter.example/oauth?token=t");
    EXPECT_EQ(w.logins[0].title, "Twitter authentication");
    EXPECT_EQ(w.logins[0].handler, &twitter);
    EXPECT_EQ(w.logins[0].thread, std::this_thread::get_id());
    // This handler's url is empty, so the address is built from the dialog's own address and the
    // account id in the configuration, 12345.
    EXPECT_EQ(w.logins[1].address, SocialAccount::address(SocialAccount::kDialogKey) + "?client_id=12345")
        << "the login flow adds its own redirect, state and challenge";
    EXPECT_EQ(w.logins[1].title, "Facebook authentication");
    EXPECT_EQ(w.window.iconified, 2) << "the game window is minimised after each login opens";
    EXPECT_EQ(w.focus, (std::vector<bool>{false, false}));

    // a network without a login ends its request (the queue deletes the handler)
    w.device.loginSocial(new FakeHandler("googleplus", ""));
    EXPECT_EQ(w.logins.size(), 2u);
}

TEST(WinDevice, WindowModeIsStoredInTheConfiguration) {
    WiredDevice w;
    EXPECT_FALSE(w.device.isFullscreen());
    w.device.toggleFullscreen();
    EXPECT_TRUE(w.device.isFullscreen());
    // The stored value is the opposite of full screen: "0" while full screen, "1" in a window.
    EXPECT_EQ(w.config.getString("Windowed"), "0");
    w.device.toggleFullscreen();
    EXPECT_EQ(w.config.getString("Windowed"), "1");
    w.device.restoreWindow();
    // One entry in all: restoring reports the focus gained, and the two toggles before it report
    // nothing.
    EXPECT_EQ(w.focus, std::vector<bool>{true});
}

TEST(WinDevice, ClipboardImagesAndShareData) {
    WiredDevice w;
    EXPECT_EQ(w.device.getClipboardText(), "");
    w.device.setClipboardText("code 1234");
    EXPECT_EQ(w.device.getClipboardText(), "code 1234");

    struct Image : LoadableImage {
        int32_t load(const std::string& name, bool flag) override {
            seen = name + (flag ? "+" : "-");
            // 7 differs from the 1 that a null image gives, so the check shows that the image's
            // own result is passed on.
            return 7;
        }
        std::string seen;
    } image;
    EXPECT_EQ(w.device.loadImage("a.png", true, nullptr), 1);
    EXPECT_EQ(w.device.loadImage("a.png", true, &image), 7);
    // The minus means load was given false, although loadImage was called with true.
    EXPECT_EQ(image.seen, "a.png-");
    EXPECT_EQ(w.device.createVertexBuffer(0), nullptr);

    std::string text, html;
    EXPECT_TRUE(w.device.getShareData(text, html));
    EXPECT_EQ(text, "WinDebug share data.");
    EXPECT_EQ(html, "<html><body>WinDebug share data.</body></html>");
    EXPECT_EQ(w.device.getPreferredLanguages(), std::vector<std::string>{"EN"});
}
