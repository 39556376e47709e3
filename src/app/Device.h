#pragma once
// The platform device: the one object through which the game reaches what differs between
// platforms (identity and version texts, file storage, links and mail, clipboard, prices and
// purchases, social login, notifications, window mode). One instance exists per process; the
// platform application object creates it at start and publishes it with setInstance before
// anything else runs.
//
// Besides its virtual operations the device answers named text queries ("getVersion",
// "hasInApp", ...) that data files use in conditions; yes/no answers are "true" or "false".
//
// The base class answers every operation with a neutral value (false, 0, the empty text,
// nothing) so that a plain device can read files before a platform device is published;
// the platform devices supply the real answers.
//
// Threads: the device has no lock. The file operations are called from the loading and HTTP
// threads as well as the main thread and keep no state; everything else runs on the main
// thread unless its comment says otherwise.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Mutex;
class SocialHandler;
class GameCenter;
class VertexBuffer;

// One product of the shop's price list; the device fills the localised price text.
struct PriceListEntry {
    std::string name;
    std::string price;
};
using PriceList = std::vector<PriceListEntry>;

// The platform's record of a product or a purchase (empty on the desktop platforms).
struct InAppInfo {};

// A bonus the platform itself grants with a product: the name of a bonus pack of the
// commodity registry (empty: no bonus) and its end in seconds since 1970 (0: no end).
struct InAppBonus {
    std::string pack;
    int64_t endTime = 0;
};

// One entry of a folder listing: the folder path as passed in, the entry's name, and
// whether the entry is a folder.
struct FolderEntry {
    std::string folder;
    std::string name;
    bool isFolder = false;
};

// Purchase and consumption results: product name, transaction id (or the data text for a
// consumption), success (1) or failure (0), and an error text.
using BuyInAppCallback = std::function<void(const std::string& product,
                                            const std::string& transactionId,
                                            int32_t success, const std::string& error)>;
using CompletionCallback = std::function<void()>;
using PurchasesCallback = std::function<void(bool success)>;

// Plays a video: path and two flags; answers whether it played.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual bool playVideo(const std::string& path, bool flag1, bool flag2) = 0;
};

// The platform's game services (the Google+ login of the free bonuses); no desktop device has
// one.
class DeviceGameServices {
public:
    virtual ~DeviceGameServices() = default;
    virtual bool isConnected() = 0;
};

// An image that loads itself by name (the images layer implements it).
class LoadableImage {
public:
    virtual ~LoadableImage() = default;
    virtual int32_t load(const std::string& name, bool flag) = 0;
};

class Device {
public:
    Device();
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // --- named queries ---------------------------------------------------------------------
    // The answer of the named query; the empty text for a name the table does not hold.
    std::string query(const std::string& name);
    // The query names in table order.
    static std::vector<std::string> queryNames();

    // --- application -----------------------------------------------------------------------
    virtual void quit();
    virtual bool hasSystemExitDialog();
    virtual void showSystemExitDialog();

    // --- identity and version --------------------------------------------------------------
    virtual std::string generateGuid();
    virtual std::string getUDID();
    virtual std::string getPushToken();
    virtual std::string getVersion();
    virtual std::string getRegion();
    virtual std::string getPlatform();
    virtual std::string getStore();
    virtual std::string getGameID();
    virtual std::string getShortGameID();
    virtual std::string getGameIDSuffix();
    // The two-letter code of this title among its siblings ("qj").
    virtual std::string getTitleCode();
    // A digest of the device identity (the MD5 of getUDID in hex; empty without one): the
    // identity itself is never shown or sent in its place.
    virtual std::string getDeviceIdDigest();
    // The suffix of the picture folders this device prefers (empty on the desktop devices).
    virtual std::string getPictureFolderSuffix();
    virtual std::string getSocialImageBaseURL();
    virtual std::string getDeviceDesc();
    virtual std::string getTimezone();
    virtual std::string getDeviceResolution();
    // 1 personal computer, 2 tablet, 3 phone.
    virtual int32_t getDeviceTypeCode();
    virtual std::string getOSVersion();

