/*
 * Keeps the full-screen campaigns in a rotating order and shows the first one whose pictures are
 * ready. refresh builds the items from the manager's campaigns and sorts them, by the stored
 * playlist where it still fits. showPromo picks an item and puts up the box, dialogShown fills the
 * box, and dialogClosed handles the tap, moves the item to the back and saves the order. Those
 * steps share currentItem_, which has to stay the same item from showPromo until dialogClosed.
 * onReturnFromReaction decides by a stored countdown when a promotion is due.
 */
#include "online/FullscreenPromoOperator.h"

#include <algorithm>
#include <tinyxml.h>

#include "utils/XmlUtils.h"
#include "ofLog.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/WaitScreen.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "gui/Dialog.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "gui/Widget.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

// Turns the player's events into the two video callbacks; closing early and playing to the end
// differ only in the flag. It answers false in every case, for a null event too.
bool VideoPlaybackDelegate::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "event_video_playback_started")
        onVideoStarted();
    else if (name == "event_video_playback_closed")
        onVideoFinished(true);
    else if (name == "event_video_playback_ended")
        onVideoFinished(false);
    return false;
}

bool FullscreenPromoItem::isReady() const {
    return PromoContent::isDownloaded(backgroundImage) && PromoContent::isDownloaded(logoImage);
}

// The object is created at the first call and not deleted, so its destructor does not run at exit,
// when other singletons may already be gone.
FullscreenPromoOperator& FullscreenPromoOperator::instance() {
    static FullscreenPromoOperator* const promotions = [] {
        // the settings are the running application's, looked up at each use
        return new FullscreenPromoOperator(PromoManager::instance(), nullptr);
    }();
    return *promotions;
}

void FullscreenPromoOperator::installAsPromotionShower() {
    GameFlow::setPromotionShower([] { FullscreenPromoOperator::instance().showPromo(); });
}

FullscreenPromoOperator::FullscreenPromoOperator(PromoManager& manager, Config* config)
    : manager_(manager), config_(config) {
    manager_.addOperator(this);
    refresh();
    EventDispatcher::instance().addListener(kReactionEvent, this);
}

FullscreenPromoOperator::~FullscreenPromoOperator() {
    stopListening();
    manager_.removeOperator(this);
    releasePictures();
}

