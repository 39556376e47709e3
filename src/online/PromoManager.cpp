/*
 * Keeps the list of promotion campaigns, read from the saved settings file and then from the
 * promotion server, and caches the picture files they name. reload() applies the saved text before
 * it sends the request; onResponse() hands the answer to the poster, and applyPromoJson() then
 * saves it, rebuilds the campaigns, cleans the cache folder, starts the missing downloads and
 * refreshes the operators. While a hold is counted a new text only waits, and release() applies it
 * when the last hold ends. The file helpers go through the Device when there is one.
 */
#include "online/PromoManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "ofLog.h"
#include "ofUtils.h"
#include "ofxHttpUtils.h"
#include "app/Application.h"
#include "app/Config.h"
#include "graphics/ScreenScale.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "app/Networking.h"
#include "online/StatisticsManager.h"
#include "online/StatisticsModule.h"
#include "platform/linux/FileOps.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Follows the manager constructed last. It does not own the object.
std::atomic<PromoManager*> g_currentPromoManager{nullptr};

// File operations through the device when one is set, else straight on the disk.
bool promoFileExists(const std::string& path) {
    if (Device* device = Device::instance()) return device->fileExists(path);
    return linuxfs::exists(path);
}
bool promoReadFile(const std::string& path, std::string& out) {
    // The disk branch appends to the string, so old text has to go first.
    out.clear();
    if (Device* device = Device::instance()) return device->readFile(path, out);
    return linuxfs::readFileAppend(path, out);
}
bool promoWriteFile(const std::string& path, const std::string& text) {
    if (Device* device = Device::instance()) return device->writeFile(path, text);
    return linuxfs::writeFile(path, text);
}
bool promoDeleteFile(const std::string& path) {
    if (Device* device = Device::instance()) return device->deleteFile(path);
    return linuxfs::deleteFile(path);
}
// A common shape for the device's and the disk's folder entries, so that the clean-up has one walk
// for both.
struct PromoFolderEntry {
    std::string name;
    bool isFolder = false;
};
// Entries are added to out, which is not cleared here; on failure it stays as it was.
bool promoListFolder(const std::string& path, std::vector<PromoFolderEntry>& out) {
    if (Device* device = Device::instance()) {
        std::vector<FolderEntry> entries;
        if (!device->listFolder(path, entries)) return false;
        for (const FolderEntry& e : entries) out.push_back({e.name, e.isFolder});
        return true;
    }
    std::vector<linuxfs::Entry> entries;
    if (!linuxfs::listFolder(path, entries)) return false;
    for (const linuxfs::Entry& e : entries) out.push_back({e.name, e.isFolder});
    return true;
}
bool promoRemoveFolder(const std::string& path) {
    if (Device* device = Device::instance()) return device->deleteFolderFiles(path);
    return linuxfs::deleteFolderFiles(path);
}

// Covers "." and ".." as well as hidden files. The clean-up skips such names, which keeps its
// recursion from re-entering the same folder or climbing to the parent.
bool promoIsDotName(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Compares whole steps between slashes of either kind: "a/../b" has the step ".." and gives true,
// while "a..b" is one step and gives false.
bool promoHasDotDotStep(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return true;
        // After the last step end is text.size(), so start passes the size and the loop ends. A
        // text ending in a slash still gets one last, empty step.
        start = end + 1;
    }
    return false;
}

// Changes the letters A to Z only, so the result does not depend on the process's locale.
std::string promoLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

bool PromoContent::isDownloaded(const PromoContent* content) {
    if (!content) return false;
    // current() is used rather than instance(), so a mere question about a file does not create
    // the manager and send its request. Without a manager the path is taken as it stands.
    PromoManager* manager = PromoManager::current();
    const std::string full = manager ? manager->fullPath(content->localPath) : content->localPath;
    return promoFileExists(full);
}

