/*
 * Supplies the base behaviour of a device: neutral answers that let the game run where a platform
 * offers nothing, and the process-wide pointer through which lower layers reach the current
 * device. Text queries by name run through one table of functions, each called with the device
 * that was asked. Publishing a device with setInstance also connects the file reader and the
 * widgets' services, both of which look the pointer up again at each call, so a later change of
 * device reaches them. The social, game-over and language hooks are separate atomics, independent
 * of which device is published.
 */
#include "app/Device.h"

#include <atomic>
#include <cstdio>
#include <unordered_map>

#include "app/NoAdsOffer.h"
#include "app/SocialHandler.h"
#include "gui/GuiServices.h"
#include "ofLog.h"
#include "utils/Md5.h"
#include "utils/PlistReader.h"
#include "utils/ResourceAccess.h"

namespace {

// Not an owning pointer: setInstance does not delete the device it replaces, and the destructor
// only withdraws the pointer.
std::atomic<Device*> gDevice{nullptr};
// Null means that the object factory creates the handlers, see createSocialHandler.
std::atomic<Device::SocialHandlerCreator> gSocialCreator{nullptr};
// While null, the query "currGameIsOver" answers as for a game that is not over.
std::atomic<Device::GameOverProbe> gGameOverProbe{nullptr};
// While null, the query "languagesNumber" answers "0".
std::atomic<Device::LanguageCountProbe> gLanguageCountProbe{nullptr};

// Any code outside 1 to 3 reads "UNKNOWN", including the 0 that the base getDeviceTypeCode
// answers.
std::string deviceTypeText(int32_t code) {
    switch (code) {
        case 1: return "PC";
        case 2: return "TABLET";
        case 3: return "PHONE";
        default: return "UNKNOWN";
    }
}

}  // namespace

