/*
 * Turns the catalogue's JSON texts into game records, and swaps remote picture addresses for local
 * files when a record is asked for. load fills games_, which keeps the original addresses;
 * downloadImages reads them from there to decide what to request, while getGame localizes only a
 * copy. The HTTP callbacks just pass answers to downloads_, and update has them stored before it
 * tells the listeners.
 */
#include "online/UniverseManager.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "graphics/ScreenScale.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/FeaturedManager.h"
#include "utils/ResourceAccess.h"
#include "utils/json/JsonDocument.h"

namespace {

std::vector<std::string> universeTexts(const JsonValue& array) {
    std::vector<std::string> out;
    if (array.getType() != JSON_ARRAY) return out;
    for (JsonValue element = array.firstChild(); !element.isAbsent(); element = element.nextSibling())
        out.push_back(element.asString());
    return out;
}

UniverseImage universeImage(const JsonValue& value) {
    UniverseImage image;
    image.uri = value.asString();
    return image;
}

// Without a device, or when the lookup gives an empty link, the key itself is returned, so a full
// address in the text works as a link too.
std::string universeLink(const std::string& key) {
    Device* device = Device::instance();
    const std::string link = device && !key.empty() ? device->getLinkByName(key) : std::string();
    return link.empty() ? key : link;
}

// The error_code overload reports a failed lookup as false instead of throwing; a directory of
// that name is also not a file.
bool universeFileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

UniverseGame universeParseGame(const std::string& text) {
    UniverseGame game;
    JsonDocument document(text);
    if (document.isEmpty() || document.getRoot().getType() != JSON_OBJECT) {
        game.valid = false;
        return game;
    }
    game.banner = universeImage(document.getMember("banner_uri"));
    // The banner decides validity: without it the record is returned before its id, buttons and
    // texts are read, so these stay empty.
    if (game.banner.uri.empty()) {
        game.valid = false;
        return game;
    }
    game.id = document.getMember("id").asString();
    const JsonValue buttons = document.getMember("buttons");
    if (buttons.getType() == JSON_ARRAY) {
        for (JsonValue b = buttons.firstChild(); !b.isAbsent(); b = b.nextSibling()) {
            UniverseButton button;
            button.type = b.getMember("type").asInt();
            button.id = b.getMember("id").asString();
            button.image = universeImage(b.getMember("img_uri"));
            button.image2 = universeImage(b.getMember("img_uri2"));
            button.click = universeLink(b.getMember("click_uri").asString());
            game.buttons.push_back(button);
        }
    }
    for (const std::string& shot : universeTexts(document.getMember("scr"))) {
        UniverseImage image;
        image.uri = shot;
        game.screenshots.push_back(image);
    }
    game.gameImage = universeImage(document.getMember("game_img"));
    game.gameImage2 = universeImage(document.getMember("game_img2"));
    game.icon = universeImage(document.getMember("icon"));
    game.desc1 = document.getMember("desc1").asString();
    game.desc2 = document.getMember("desc2").asString();
    game.desc3 = document.getMember("desc3").asString();
    game.desc4 = document.getMember("desc4").asString();
    return game;
}

// A picture's scaled address answered 404: its plain address is asked.
bool universeFallsBack(int status) { return status == 404; }

}  // namespace

UniverseManager::UniverseManager() : downloads_(*this, "universe", universeFallsBack) {}

// Requests are cancelled in the destructor's body because downloads_, which the callbacks use, is
// destroyed only after the body ends.
UniverseManager::~UniverseManager() { cancelHttpRequests(); }

float UniverseManager::baseFactor() const {
    return baseFactor_ >= 0.0f ? baseFactor_ : ScreenScale::instance().baseFactor;
}

void UniverseManager::load() {
    ids_.clear();
    gameTexts_.clear();
    orderTexts_.clear();
    games_.clear();
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    const std::string idsText = config ? config->getString(kConfigKey) : std::string();
    // A non-empty ids text in the configuration settles the source: even if it yields no ids, the
    // resource file is not tried.
    if (!idsText.empty()) {
        JsonDocument document(idsText);
        ids_ = universeTexts(document.getMember("ids"));
        // One text of each kind is pushed per key, so index i means the same game in all three
        // lists; the loops below depend on that.
        for (const std::string& key : ids_) {
            gameTexts_.push_back(config->getString(key));
            orderTexts_.push_back(config->getString(key + "_order"));
        }
    } else if (app) {
        std::string text;
        const std::string path = app->aspectPath(kResourceFile);
        Device* device = Device::instance();
        const bool read = device ? device->readResourceFile(path, text) : resource_access::readFileFromDisk(path, text);
        // A file of exactly 1048576 bytes is still accepted; a larger one is emptied here, which
        // leaves the catalogue without games.
        if (read && text.size() > kMaxFileBytes) {
            ofLog(OF_ERROR, "universe: %s is larger than %zu bytes; ignored", path.c_str(), kMaxFileBytes);
            text.clear();
        }
        if (read && !text.empty()) {
            std::istringstream lines(text);
            std::string line;
            // Gives the next line without a trailing carriage return, so files with Windows line
            // ends parse alike; false at the end of the text.
            auto next = [&lines, &line]() {
                if (!std::getline(lines, line)) return false;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            };
            if (next()) {
                JsonDocument document(line);
                ids_ = universeTexts(document.getMember("ids"));
                for (std::size_t i = 0; i < ids_.size() && next(); ++i) orderTexts_.push_back(line);
                for (std::size_t i = 0; i < ids_.size() && orderTexts_.size() == ids_.size() && next(); ++i)
                    gameTexts_.push_back(line);
            }
        }
    }
    for (std::size_t i = 0; i < gameTexts_.size() && i < ids_.size(); ++i)
        games_[ids_[i]] = universeParseGame(gameTexts_[i]);
    // Must follow the game texts, whose assignment replaces the whole record and would wipe
    // buttonOrder. The index operator makes an empty valid record for a key that has only an order
    // text.
    for (std::size_t i = 0; i < orderTexts_.size() && i < ids_.size(); ++i) {
        JsonDocument document(orderTexts_[i]);
        if (document.isEmpty()) continue;
        std::vector<std::string> order = universeTexts(document.getMember("banners"));
        std::vector<std::string>& target = games_[ids_[i]].buttonOrder;
        target.insert(target.end(), order.begin(), order.end());
    }
    // The order list drives the result: buttons a, b, c with the order c, a become c, a. A button
    // not named is dropped, and a game without an order ends up with no buttons.
    for (const std::string& key : ids_) {
        UniverseGame& game = games_[key];
        std::vector<UniverseButton> ordered;
        for (const std::string& id : game.buttonOrder)
            for (const UniverseButton& button : game.buttons)
                if (button.id == id) ordered.push_back(button);
        game.buttons.swap(ordered);
    }
}