// Fills the caller's item, link and target from one campaign's JSON. When the text does not parse,
// they keep their values; when only the content list is absent, the priorities are set all the
// same.
void readPromoDescription(const Promo& promo, PromoItem& item, std::string& link, PromoTarget& target,
                          const std::function<void(const std::string& type, const std::string& name,
                                                   const JsonValue& entry)>& each) {
    JsonDocument doc(promo.json);
    if (doc.getErrorPosition() || doc.isEmpty()) return;
    JsonValue root = doc.getRoot();
    item.verticalPriority = root.getMember("vertical_priority").asInt();
    item.horizontalPriority = root.getMember("horizontal_priority").asInt();
    JsonValue content = root.getMember("content");
    if (content.getType() != JSON_ARRAY) return;
    for (JsonValue entry = content.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
        const std::string type = entry.getMember("type").asString();
        const std::string name = entry.getMember("name").asString();
        // Each matching entry overwrites the one before, so with several "promo_link" entries the
        // last one counts, whereas readEntry() stops at the first.
        if (type == "url" && name == "promo_link") {
            link = entry.getMember("url").asString();
            target.platform = entry.getMember("platform").asString();
            target.store = entry.getMember("store").asString();
            target.gameType = entry.getMember("game_type").asString();
            target.gameId = entry.getMember("game_id").asString();
        }
        // Runs for the link entry too, after link and target have been filled. An empty function
        // is allowed.
        if (each) each(type, name, entry);
    }
}

// Finds the content by its address, path and file name joined. The result is null when no content
// has it, for example because parsePromoContents() left the entry out, and it belongs to the
// promo.
PromoContent* promoEntryFile(const Promo& promo, const JsonValue& entry) {
    return promo.findContent(entry.getMember("path").asString() + entry.getMember("filename").asString());
}

PromoContent* Promo::findContent(const std::string& address) const {
    for (const auto& content : contents)
        if (content->getRemoteUrl() == address) return content.get();
    return nullptr;
}

// May be null: unlike instance() it makes nothing.
PromoManager* PromoManager::current() { return g_currentPromoManager.load(); }

std::string PromoManager::serverAddress() {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    std::string server = config ? config->getString(kServerKey) : std::string();
    // A missing application, a missing configuration and an empty setting all end in the default
    // server.
    return server.empty() ? std::string(kDefaultServer) : server;
}

std::string PromoManager::requestUrlFor(const std::string& server) {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    std::string locale = config ? config->getString("options_language") : std::string();
    if (Localization* localization = Localization::instance()) locale = localization->resolveLanguage(locale);
    Device* device = Device::instance();
    const std::string query = Networking::commonQuery();
    // The signed text must match what buildRequestUrl() writes after "/api/": "?cmd=get_promo&"
    // and the same query. A change to one of the two needs the same change in the other, and the
    // query is therefore fetched once and passed on.
    const std::string signature = Networking::sign(std::string("?cmd=get_promo&") + query);
    return buildRequestUrl(server, query, signature, locale, device ? device->getRegion() : std::string(),
                           ScreenScale::instance().baseFactor,
                           device ? device->getDeviceResolution() : std::string());
}

// The initialiser runs once, and the object is not deleted, so the reference stays valid until the
// process ends. Without an application there is neither poster nor client, and the manager works
// from the saved campaigns in a relative folder.
PromoManager& PromoManager::instance() {
    static PromoManager* const manager = [] {
        Application* app = Application::instance();
        const std::string folder = app ? app->altDocumentPath("") : std::string();
        auto* made = new PromoManager(folder, requestUrlFor(serverAddress()));
        if (app) {
            made->setMainThreadPoster([](std::function<void()> work) {
                if (Application* running = Application::instance())
                    running->addModuleStep(std::move(work));
            });
            made->setHttpClient(&theHttpUtils());
        }
        // Comes last because it may send the request: the poster has to be in place before an
        // answer can arrive.
        made->reload();
        return made;
    }();
    return *manager;
}

PromoManager::PromoManager(std::string writableFolder, std::string requestUrl)
    : writable_(std::move(writableFolder)), requestUrl_(std::move(requestUrl)) {
    g_currentPromoManager.store(this);
}

// The HTTP client and the download manager hold this object as their delegate, so both are told to
// drop it before its members go.
PromoManager::~PromoManager() {
    cancelHttpRequests();
    if (DownloadManager* downloads = DownloadManager::instance()) downloads->forgetDelegate(this);
    PromoManager* self = this;
    // Clears the pointer only while it still names this object; a manager made later keeps its
    // place. The exchange writes to its first argument on failure, hence the local copy.
    g_currentPromoManager.compare_exchange_strong(self, nullptr);
}