// The table in its published order. Captureless lambdas keep it a plain table of functions
// that is built once for every device.
const std::vector<std::pair<std::string, Device::QueryFunction>>& Device::queryTable() {
    using B = Device;
    // A new row is enough to make a name known to both query and queryNames. Several rows derive
    // their answer: the rows for the gift link, the full market link and the review link only tell
    // whether the link is non-empty, so a platform turns them on by supplying the link.
    static const std::vector<std::pair<std::string, QueryFunction>> table = {
        {"getUDID", [](B& d) { return d.getUDID(); }},
        {"getVersion", [](B& d) { return d.getVersion(); }},
        {"getRevision", [](B&) { return std::string(); }},
        {"getRegion", [](B& d) { return d.getRegion(); }},
        {"getPlatform", [](B& d) { return d.getPlatform(); }},
        {"getStore", [](B& d) { return d.getStore(); }},
        {"getGameID", [](B& d) { return d.getGameID(); }},
        {"getShortGameID", [](B& d) { return d.getShortGameID(); }},
        {"getDeviceDesc", [](B& d) { return d.getDeviceDesc(); }},
        {"getDeviceResolution", [](B& d) { return d.getDeviceResolution(); }},
        {"getDeviceType", [](B& d) { return deviceTypeText(d.getDeviceTypeCode()); }},
        {"hasTwitterSupport", [](B& d) { return boolText(d.hasTwitterSupport()); }},
        {"hasFacebookSupport", [](B& d) { return boolText(d.hasFacebookSupport()); }},
        {"hasGooglePlusSupport", [](B& d) { return boolText(d.hasGooglePlusSupport()); }},
        {"hasGiftLink", [](B& d) { return boolText(!d.getGiftLink().empty()); }},
        {"hasLocalNotifications", [](B& d) { return boolText(d.hasLocalNotifications()); }},
        {"hasFullMarketLink", [](B& d) { return boolText(!d.getFullMarketLink().empty()); }},
        {"hasInApp", [](B& d) { return boolText(d.hasInApp()); }},
        {"canSendMail", [](B& d) { return boolText(d.canSendMail()); }},
        {"canSendHTMLMail", [](B& d) { return boolText(d.canSendHTMLMail()); }},
        {"hasLeaderboard", [](B& d) { return boolText(d.hasLeaderboard()); }},
        {"hasSocialNetwork", [](B& d) { return boolText(d.hasSocialNetwork()); }},
        {"isFacebookConnected", [](B& d) { return d.socialConnectedText("facebook"); }},
        {"isTwitterConnected", [](B& d) { return d.socialConnectedText("twitter"); }},
        {"isGooglePlusConnected", [](B& d) { return d.socialConnectedText("googleplus"); }},
        {"canReview", [](B& d) { return boolText(!d.getReviewLink().empty()); }},
        {"hasInAppSupport", [](B& d) { return boolText(d.hasInAppSupport()); }},
        {"hasNonConsumableInApps", [](B& d) { return boolText(d.hasNonConsumableInApps()); }},
        {"hasFullscreenSupport", [](B& d) { return boolText(d.hasFullscreenSupport()); }},
        {"hasSystemAchievementsScreen",
         [](B& d) { return boolText(d.hasSystemAchievementsScreen()); }},
        {"hasSystemLeaderboardsScreen",
         [](B& d) { return boolText(d.hasSystemLeaderboardsScreen()); }},
        {"remoteNotificationState",
         [](B& d) {
             // Three answers are possible: "none" when the device has no remote notifications at
             // all, else the on or off state as text. The support test comes first, so the state
             // is not asked of a device without them.
             if (!d.hasRemoteNotifications()) return std::string("none");
             return boolText(d.areRemoteNotificationsEnabled());
         }},
        {"getMarketLink", [](B& d) { return d.getMarketLink(); }},
        {"getInviteImageUrl", [](B& d) { return d.getInviteImageUrl(); }},
        {"getAllVantrelGamesLink", [](B& d) { return d.getAllVantrelGamesLink(); }},
        {"getQZLink", [](B& d) { return d.getQZLink(); }},
        {"getQXLink", [](B& d) { return d.getQXLink(); }},
        {"getQJLink", [](B& d) { return d.getQJLink(); }},
        {"getQKLink", [](B& d) { return d.getQKLink(); }},
        {"getQELink", [](B& d) { return d.getQELink(); }},
        {"getQZFreeLink", [](B& d) { return d.getQZFreeLink(); }},
        {"getQXFreeLink", [](B& d) { return d.getQXFreeLink(); }},
        {"getQJFreeLink", [](B& d) { return d.getQJFreeLink(); }},
        {"getQKFreeLink", [](B& d) { return d.getQKFreeLink(); }},
        {"getQEFreeLink", [](B& d) { return d.getQEFreeLink(); }},
        {"isDebugMode", [](B&) { return std::string("false"); }},
        {"hasVideoAvail", [](B& d) { return boolText(d.hasVideoAvail()); }},
        {"hasNeededAdsAvail", [](B& d) { return boolText(d.hasNeededAdsAvail()); }},
        {"isNoAdsInappVisible", [](B&) { return boolText(isNoAdsInappVisible()); }},
        {"hasVibrationSupport", [](B& d) { return boolText(d.hasVibrationSupport()); }},
        {"currGameIsOver",
         [](B&) {
             // The hook is loaded once into a local, so the null test and the call see the same
             // function even if another thread replaces it in between.
             GameOverProbe probe = gGameOverProbe.load();
             return boolText(probe && probe());
         }},
        {"getTags", [](B& d) { return d.tagsText(); }},
        {"isLootsieConnected", [](B&) { return std::string("false"); }},
        {"languagesNumber",
         [](B&) {
             // Loaded once for the same reason as the game-over probe. A missing probe and a
             // negative count both give "0"; a count of 12 gives "12".
             LanguageCountProbe probe = gLanguageCountProbe.load();
             int count = probe ? probe() : 0;
             return std::to_string(count < 0 ? 0 : count);
         }},
    };
    return table;
}

