/*
 * Answers the game's questions about its machine and carries out its requests, partly with fixed
 * values and partly by passing them to the Linux layers, the framework window and the services
 * wired in by setters. Addresses to open meet in openURL, which falls back to a message box when
 * the launcher fails. Social logins asked for on other threads are queued under a lock and started
 * by runPendingLogins, which has to be called regularly on the main thread. Purchases go to the
 * question presenter, at once or through a worker thread. The thread that constructs the object
 * counts as the main one from then on.
 */
#include "desktop/WinDevice.h"

#include <cstdlib>

#include <GL/freeglut.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "app/SocialAccount.h"
#include "app/SocialHandler.h"
#include "effects/PostProcessOGL.h"
#include "ofAppBaseWindow.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "platform/linux/Clipboard.h"
#include "platform/linux/FileOps.h"
#include "platform/linux/Launcher.h"
#include "platform/linux/SystemInfo.h"
#include "desktop/OGLVertexBuffer.h"
#include "desktop/TesselHTMLWindow.h"
#include "utils/Md5.h"
#include "utils/SafeFormat.h"
#include "utils/StringUtils.h"

namespace {

const char* const kPlaceholderMarketLink = "https://vantrel.example/market";

std::string makerPage(const char* path) { return std::string(WinDevice::kMakerSite) + path; }

}  // namespace

const char* const WinDevice::kPriceAfterTable = "$99.99";
const char* const WinDevice::kMakerSite = "https://vantrel.example";
const char* const WinDevice::kTestClockIdentity = "test clock";

// The position in the price list alone picks the price, not the product: index 0 gets the first
// text and index 11 the last, "$4.99". Reordering either list therefore changes which product
// shows which price.
const std::vector<std::string>& WinDevice::priceTable() {
    static const std::vector<std::string> table = {
        "33.00\u0440.",  "66.00\u0440.",       "129.00\u0440.",      "329.00\u0440.",
        "799.00\u0440.", "1,690.00\u0440.",    "3,318.58\u0440.",    "$99.99",
        "$1.99",         "$6.99",              "$1.99",              "$4.99"};
    return table;
}

// Must run on the main thread: the id taken here is what loginSocial and bringSocialLoginForward
// compare with later, and a device built elsewhere would queue the main thread's own logins.
WinDevice::WinDevice() : mainThreadId_(std::this_thread::get_id()) {
    ofSetWindowTitle(getGameID());
    // frames go through the OpenGL post-process from now on (it draws nothing until an
    // action puts a task on it)
    PostProcessOGL* postProcess = new PostProcessOGL();
    PostProcess::setInstance(postProcess);
    postProcess->disabled = false;
}

// Defined here and not in the header, because the header only declares Launcher and Clipboard, and
// the unique_ptr members need the complete types to delete them.
WinDevice::~WinDevice() = default;

// --- wiring helpers --------------------------------------------------------------------------

ofAppBaseWindow* WinDevice::window() const {
    // Can still be null when no window was set and the framework has none, so each caller tests
    // the result before using it.
    return windowHandle_ ? windowHandle_ : ofGetWindowPtr();
}

// The clipboard that was set is looked up on every call and wins over the device's own, which is
// made at the first use without one and then kept. A later setClipboard(nullptr) goes back to that
// same object.
Clipboard& WinDevice::clipboard() {
    if (clipboard_) return *clipboard_;
    if (!ownClipboard_) ownClipboard_.reset(new Clipboard(true));
    return *ownClipboard_;
}

// Follows the same order as clipboard(): the launcher that was set, else a system one created on
// first need and owned by the device.
Launcher& WinDevice::launcher() {
    if (launcher_) return *launcher_;
    if (!systemLauncher_) systemLauncher_.reset(new SystemLauncher());
    return *systemLauncher_;
}

std::string WinDevice::configString(const std::string& key) const {
    return config_ ? config_->getString(key) : std::string();
}