std::string PromoManager::buildRequestUrl(const std::string& server, const std::string& commonQuery,
                                          const std::string& signature, const std::string& locale,
                                          const std::string& region, double scaleFactor,
                                          const std::string& resolution) {
    std::string url = server;
    url += "/api/?cmd=get_promo&";
    url += commonQuery;
    url += signature;
    url += "&locale=" + locale;
    url += "&region=" + urlEncode(region);
    char scale[64];
    // Seven decimals are written whatever the value: 1.5 becomes "1.5000000".
    std::snprintf(scale, sizeof scale, "%.7f", scaleFactor);
    url += "&screen_scale_factor=";
    url += scale;
    url += "&screen_resolution=" + resolution;
    return url;
}

std::string PromoManager::fullPath(const std::string& relative) const {
    return writable_.empty() ? relative : joinPath(writable_, relative);
}

void PromoManager::setMainThreadPoster(std::function<void(std::function<void()>)> poster) {
    // onResponse() copies the poster under the same lock, so it can be replaced while an answer is
    // arriving.
    std::lock_guard<std::mutex> guard(posterLock_);
    poster_ = std::move(poster);
}

// Returns an empty string both for an unreadable file and for one that is too large, which
// applyPromoJson() treats as nothing saved. The bound follows Base64's four characters for three
// bytes: a limit of 100 bytes gives 100 / 3 * 4 + 4 = 136.
std::string PromoManager::readSettings() const {
    // the saved answer of the server, no larger than an answer (Base64 on disk): a larger file
    // is none of ours and is not read
    const std::size_t bound = kMaxAnswerBytes / 3 * 4 + 4;
    // Limits the reading itself; the size check after it also covers a text that comes back longer
    // than the bound.
    resource_access::FileReadBound bounded(bound);
    std::string text;
    if (!promoReadFile(fullPath(kSettingsFile), text) || text.size() > bound) return std::string();
    return text;
}

void PromoManager::reload() {
    // The saved campaigns are usable at once, without waiting for the network. If a hold is
    // counted, this text waits like any other.
    applyPromoJson(readSettings(), false);
    if (!client_) return;
    // the request is signed like the game server's; without the shared secret it is not sent
    if (requestUrl_.find("&sig=") == std::string::npos) {
        ofLog(OF_NOTICE, "promotions: no shared secret is set; the promotion server is not asked");
        return;
    }
    client_->addUrl(requestUrl_, this, kMaxAnswerBytes);
}

// May run away from the main thread, so it only copies status and body and leaves the campaigns
// alone when a poster is set. Without one the answer is applied right here, on the calling thread.
void PromoManager::onResponse(ofxHttpResponse& response) {
    if (response.url != requestUrl_) return;
    const int status = response.status;
    std::string body = response.responseBody;
    std::function<void(std::function<void()>)> poster;
    {
        // The lock covers the copy only. The poster is called after it is released, so a poster
        // that runs its work at once cannot block on this lock.
        std::lock_guard<std::mutex> guard(posterLock_);
        poster = poster_;
    }
    // the campaigns change on the main thread only
    if (poster)
        poster([this, status, body] { applyServerAnswer(status, body); });
    else
        applyServerAnswer(status, body);
}

void PromoManager::onError(ofxHttpResponse& response) {
    if (response.url != requestUrl_) return;
    ofLog(OF_NOTICE, "promotions: the promotion server did not answer; the saved campaigns stay");
}

// Asks only for a "promo" member that is an array; its elements are not looked at. An empty array
// therefore passes, and applying it removes all campaigns and lets the clean-up delete their
// cached files.
bool PromoManager::isAcceptableAnswer(const std::string& text) {
    JsonDocument doc(text);
    if (doc.getErrorPosition() || doc.isEmpty()) return false;
    return doc.getRoot().getMember("promo").getType() == JSON_ARRAY;
}

void PromoManager::applyServerAnswer(int status, const std::string& body) {
    if (status != 200) {
        ofLog(OF_NOTICE, "promotions: the promotion server answered %d; the saved campaigns stay", status);
        return;
    }
    // An empty body with status 200 is let through on purpose: applyPromoJson() answers it by
    // reading the saved campaigns again.
    if (!body.empty() && !isAcceptableAnswer(body)) {
        ofLog(OF_NOTICE, "promotions: the promotion server's answer is not a campaign list; ignored");
        return;
    }
    applyPromoJson(body, true);
}

