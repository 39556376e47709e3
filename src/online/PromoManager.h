#pragma once
// The promotion client: asks the promotion server once per start which campaigns run, keeps
// the last good answer in the writable folder ("promo_manager_settings.json", so promotions
// also work offline), caches each campaign's pictures and videos below "promo_resources/",
// deletes cached files no campaign uses any more, and hands the campaigns to the promotion
// operators (each one way of showing a promotion).
//
// Answers: only a 200 answer that parses with a "promo" array replaces the campaigns and the
// saved answer; an empty body applies the saved answer again; anything else (an error page,
// another status, garbage, a cut body) changes nothing. A server answer is applied on the main
// thread (handed over through the poster), so the campaigns, their contents and the
// operators' items only ever change there. While promotions are on screen (hold count above
// 0) an answer waits and the release that brings the count to 0 applies the last one.
//
// Cache names from the server stay inside "promo_resources/": a "path" or "filename" with a
// ".." step, a file name with a slash or back slash, an absolute path, or a file name whose
// extension is not a picture or video one (.png .jpg .jpeg .webm .ogv) gives no content.
// Files come over https only (http only from the loopback address, for the test peer). A
// campaign's link is opened only when it is an http or https address.
//
// A campaign whose link names the running game itself (its "game_id" is the id the game
// sends in its own requests, in any case) is left out when the campaigns are read: the game
// never advertises itself, nor offers a bonus for installing itself.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ofxHttpTypes.h"
#include "app/DownloadManager.h"
#include "base/Random.h"

class PromoContent {
public:
    int32_t version = 0;
    std::string path;
    std::string filename;
    std::string localPath;  // relative to the writable folder

    // The server address of the file: path immediately followed by filename.
    std::string getRemoteUrl() const { return path + filename; }
    const std::string& getLocalPath() const { return localPath; }
    // Whether the content exists and its file is in the writable folder of the manager.
    static bool isDownloaded(const PromoContent* content);
};

struct PromoTarget {
    std::string platform;
    std::string store;
    std::string gameType;
    std::string gameId;
};

class Promo {
public:
    int32_t id = 0;
    std::string type = "unknown";
    std::vector<std::unique_ptr<PromoContent>> contents;
    std::string json;

    // The first content whose remote address equals the address, else null.
    PromoContent* findContent(const std::string& address) const;
};

// The common head of every operator's item.
struct PromoItem {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    Promo* promo = nullptr;
};

class JsonValue;

// Reads a campaign's description (its JSON text) for an operator: the two priorities into the
// item; the entry of type "url" named "promo_link" into link and target; then every entry of
// its "content" array to `each` with its type and name (`promoEntryFile` finds a "file" entry's
// content among the campaign's files). A description that does not parse leaves all as it was.
void readPromoDescription(const Promo& promo, PromoItem& item, std::string& link, PromoTarget& target,
                          const std::function<void(const std::string& type, const std::string& name,
                                                   const JsonValue& entry)>& each);
// The content of the campaign named by a "file" entry's path and file name, or null.
PromoContent* promoEntryFile(const Promo& promo, const JsonValue& entry);

class PromoOperator {
public:
    // Rebuilds the operator's items from the current campaigns.
    virtual void refresh() = 0;

protected:
    PromoOperator() = default;
    ~PromoOperator() = default;
    PromoOperator(const PromoOperator&) = default;
    PromoOperator& operator=(const PromoOperator&) = default;
};

// A draw of 0..QZ_RAND_MAX; the process-wide generator unless a test passes its own.
using PromoDraw = std::function<int()>;

// Orders items (pointers or owning pointers to PromoItem or a derived record): descending
// vertical priority (selection of the first greatest), then inside each run of one vertical
// priority a draw without replacement weighted by horizontal priority.
template <class P>
void orderPromoItems(std::vector<P>& items, const PromoDraw& draw = PromoDraw()) {
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < n; ++j)
            if (items[j]->verticalPriority > items[best]->verticalPriority) best = j;
        if (best != i) std::swap(items[i], items[best]);
    }
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start + 1;
        while (end < n && items[end]->verticalPriority == items[start]->verticalPriority) ++end;
        int64_t weight = 0;
        for (std::size_t k = start; k < end; ++k)
            weight += items[k]->horizontalPriority > 0 ? items[k]->horizontalPriority : 0;
        for (std::size_t pos = start; pos < end; ++pos) {
            if (weight <= 0) break;  // the rest weigh nothing: they stay as they are
            const int value = draw ? draw() : qzRand();
            const int64_t r = static_cast<int64_t>(value) % weight + 1;
            int64_t sum = 0;
            for (std::size_t k = pos; k < end; ++k) {
                const int32_t h = items[k]->horizontalPriority;
                sum += h > 0 ? h : 0;
                if (sum >= r) {
                    weight -= h > 0 ? h : 0;
                    if (k != pos) std::swap(items[pos], items[k]);
                    break;
                }
            }
        }
        start = end;
    }
}

// The campaign id of the last item: the end of one full round of the rotation (0 when empty).
template <class P>
int32_t promoEndMarker(const std::vector<P>& items) {
    if (items.empty() || !items.back()->promo) return 0;
    return items.back()->promo->id;
}

// Takes the first item that is ready (ready(item) true), moves it to the back and, when its
// campaign is the end marker's, orders the list again and records the new marker. Returns the
// taken item (still owned by the list), or null when none is ready (the list is unchanged).
template <class P, class Ready>
auto takeNextPromoItem(std::vector<P>& items, int32_t& endMarker, Ready ready,
                       const PromoDraw& draw = PromoDraw()) -> decltype(&*items.front()) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!ready(*items[i])) continue;
        P taken = std::move(items[i]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        items.push_back(std::move(taken));
        auto* item = &*items.back();
        if (item->promo && item->promo->id == endMarker) {
            orderPromoItems(items, draw);
            endMarker = promoEndMarker(items);
        }
        return item;
    }
    return nullptr;
}