// --- application and identity ------------------------------------------------------------

void WinDevice::quit() { ofAppGlutWindow::leaveMainLoop(); }

std::string WinDevice::generateGuid() { return linuxsys::newGuid(); }

std::string WinDevice::getUDID() {
    // under the test clock every machine is the same device, so that a run's pictures, saves and
    // requests repeat anywhere and never carry a real machine's address
    if (ofTestClockEnabled()) return md5Hex(kTestClockIdentity);
    linuxsys::HardwareAddress address;
    // With no adapter address to be had, the digest is made from the fixed text "win32", so the id
    // still has its usual form and stays the same from run to run.
    std::string text = linuxsys::firstAdapterAddress(address)
                           ? linuxsys::formatHardwareAddress(address)
                           : std::string("win32");
    return md5Hex(text);
}

std::string WinDevice::getPushToken() { return std::string(); }
std::string WinDevice::getVersion() { return version_; }
std::string WinDevice::getRegion() { return "RU"; }
std::string WinDevice::getPlatform() { return platform_; }
std::string WinDevice::getStore() { return "steam"; }
std::string WinDevice::getGameID() { return "TesselHalvern"; }
std::string WinDevice::getShortGameID() { return "qj"; }
std::string WinDevice::getGameIDSuffix() { return std::string(); }
std::string WinDevice::getSocialImageBaseURL() { return std::string(); }
std::string WinDevice::getDeviceDesc() { return "PC"; }
std::string WinDevice::getTimezone() { return "0"; }

// Fractions are cut off by the casts, so a width of 1279.9 reads 1279. Without a window the
// default point gives "0x0".
std::string WinDevice::getDeviceResolution() {
    ofAppBaseWindow* w = window();
    ofPoint size = w ? w->getWindowSize() : ofPoint();
    return std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
}

int32_t WinDevice::getDeviceTypeCode() { return 1; }

// The prefix is fixed and only the numbers come from the system layer: 6 and 8 give "windows 6.8",
// and numbers left unfilled give "windows 0.0".
std::string WinDevice::getOSVersion() {
    int major = 0, minor = 0;
    linuxsys::osVersion(major, minor);
    return "windows " + std::to_string(major) + "." + std::to_string(minor);
}

// --- links and mail ----------------------------------------------------------------------

std::string WinDevice::getReviewLink() { return std::string(); }

// Without a "?" find answers npos and substr keeps the whole text. The scheme is compared in lower
// case but cut from the original, so "MailTo:Name?subject=Hi" becomes "Name" with its capitals
// kept.
std::string WinDevice::addressToOpenByHand(const std::string& address) {
    std::string shown = address.substr(0, address.find('?'));
    const std::string mail = "mailto:";
    if (shown.size() >= mail.size() && toLower(shown.substr(0, mail.size())) == mail) shown.erase(0, mail.size());
    return shown;
}

std::string WinDevice::addressLines(const std::string& address) {
    // the lines break after a "/" of the path (or where a part alone is too long)
    const auto letters = [](const std::string& text) {
        std::size_t n = 0;
        // Counts UTF-8 letters, not bytes: continuation bytes have the top bits 10 and are
        // skipped, so a two-byte Cyrillic letter counts as one.
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    };
    std::string lines, line, part;
    const auto endPart = [&]() {
        // A part never exceeds the limit by itself, since the loop ends it at 40 letters; together
        // with this test that keeps every line within the limit. An empty line takes its part
        // without a break, so no blank line comes out.
        if (!line.empty() && letters(line) + letters(part) > kAddressLineLetters) {
            lines += line + "\n";
            line.clear();
        }
        line += part;
        part.clear();
    };
    for (std::size_t i = 0; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        // a letter's first byte starts a new letter: a part too long ends before it
        if ((c & 0xC0) != 0x80 && letters(part) == kAddressLineLetters) endPart();
        part += address[i];
        // (the "//" after the scheme stays with the host)
        const bool slashes = (i > 0 && address[i - 1] == '/') || (i + 1 < address.size() && address[i + 1] == '/');
        if (c == '/' && !slashes) endPart();
    }
    // The text after the last slash is still waiting in the part and would be lost without this
    // call; an empty part changes nothing.
    endPart();
    return lines + line;
}