// The one way by which campaign text, saved or fresh, reaches the list. The steps depend on their
// order: the downloads read the list that parsing has just built, and the operators are told last,
// when the new campaigns are in place.
void PromoManager::applyPromoJson(const std::string& text, bool fromServer) {
    // Only the newest text is kept during a hold; a second one replaces the first. fromServer is
    // not kept with it.
    if (holdCount_ > 0) {
        pendingJson_ = text;
        hasPending_ = true;
        return;
    }
    currentJson_ = text;
    pendingJson_.clear();
    hasPending_ = false;
    if (text.empty()) {
        // The false stops the recursion: if the saved text is empty as well, the inner call
        // returns at the next line instead of reading again.
        if (fromServer) applyPromoJson(readSettings(), false);
        return;
    }
    // only an answer with a campaign list is kept for the next start
    if (isAcceptableAnswer(currentJson_)) promoWriteFile(fullPath(kSettingsFile), currentJson_);
    // Both this and the next two steps run for a text that was not acceptable too; parsing then
    // leaves the old list as it is.
    parsePromos();
    downloadResources();
    notifyOperators();
}

// Destroys the campaigns with their contents, so pointers from getPromos() and findContent() are
// invalid afterwards.
void PromoManager::clearPromos() { promos_.clear(); }

void PromoManager::parsePromos() {
    JsonDocument doc(currentJson_);
    if (doc.getErrorPosition() || doc.isEmpty()) return;
    JsonValue list = doc.getRoot().getMember("promo");
    if (list.getType() != JSON_ARRAY) return;
    // Reached only once the new list is known to be an array, so a broken text does not cost the
    // campaigns already loaded.
    clearPromos();
    for (JsonValue element = list.firstChild(); !element.isAbsent(); element = element.nextSibling()) {
        std::unique_ptr<Promo> promo(new Promo);
        if (element.getType() == JSON_OBJECT) {
            promo->id = element.getMember("id").asInt();
            JsonValue type = element.getMember("promo_type");
            if (type.getType() == JSON_STRING) promo->type = type.asString();
        }
        // The element's own text is stored because the document ends with this function, while the
        // campaign is read again later.
        promo->json = element.toJson();
        // Checked before the contents are parsed, so a campaign for the running game puts no files
        // on the download list and those it had in the cache become stale.
        if (isRunningGame(readEntry(promo->json, "url", "promo_link", "game_id"))) {
            ofLog(OF_NOTICE, "promotions: campaign %d advertises this game itself; left out", promo->id);
            continue;
        }
        parsePromoContents(*promo);
        promos_.push_back(std::move(promo));
    }
}

void PromoManager::parsePromoContents(Promo& promo) {
    JsonDocument doc(promo.json);
    if (doc.getErrorPosition() || doc.isEmpty()) return;
    JsonValue content = doc.getRoot().getMember("content");
    if (content.getType() != JSON_ARRAY) return;
    for (JsonValue entry = content.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
        if (entry.getType() != JSON_OBJECT || entry.getMember("type").asString() != "file") continue;
        std::unique_ptr<PromoContent> file(new PromoContent);
        file->version = entry.getMember("version").asInt();
        file->path = entry.getMember("path").asString();
        file->filename = entry.getMember("filename").asString();
        // Both parts are required, since the address is made by joining them.
        if (file->path.empty() || file->filename.empty()) continue;
        // Checked before the local path is made, because the file name becomes a part of that path
        // and the address is what gets downloaded.
        if (!isSafeContent(file->path, file->filename)) {
            ofLog(OF_WARNING, "promotions: campaign %d names a file that is not cached", promo.id);
            continue;
        }
        // The version is a folder of its own, so a new version has a new path: it counts as
        // missing and is downloaded, while the old one is no longer listed and is deleted.
        file->localPath = localResourcePath(promo.id, file->version, file->filename);
        promo.contents.push_back(std::move(file));
    }
}

// Campaign 7, version 2 and "a.png" give the resource folder followed by "7/2/a.png". The folder
// constant has to end with a slash, as none is added after it.
std::string PromoManager::localResourcePath(int32_t id, int32_t version, const std::string& filename) {
    return std::string(kResourceFolder) + std::to_string(id) + "/" + std::to_string(version) + "/" +
           filename;
}

