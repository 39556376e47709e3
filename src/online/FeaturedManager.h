#pragma once
// The featured banners: the list the game server sends with its start-of-play answer (and the
// default list of the resource folder), kept as "feature.xml" in the writable folder, the
// choice of the next banner to show and the downloads of remote banner pictures.
//
// List file: "banner" elements with the attributes url, image, id, target, reward, priority
// and click, read in one of three shapes: inside a root "Banners", at the top level of the
// document (what save writes), or inside an element "result". Banners are kept in a table by
// id that survives later lists (a list that no longer names a banner keeps its entry, and so
// its click time); a list without any banner empties the table. The display order is by
// ascending priority (default 10000), equal priorities in document order. save writes the
// top-level shape through TinyXML (attribute values escaped, any length), without the
// priority.
//
// A tapped banner rests for a day: it may be shown again once now > click + 86400. The click
// time is whole seconds in 64 bits, so the rest never wraps at 2^32 s; a click written as an
// unsigned 32-bit number reads the same, and one after now (or past the 64-bit range, or
// negative) is taken as now and saved so, and the banner rests a day from then. A banner whose
// picture could not be loaded is marked and skipped until its download lands.
//
// Remote pictures ("http...://") come over HTTPS only (plain HTTP only from this machine's
// loopback address), at most kMaxImageBytes long, with a .png, .jpg or .jpeg name; they are
// stored in the cache folder kImageFolder under a name made from a hash of their address
// (see localPathForUrl), never under a name the address chooses. On a screen whose base
// factor is above 1 the address with "@<factor>x" before its extension is asked for first;
// a 4xx answer to it asks for the plain address.
//
// Threads: every operation runs on the main thread. Download answers arrive on the HTTP
// worker; they are only queued there (under the lock) and handled by update on the main
// thread, which the owning module calls every frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ofxHttpTypes.h"
#include "online/RemoteImageDownloads.h"

class ofxHttpUtils;

struct FeaturedBanner {
    std::string id;
    std::string target;
    std::string url;
    int32_t priority = 10000;
    std::string image;
    int32_t reward = 0;
    bool imageMissing = false;
    int64_t click = 0;  // seconds since 1970; 0: never tapped
};

// A name that begins with "http" and contains "://".
bool isRemoteImage(const std::string& name);
// An address the game downloads pictures from: https, or http to 127.0.0.1, localhost or
// [::1]; with a host and a .png, .jpg or .jpeg name.
bool isAllowedImageAddress(const std::string& address);
// With a base factor above 1 and a "." in the name: "@<factor>x" (the factor truncated) before
// the last "."; otherwise the name as it is. The one-argument form reads the screen's factor.
std::string scaledImageName(const std::string& name, float baseFactor);
std::string scaledImageName(const std::string& name);
// The file of a remote picture in the writable folder's cache: kImageFolder + "/" + the MD5
// of the address without its scale mark, then the scale mark ("@2x") when the address has
// one, then the address's extension in lower case. Empty for an address not allowed.
std::string localPathForUrl(const std::string& address);

class FeaturedManager : public ofxHttpEventListener {
public:
    static constexpr const char* kFileName = "feature.xml";
    static constexpr const char* kDefaultList = "featured/feature.xml";
    static constexpr const char* kImageFolder = "remote_images";
    static constexpr int64_t kRestSeconds = 86400;
    static constexpr std::size_t kMaxImageBytes = RemoteImageDownloads::kMaxImageBytes;

    FeaturedManager();
    ~FeaturedManager() override;
    FeaturedManager(const FeaturedManager&) = delete;
    FeaturedManager& operator=(const FeaturedManager&) = delete;

    void setPath(const std::string& path) { path_ = path; }
    const std::string& getPath() const { return path_; }
    // The current time in seconds; default: the application's time of the current frame.
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // The HTTP client of the downloads; null (the default) is the process-wide one.
    void setHttpClient(ofxHttpUtils* client) { downloads_.setHttpClient(client); }
    // The base factor used for the downloads; negative (the default) reads the screen's.
    void setBaseFactor(float factor) { baseFactor_ = factor; }

    // Reads the file at the path; a missing or unreadable file changes nothing.
    bool loadFromFile();
    // Reads a list (see above). The click times are read only from a file. A text that is not
    // XML changes nothing and answers false.
    bool parse(const std::string& text, bool fromFile);
    // Writes the list to the path (replacing the file atomically).
    bool save();
    // The next banner that may be shown, its image replaced by the file to load; an empty
    // banner (empty id) when there is none. Remembers it as the current banner. Saves the list
    // when it took a press after now as now.
    FeaturedBanner getNextBanner();
    // Stamps the current banner (the one the widget shows) with now and saves.
    void onBannerClicked();
    // Queues the downloads of every remote picture of the table.
    void downloadImages();
    // Handles the download answers that arrived (main thread).
    void update();

    // The banner the last getNextBanner returned, while the table holds it; null otherwise.
    FeaturedBanner* currentBanner();

    // Drops the downloads under way and the answers not handled yet.
    void stopDownloads();

    // Queue the answer for update (HTTP worker). A failure counts only with a 4xx status.
    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    const std::map<std::string, FeaturedBanner>& banners() const { return banners_; }
    const std::vector<std::string>& displayOrder() const { return order_; }
    // The requested addresses still waiting, with their plain addresses.
    std::map<std::string, std::string> pendingDownloads();

private:
    int64_t now() const;
    float baseFactor() const;

    std::string path_;
    std::map<std::string, FeaturedBanner> banners_;
    std::vector<std::string> order_;
    std::vector<FeaturedBanner*> orderEntries_;  // the table's entries of order_ (stable map nodes)
    std::size_t position_ = 0;  // order_.size(): the end
    std::string currentId_;
    bool hasCurrent_ = false;
    std::function<int64_t()> clock_;
    float baseFactor_ = -1.0f;

    RemoteImageDownloads downloads_;  // a 4xx answer falls back on the plain address
};