std::string WinDevice::openByHandMessage(const std::string& address) {
    Localization* texts = Localization::instance();
    const std::string format = texts ? texts->getString("MESSAGEBOX_OPEN_BY_HAND") : "MESSAGEBOX_OPEN_BY_HAND";
    return safeFormat(format, {FormatArg(addressLines(addressToOpenByHand(address)))});
}

void WinDevice::openURL(const std::string& address) {
    if (launcher().open(address)) return;
    // a refused address (no web or mail address) was never the player's to open
    if (!Launcher::isAllowedAddress(address)) return;
    // no browser or mail program could be started: a press that did nothing is told, with
    // the address to open by hand
    Application* app = Application::instance();
    // The box is tried only when the application exists and this is its main thread; a call from
    // another thread returns without one.
    if (app && app->isMainThread())
        app->showMessageBox(nullptr, 0, openByHandMessage(address), "DISMISS", std::string());
}

void WinDevice::openWebPage(const std::string& address) { openURL(address); }

void WinDevice::sendMail(const std::string& recipient, const std::string& subject,
                         const std::string& body) {
    // every part is encoded: a recipient with "?", "&" or blanks adds no header of its own
    const std::size_t at = recipient.rfind('@');
    const std::string address = at == std::string::npos
                                    ? urlEncode(recipient)
                                    : urlEncode(recipient.substr(0, at)) + "@" + urlEncode(recipient.substr(at + 1));
    openURL("mailto:" + address + "?subject=" + urlEncode(subject) + "&body=" + urlEncode(body));
}

bool WinDevice::canSendMail() { return true; }
bool WinDevice::canSendHTMLMail() { return false; }
void WinDevice::rateGame() {}
std::string WinDevice::getFullMarketLink() { return kPlaceholderMarketLink; }
std::string WinDevice::getGiftLink() { return kPlaceholderMarketLink; }
std::string WinDevice::getMarketLink() { return std::string(); }
std::string WinDevice::getInviteImageUrl() { return std::string(); }

// An unknown key comes back unchanged, so a caller may pass a finished link through here. The two
// account links are empty when the configuration store is not set.
std::string WinDevice::getLinkForKey(const std::string& key) {
    if (key == "facebook") return configString("social_net_facebook_account");
    if (key == "twitter") return configString("social_net_twitter_account");
    if (key == "gift_market_link") return getGiftLink();
    if (key == "review") return getReviewLink();
    return key;
}

std::string WinDevice::getAllVantrelGamesLink() { return kMakerSite; }
std::string WinDevice::getQZLink() { return makerPage("/games/tessel-zorvan/#all"); }
std::string WinDevice::getQXLink() { return makerPage("/games/tessel-mirrak/#all"); }
std::string WinDevice::getQJLink() { return makerPage("/games/tessel-halvern/#all"); }
std::string WinDevice::getQKLink() { return makerPage("/games/tessel-brixt/#all"); }
std::string WinDevice::getQELink() { return makerPage("/games/tessel-wisklings/#all"); }
std::string WinDevice::getAllGamesLink() { return makerPage("/games/#all"); }
std::string WinDevice::getQZFreeLink() { return getQZLink(); }
std::string WinDevice::getQXFreeLink() { return getQXLink(); }
std::string WinDevice::getQJFreeLink() { return getQJLink(); }
std::string WinDevice::getQKFreeLink() { return getQKLink(); }
std::string WinDevice::getQEFreeLink() { return getQELink(); }
std::string WinDevice::getAllGamesFreeLink() { return getAllGamesLink(); }