// A name must be a single step with no control characters and a listed picture or video extension,
// and the joined address must be an allowed source. The path may contain slashes but no ".." step.
bool PromoManager::isSafeContent(const std::string& path, const std::string& filename) {
    if (filename.empty() || filename.find_first_of("/\\") != std::string::npos) return false;
    if (filename == "." || promoHasDotDotStep(filename) || promoHasDotDotStep(path)) return false;
    for (char c : filename)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    // The last dot counts: "a.PNG" gives "png" and passes, "a.png.txt" gives "txt" and is refused.
    // A name such as ".png", with nothing before the dot, is refused too.
    const std::size_t dot = filename.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = promoLower(filename.substr(dot + 1));
    static const char* const kExtensions[] = {"png", "jpg", "jpeg", "webm", "ogv"};
    bool known = false;
    for (const char* allowed : kExtensions) known = known || ext == allowed;
    return known && isAllowedSource(path + filename);
}

bool PromoManager::isAllowedSource(const std::string& address) {
    // plain http only from this machine (the test peer), judged by the host the client
    // really connects to
    return ofxHttpUtils::isSecureOrLocalAddress(address);
}

bool PromoManager::isOpenableLink(const std::string& link) { return ofxHttpUtils::isWebAddress(link); }

// Without a download manager nothing is cleaned up either, so cached files that could not be
// fetched again stay.
void PromoManager::downloadResources() {
    DownloadManager* downloads = DownloadManager::instance();
    if (!downloads) return;
    // Full paths, as the clean-up compares them with the paths of its walk. The download call
    // below is given the relative one.
    std::vector<std::string> keep;
    for (const auto& promo : promos_)
        for (const auto& content : promo->contents) keep.push_back(fullPath(content->localPath));
    // the clean-up comes first: a download may land (its folder made, its file written) on
    // the HTTP worker while the clean-up would still look at that folder
    removeStaleResources(keep);
    for (const auto& promo : promos_) {
        for (const auto& content : promo->contents) {
            if (!promoFileExists(fullPath(content->localPath)))
                downloads->download(content->getRemoteUrl(), content->localPath, this);
        }
    }
}

void PromoManager::removeStaleResources(const std::vector<std::string>& keep) {
    const std::string root = fullPath(kResourceFolder);
    // the cache folder itself replaced by a link: the walk would clean the folder it points
    // to. The link goes (never what it points to), and the downloads make a real folder.
    if (linuxfs::isLink(root)) {
        // With a slash at the end the system would follow the link to its folder. The size test
        // leaves a lone "/" as it is.
        std::string link = root;
        while (link.size() > 1 && link.back() == '/') link.pop_back();
        ofLog(OF_WARNING, "Promotions: the picture cache folder is a link; the link is removed");
        promoDeleteFile(link);
        return;
    }
    // Files go first: a folder can only be found empty once its stale files are gone.
    deleteUnlistedFiles(root, keep);
    removeEmptyDirectories(root, keep);
}

// A path ending in a slash is walked as a folder, anything else is a single file to keep or
// delete. The root therefore has to come with its slash.
void PromoManager::deleteUnlistedFiles(const std::string& path, const std::vector<std::string>& keep) {
    if (!path.empty() && path.back() == '/') {
        std::vector<PromoFolderEntry> entries;
        if (!promoListFolder(path, entries)) return;
        for (const PromoFolderEntry& entry : entries) {
            if (promoIsDotName(entry.name)) continue;
            std::string child = path + entry.name;
            // Marks a subfolder for the recursive call; without the slash it would be taken for a
            // file and deleted as one.
            if (entry.isFolder && child.back() != '/') child += "/";
            deleteUnlistedFiles(child, keep);
        }
        return;
    }
    for (const std::string& kept : keep) {
        // a kept file, or the temporary file of its write still under way
        if (path == kept || path.compare(0, kept.size() + 4, kept + ".tmp") == 0) return;
    }
    promoDeleteFile(path);
}

// Works from the deepest folders upwards, so a folder whose subfolders have just been removed can
// go in the same pass. The path must end with a slash.
void PromoManager::removeEmptyDirectories(const std::string& path, const std::vector<std::string>& keep) {
    std::vector<PromoFolderEntry> entries;
    if (!promoListFolder(path, entries)) return;
    bool onlyDotNames = true;
    for (const PromoFolderEntry& entry : entries) {
        if (promoIsDotName(entry.name)) continue;
        if (entry.isFolder) {
            removeEmptyDirectories(path + entry.name + "/", keep);
        }
    }
    entries.clear();
    // Listed a second time because the recursion may have removed entries seen in the first
    // listing. If this fails, the folder stays.
    if (!promoListFolder(path, entries)) return;
    for (const PromoFolderEntry& entry : entries) onlyDotNames = onlyDotNames && promoIsDotName(entry.name);
    // the folder of a kept file stays even while empty: its download may be under way
    for (const std::string& kept : keep)
        if (kept.compare(0, path.size(), path) == 0) return;
    // Hidden names do not count as contents, so a folder holding nothing else is removed with
    // them.
    if (onlyDotNames) promoRemoveFolder(path);
}

