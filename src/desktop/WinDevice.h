#pragma once
// The desktop device: identity and version texts, files of the writable folder, links and
// mail through the launcher, the clipboard, window mode, the emulated store purchase and
// the fixed price list. Operations that only mobile platforms offer answer false, the empty
// text or nothing.
//
// It stands on the small Linux layers in platform/linux/ (files, machine identity, clipboard,
// launcher) and on the framework window. The services it needs from the application (the
// configuration store, the purchase question dialog, the login window and the handling of
// focus changes) are handed to it by the platform application object after construction;
// without them it answers safely (empty configuration values, purchases canceled, logins
// not started).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Device.h"
#include "desktop/WinBuyInApp.h"
#include "base/Mutex.h"

class Clipboard;
class Config;
class Launcher;
class ofAppBaseWindow;

class WinDevice : public Device {
public:
    // The fixed localised prices given to the price list in list order; entries after the
    // twelfth get kPriceAfterTable.
    static const std::vector<std::string>& priceTable();
    static const char* const kPriceAfterTable;  // "$99.99"
    // The maker's web site; the link operations build on it.
    static const char* const kMakerSite;
    // What the device identity (getUDID) is the digest of under the test clock, in place of the
    // first network adapter's hardware address.
    static const char* const kTestClockIdentity;

    WinDevice();
    ~WinDevice() override;