// --- files ---------------------------------------------------------------------------------

bool WinDevice::fileExists(const std::string& path) { return linuxfs::exists(path); }
bool WinDevice::resourceFileExists(const std::string& path) { return fileExists(path); }
bool WinDevice::readResourceFile(const std::string& path, std::string& out) {
    return readFile(path, out);
}
bool WinDevice::readFile(const std::string& path, std::string& out) {
    return linuxfs::readFileAppend(path, out);
}
bool WinDevice::writeFile(const std::string& path, const std::string& text) {
    return linuxfs::writeFile(path, text);
}
bool WinDevice::deleteFile(const std::string& path) { return linuxfs::deleteFile(path); }

// Entries are added behind what the list already holds, and a failed listing leaves it untouched.
// Each one carries the folder as it was asked for and the bare name, not a joined path.
bool WinDevice::listFolder(const std::string& path, std::vector<FolderEntry>& out) {
    std::vector<linuxfs::Entry> entries;
    if (!linuxfs::listFolder(path, entries)) return false;
    for (const linuxfs::Entry& e : entries) out.push_back(FolderEntry{path, e.name, e.isFolder});
    return true;
}

bool WinDevice::createFolder(const std::string& path) { return linuxfs::createFolder(path); }
bool WinDevice::deleteFolderFiles(const std::string& path) {
    return linuxfs::deleteFolderFiles(path);
}

// --- localisation and social ---------------------------------------------------------------

std::vector<std::string> WinDevice::getPreferredLanguages() { return {"EN"}; }

bool WinDevice::getShareData(std::string& text, std::string& html) {
    text = "WinDebug share data.";
    html = "<html><body>WinDebug share data.</body></html>";
    return true;
}

bool WinDevice::hasTwitterSupport() { return false; }
bool WinDevice::hasFacebookSupport() { return false; }
bool WinDevice::hasGooglePlusSupport() { return true; }
bool WinDevice::hasSystemShareSupport() { return true; }
bool WinDevice::hasSocialNetwork() { return false; }
bool WinDevice::hasSystemAchievementsScreen() { return false; }
bool WinDevice::hasSystemLeaderboardsScreen() { return false; }
bool WinDevice::hasLeaderboard() { return true; }

// A call from another thread returns before anything has started. The queue keeps bare pointers,
// so the handler has to stay alive until runPendingLogins has taken it.
void WinDevice::loginSocial(SocialHandler* handler) {
    if (!handler) return;
    if (std::this_thread::get_id() != mainThreadId_) {
        // The login window belongs to the main thread: keep the request for it.
        ScopedLock guard(pendingLock_);
        pendingLogins_.push_back(handler);
        return;
    }
    startLogin(handler);
}

bool WinDevice::bringSocialLoginForward(const std::string& network) {
    // the open logins belong to the main thread
    if (std::this_thread::get_id() != mainThreadId_) return false;
    return TesselHTMLWindow::bringForward(network);
}

void WinDevice::runPendingLogins() {
    std::vector<SocialHandler*> logins;
    {
        ScopedLock guard(pendingLock_);
        // The swap empties the queue while the lock is held, and the logins start after it is
        // released: handler and window code then never runs under the lock, and other threads can
        // go on queueing. What they add now waits for the next call.
        logins.swap(pendingLogins_);
    }
    for (SocialHandler* handler : logins) startLogin(handler);
    TesselHTMLWindow::updateAll();
}

std::size_t WinDevice::pendingLoginCount() {
    ScopedLock guard(pendingLock_);
    return pendingLogins_.size();
}