    // --- links and mail --------------------------------------------------------------------
    virtual std::string getReviewLink();
    virtual void openURL(const std::string& address);
    virtual void openWebPage(const std::string& address);
    virtual void sendMail(const std::string& recipient, const std::string& subject,
                          const std::string& body);
    virtual bool canSendMail();
    virtual bool canSendHTMLMail();
    virtual void rateGame();
    virtual std::string getFullMarketLink();
    virtual std::string getLinkForKey(const std::string& key);
    virtual std::string getGiftLink();
    virtual std::string getMarketLink();
    virtual std::string getInviteImageUrl();
    virtual std::string getAllVantrelGamesLink();
    virtual std::string getQZLink();
    virtual std::string getQXLink();
    virtual std::string getQJLink();
    virtual std::string getQKLink();
    virtual std::string getQELink();
    virtual std::string getAllGamesLink();
    virtual std::string getQZFreeLink();
    virtual std::string getQXFreeLink();
    virtual std::string getQJFreeLink();
    virtual std::string getQKFreeLink();
    virtual std::string getQEFreeLink();
    virtual std::string getAllGamesFreeLink();
    // The "string" value at a dotted key path of the resource file "data/links.plist";
    // the empty text for anything missing or of the wrong kind.
    virtual std::string getLinkByName(const std::string& keyPath);

    // --- files -----------------------------------------------------------------------------
    // A folder counts as existing.
    virtual bool fileExists(const std::string& path);
    virtual bool documentFileExists(const std::string& path);
    virtual bool resourceFileExists(const std::string& path);
    virtual bool readResourceFile(const std::string& path, std::string& out);
    // Reads a file as raw bytes and appends them to `out` (which is not cleared first).
    // True when the file opened and no read error occurred; false when it cannot be opened
    // (nothing appended) or a read failed part-way.
    virtual bool readFile(const std::string& path, std::string& out);
    virtual bool readDownloadFile(const std::string& path, std::string& out);
    virtual bool writeFile(const std::string& path, const std::string& text);
    // Whether the device keeps the file of this path encoded on disk (writeFile encodes its
    // text, readFile decodes it back).
    virtual bool isEncodedFile(const std::string& path) const;
    virtual bool writeDownloadFile(const std::string& path, const std::string& text);
    virtual bool deleteFile(const std::string& path);
    virtual bool deleteDownloadFile(const std::string& path);
    // A symbolic link is never listed as a folder (a walk that deletes must not follow it).
    virtual bool listFolder(const std::string& path, std::vector<FolderEntry>& out);
    virtual bool createFolder(const std::string& path);
    virtual bool deleteFolderFiles(const std::string& path);

    // --- localisation, social, sharing -----------------------------------------------------
    virtual std::vector<std::string> getPreferredLanguages();
    virtual bool getShareData(std::string& text, std::string& html);
    virtual bool hasSharingSupport();
    // The platform's game-centre connection; none on the desktop devices.
    virtual GameCenter* getGameCenter() { return nullptr; }
    // The platform's game services; none here.
    virtual DeviceGameServices* getGameServices() { return nullptr; }
    virtual bool hasTwitterSupport();
    virtual bool hasFacebookSupport();
    virtual bool hasGooglePlusSupport();
    virtual bool hasSystemShareSupport();
    // Opens the login for the handler; here, with no login, it ends at once (disconnect).
    virtual void loginSocial(SocialHandler* handler);
    // A login of the network that waits for the player comes forward again (what shows it,
    // and the network's page) and the answer is true; false when none waits, as here.
    virtual bool bringSocialLoginForward(const std::string& network);
    virtual bool hasSocialNetwork();
    virtual bool hasSystemAchievementsScreen();
    virtual bool hasSystemLeaderboardsScreen();
    virtual bool hasLeaderboard();

    // --- prices and purchases --------------------------------------------------------------
    virtual bool hasInApp();
    // Fills the price texts of `products`, holding `lock` (may be null) while it writes them,
    // then calls `completion` (may be empty) without the lock.
    virtual void retrievePriceList(PriceList& products, Mutex* lock, CompletionCallback completion);
    // 0 when the prices can be shown, 2 while they are not yet retrieved.
    virtual int32_t isPriceListRetrived();
    // Fills the two lists with the earlier purchases (product ids and their receipts, one pair
    // per index), holding `lock` (may be null) while it writes them, then calls `completion`
    // with its success without the lock.
    virtual void retrievePurchases(std::vector<std::string>& products,
                                   std::vector<std::string>& purchases, Mutex* lock,
                                   PurchasesCallback completion);
    virtual bool hasBank();
    virtual void showBank();
    // Whether more mana can be bought on this device (false on the desktop devices).
    virtual bool canBuyCurrency();
    virtual bool hasInAppSupport();
    virtual bool hasNonConsumableInApps();
    virtual InAppInfo getInAppInfo(const std::string& product);
    // False when no callback is given.
    virtual bool buyInApp(const std::string& product, BuyInAppCallback callback);
    virtual void consumeInApp(const std::string& product, const std::string& data,
                              BuyInAppCallback callback);
    virtual void finishInApp(const InAppInfo& purchase, const std::string& data);
    // The platform's own bonus for a product id; none on the desktop devices.
    virtual InAppBonus getInAppBonus(const std::string& productId);
    // The completions the device calls with purchase and consumption outcomes that the
    // platform reports by itself (not as the answer to a call); the game sets them at start.
    // The desktop devices keep them and never call them.
    void setPurchaseCompletion(BuyInAppCallback completion) { purchaseCompletion_ = std::move(completion); }
    void setConsumeCompletion(BuyInAppCallback completion) { consumeCompletion_ = std::move(completion); }
    const BuyInAppCallback& purchaseCompletion() const { return purchaseCompletion_; }
    const BuyInAppCallback& consumeCompletion() const { return consumeCompletion_; }