// A Config given to the constructor wins. Otherwise the result is null while there is no
// application, so callers test it at each use.
Config* FullscreenPromoOperator::settings() const {
    if (config_) return config_;
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

std::string FullscreenPromoOperator::playlistPath() const { return manager_.fullPath(kPlaylistFile); }

// Rebuilds every item from the manager's campaigns. currentItem_ points into items_, so it is
// cleared first; otherwise it would dangle after the clear.
void FullscreenPromoOperator::refresh() {
    currentItem_ = nullptr;
    items_.clear();
    for (Promo* promo : manager_.getPromos("fullscreen")) {
        std::unique_ptr<FullscreenPromoItem> item(new FullscreenPromoItem);
        item->promo = promo;
        readPromoDescription(*promo, *item, item->link, item->target,
                             [&](const std::string& type, const std::string& name, const JsonValue& entry) {
                                 if (type == "file") {
                                     PromoContent* file = promoEntryFile(*promo, entry);
                                     if (name == "fullscreen_promo_video") item->video = file;
                                     else if (name == "fullscreen_promo_background_image") item->backgroundImage = file;
                                     else if (name == "fullscreen_promo_logo_image") item->logoImage = file;
                                 } else if (type == "text" && name == "body") {
                                     item->body = entry.getMember("text").asString();
                                 }
                             });
        items_.push_back(std::move(item));
    }
    // A stored playlist that fits sets the order and is not written again here; otherwise the
    // items are sorted afresh and that order is saved.
    if (applyPlaylistIfValid()) return;
    orderPromoItems(items_, draw_);
    if (!items_.empty()) endMarker_ = promoEndMarker(items_);
    savePlaylist();
}

// Puts items_ into the stored order, or answers false. Every false return comes before items_ is
// touched, so refresh can still sort the full list.
bool FullscreenPromoOperator::applyPlaylistIfValid() {
    if (manager_.writableFolder().empty()) return false;
    std::string text;
    Device* device = Device::instance();
    if (device ? !device->readFile(playlistPath(), text) : true) {
        if (device) return false;
        // no device (tests): straight from the disk
        FILE* file = std::fopen(playlistPath().c_str(), "rb");
        if (!file) return false;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    // a file of the writable folder is outside text: through the safe reader
    TiXmlDocument doc;
    if (!parseXmlText(text, &doc)) return false;
    TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "FullscreenPromoPlaylist") return false;
    std::vector<int> order;
    bool matched = false;
    for (TiXmlElement* entry = root->FirstChildElement("PromoItem"); entry;
         entry = entry->NextSiblingElement("PromoItem")) {
        // An attribute that is missing or no number leaves -1, which then has to pass the
        // comparisons below like a stored value.
        int id = -1, vertical = -1, horizontal = -1;
        entry->QueryIntAttribute("id", &id);
        entry->QueryIntAttribute("verticalPriority", &vertical);
        entry->QueryIntAttribute("horizontalPriority", &horizontal);
        auto found = std::find_if(items_.begin(), items_.end(),
                                  [id](const std::unique_ptr<FullscreenPromoItem>& item) {
                                      return item->promo && item->promo->id == id;
                                  });
        // An unknown id before the first match rejects the whole playlist; after a match it is
        // only skipped, so a campaign that has ended does not lose the order of the others.
        if (found == items_.end()) {
            if (!matched) return false;
            continue;
        }
        // One changed priority makes the stored order stale as a whole, and refresh sorts anew.
        if ((*found)->verticalPriority != vertical || (*found)->horizontalPriority != horizontal)
            return false;
        matched = true;
        order.push_back(id);
    }
    if (!matched) return false;
    std::vector<std::unique_ptr<FullscreenPromoItem>> ordered;
    // Moves the items over in stored order and erases each emptied slot, so what stays in items_
    // is exactly the unnamed rest. With items 3, 5, 7 and a stored order 7, 3 the result is 7, 3,
    // 5. An id stored twice is not found the second time and is skipped.
    for (int id : order) {
        auto found = std::find_if(items_.begin(), items_.end(),
                                  [id](const std::unique_ptr<FullscreenPromoItem>& item) {
                                      return item && item->promo && item->promo->id == id;
                                  });
        if (found == items_.end()) continue;
        ordered.push_back(std::move(*found));
        items_.erase(found);
    }
    // campaigns the stored order does not name follow it, in their own order
    orderPromoItems(items_, draw_);
    for (auto& rest : items_) ordered.push_back(std::move(rest));
    items_ = std::move(ordered);
    return true;
}

// Writes the present order with the priorities that applyPlaylistIfValid compares later. The
// document owns the linked elements, so they are not deleted here.
void FullscreenPromoOperator::savePlaylist() const {
    if (manager_.writableFolder().empty()) return;
    TiXmlDocument doc;
    auto* root = new TiXmlElement("FullscreenPromoPlaylist");
    doc.LinkEndChild(root);
    for (const auto& item : items_) {
        auto* entry = new TiXmlElement("PromoItem");
        entry->SetAttribute("id", item->promo ? item->promo->id : 0);
        entry->SetAttribute("verticalPriority", item->verticalPriority);
        entry->SetAttribute("horizontalPriority", item->horizontalPriority);
        root->LinkEndChild(entry);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    doc.Accept(&printer);
    if (Device* device = Device::instance()) {
        device->writeFile(playlistPath(), printer.CStr());
        return;
    }
    if (FILE* file = std::fopen(playlistPath().c_str(), "wb")) {
        std::fwrite(printer.CStr(), 1, printer.Size(), file);
        std::fclose(file);
    }
}

// Returns the item already chosen, or chooses the first ready one. The choice sticks until
// dialogClosed or refresh clears it, so the statistics, pictures and link all belong to one
// campaign.
FullscreenPromoItem* FullscreenPromoOperator::currentItem() {
    if (currentItem_) return currentItem_;
    for (auto& item : items_) {
        if (!item->isReady()) continue;
        FullscreenPromoItem* chosen = item.get();
        // Reaching the marked campaign starts a new round: the list is sorted again and a new
        // marker is taken. The chosen item is still the one returned, wherever the sort puts it;
        // the loop is left right after, since its iterators may no longer fit.
        if (chosen->promo && chosen->promo->id == endMarker_) {
            orderPromoItems(items_, draw_);
            endMarker_ = promoEndMarker(items_);
        }
        currentItem_ = chosen;
        return chosen;
    }
    return nullptr;
}

void FullscreenPromoOperator::sendStatistic(const char* name) {
    if (!currentItem_) return;
    manager_.sendPromoStatistic(currentItem_->link, &currentItem_->target, name);
}

// Answers false on every path, so the result does not tell whether something was shown. offers_
// also counts the calls that found no ready item.
bool FullscreenPromoOperator::showPromo() {
    ++offers_;
    FullscreenPromoItem* item = currentItem();
    if (!item) {
        ofLog(OF_VERBOSE, "promotions: a full-screen promotion was asked for; none is ready");
        return false;
    }
    if (WaitScreen* wait = WaitScreen::current()) wait->show();
    // Refilled only once an item is found; with none ready the countdown stays as it was and a due
    // promotion is tried again at the next return.
    if (Config* config = settings()) config->setUInt(kCountdownKey, config->getUInt(kPeriodKey));
    sendStatistic("promo_2_0_fullscreen_promo_shown");
    // The video is optional: without a device or the file on disk the box comes up alone.
    if (item->video && Device::instance()) {
        const std::string video = manager_.fullPath(item->video->getLocalPath());
        if (Device::instance()->fileExists(video)) {
            // the device's player takes no delegate: it tells its progress on the event bus,
            // heard while this box is up (a player may tell at once, so listen first)
            for (const char* name : kVideoEvents) EventDispatcher::instance().addListener(name, this);
            if (!Device::instance()->playVideo(video, false, false)) stopHearingVideo();
        }
    }
    if (presenter_) {
        presenter_(*this);
        return false;
    }
    Application* app = Application::instance();
    if (!app) return false;
    JMessageBox* box = app->getMessageBoxManager().acquire(kLayout);
    // the middle button's text is the layout's own key: the box writes its button texts over
    // the layout's, an empty one included
    app->presentMessageBox(box, this, 0, kButtonText, std::string(), std::string());
    return false;
}

// Gives back the images dialogShown took. Emptying the list makes a second call, such as the
// destructor's, do nothing.
void FullscreenPromoOperator::releasePictures() {
    if (pictures_.empty()) return;
    Application* app = Application::instance();
    ImageManager* images = app ? app->getImageManager() : nullptr;
    if (images)
        for (const std::string& name : pictures_) images->releaseImage(name, true);
    pictures_.clear();
}

void FullscreenPromoOperator::dialogShown(Dialog* dialog, int) {
    if (WaitScreen* wait = WaitScreen::current()) wait->hide();
    if (dialog && currentItem_) {
        Application* app = Application::instance();
        ImageManager* images = app ? app->getImageManager() : nullptr;
        const struct {
            const char* widget;
            PromoContent* file;
        } pictures[] = {{"promo_background_image", currentItem_->backgroundImage},
                        {"promo_logo_image", currentItem_->logoImage}};
        for (const auto& picture : pictures) {
            JImage* image = Widget::findImage(dialog, picture.widget, true);
            // A missing widget, file or image manager leaves the layout's own picture; only images
            // that did load are noted for release.
            if (!image || !picture.file || !images) continue;
            const std::string path = manager_.fullPath(picture.file->getLocalPath());
            if (ScalingImage* loaded = images->getImage(path, false, true)) {
                pictures_.push_back(path);
                image->setImage(loaded);
            }
        }
        Label* message = Widget::findLabel(dialog, "message", true);
        if (message && !currentItem_->body.empty()) message->setText(false, currentItem_->body);
    }
    // Outside the test above because dialogClosed releases without condition; the two calls have
    // to stay paired.
    manager_.hold();
}

void FullscreenPromoOperator::dialogClosed(Dialog* dialog, int) {
    if (WaitScreen* wait = WaitScreen::current()) wait->hide();
    // the second argument is the tag the box was queued with; the button is the box's result
    const JMessageBox* box = dynamic_cast<const JMessageBox*>(dialog);
    // A null dialog or one of another type counts as closed without a button.
    const int result = box ? box->result : JMessageBox::ResultNone;
    if (result == kClickResult && currentItem_) {
        // Sent before the link is checked, so a tap counts even when its link is refused.
        sendStatistic("promo_2_0_fullscreen_promo_click");
        const std::string link = currentItem_->link;
        if (!PromoManager::isOpenableLink(link))
            ofLog(OF_WARNING, "promotions: campaign %d's link is no web address; not opened",
                  currentItem_->promo ? currentItem_->promo->id : 0);
        else if (opener_)
            opener_(link);
        else if (Device* device = Device::instance())
            device->openURL(link);
    }
    // The shown item goes to the back: A, B, C becomes B, C, A after A. This needs currentItem_,
    // so it is cleared only afterwards, and the playlist is saved after the move.
    if (currentItem_) {
        auto found = std::find_if(items_.begin(), items_.end(),
                                  [this](const std::unique_ptr<FullscreenPromoItem>& item) {
                                      return item.get() == currentItem_;
                                  });
        if (found != items_.end()) {
            std::unique_ptr<FullscreenPromoItem> moved = std::move(*found);
            items_.erase(found);
            items_.push_back(std::move(moved));
        }
    }
    currentItem_ = nullptr;
    stopHearingVideo();
    savePlaylist();
    // the box no longer shows the pictures: let them go before a new answer may drop them
    releasePictures();
    manager_.release();
}

bool FullscreenPromoOperator::onEvent(Event* event) {
    if (event && event->name() == kReactionEvent) {
        onReturnFromReaction();
        return false;
    }
    return VideoPlaybackDelegate::onEvent(event);
}

// Shows a promotion when the same finished or unlocked game is returned from often enough. With a
// period of 3 the first return sets 3 and leaves 2, the next two leave 1 and 0, and the fourth
// shows, refills to 3 and leaves 2. Another game's name restarts the count.
void FullscreenPromoOperator::onReturnFromReaction() {
    Config* const config = settings();
    if (!config) return;
    const uint32_t period = config->getUInt(kPeriodKey);
    bool show = false;
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (period > 0 && game && (game->isCompleted() || game->isUnlocked())) {
        const std::string name = flow->getCurrentGameName();
        const std::string last = config->getString(kGameNameKey);
        config->setString(kGameNameKey, name);
        if (last == name)
            show = config->getUInt(kCountdownKey) == 0;
        else
            config->setUInt(kCountdownKey, period);
    }
    if (show) showPromo();
    // Read again because showPromo may have refilled it. The cap makes a shortened period take
    // effect at once, and the test keeps the unsigned value from wrapping below 0. This step also
    // runs for a game neither completed nor unlocked.
    uint32_t countdown = std::min(config->getUInt(kCountdownKey), period);
    if (countdown > 0) --countdown;
    config->setUInt(kCountdownKey, countdown);
}

// Drops the video events only; the reaction event stays registered for the next return.
void FullscreenPromoOperator::stopHearingVideo() {
    for (const char* name : kVideoEvents) EventDispatcher::instance().removeListenerFrom(name, this);
}

void FullscreenPromoOperator::onVideoStarted() { sendStatistic("promo_2_0_fullscreen_promo_video_started"); }

void FullscreenPromoOperator::onVideoFinished(bool closedEarly) {
    if (!closedEarly) sendStatistic("promo_2_0_fullscreen_promo_video_watched");
}