// Every way through ends either in the login opener or in disconnect(), so the handler is not left
// waiting for a login that never began. The handler must not be null; loginSocial has checked
// that.
void WinDevice::startLogin(SocialHandler* handler) {
    const std::string network = handler->getName();
    std::string address;
    std::string title;
    if (network == "facebook") {
        // the login flow adds the redirect, the state and the challenge
        std::string dialog = configString(SocialAccount::kDialogKey);
        if (dialog.empty()) dialog = SocialAccount::address(SocialAccount::kDialogKey);
        address = dialog + "?client_id=" + urlEncode(configString(SocialAccount::kAppIdKey));
        title = "Facebook authentication";
    } else if (network == "twitter") {
        // Here the handler supplies the finished address itself, so its parameters must hold "url"
        // before the login is asked for.
        address = handler->getParams().getMember("url").asString();
        title = "Twitter authentication";
    } else {
        ofLog(OF_WARNING, "WinDevice::loginSocial: no login for the network \"%s\"",
              network.c_str());
        handler->disconnect();  // the request ends instead of waiting for ever
        return;
    }
    // Tested before the window is minimized: otherwise the game would vanish with no login window
    // there to bring it back.
    if (!loginOpener_) {
        ofLog(OF_ERROR, "WinDevice::loginSocial: no login window available");
        handler->disconnect();
        return;
    }
    // the game window steps aside first: a login that fails at once brings it back
    minimizeWindow();
    loginOpener_(address, handler, title);
}

// --- prices and purchases ----------------------------------------------------------------

bool WinDevice::hasInApp() { return false; }

// Fills in only the price of each entry, by index: of 14 products, 0 to 11 take the table's texts
// and 12 and 13 take kPriceAfterTable.
void WinDevice::retrievePriceList(PriceList& products, Mutex* lock, CompletionCallback completion) {
    {
        ScopedLock guard(lock);
        const std::vector<std::string>& table = priceTable();
        for (std::size_t i = 0; i < products.size(); ++i)
            products[i].price = i < table.size() ? table[i] : std::string(kPriceAfterTable);
    }
    // Called after the inner block has released the lock, so the completion may take the same lock
    // to read the prices. It runs on the caller's thread before this method returns.
    if (completion) completion();
}

int32_t WinDevice::isPriceListRetrived() {
    logShouldNotBeCalled("WinDevice::isPriceListRetrived");
    return 0;
}

void WinDevice::retrievePurchases(std::vector<std::string>&, std::vector<std::string>&, Mutex*,
                                  PurchasesCallback completion) {
    logShouldNotBeCalled("WinDevice::retrievePurchases");
    // Restoring purchases is not supported here: say so instead of reporting success.
    if (completion) completion(false);
}

bool WinDevice::hasBank() { return false; }
void WinDevice::showBank() {}
bool WinDevice::canBuyCurrency() { return false; }
bool WinDevice::hasInAppSupport() { return false; }
bool WinDevice::hasNonConsumableInApps() { return false; }

// Without a callback nobody could hear the answer, so no question is asked and the result is
// false. True means only that the purchase was started; its outcome comes through the callback.
bool WinDevice::buyInApp(const std::string& product, BuyInAppCallback callback) {
    if (!callback) return false;
    // Under the test clock the question is asked at once, from the caller (the main thread):
    // a worker's wait in the machine's time would have it shown at a frame that the machine's
    // speed decides.
    if (ofTestClockEnabled() && purchasePresenter_) {
        // The new delegate is handed over with the question and deletes itself when the dialog
        // answers, so it is not kept here.
        purchasePresenter_(WinBuyInApp::kQuestionKey, WinBuyInApp::kYesKey, WinBuyInApp::kNoKey,
                           new WinBuyInApp(std::move(callback), product));
        return true;
    }
    // The presenter is copied for the worker, so setting another one later does not affect a
    // purchase already under way. Under the test clock this path is reached only without a
    // presenter, and ends as canceled after the delay.
    AsyncBuyInApp::start(product, std::move(callback), purchasePresenter_, purchaseDelay_);
    return true;
}

