#pragma once
// The catalogue of the maker's other games ("universe"): for each game a banner, two logos,
// an icon, four descriptions, screenshots and link buttons. Read once while the game loads,
// from the configuration ("universe_baners" holds the ids text; each key's value is its game
// text and key + "_order" its order text) or else from "universe/universe.json" in the aspect
// folder (line 1 the ids text, then one order text per key, then one game text per key;
// short files leave the last keys without texts). All texts are JSON:
//   ids    {"ids": ["key", ...]}
//   order  {"banners": ["button id", ...]}      the buttons shown, in this order
//   game   {"id", "banner_uri", "buttons": [{"type", "id", "img_uri", "img_uri2",
//           "click_uri"}], "scr": [...], "game_img", "game_img2", "icon", "desc1".."desc4"}
// A game text that is no JSON object with members, or has no "banner_uri", gives an invalid
// record; a key without a game text, and getGame of an unknown key, an empty valid one. A
// button's click is its "click_uri" looked up in "data/links.plist" (the text itself when the
// file has no such key).
//
// Remote pictures follow the rules of the featured banners (FeaturedManager.h: HTTPS, size
// cap, hashed names in the cache folder). downloadImages asks, for each picture not stored
// yet, the address with the screen's scale mark ("@2x"); a 404 to it asks the plain address.
// Answers are matched by the address asked, whatever the factor.
//
// Threads: load and downloadImages run on the loading thread before any screen exists; every
// other call is for the main thread. Answers arrive on the HTTP worker and are only queued
// there; update (main thread, every frame through the owning module) stores them and then
// tells the listeners, in the order they were added.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ofxHttpTypes.h"
#include "online/RemoteImageDownloads.h"

class ofxHttpUtils;

struct UniverseImage {
    std::string uri;
    bool remote = false;  // set by getGame when uri became the local file of an address
};

struct UniverseButton {
    int32_t type = 0;  // 0 and 2: banner buttons (2 also the page's main button); 1: platform
    std::string id;
    std::string click;
    UniverseImage image;
    UniverseImage image2;
};

struct UniverseGame {
    std::string id;
    UniverseImage banner;
    std::vector<UniverseButton> buttons;
    std::vector<std::string> buttonOrder;
    UniverseImage gameImage;
    UniverseImage gameImage2;
    UniverseImage icon;
    std::string desc1, desc2, desc3, desc4;
    std::vector<UniverseImage> screenshots;
    bool valid = true;
};

class UniverseManagerListener {
public:
    virtual ~UniverseManagerListener() = default;
    // A picture download has landed (main thread).
    virtual void onUniverseUpdated() = 0;
};

class UniverseManager : public ofxHttpEventListener {
public:
    static constexpr const char* kConfigKey = "universe_baners";
    static constexpr const char* kResourceFile = "universe/universe.json";
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    UniverseManager();
    ~UniverseManager() override;
    UniverseManager(const UniverseManager&) = delete;
    UniverseManager& operator=(const UniverseManager&) = delete;

    // The HTTP client of the downloads; null (the default) is the process-wide one.
    void setHttpClient(ofxHttpUtils* client) { downloads_.setHttpClient(client); }
    // The base factor of the downloads and local files; negative (the default) reads the
    // screen's.
    void setBaseFactor(float factor) { baseFactor_ = factor; }

    // (Re)builds the catalogue from its source.
    void load();
    // Queues the downloads of the remote pictures not stored yet.
    void downloadImages();
    // A copy of the game under the key (an empty valid record for an unknown key), its remote
    // pictures replaced by their local files ("@2x" file when stored, else the plain one).
    UniverseGame getGame(const std::string& key);

    void addListener(UniverseManagerListener* listener);
    void removeListener(UniverseManagerListener* listener);

    // Stores the answers that arrived and tells the listeners (main thread).
    void update();

    // Drops the downloads under way and the answers not handled yet.
    void stopDownloads();

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    const std::map<std::string, UniverseGame>& games() const { return games_; }
    const std::vector<std::string>& ids() const { return ids_; }
    // The requested addresses still waiting, with their plain addresses.
    std::map<std::string, std::string> pendingDownloads();
    float baseFactor() const;

private:
    std::string localPath(const std::string& address) const;
    void localize(UniverseImage& image) const;

    std::map<std::string, UniverseGame> games_;
    std::vector<std::string> ids_, gameTexts_, orderTexts_;
    std::vector<UniverseManagerListener*> listeners_;
    float baseFactor_ = -1.0f;

    RemoteImageDownloads downloads_;  // a 404 answer falls back on the plain address
};