// The scaled file wins when it is stored. Otherwise the plain path is returned without a check, so
// it may name a file that has not been downloaded yet.
std::string UniverseManager::localPath(const std::string& address) const {
    const std::string plain = localPathForUrl(address);
    if (plain.empty()) return plain;
    const std::string scaled = scaledImageName(plain, baseFactor());
    return universeFileExists(scaled) ? scaled : plain;
}

void UniverseManager::localize(UniverseImage& image) const {
    if (!isRemoteImage(image.uri)) return;
    image.uri = localPath(image.uri);
    image.remote = true;
}

UniverseGame UniverseManager::getGame(const std::string& key) {
    // A copy is localized because games_ must keep the remote addresses for downloadImages. An
    // unknown key is inserted as an empty record.
    UniverseGame game = games_[key];
    localize(game.banner);
    localize(game.gameImage);
    localize(game.gameImage2);
    localize(game.icon);
    for (UniverseButton& button : game.buttons) {
        localize(button.image);
        localize(button.image2);
    }
    for (UniverseImage& shot : game.screenshots) localize(shot);
    return game;
}

void UniverseManager::downloadImages() {
    const float factor = baseFactor();
    std::map<std::string, std::string> wanted;
    // Collects one request per scaled address, mapped to its plain one; emplace ignores a picture
    // that several games share. testPlain tells whether a stored plain file is good enough to skip
    // the request.
    auto enter = [&wanted, factor](const UniverseImage& image, bool testPlain) {
        if (!isRemoteImage(image.uri)) return;
        if (!isAllowedImageAddress(image.uri)) {
            ofLog(OF_WARNING, "universe: picture address refused (https and .png, .jpg or .jpeg only)");
            return;
        }
        const std::string plain = localPathForUrl(image.uri);
        if (universeFileExists(scaledImageName(plain, factor))) return;
        if (testPlain && universeFileExists(plain)) return;
        wanted.emplace(scaledImageName(image.uri, factor), image.uri);
    };
    for (const auto& entry : games_) {
        const UniverseGame& game = entry.second;
        enter(game.banner, true);
        enter(game.gameImage, true);
        enter(game.gameImage2, true);
        enter(game.icon, true);
        for (const UniverseButton& button : game.buttons) {
            enter(button.image, true);
            enter(button.image2, true);
        }
        // Screenshots pass false: a shot stored only as its plain file is requested again at its
        // scaled address.
        for (const UniverseImage& shot : game.screenshots) enter(shot, false);
    }
    downloads_.start(wanted);
}

void UniverseManager::addListener(UniverseManagerListener* listener) {
    // Null and repeated listeners are ignored, so one removal is enough and nobody is told twice
    // in a round.
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
}

void UniverseManager::removeListener(UniverseManagerListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void UniverseManager::onResponse(ofxHttpResponse& response) { downloads_.onResponse(response); }

void UniverseManager::onError(ofxHttpResponse& response) { downloads_.onError(response); }

std::map<std::string, std::string> UniverseManager::pendingDownloads() { return downloads_.pending(); }

void UniverseManager::update() {
    // The size is taken once, before the first round, and each stored picture gives one round:
    // three pictures mean three calls per listener.
    for (std::size_t stored = downloads_.update().size(); stored > 0; --stored) {
        // a listener may remove itself or others while it is told
        const std::vector<UniverseManagerListener*> told = listeners_;
        // Looping over the copy keeps the iteration valid when the list changes. The search in the
        // live list skips a listener removed during this round, whose pointer may already dangle;
        // one added now is first told in the next round.
        for (UniverseManagerListener* listener : told)
            if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
                listener->onUniverseUpdated();
    }
}

void UniverseManager::stopDownloads() {
    cancelHttpRequests();
    downloads_.clear();
}