// Reports success at once, before returning, and gives the caller's data back in the place where a
// purchase reports its transaction id.
void WinDevice::consumeInApp(const std::string& product, const std::string& data,
                             BuyInAppCallback callback) {
    if (callback) callback(product, data, 1, std::string());
}

void WinDevice::finishInApp(const InAppInfo&, const std::string&) {}

// --- notifications, advertising, analytics -------------------------------------------------

bool WinDevice::hasRemoteNotifications() { return true; }
// The setting lives only in this object: it starts as true and is not written to the
// configuration.
void WinDevice::setRemoteNotificationsEnabled(bool enabled) { remoteNotificationsEnabled_ = enabled; }
bool WinDevice::areRemoteNotificationsEnabled() { return remoteNotificationsEnabled_; }
bool WinDevice::hasLocalNotifications() { return true; }
void WinDevice::scheduleLocalNotification(const std::string&, const std::string&, int32_t) {}
void WinDevice::cancelLocalNotifications() {}
bool WinDevice::hasVideoAdSupport() { return false; }
void WinDevice::logEvent(const std::string&, const std::map<std::string, std::string>&) {}
void WinDevice::trackPurchase(const std::string&, const std::string&, const std::string&,
                              const std::string&) {}
std::string WinDevice::getStatisticsParams() { return std::string(); }

// --- user interface, images, graphics, sound -----------------------------------------------

bool WinDevice::showActivityIndicator() { return false; }

// A missing image answers 1 without loading anything; otherwise the result is the image's own. The
// flag is turned round on the way, so true here arrives in load as false.
int32_t WinDevice::loadImage(const std::string& name, bool flag, LoadableImage* image) {
    if (!image) return 1;
    return image->load(name, !flag);
}

// A count of 0 gives null, which callers must expect. The device keeps no reference to the buffer
// it returns.
VertexBuffer* WinDevice::createVertexBuffer(uint32_t count) {
    if (count == 0) return nullptr;
    return new OGLVertexBuffer(count);
}

bool WinDevice::hasMusicCrossfade() { return true; }
bool WinDevice::canCheckInstalledGames() { return true; }
bool WinDevice::isGameInstalled(const std::string&) { return false; }
bool WinDevice::canDownload() { return true; }

// --- window ------------------------------------------------------------------------------

bool WinDevice::hasFullscreenSupport() { return true; }

// Every mode other than OF_WINDOW counts as fullscreen; without a window the answer is false.
bool WinDevice::isFullscreen() {
    ofAppBaseWindow* w = window();
    return w && w->getWindowMode() != OF_WINDOW;
}

void WinDevice::toggleFullscreen() {
    if (ofAppBaseWindow* w = window()) w->toggleFullscreen();
    // Read after the switch, so that the stored value describes the mode reached: going to
    // fullscreen stores false under "Windowed". Without a window nothing switches and true is
    // stored.
    if (config_) config_->setBool("Windowed", !isFullscreen());
}

// The focus handler is told of the loss even when there is no window to iconify, so the
// application's state follows the request. restoreWindow is the counterpart.
void WinDevice::minimizeWindow() {
    if (ofAppBaseWindow* w = window()) w->iconifyWindow();
    if (focusHandler_) focusHandler_(false);
}

void WinDevice::restoreWindow() {
    // glutShowWindow acts on GLUT's current window, so it is called only when the window in use is
    // a GLUT one. The cast gives null for another kind or for no window, and then only the focus
    // handler hears of it.
    if (dynamic_cast<ofAppGlutWindow*>(window())) glutShowWindow();
    if (focusHandler_) focusHandler_(true);
}

// --- clipboard ---------------------------------------------------------------------------

std::string WinDevice::getClipboardText() { return clipboard().getText(); }
// Goes to the same object that getClipboardText reads, so both sides agree as long as setClipboard
// does not exchange it in between.
void WinDevice::setClipboardText(const std::string& text) { clipboard().setText(text); }