    // --- wiring --------------------------------------------------------------------------
    void setConfig(Config* config) { config_ = config; }
    // Not owned; null: the system launcher ("xdg-open"). Every address the game opens (links,
    // web pages, mail) goes to it through openURL; when it cannot hand over an address it allows,
    // the application's message box tells the player the address to open by hand.
    void setLauncher(Launcher* launcher) { launcher_ = launcher; }
    // The address as that box shows it: without its query ("?" and what follows), which only
    // carries the game's own parameters and would make it too long to read and type; a mail
    // address without "mailto:" and its subject and body.
    static std::string addressToOpenByHand(const std::string& address);
    // The address in lines of at most kAddressLineLetters letters, each ending after a "/" of
    // its path where it can, so that the box shows it at its font's size.
    static constexpr std::size_t kAddressLineLetters = 40;
    static std::string addressLines(const std::string& address);
    // The box's message: "MESSAGEBOX_OPEN_BY_HAND" translated, its "%s" filled with the
    // address as shown, in lines.
    static std::string openByHandMessage(const std::string& address);
    // Not owned; null: the device's own clipboard (the system one when a display allows).
    void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }
    // Not owned; null: the framework's window.
    void setWindow(ofAppBaseWindow* window) { windowHandle_ = window; }
    void setPurchaseQuestionPresenter(PurchaseQuestionPresenter presenter) {
        purchasePresenter_ = std::move(presenter);
    }
    // The wait before the purchase question (200 ms), on a worker thread; under the test clock
    // the question is asked at once from the caller, so that the frame it is shown at does not
    // depend on the machine's speed.
    void setPurchaseQuestionDelay(std::chrono::milliseconds delay) { purchaseDelay_ = delay; }
    // Opens the login window for an address with the handler and a title.
    using LoginWindowOpener = std::function<void(const std::string& address,
                                                 SocialHandler* handler,
                                                 const std::string& title)>;
    void setLoginWindowOpener(LoginWindowOpener opener) { loginOpener_ = std::move(opener); }
    // The launcher that opens addresses (the one set, else the system one).
    Launcher& getLauncher() { return launcher(); }
    // The application's handling of a lost (false) or regained (true) window focus.
    using FocusHandler = std::function<void(bool gained)>;
    void setFocusHandler(FocusHandler handler) { focusHandler_ = std::move(handler); }

    // Starts the social logins that other threads requested and runs the steps of the open
    // logins (TesselHTMLWindow); the main loop calls it every frame.
    void runPendingLogins();
    std::size_t pendingLoginCount();

    // --- window --------------------------------------------------------------------------
    virtual void minimizeWindow();
    virtual void restoreWindow();

    // --- Device --------------------------------------------------------------------------
    void quit() override;
    std::string generateGuid() override;
    std::string getUDID() override;
    std::string getPushToken() override;
    std::string getVersion() override;
    std::string getRegion() override;
    std::string getPlatform() override;
    std::string getStore() override;
    std::string getGameID() override;
    std::string getShortGameID() override;
    std::string getGameIDSuffix() override;
    std::string getSocialImageBaseURL() override;
    std::string getDeviceDesc() override;
    std::string getTimezone() override;
    std::string getDeviceResolution() override;
    int32_t getDeviceTypeCode() override;
    std::string getOSVersion() override;

    std::string getReviewLink() override;
    void openURL(const std::string& address) override;
    void openWebPage(const std::string& address) override;
    void sendMail(const std::string& recipient, const std::string& subject,
                  const std::string& body) override;
    bool canSendMail() override;
    bool canSendHTMLMail() override;
    void rateGame() override;
    std::string getFullMarketLink() override;
    std::string getLinkForKey(const std::string& key) override;
    std::string getGiftLink() override;
    std::string getMarketLink() override;
    std::string getInviteImageUrl() override;
    std::string getAllVantrelGamesLink() override;
    std::string getQZLink() override;
    std::string getQXLink() override;
    std::string getQJLink() override;
    std::string getQKLink() override;
    std::string getQELink() override;
    std::string getAllGamesLink() override;
    std::string getQZFreeLink() override;
    std::string getQXFreeLink() override;
    std::string getQJFreeLink() override;
    std::string getQKFreeLink() override;
    std::string getQEFreeLink() override;
    std::string getAllGamesFreeLink() override;

    bool fileExists(const std::string& path) override;
    bool resourceFileExists(const std::string& path) override;
    bool readResourceFile(const std::string& path, std::string& out) override;
    bool readFile(const std::string& path, std::string& out) override;
    bool writeFile(const std::string& path, const std::string& text) override;
    bool deleteFile(const std::string& path) override;
    bool listFolder(const std::string& path, std::vector<FolderEntry>& out) override;
    bool createFolder(const std::string& path) override;
    bool deleteFolderFiles(const std::string& path) override;

    std::vector<std::string> getPreferredLanguages() override;
    bool getShareData(std::string& text, std::string& html) override;
    bool hasTwitterSupport() override;
    bool hasFacebookSupport() override;
    bool hasGooglePlusSupport() override;
    bool hasSystemShareSupport() override;
    void loginSocial(SocialHandler* handler) override;
    // The open login of the network (TesselHTMLWindow::bringForward); on the main thread
    // only (false on another).
    bool bringSocialLoginForward(const std::string& network) override;
    bool hasSocialNetwork() override;
    bool hasSystemAchievementsScreen() override;
    bool hasSystemLeaderboardsScreen() override;
    bool hasLeaderboard() override;

    bool hasInApp() override;
    void retrievePriceList(PriceList& products, Mutex* lock, CompletionCallback completion) override;
    int32_t isPriceListRetrived() override;
    void retrievePurchases(std::vector<std::string>& products, std::vector<std::string>& purchases, Mutex* lock,
                           PurchasesCallback completion) override;
    bool hasBank() override;
    void showBank() override;
    bool canBuyCurrency() override;
    bool hasInAppSupport() override;
    bool hasNonConsumableInApps() override;
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override;
    void consumeInApp(const std::string& product, const std::string& data,
                      BuyInAppCallback callback) override;
    void finishInApp(const InAppInfo& purchase, const std::string& data) override;

    bool hasRemoteNotifications() override;
    void setRemoteNotificationsEnabled(bool enabled) override;
    bool areRemoteNotificationsEnabled() override;
    bool hasLocalNotifications() override;
    void scheduleLocalNotification(const std::string& text, const std::string& action,
                                   int32_t delaySeconds) override;
    void cancelLocalNotifications() override;

    bool hasVideoAdSupport() override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override;
    void trackPurchase(const std::string& product, const std::string& price,
                       const std::string& currency, const std::string& transactionId) override;
    std::string getStatisticsParams() override;

    bool showActivityIndicator() override;
    int32_t loadImage(const std::string& name, bool flag, LoadableImage* image) override;
    VertexBuffer* createVertexBuffer(uint32_t count) override;
    bool hasMusicCrossfade() override;

    bool canCheckInstalledGames() override;
    bool isGameInstalled(const std::string& gameId) override;
    bool canDownload() override;
    bool hasFullscreenSupport() override;
    bool isFullscreen() override;
    void toggleFullscreen() override;
    std::string getClipboardText() override;
    void setClipboardText(const std::string& text) override;

protected:
    // The configuration value, or the empty text without a configuration store.
    std::string configString(const std::string& key) const;
    Config* config() const { return config_; }

private:
    ofAppBaseWindow* window() const;
    Clipboard& clipboard();
    Launcher& launcher();
    void startLogin(SocialHandler* handler);

    bool remoteNotificationsEnabled_ = true;
    ofAppBaseWindow* windowHandle_ = nullptr;
    std::thread::id mainThreadId_;
    std::string version_ = "3.1.35";
    // the platform this build runs on: the product line and the platform-specific texts name it
    std::string platform_ = "linux";

    Config* config_ = nullptr;
    Launcher* launcher_ = nullptr;
    std::unique_ptr<Launcher> systemLauncher_;
    Clipboard* clipboard_ = nullptr;
    std::unique_ptr<Clipboard> ownClipboard_;
    PurchaseQuestionPresenter purchasePresenter_;
    std::chrono::milliseconds purchaseDelay_{200};
    LoginWindowOpener loginOpener_;
    FocusHandler focusHandler_;
    Mutex pendingLock_;
    std::vector<SocialHandler*> pendingLogins_;
};
