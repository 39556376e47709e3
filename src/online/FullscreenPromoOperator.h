#pragma once
// The full-screen promotion: a message box "message_box/fullscreen_promo.xml" showing one
// campaign of the type "fullscreen" (background and logo pictures, a text, a video where the
// platform plays one); its middle button opens the campaign's link. It comes after every N-th
// return from the reaction-result page within one game
// ("count_element_to_show_promo_after_reaction"), when the game flow completes a quest, when a
// puzzle's win box closes, and from the developer menu.
//
// Campaigns take turns in the order of orderPromoItems; the turn order is kept in
// "fullscreen_promo_playlist.xml" in the writable folder so that it survives a restart.
// Campaigns the stored order does not name are appended to it in their own order, so a new
// campaign gets its turns too.
//
// The device's video player takes a path and two flags, no delegate: while a box whose video
// the player took is up, the operator hears the player's three events on the event bus.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "online/PromoManager.h"

class Config;
class ScalingImage;

// Hears the three events of a video player.
class VideoPlaybackDelegate : public EventListener {
public:
    virtual void onVideoStarted() = 0;
    // closedEarly: the player was closed before the end.
    virtual void onVideoFinished(bool closedEarly) = 0;
    // "event_video_playback_started", "..._closed" (early) and "..._ended"; never consumed.
    bool onEvent(Event* event) override;
};

struct FullscreenPromoItem : PromoItem {
    PromoContent* video = nullptr;
    PromoContent* backgroundImage = nullptr;
    PromoContent* logoImage = nullptr;
    PromoTarget target;
    std::string link;
    std::string body;

    // Background and logo are both in the cache (the video is optional).
    bool isReady() const;
};

class FullscreenPromoOperator : public PromoOperator,
                                public DialogDelegate,
                                public VideoPlaybackDelegate {
public:
    static constexpr const char* kLayout = "message_box/fullscreen_promo.xml";
    static constexpr const char* kPlaylistFile = "fullscreen_promo_playlist.xml";
    static constexpr const char* kPeriodKey = "count_element_to_show_promo_after_reaction";
    static constexpr const char* kCountdownKey = "count_el_last_show_promo_after_reaction";
    static constexpr const char* kGameNameKey = "name_last_show_promo_after_reaction";
    static constexpr const char* kReactionEvent = "event_return_to_game_from_reaction";
    static constexpr int kClickResult = 2;
    static constexpr const char* kButtonText = "FULLSCREEN_PROMO_OPEN";
    // What a video player posts while it plays (VideoPlaybackDelegate).
    static constexpr const char* kVideoEvents[] = {"event_video_playback_started", "event_video_playback_closed",
                                                  "event_video_playback_ended"};

    // The one operator, made on first use (after the promotion client) and kept until exit.
    static FullscreenPromoOperator& instance();
    // Makes the operator the game flow's promotion shower (GameFlow::setPromotionShower).
    static void installAsPromotionShower();

    // An operator over a promotion client and a settings store (null: the application's);
    // registers with the
    // client, refreshes and listens for the reaction event.
    FullscreenPromoOperator(PromoManager& manager, Config* config);
    ~FullscreenPromoOperator() override;
    FullscreenPromoOperator(const FullscreenPromoOperator&) = delete;
    FullscreenPromoOperator& operator=(const FullscreenPromoOperator&) = delete;

    // Shows the box for the current item when one is ready; always false.
    bool showPromo();
    // How often a promotion was asked for since the start (or since the last reset).
    uint32_t offerCount() const { return offers_; }
    void resetOfferCount() { offers_ = 0; }

    void refresh() override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;
    bool onEvent(Event* event) override;
    void onVideoStarted() override;
    void onVideoFinished(bool closedEarly) override;

    // The reaction trigger: decides, shows, counts down.
    void onReturnFromReaction();

    // The item of the box being shown, else the first ready one (none: null).
    FullscreenPromoItem* currentItem();
    const std::vector<std::unique_ptr<FullscreenPromoItem>>& items() const { return items_; }
    int32_t endMarker() const { return endMarker_; }

    // Presents the box (null: a JMessageBox of kLayout through the application); tests
    // record instead. Opens links (null: the device's launcher, http and https only).
    using BoxPresenter = std::function<void(FullscreenPromoOperator& promoOperator)>;
    void setBoxPresenter(BoxPresenter presenter) { presenter_ = std::move(presenter); }
    using LinkOpener = std::function<void(const std::string& link)>;
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    void setDraw(PromoDraw draw) { draw_ = std::move(draw); }

private:
    bool applyPlaylistIfValid();
    void savePlaylist() const;
    void releasePictures();
    void stopHearingVideo();
    void sendStatistic(const char* name);
    std::string playlistPath() const;
    Config* settings() const;

    PromoManager& manager_;
    Config* config_;
    int32_t endMarker_ = 0;
    std::vector<std::unique_ptr<FullscreenPromoItem>> items_;
    FullscreenPromoItem* currentItem_ = nullptr;
    std::vector<std::string> pictures_;  // acquired for the box on screen
    BoxPresenter presenter_;
    LinkOpener opener_;
    PromoDraw draw_;
    uint32_t offers_ = 0;
};
