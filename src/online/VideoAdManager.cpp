/*
 * Reads the advertisement list, ties game elements to it through a configuration text and answers
 * three events. loadText fills ads_ before it calls updateElementAds, because the element map
 * holds iterators into ads_. A reaction event passes canShow and advertisedAmong before one
 * element is picked and stored. The lock covers the element map, and the configuration text is
 * parsed before it is taken. Without device support, loading and event handling return at once.
 */
#include "online/VideoAdManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Game.h"
#include "game/GameDataFiles.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/LayoutManager.h"
#include "ofLog.h"
#include "base/Random.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

namespace {

const char* const kAdsEnabled = "video_ad_enabled";
const char* const kAdsLastShow = "video_ad_last_show";
const char* const kAdsInterval = "video_ad_show_interval";
const char* const kAdsElements = "video_ad_show_elements";

bool videoAdsSupported() {
    Device* device = Device::instance();
    return device && device->hasVideoAdSupport();
}

// A path of the advertisement file resolved against it; empty when it climbs out.
std::string videoAdPath(const std::string& file, const std::string& reference) {
    // Callers take the empty result as absent: such a file is left out, and such a layout adds no
    // page.
    if (reference.empty() || !gamedata::isSafeReference(reference)) return std::string();
    return gamedata::resolveReference(file, reference);
}

}  // namespace

VideoAdManager::VideoAdManager(Application& app) : app_(app) {}

// The dispatcher was given this object as a listener, so it must be taken out before the members
// are destroyed.
VideoAdManager::~VideoAdManager() { stopListening(); }

// An unreadable or oversized file goes on as empty text: the old advertisements are still dropped,
// and the defaults and subscriptions are still made.
void VideoAdManager::load(const std::string& path) {
    if (!videoAdsSupported()) return;
    std::string text;
    Device* device = Device::instance();
    const std::string full = app_.aspectPath(path);
    if (!device->readFile(full, text) || text.size() > gamedata::kMaxFileBytes) {
        ofLog(OF_NOTICE, "video advertisements: %s not read", path.c_str());
        text.clear();
    }
    loadText(text, path);
}

void VideoAdManager::loadText(const std::string& text, const std::string& path) {
    if (!videoAdsSupported()) return;
    EventDispatcher& events = EventDispatcher::instance();
    if (!subscribed_) {
        events.addListener("play_video_ad", this);
        events.addListener("event_element_reaction", this);
    }
    ads_.clear();
    {
        // the map points into the advertisements
        ScopedLock guard(lock_);
        elementAds_.clear();
    }
    JsonDocument document(text);
    const JsonValue root = document.getRoot();
    if (root.getType() == JSON_OBJECT) {
        for (JsonValue member = root.firstChild(); !member.isAbsent(); member = member.nextSibling()) {
            VideoAd ad;
            ad.name = member.getName();
            const JsonValue layout = member.getMember("layout");
            if (layout.getType() == JSON_STRING) ad.layout = videoAdPath(path, layout.asString());
            const JsonValue files = member.getMember("files");
            if (files.getType() == JSON_ARRAY) {
                for (JsonValue file = files.firstChild(); !file.isAbsent(); file = file.nextSibling()) {
                    if (file.getType() != JSON_STRING) continue;
                    const std::string resolved = videoAdPath(path, file.asString());
                    if (!resolved.empty()) ad.files.push_back(resolved);
                }
            }
            // Tested after the paths are resolved, so an advertisement whose files were all
            // dropped is skipped too.
            if (ad.name.empty() || ad.files.empty()) continue;
            if (!ad.layout.empty()) {
                std::string lower = ad.name;
                // tolower needs a value in the unsigned char range, hence the parameter type.
                // "Promo" leads to "videoad_promo_layout".
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // the page list belongs to the main thread
                Application& app = app_;
                const std::string page = "videoad_" + lower + "_layout", file = ad.layout;
                // The step may run later, so it holds copies of both strings and does not capture
                // the manager. The layout manager is looked up only when the step runs.
                app_.addModuleStep([&app, page, file] {
                    if (LayoutManager* layouts = app.getLayoutManager()) layouts->addLayoutInfo("Layout", page, file);
                });
            }
            ads_[ad.name] = ad;
        }
    }
    // The defaults are registered before updateElementAds reads the element text below.
    if (Config* config = app_.getConfig()) {
        config->setDefaultBool(kAdsEnabled, false);
        config->setDefaultUInt(kAdsLastShow, 0);
        config->setDefaultUInt(kAdsInterval, 3600);
        config->setDefaultString(kAdsElements, std::string());
    }
    updateElementAds();
    // Subscribed last, so that on a first load no configuration event reaches updateElementAds
    // while ads_ is still being filled.
    if (!subscribed_) events.addListener("event_config_file_update", this);
    subscribed_ = true;
}

