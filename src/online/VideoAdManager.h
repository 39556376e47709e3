#pragma once
// The video advertisements of the resources and the elements that advertise them. Only on a
// device that plays video advertisements: elsewhere load reads nothing and subscribes to
// nothing, and the manager ignores every event.
//
// "videoads/videoads.json" (in the folder of the chosen screen aspect) is one object; each
// member is an advertisement: {"name": {"layout": "a.xml", "files": ["a.ogv", ...]}}, paths
// relative to the file (a path that climbs out of its folder is dropped). An advertisement
// without files is skipped; one with a layout gets the page "videoad_<name in lower
// case>_layout" (class "Layout"). The settings (defaults registered by load; the remote
// configuration may change them):
//   "video_ad_enabled"        0      advertising on
//   "video_ad_last_show"      0      start of the showing window (seconds since 1970)
//   "video_ad_show_interval"  3600   its length
//   "video_ad_show_elements"  ""     {"name": ["element", ...], ...}: the elements that
//                                    advertise each loaded advertisement
// Events: "play_video_ad" with a list of texts plays the first one (a resource path) on the
// device; "event_element_reaction" while canShow chooses one advertised result element at
// random (the choice is kept and not used further); "event_config_file_update" rebuilds the
// element map. The element map is guarded by a lock: the configuration event may come on a
// worker thread. The advertisements themselves are written only by load.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "base/Mutex.h"

class Application;

struct VideoAd {
    std::string name;
    std::string layout;              // resolved against the file; may be empty
    std::vector<std::string> files;  // resolved against the file, in file order
};

class VideoAdManager : public EventListener {
public:
    using AdMap = std::map<std::string, VideoAd>;

    explicit VideoAdManager(Application& app);
    ~VideoAdManager() override;
    VideoAdManager(const VideoAdManager&) = delete;
    VideoAdManager& operator=(const VideoAdManager&) = delete;

    // The path is relative to the aspect folder ("videoads/videoads.json").
    void load(const std::string& path);
    // Reads the file's text (what load does after reading); `path` resolves its references.
    void loadText(const std::string& text, const std::string& path);
    void updateElementAds();
    bool onEvent(Event* event) override;
    // Advertising on and the frame's time within the window: up to the last show (whole
    // seconds, past 2^32 s too) plus the interval, a sum that does not wrap.
    bool canShow() const;

    const AdMap& getAds() const { return ads_; }
    // The element map as pairs (element, advertisement name), in element order.
    std::vector<std::pair<std::string, std::string>> elementAds() const;
    // The advertised names among the given elements, each once, in name order.
    std::set<std::string> advertisedAmong(const std::vector<std::string>& elements) const;
    // The element chosen after the last reaction (empty: none).
    const std::string& getLastChoice() const { return lastChoice_; }

private:
    Application& app_;
    AdMap ads_;
    std::multimap<std::string, AdMap::const_iterator> elementAds_;  // guarded by lock_
    mutable Mutex lock_;
    std::string lastChoice_;
    bool subscribed_ = false;
};

// The hook of an outside rewards service: made on first use, subscribed to nothing; its
// onEvent answers false, so no reward reaches the game through it.
class LootsieImpl : public EventListener {
public:
    static LootsieImpl& instance();
    bool onEvent(Event* event) override;

private:
    LootsieImpl() = default;
};