// Ignores case, spaces and tabs. For a game ID "abc" with the suffix "_x", both " ABC" and "abc_X"
// match. An empty ID on either side gives false, so a campaign without a target game is kept.
bool PromoManager::isRunningGame(const std::string& gameId) {
    std::string id = gameId;
    id.erase(std::remove_if(id.begin(), id.end(), [](char c) { return c == ' ' || c == '\t'; }), id.end());
    Device* device = Device::instance();
    if (id.empty() || !device) return false;
    const std::string own = device->getGameID();
    if (own.empty()) return false;
    const std::string wanted = promoLower(id);
    return wanted == promoLower(own) || wanted == promoLower(own + device->getGameIDSuffix());
}

// An empty type selects every campaign, in the server's order. The pointers stay owned by the
// manager and last until the list is next rebuilt; the operators' refresh() is the moment to fetch
// them again.
std::vector<Promo*> PromoManager::getPromos(const std::string& type) const {
    std::vector<Promo*> found;
    for (const auto& promo : promos_)
        if (type.empty() || promo->type == type) found.push_back(promo.get());
    return found;
}

void PromoManager::release() {
    // Stops at zero, so an extra release does not cancel out a later hold.
    holdCount_ = holdCount_ > 0 ? holdCount_ - 1 : 0;
    if (holdCount_ == 0 && hasPending_) {
        // A copy is needed: applyPromoJson() takes a reference and clears pendingJson_ before it
        // tests the text, so passing the member itself would look like an empty answer.
        const std::string text = pendingJson_;
        applyPromoJson(text, false);
    }
}

void PromoManager::notifyOperators() {
    // A copy, so that an operator registering or leaving during its refresh() does not disturb the
    // loop.
    const std::vector<PromoOperator*> operators = operators_;
    for (PromoOperator* op : operators) op->refresh();
}

std::string PromoManager::promoStatisticText(const std::string& link, const PromoTarget* target) {
    std::string text;
    if (!link.empty()) text += "link=" + urlEncode(link);
    if (target) {
        text += "&promo_target_platform=" + target->platform;
        text += "&promo_target_store=" + target->store;
        text += "&promo_target_gameType=" + target->gameType;
        text += "&promo_target_gameID=" + target->gameId;
    }
    return text;
}

void PromoManager::sendPromoStatistic(const std::string& link, const PromoTarget* target,
                                      const std::string& name) {
    // A sink, when set, takes the statistic instead of the statistics manager, not in addition to
    // it. With neither one the statistic is dropped.
    if (statisticSink_) {
        statisticSink_(name, promoStatisticText(link, target));
        return;
    }
    Application* app = Application::instance();
    StatisticsManager* stats = app ? StatisticsModule::managerOf(*app) : nullptr;
    if (stats) stats->sendStat(name, promoStatisticText(link, target));
}

// Reads one member of the first content entry with this type and name. An unreadable text, a
// missing list and a missing entry all give an empty string, so callers cannot tell these cases
// apart.
std::string PromoManager::readEntry(const std::string& promoJson, const std::string& type,
                                    const std::string& name, const std::string& key) {
    JsonDocument doc(promoJson);
    if (doc.getErrorPosition() || doc.isEmpty()) return std::string();
    JsonValue content = doc.getRoot().getMember("content");
    if (content.getType() != JSON_ARRAY) return std::string();
    for (JsonValue entry = content.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
        if (entry.getMember("type").asString() == type && entry.getMember("name").asString() == name)
            return entry.getMember(key).asString();
    }
    return std::string();
}

// Each field is looked up separately, which parses the text four times; a field that is not found
// is left empty.
PromoTarget PromoManager::readTarget(const std::string& promoJson, const std::string& entryName) {
    PromoTarget target;
    target.platform = readEntry(promoJson, "url", entryName, "platform");
    target.store = readEntry(promoJson, "url", entryName, "store");
    target.gameType = readEntry(promoJson, "url", entryName, "game_type");
    target.gameId = readEntry(promoJson, "url", entryName, "game_id");
    return target;
}