    // --- notifications ---------------------------------------------------------------------
    virtual bool hasRemoteNotifications();
    virtual void setRemoteNotificationsEnabled(bool enabled);
    virtual bool areRemoteNotificationsEnabled();
    virtual bool hasLocalNotifications();
    // The text the player reads first, the action text (the button's) second; the second
    // may be empty.
    virtual void scheduleLocalNotification(const std::string& text, const std::string& action,
                                           int32_t delaySeconds);
    virtual void cancelLocalNotifications();

    // --- advertising, video, analytics -----------------------------------------------------
    virtual bool hasVideoAvail();
    virtual bool hasNeededAdsAvail();
    virtual bool hasVideoAdSupport();
    // Asks the video player; false without one.
    virtual bool playVideo(const std::string& path, bool flag1, bool flag2);
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& params);
    virtual void trackPurchase(const std::string& product, const std::string& price,
                               const std::string& currency, const std::string& transactionId);
    // Appended after "&" to statistics requests when not empty.
    virtual std::string getStatisticsParams();

    // --- user interface, images, graphics, sound, device -----------------------------------
    // True when the platform shows its own waiting indicator.
    virtual bool showActivityIndicator();
    virtual int32_t loadImage(const std::string& name, bool flag, LoadableImage* image);
    // A new vertex buffer owned by the caller; null for 0 vertices.
    virtual VertexBuffer* createVertexBuffer(uint32_t count);
    virtual bool hasMusicCrossfade();
    virtual bool hasVibrationSupport();

    // --- cross-promotion, network, window, clipboard ---------------------------------------
    virtual bool canCheckInstalledGames();
    virtual bool isGameInstalled(const std::string& gameId);
    virtual bool canDownload();
    virtual bool hasFullscreenSupport();
    virtual bool isFullscreen();
    virtual void toggleFullscreen();
    virtual std::string getClipboardText();
    virtual void setClipboardText(const std::string& text);

    void setVideoPlayer(VideoPlayer* player) { videoPlayer_ = player; }

    // The global device; null until the platform application object has set it.
    static Device* instance();
    static void setInstance(Device* device);

    // Creates the social handler registered by name with the class factory (an object of
    // another class is deleted, an unknown name gives null); the caller deletes it. A creator
    // set here (tests) takes the factory's place.
    using SocialHandlerCreator = SocialHandler* (*)(const std::string& name);
    static void setSocialHandlerCreator(SocialHandlerCreator creator);
    static SocialHandler* createSocialHandler(const std::string& name);

    // Answers "currGameIsOver" (whether the current game is finished) and
    // "languagesNumber" (the string table's language count; -1: no string table yet).
    // Installed by the application; without them the answers are "false" and "0".
    using GameOverProbe = bool (*)();
    using LanguageCountProbe = int (*)();
    static void setGameOverProbe(GameOverProbe probe);
    static void setLanguageCountProbe(LanguageCountProbe probe);

    static std::string boolText(bool value) { return value ? "true" : "false"; }

protected:
    // Logs "<name> shouldn't be called" at the error level.
    static void logShouldNotBeCalled(const char* qualifiedName);

    VideoPlayer* videoPlayer_ = nullptr;
    std::set<std::string> tags_;

private:
    BuyInAppCallback purchaseCompletion_;
    BuyInAppCallback consumeCompletion_;

    std::string socialConnectedText(const char* name);
    std::string tagsText() const;

    using QueryFunction = std::string (*)(Device&);
    static const std::vector<std::pair<std::string, QueryFunction>>& queryTable();
};