Device::Device() = default;

// Withdraws the published pointer only while it still names this device. If device B was published
// before device A is destroyed, the exchange fails and B stays. The installed services remain, and
// answer as without a device from then on.
Device::~Device() {
    // A copy is needed because a failed exchange writes the current pointer into its first
    // argument.
    Device* self = this;
    gDevice.compare_exchange_strong(self, nullptr);
}

// Looks the name up exactly, letter case included, and runs its function on this device. An
// unknown name gives the empty text, which is also what a known name such as "getRevision"
// answers, so the two cannot be told apart here.
std::string Device::query(const std::string& name) {
    static const std::unordered_map<std::string, QueryFunction> index = [] {
        std::unordered_map<std::string, QueryFunction> map;
        // The map is filled on the first query and shared by all devices. emplace keeps the first
        // row if a name ever appears twice in the table.
        for (const auto& entry : queryTable()) map.emplace(entry.first, entry.second);
        return map;
    }();
    auto it = index.find(name);
    return it == index.end() ? std::string() : it->second(*this);
}

std::vector<std::string> Device::queryNames() {
    std::vector<std::string> names;
    // Taken from the table and not from the hash map, so the names come out in the table's order.
    for (const auto& entry : queryTable()) names.push_back(entry.first);
    return names;
}

// Creates a handler just for this question, so what it answers is what a freshly made handler
// knows about its connection. The caller of createSocialHandler owns the result, hence the delete
// once the answer has been read. A network without a handler counts as not connected.
std::string Device::socialConnectedText(const char* name) {
    SocialHandler* handler = createSocialHandler(name);
    if (!handler) return "false";
    bool connected = handler->isConnected();
    delete handler;
    return boolText(connected);
}

// Every tag is followed by a comma and a blank, the last one too: the tags "a" and "b" give "a, b,
// ". No tags give the empty text.
std::string Device::tagsText() const {
    std::string text;
    for (const std::string& tag : tags_) text += tag + ", ";
    return text;
}

void Device::logShouldNotBeCalled(const char* qualifiedName) {
    ofLog(OF_ERROR, "%s shouldn't be called", qualifiedName);
}

// --- global hooks ------------------------------------------------------------------------

Device* Device::instance() { return gDevice.load(); }
namespace {
// The lower layers read data files through whichever device is published at the time.
bool readThroughPublishedDevice(const std::string& path, std::string& out) {
    // Without a published device the file is read straight from disk, so data files can be read
    // before a device is published and after it is gone.
    Device* device = Device::instance();
    return device ? device->readFile(path, out) : resource_access::readFileFromDisk(path, out);
}


// The widgets reach whichever device is published through their own interface.
class PublishedDeviceServices : public DeviceServices {
public:
    // As in the methods below, the pointer is loaded once, so that the test and the call use the
    // same device. Without a device the answer is the empty text, the same as for an unknown name.
    std::string query(const std::string& name) override {
        Device* device = Device::instance();
        return device ? device->query(name) : std::string();
    }
    std::string version() override {
        Device* device = Device::instance();
        return device ? device->getVersion() : std::string();
    }
    std::string clipboardText() override {
        Device* device = Device::instance();
        return device ? device->getClipboardText() : std::string();
    }
    void setClipboardText(const std::string& text) override {
        // Without a device the text is dropped.
        if (Device* device = Device::instance()) device->setClipboardText(text);
    }
    bool readResourceFile(const std::string& path, std::string& out) override {
        Device* device = Device::instance();
        // Has no fallback to the disk, unlike readThroughPublishedDevice: without a device it
        // fails and leaves out untouched.
        return device && device->readResourceFile(path, out);
    }
    VertexBuffer* createVertexBuffer(uint32_t count) override {
        Device* device = Device::instance();
        // Null when there is no device, and also on a device that keeps the base
        // createVertexBuffer, so a widget has one case to handle.
        return device ? device->createVertexBuffer(count) : nullptr;
    }
};
}  // namespace