class PromoManager : public ofxHttpEventListener, public DownloadManagerDelegate {
public:
    static constexpr const char* kSettingsFile = "promo_manager_settings.json";
    static constexpr const char* kResourceFolder = "promo_resources/";
    static constexpr const char* kDefaultServer = "https://promo.reagent-game.example";
    // The setting naming the promotion server (the remote configuration may not change it).
    static constexpr const char* kServerKey = "promo_server_address";
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;

    // The one manager, made on the first call (it then applies the saved answer and asks the
    // server); touches no widget.
    static PromoManager& instance();

    // A manager over a writable folder; makes no request until reload.
    PromoManager(std::string writableFolder, std::string requestUrl);
    ~PromoManager() override;
    PromoManager(const PromoManager&) = delete;
    PromoManager& operator=(const PromoManager&) = delete;

    // The request address: server + "/api/?cmd=get_promo&" + the common query and its
    // signature, then locale, region (encoded), scale factor (seven decimals) and resolution.
    static std::string buildRequestUrl(const std::string& server, const std::string& commonQuery,
                                       const std::string& signature, const std::string& locale,
                                       const std::string& region, double scaleFactor,
                                       const std::string& resolution);
    // The same for the server from the running application, device and screen: the common
    // query signed like the game server's requests ("?cmd=get_promo&" and the query).
    static std::string requestUrlFor(const std::string& server);
    // The promotion server of the settings ("promo_server_address"), else the built-in one.
    static std::string serverAddress();
    const std::string& requestUrl() const { return requestUrl_; }

    // Applies the saved answer, then queues one request (when a client is set).
    void reload();
    void setHttpClient(class ofxHttpUtils* client) { client_ = client; }
    // How work reaches the main thread (null: run at once on the calling thread).
    void setMainThreadPoster(std::function<void(std::function<void()>)> poster);

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;
    void onFailure() {}
    // A server answer reaching the main thread: status and body.
    void applyServerAnswer(int status, const std::string& body);

    // Applies an answer text (fromServer: an empty text applies the saved answer again).
    void applyPromoJson(const std::string& text, bool fromServer);
    static bool isAcceptableAnswer(const std::string& text);

    std::vector<Promo*> getPromos(const std::string& type) const;
    const std::vector<std::unique_ptr<Promo>>& promos() const { return promos_; }

    void hold() { ++holdCount_; }
    void release();
    int32_t holdCount() const { return holdCount_; }
    bool hasPending() const { return hasPending_; }

    void addOperator(PromoOperator* op) { operators_.push_back(op); }
    // An operator that goes before the manager takes itself off (the process-wide ones never do).
    void removeOperator(PromoOperator* op) {
        operators_.erase(std::remove(operators_.begin(), operators_.end(), op), operators_.end());
    }
    void notifyOperators();

    // "link=" + encoded link, then the target's four fields; sent as the statistic's amount.
    static std::string promoStatisticText(const std::string& link, const PromoTarget* target);
    void sendPromoStatistic(const std::string& link, const PromoTarget* target,
                            const std::string& name);
    // Where statistics go (null: the application's statistics manager); tests record them.
    using StatisticSink = std::function<void(const std::string& name, const std::string& amount)>;
    void setStatisticSink(StatisticSink sink) { statisticSink_ = std::move(sink); }

    static std::string localResourcePath(int32_t id, int32_t version, const std::string& filename);
    // Whether a server path and file name may name a cache file.
    static bool isSafeContent(const std::string& path, const std::string& filename);
    // Whether a picture may be fetched from the address: https, or http to this machine
    // (ofxHttpUtils::isSecureOrLocalAddress, the banners' rule too).
    static bool isAllowedSource(const std::string& address);
    // Whether a campaign's link may be opened: a web address (ofxHttpUtils::isWebAddress;
    // the launcher itself allows mail addresses too, which no campaign may open).
    static bool isOpenableLink(const std::string& link);
    static PromoTarget readTarget(const std::string& promoJson, const std::string& entryName);
    // Whether a game id names the running game (the device's game id, with or without its
    // suffix, in any case); false for an empty id or without a device.
    static bool isRunningGame(const std::string& gameId);
    static std::string readEntry(const std::string& promoJson, const std::string& type,
                                 const std::string& name, const std::string& key);

    const std::string& writableFolder() const { return writable_; }
    std::string fullPath(const std::string& relative) const;
    const std::string& currentJson() const { return currentJson_; }

    void onDownloadFinished(const std::string&, const std::string&) override {}
    void onDownloadFailed(const std::string&, const std::string&) override {}

    // The manager whose writable folder PromoContent::isDownloaded looks in.
    static PromoManager* current();

private:
    std::string readSettings() const;
    void parsePromos();
    void clearPromos();
    void parsePromoContents(Promo& promo);
    void downloadResources();
    void removeStaleResources(const std::vector<std::string>& keep);
    void deleteUnlistedFiles(const std::string& path, const std::vector<std::string>& keep);
    void removeEmptyDirectories(const std::string& path, const std::vector<std::string>& keep);

    std::string writable_;
    std::string requestUrl_;
    std::string currentJson_;
    std::string pendingJson_;
    bool hasPending_ = false;
    int32_t holdCount_ = 0;
    std::vector<std::unique_ptr<Promo>> promos_;
    std::vector<PromoOperator*> operators_;
    class ofxHttpUtils* client_ = nullptr;
    std::mutex posterLock_;
    std::function<void(std::function<void()>)> poster_;
    StatisticSink statisticSink_;
};