// With "promo" loaded, {"promo": ["fire", "ice"]} maps both elements to it. An element listed
// under two advertisements gets two entries, and names not in ads_ are skipped.
void VideoAdManager::updateElementAds() {
    Config* config = app_.getConfig();
    const std::string text = config ? config->getString(kAdsElements) : std::string();
    // the remote configuration's value: parsed before the lock is taken, the map rebuilt
    // under it
    JsonDocument document(text);
    const JsonValue root = document.getRoot();
    ScopedLock guard(lock_);
    // Emptied before the type check, so a text that is no object leaves nothing advertised instead
    // of the old map.
    elementAds_.clear();
    if (root.getType() != JSON_OBJECT) return;
    for (JsonValue member = root.firstChild(); !member.isAbsent(); member = member.nextSibling()) {
        AdMap::const_iterator ad = ads_.find(member.getName());
        if (ad == ads_.end() || member.getType() != JSON_ARRAY) continue;
        for (JsonValue element = member.firstChild(); !element.isAbsent(); element = element.nextSibling()) {
            if (element.getType() != JSON_STRING) continue;
            const std::string name = element.asString();
            if (!name.empty()) elementAds_.emplace(name, ad);
        }
    }
}

bool VideoAdManager::canShow() const {
    Config* config = app_.getConfig();
    if (!config || !config->getBool(kAdsEnabled)) return false;
    // whole seconds: a window that reaches past 2^32 s does not wrap to one long gone
    const int64_t last = config->getStamp(kAdsLastShow);
    const int64_t interval = config->getUInt(kAdsInterval);
    // A last show of 1000 and an interval of 3600 allow times up to and including 4600. The limit
    // is tested before adding because signed overflow is undefined.
    return app_.getNowSeconds() <= (last > INT64_MAX - interval ? INT64_MAX : last + interval);
}

std::vector<std::pair<std::string, std::string>> VideoAdManager::elementAds() const {
    std::vector<std::pair<std::string, std::string>> out;
    ScopedLock guard(lock_);
    for (const auto& entry : elementAds_) out.emplace_back(entry.first, entry.second->first);
    return out;
}

std::set<std::string> VideoAdManager::advertisedAmong(const std::vector<std::string>& elements) const {
    std::set<std::string> found;
    ScopedLock guard(lock_);
    for (const std::string& name : elements)
        if (elementAds_.count(name)) found.insert(name);
    return found;
}

// Each path returns false, whether the event was used or not.
bool VideoAdManager::onEvent(Event* event) {
    if (!event || !videoAdsSupported()) return false;
    const std::string& name = event->name();
    if (name == "play_video_ad") {
        const std::vector<std::string>* list = event->stringList();
        if (!list || list->empty()) return false;
        if (Device* device = Device::instance()) device->playVideo(app_.resourcePath(list->front()), false, true);
    } else if (name == "event_element_reaction") {
        const Game::ReactionInfo* reaction = event->record<const Game::ReactionInfo>();
        if (!reaction || !canShow()) return false;
        const std::vector<std::string> results(reaction->result.names.begin(), reaction->result.names.end());
        const std::set<std::string> advertised = advertisedAmong(results);
        if (advertised.empty()) return false;
        // A draw of 16384 gives 0.5; with three names, 1.5 is cut to index 1, the second in name
        // order.
        const double r = double(qzRand()) / 32768.0;
        std::set<std::string>::const_iterator chosen = advertised.begin();
        // min keeps the index inside the set even if r reached 1. Its size minus one relies on the
        // empty set having been turned away above.
        std::advance(chosen, std::min(advertised.size() - 1, static_cast<std::size_t>(r * double(advertised.size()))));
        // the choice is kept and not acted on
        lastChoice_ = *chosen;
    } else if (name == "event_config_file_update") {
        updateElementAds();
    }
    return false;
}

// The local static is built once, even if several threads make the first call together.
LootsieImpl& LootsieImpl::instance() {
    static LootsieImpl hook;
    return hook;
}

bool LootsieImpl::onEvent(Event* /*event*/) { return false; }