// Publishes the device, or withdraws it when given null. The caller keeps ownership, and must keep
// the device alive while it is published.
void Device::setInstance(Device* device) {
    // never destroyed: widgets that go at exit, after the statics, still ask it
    static PublishedDeviceServices* const services = new PublishedDeviceServices();
    // Stored before the services are installed, so that a widget which finds them also finds the
    // device behind them.
    gDevice.store(device);
    // Set for a null device too: the reader then goes to the disk.
    resource_access::setFileReader(&readThroughPublishedDevice);
    // With null the widgets lose their services altogether, whereas a device destroyed while
    // published leaves them installed with neutral answers.
    DeviceServices::install(device ? services : nullptr);
}

// Null hands the work back to the factory.
void Device::setSocialHandlerCreator(SocialHandlerCreator creator) { gSocialCreator.store(creator); }
// An installed creator decides alone: when it answers null, the factory is not tried. The caller
// receives ownership of the handler and must expect null.
SocialHandler* Device::createSocialHandler(const std::string& name) {
    SocialHandlerCreator creator = gSocialCreator.load();
    if (creator) return creator(name);
    // the handler registered under the name (any letter case); another class gives null
    return im::FactoryObject::create<SocialHandler>(name);
}
void Device::setGameOverProbe(GameOverProbe probe) { gGameOverProbe.store(probe); }
void Device::setLanguageCountProbe(LanguageCountProbe probe) { gLanguageCountProbe.store(probe); }

// --- operations the base class implements --------------------------------------------------

std::string Device::getGameIDSuffix() { return std::string(); }
std::string Device::getTitleCode() { return "qj"; }
// An empty identity gives an empty digest and not the MD5 of the empty text, which would look like
// a real id shared by every device without one. The base getUDID is empty, so the base digest is
// too.
std::string Device::getDeviceIdDigest() {
    const std::string identity = getUDID();
    return identity.empty() ? std::string() : md5Hex(identity);
}
std::string Device::getPictureFolderSuffix() { return std::string(); }
std::string Device::getSocialImageBaseURL() { return std::string(); }
// Answers true here, unlike hasVideoAdSupport, which answers false.
bool Device::hasVideoAvail() { return true; }
bool Device::hasNeededAdsAvail() { return true; }
// One way of sharing is enough; the later ones are not asked once one has answered true.
bool Device::hasSharingSupport() {
    return hasTwitterSupport() || hasFacebookSupport() || hasGooglePlusSupport() ||
           hasSystemShareSupport();
}
// This and the three download operations below forward to the general file operations, so a device
// that keeps documents and downloads with its other files needs nothing more.
bool Device::documentFileExists(const std::string& path) { return fileExists(path); }
bool Device::readDownloadFile(const std::string& path, std::string& out) {
    return readFile(path, out);
}
bool Device::writeDownloadFile(const std::string& path, const std::string& text) {
    return writeFile(path, text);
}
bool Device::deleteDownloadFile(const std::string& path) { return deleteFile(path); }
// A default-made record stands for a product the device knows nothing about.
InAppInfo Device::getInAppInfo(const std::string&) { return InAppInfo(); }
void Device::finishInApp(const InAppInfo&, const std::string&) {}
InAppBonus Device::getInAppBonus(const std::string&) { return InAppBonus(); }
bool Device::hasVibrationSupport() { return false; }
// Without a video player nothing is played and the answer is false; otherwise the player's own
// answer is passed on.
bool Device::playVideo(const std::string& path, bool flag1, bool flag2) {
    return videoPlayer_ ? videoPlayer_->playVideo(path, flag1, flag2) : false;
}
void Device::trackPurchase(const std::string&, const std::string&, const std::string&,
                           const std::string&) {}
bool Device::hasSystemExitDialog() { return false; }
void Device::showSystemExitDialog() {}
std::string Device::getOSVersion() { return std::string(); }

// Makes a new reader for each call and looks the key path up in links.plist.
std::string Device::getLinkByName(const std::string& keyPath) {
    PlistReader reader("data");
    return reader.getValue("links.plist", keyPath);
}

// Matches the base readFile, which hands over what the disk holds without decoding.
bool Device::isEncodedFile(const std::string& /*path*/) const { return false; }

// The same disk read that readThroughPublishedDevice uses without a device, so publishing a device
// with this base method does not change what is read.
bool Device::readFile(const std::string& path, std::string& out) {
    return resource_access::readFileFromDisk(path, out);
}

// --- neutral answers of the operations every platform supplies ---------------------------

void Device::quit() {}
std::string Device::generateGuid() { return std::string(); }
std::string Device::getUDID() { return std::string(); }
std::string Device::getPushToken() { return std::string(); }
std::string Device::getVersion() { return std::string(); }
std::string Device::getRegion() { return std::string(); }
std::string Device::getPlatform() { return std::string(); }
std::string Device::getStore() { return std::string(); }
std::string Device::getGameID() { return std::string(); }
std::string Device::getShortGameID() { return std::string(); }
std::string Device::getDeviceDesc() { return std::string(); }
std::string Device::getTimezone() { return std::string(); }
std::string Device::getDeviceResolution() { return std::string(); }
// Shown as "UNKNOWN" by the query "getDeviceType".
int32_t Device::getDeviceTypeCode() { return 0; }
// Being empty, it also makes the query "canReview" negative.
std::string Device::getReviewLink() { return std::string(); }
void Device::openURL(const std::string&) {}
void Device::openWebPage(const std::string&) {}
void Device::sendMail(const std::string&, const std::string&, const std::string&) {}
bool Device::canSendMail() { return false; }
bool Device::canSendHTMLMail() { return false; }
void Device::rateGame() {}
std::string Device::getFullMarketLink() { return std::string(); }
// Hands the key back unchanged, where the other link operations here answer the empty text; a
// caller cannot take a non-empty answer as proof that a link was found.
std::string Device::getLinkForKey(const std::string& key) { return key; }
std::string Device::getGiftLink() { return std::string(); }
std::string Device::getMarketLink() { return std::string(); }
std::string Device::getInviteImageUrl() { return std::string(); }
std::string Device::getAllVantrelGamesLink() { return std::string(); }
std::string Device::getQZLink() { return std::string(); }
std::string Device::getQXLink() { return std::string(); }
std::string Device::getQJLink() { return std::string(); }
std::string Device::getQKLink() { return std::string(); }
std::string Device::getQELink() { return std::string(); }
std::string Device::getAllGamesLink() { return std::string(); }
std::string Device::getQZFreeLink() { return std::string(); }
std::string Device::getQXFreeLink() { return std::string(); }
std::string Device::getQJFreeLink() { return std::string(); }
std::string Device::getQKFreeLink() { return std::string(); }
std::string Device::getQEFreeLink() { return std::string(); }
std::string Device::getAllGamesFreeLink() { return std::string(); }
bool Device::fileExists(const std::string&) { return false; }
// Resources are not told apart from other files here. A device that stores them elsewhere has to
// replace this together with readResourceFile, so that both look in the same place.
bool Device::resourceFileExists(const std::string& path) { return fileExists(path); }
bool Device::readResourceFile(const std::string& path, std::string& out) {
    return readFile(path, out);
}
// The false tells the caller that nothing was written.
bool Device::writeFile(const std::string&, const std::string&) { return false; }
bool Device::deleteFile(const std::string&) { return false; }
// The list is left as the caller passed it, so old entries in it stay.
bool Device::listFolder(const std::string&, std::vector<FolderEntry>&) { return false; }
bool Device::createFolder(const std::string&) { return false; }
bool Device::deleteFolderFiles(const std::string&) { return false; }
std::vector<std::string> Device::getPreferredLanguages() { return {}; }
bool Device::getShareData(std::string&, std::string&) { return false; }
bool Device::hasTwitterSupport() { return false; }
bool Device::hasFacebookSupport() { return false; }
bool Device::hasGooglePlusSupport() { return false; }
bool Device::hasSystemShareSupport() { return false; }
// A null handler is ignored. The handler is not deleted here, so it remains with its owner.
void Device::loginSocial(SocialHandler* handler) {
    // no login on this device: the login ends at once without success (the request finishes)
    if (handler) handler->disconnect();
}
bool Device::bringSocialLoginForward(const std::string&) { return false; }
bool Device::hasSocialNetwork() { return false; }
bool Device::hasSystemAchievementsScreen() { return false; }
bool Device::hasSystemLeaderboardsScreen() { return false; }
bool Device::hasLeaderboard() { return false; }
bool Device::hasInApp() { return false; }
// Completes before it returns, on the caller's thread, with the price list untouched and the mutex
// unused. The caller must therefore have everything its completion needs ready before the call.
void Device::retrievePriceList(PriceList&, Mutex*, CompletionCallback completion) {
    if (completion) completion();
}
int32_t Device::isPriceListRetrived() { return 2; }
// Reports failure through the completion before returning and leaves both lists as they were, so a
// caller waiting for the answer does not hang.
void Device::retrievePurchases(std::vector<std::string>&, std::vector<std::string>&, Mutex*,
                               PurchasesCallback completion) {
    if (completion) completion(false);
}
bool Device::hasBank() { return false; }
void Device::showBank() {}
bool Device::canBuyCurrency() { return false; }
bool Device::hasInAppSupport() { return false; }
bool Device::hasNonConsumableInApps() { return false; }
// The refusal is the return value alone: the callback is not called, so a caller that waits only
// for the callback would wait for ever.
bool Device::buyInApp(const std::string&, BuyInAppCallback) { return false; }
// Has no return value and does not call the callback either, so the caller gets no sign of an end.
void Device::consumeInApp(const std::string&, const std::string&, BuyInAppCallback) {}
// Because of this answer the query "remoteNotificationState" gives "none" without asking whether
// they are enabled.
bool Device::hasRemoteNotifications() { return false; }
// The wish is not stored: areRemoteNotificationsEnabled stays false after setting true.
void Device::setRemoteNotificationsEnabled(bool) {}
bool Device::areRemoteNotificationsEnabled() { return false; }
bool Device::hasLocalNotifications() { return false; }
void Device::scheduleLocalNotification(const std::string&, const std::string&, int32_t) {}
void Device::cancelLocalNotifications() {}
bool Device::hasVideoAdSupport() { return false; }
void Device::logEvent(const std::string&, const std::map<std::string, std::string>&) {}
std::string Device::getStatisticsParams() { return std::string(); }
bool Device::showActivityIndicator() { return false; }
// Returns 1 at once and does not touch the image object.
int32_t Device::loadImage(const std::string&, bool, LoadableImage*) { return 1; }
VertexBuffer* Device::createVertexBuffer(uint32_t) { return nullptr; }
bool Device::hasMusicCrossfade() { return false; }
bool Device::canCheckInstalledGames() { return false; }
bool Device::isGameInstalled(const std::string&) { return false; }
bool Device::canDownload() { return false; }
bool Device::hasFullscreenSupport() { return false; }
bool Device::isFullscreen() { return false; }
// Changes nothing, so isFullscreen still answers false afterwards.
void Device::toggleFullscreen() {}
std::string Device::getClipboardText() { return std::string(); }
// The text is not kept, so getClipboardText stays empty after a set.
void Device::setClipboardText(const std::string&) {}
