/*
 * Opens timed shop offers in answer to game events, the player's mana and opened elements, or a
 * purchase attempt, and shows a message box for them. onEvent and onTimer pick an offer id,
 * tryStartOffer checks its preset and the settings, and openWindow records the window and saves
 * it. The id then waits in waitingBoxes_ until frame has seen the main menu quiet for long enough.
 * Two modes that exclude each other, enabled_ and superSaleEnabled_, decide which rules, boxes and
 * answers apply; the answers read the flags as refreshModes last left them. init comes first,
 * since without loaded presets there is nothing to start.
 */
#include "shop/AutoOffers.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "app/ChangeWidgetController.h"
#include "base/Mutex.h"
#include "gui/DialogManager.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "ofLog.h"
#include "shop/AutoAction.h"
#include "shop/InAppManager.h"
#include "shop/MessageBoxMinP.h"
#include "shop/MessageBoxX2.h"
#include "shop/InAppWidget.h"
#include "shop/ShopModule.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// The companions open only together with this offer and without boxes of their own; its box speaks
// for the whole group.
const char* const kOffersLowMana = "auto_offer_lt_100_mp";
const char* const kOffersLowManaCompanions[] = {"auto_offer_lt_100_mp3", "auto_offer_lt_100_mp4", "auto_offer_lt_100_mp5",
                                          "auto_offer_lt_100_mp6"};
const char* const kOffersMoneyShop = "ShopMoney";
const char* const kOffersEvents[] = {"event_artifact_creation", "event_step_next_episode", "event_game_complete",
                               "event_inapp_buy"};
// The page on which the boxes of timed offers open; elsewhere they wait for it.
const char* const kOffersBoxPage = "MainMenu";
// the state file's attribute of an offer whose box waits for the main menu
const char* const kOffersBoxWaiting = "boxWaiting";

// Optional hooks, null until set: without the first no entry timer is started here, without the
// second openedElements asks GameFlow.
AutoOffers::EntryTimerStart g_offersEntryTimerStart = nullptr;
AutoOffers::OpenedCount g_offersOpenedCount = nullptr;

Config* offersConfig() { return Commodity::config(); }

// Without a config every switch reads as off, so both modes stay off.
bool offersSwitch(const char* key) {
    Config* config = offersConfig();
    return config && config->getBool(key);
}

std::string offersString(const std::string& key) {
    Config* config = offersConfig();
    return config ? config->getString(key) : std::string();
}

// The current time of the offers (the system clock; the commodities' clock in tests).
int64_t offersNow() { return Commodity::currentClock(); }

InAppManager* offersInAppManager() {
    return ShopModule::currentInAppManager();
}

// Text that is missing or unknown becomes BonusNone. In the super sale mode that is a meaningful
// value: getNearestOfferTimeLeft counts only such presets there.
int offersParseBonusType(const std::string& text) {
    if (text == "discount") return AutoOffers::BonusDiscount;
    if (text == "inapp_discount_x2") return AutoOffers::BonusInAppDiscountX2;
    if (text == "inapp_mana_x2") return AutoOffers::BonusInAppManaX2;
    return AutoOffers::BonusNone;
}

// A decimal attribute read in 64 bits (the file's numbers are 32-bit values written as text).
int64_t offersAttribute64(const TiXmlElement* element, const char* name) {
    // A missing attribute and one without leading digits both give 0, which loadState takes as "no
    // box waiting" for the box's place.
    const char* text = element->Attribute(name);
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

void offersAssertMainThread() {
    Application* app = Application::instance();
    (void)app;
    // Without an application the check passes. Where NDEBUG is set the assertion vanishes, and the
    // cast above keeps the variable from being reported as unused.
    assert(!app || app->isMainThread());
}

// The current page when it is the money shop; null otherwise.
Widget* offersMoneyShopPage() {
    Application* app = Application::instance();
    if (!app || app->getCurrentLayoutName() != kOffersMoneyShop) return nullptr;
    return app->getCurrentLayout();
}

// The first InAppWidget named so at any depth below the root.
InAppWidget* offersFindEntry(Widget* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    for (Widget* child : root->children()) {
        if (!child) continue;
        // A widget with the right name but of another type does not end the search: its children
        // are still searched, then its siblings. The order is depth first, so a match inside an
        // earlier child wins over a later sibling.
        if (child->getName() == name)
            if (InAppWidget* entry = dynamic_cast<InAppWidget*>(child)) return entry;
        if (InAppWidget* found = offersFindEntry(child, name)) return found;
    }
    return nullptr;
}

void offersRefitScrollField(Widget* page) {
    // Needed whenever an entry was shown or hidden, because the field's size depends on its
    // children. A null page or a page without the field is left alone.
    if (Widget* field = page ? page->findChild("scroll_field_left", false) : nullptr) field->fitToChildren(false);
}

}  // namespace

const char* const AutoOffers::kPresetsFile = "auto_offers_presets.xml";
const char* const AutoOffers::kStateFile = "auto_offers.xml";
const char* const AutoOffers::kDoubleBonusBox = "message_box/message_box_inapp_bonus2.xml";
const char* const AutoOffers::kSuperSaleBox = "message_box/message_box_supersale.xml";

AutoOffers& AutoOffers::instance() {
    // Created at the first call and never deleted, so a reference to it stays valid even while
    // other static objects are destroyed at exit.
    static AutoOffers* offers = new AutoOffers();
    return *offers;
}

AutoOffers::~AutoOffers() { stopListening(); }

void AutoOffers::setEntryTimerStart(EntryTimerStart start) { g_offersEntryTimerStart = start; }

void AutoOffers::startEntryTimer(Widget* timer, int64_t endTime) {
    if (timer && g_offersEntryTimerStart) g_offersEntryTimerStart(timer, endTime);
}

void AutoOffers::setOpenedCount(OpenedCount count) { g_offersOpenedCount = count; }

uint32_t AutoOffers::openedElements() {
    // The hook, when set, replaces the game's own count. With neither a hook nor a GameFlow the
    // answer is 0, which keeps the element offers from starting.
    if (g_offersOpenedCount) return g_offersOpenedCount();
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getProgressCounts().mainOpened : 0;
}

std::string AutoOffers::stateFilePath() {
    Application* app = Application::instance();
    return app ? app->altDocumentPath(kStateFile) : std::string(kStateFile);
}

// Settles the mode anew from the settings, so a changed switch takes effect at the next event,
// timer check or purchase. The two flags are never both true: enabled_ wins when both switches are
// on.
void AutoOffers::refreshModes() {
    enabled_ = offersSwitch("auto_offers_enabled");
    if (enabled_) {
        superSaleEnabled_ = false;
        return;
    }
    superSaleEnabled_ = offersSwitch("auto_offers_minPrior_enabled");
    // The super sale gives way while the starter kit offer is open and returns by itself at a
    // later refresh, since nothing but the flag is changed.
    if (superSaleEnabled_ && isStarterKitOfferOpen()) superSaleEnabled_ = false;
}

void AutoOffers::init() {
    sweepDone_ = false;
    // Has to come before loadState, which appends the saved boxes and skips ids already in the
    // line; leftovers would otherwise keep their old places.
    waitingBoxes_.clear();
    quietMs_ = 0;
    refreshModes();
    loadPresets();
    loadState();
    if (Application* app = Application::instance()) {
        SchedulerTime& scheduler = app->getScheduler();
        // init may run again on the same object; the test keeps a second timer from being added.
        if (!scheduler.hasTimer(this)) scheduler.addTimer(this, 5.0f, -1);
    }
    for (const char* name : kOffersEvents) EventDispatcher::instance().addListener(name, this);
}

// --- presets and state -------------------------------------------------------------------------

void AutoOffers::loadPresets() {
    presets_.clear();
    Application* app = Application::instance();
    Device* device = Device::instance();
    std::string text;
    // When the file cannot be read the presets stay empty, and getPreset then answers with the
    // default preset for any id.
    if (!app || !device || !device->readFile(app->resourcePath(kPresetsFile), text)) return;
    loadPresetsText(text);
}

void AutoOffers::loadPresetsText(const std::string& text) {
    presets_.clear();
    TiXmlDocument document;
    if (!parseXmlText(text, &document)) {
        ofLog(OF_ERROR, "AutoOffers: the offer presets cannot be read");
        return;
    }
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* element = root ? root->FirstChildElement("Offer") : nullptr; element;
         element = element->NextSiblingElement("Offer")) {
        OfferPreset preset;
        // Period 0, also the value for a missing attribute, marks an offer that cannot be started:
        // the start methods test for it before they open a window.
        preset.period = getXmlAttributeInt(element, "period", 0);
        preset.repeat = getXmlAttributeInt(element, "repeat", 0) != 0;
        preset.inapp_info_id = getXmlAttribute(element, "inapp_info_id", std::string());
        preset.bonusType = offersParseBonusType(getXmlAttribute(element, "bonus_type", std::string()));
        // Of several presets with one id the last in the file wins.
        presets_[getXmlAttribute(element, "id", std::string())] = preset;
    }
}

AutoOffers::OfferPreset AutoOffers::getPreset(const std::string& id) const { return presetOf(id); }

const AutoOffers::OfferPreset& AutoOffers::presetOf(const std::string& id) const {
    // Shared by all unknown ids. It is static so that the returned reference outlives the call; a
    // reference to a found preset holds only until the presets are loaded again.
    static const OfferPreset kUnusable;
    std::map<std::string, OfferPreset>::const_iterator it = presets_.find(id);
    return it == presets_.end() ? kUnusable : it->second;
}

void AutoOffers::loadState() {
    runningOffers_.clear();
    Device* device = Device::instance();
    const std::string path = stateFilePath();
    // Without a device nothing is known about the file, so the guard is left as it was.
    if (!device) return;
    if (!device->documentFileExists(path)) {
        stateGuard_.usable();  // nothing there to keep
        return;
    }
    std::string text;
    TiXmlDocument document;
    const gamedata::RecordRead read = gamedata::readRecordFile(*device, path, text, gamedata::kMaxRecordBytes);
    // An empty file counts as a readable state without offers: the parse is skipped, the document
    // has no root and the loop below finds nothing. A failed read or parse marks the file unusable
    // instead, and saveState must then ask the guard before writing.
    if (read != gamedata::RecordRead::Read || (!text.empty() && !parseXmlText(text, &document))) {
        // offers that may never open again are not forgotten by the next write
        stateGuard_.unusable(path, "AutoOffers", read);
        return;
    }
    stateGuard_.usable();
    const TiXmlElement* root = document.RootElement();
    // the boxes that waited for the main menu when the state was written, by their place in
    // the line (files written before the boxes were kept have none)
    std::map<int64_t, std::string> waiting;
    for (const TiXmlElement* element = root ? root->FirstChildElement("Offer") : nullptr; element;
         element = element->NextSiblingElement("Offer")) {
        OfferWindow window;
        window.timeStart = offersAttribute64(element, "timeStart");
        window.timeEnd = offersAttribute64(element, "timeEnd");
        const std::string id = getXmlAttribute(element, "id", std::string());
        // Windows that are already over are loaded too. openWindow needs them to know that a
        // one-time offer has had its turn.
        runningOffers_[id] = window;
        const int64_t place = offersAttribute64(element, kOffersBoxWaiting);
        // The map sorts by place, while the file lists offers by id. With "a" at place 2 and "b"
        // at place 1 the line becomes b, a, as it was when saved. Of two offers claiming the same
        // place the first one read keeps it.
        if (place > 0) waiting.emplace(place, id);
    }
    for (const auto& entry : waiting)
        if (std::find(waitingBoxes_.begin(), waitingBoxes_.end(), entry.second) == waitingBoxes_.end())
            waitingBoxes_.push_back(entry.second);
}

// Writes the whole state each time: every recorded window, open or over, and with it the place of
// its waiting box. A waiting id without a window is not written, as the place is only an attribute
// of an offer.
void AutoOffers::saveState() const {
    TiXmlElement root("AutoOffers");
    for (const auto& entry : runningOffers_) {
        TiXmlElement element("Offer");
        element.SetAttribute("id", entry.first.c_str());
        // Written as text from 64 bits and read back by offersAttribute64, so times past the
        // 32-bit range survive the round trip.
        element.SetAttribute("timeStart", std::to_string(entry.second.timeStart).c_str());
        element.SetAttribute("timeEnd", std::to_string(entry.second.timeEnd).c_str());
        // an offer whose box still waits for the main menu: its place in the line, from 1
        const std::vector<std::string>::const_iterator waiting =
            std::find(waitingBoxes_.begin(), waitingBoxes_.end(), entry.first);
        if (waiting != waitingBoxes_.end())
            element.SetAttribute(kOffersBoxWaiting, std::to_string(waiting - waitingBoxes_.begin() + 1).c_str());
        root.InsertEndChild(element);
    }
    // While the guard refuses, the windows go on in memory only and the file is not touched. A
    // successful write below tells the guard that the file is good again.
    if (!stateGuard_.mayWrite()) {
        ofLog(OF_ERROR, "AutoOffers: not saved: the unreadable %s is still in the way", stateFilePath().c_str());
        return;
    }
    Device* device = Device::instance();
    if (!device || !device->writeFile(stateFilePath(), printXmlDocument(root)))
        ofLog(OF_ERROR, "AutoOffers: %s could not be written", stateFilePath().c_str());
    else
        stateGuard_.usable();
}

// --- opening offers ----------------------------------------------------------------------------

bool AutoOffers::isActive(const std::string& id, int64_t now) const {
    std::map<std::string, OfferWindow>::const_iterator it = runningOffers_.find(id);
    return it != runningOffers_.end() && it->second.isActive(now);
}

// Returns true only when a new window was opened and saved. Any record, even one long over, blocks
// an offer that does not repeat, so records must not be cleaned out of runningOffers_ when they
// end.
bool AutoOffers::openWindow(const std::string& id, const OfferPreset& preset) {
    const int64_t now = offersNow();
    std::map<std::string, OfferWindow>::const_iterator it = runningOffers_.find(id);
    if (it != runningOffers_.end()) {
        if (!preset.repeat) return false;
        // a repeating offer reopens once its window is over, not every time its rule fires
        if (it->second.isActive(now)) return false;
    }
    OfferWindow& window = runningOffers_[id];
    window.timeStart = now;
    // Widened before the sum so that it is done in 64 bits. With a period of 3600 opened at 1000
    // the end is 4600: a repeating offer is refused at 2000 and can open again at 5000.
    window.timeEnd = now + int64_t(preset.period);
    saveState();
    return true;
}

// All conditions are tested before openWindow, because opening uses up the single turn of an offer
// that does not repeat. showBox only puts the box in the line; nothing appears at once.
bool AutoOffers::tryStartOffer(const std::string& id, bool showBox) {
    const OfferPreset preset = getPreset(id);
    if (preset.period == 0) return false;
    const bool x2Allowed = offersSwitch("inapp_mulx2_bonuses_enabled");
    const bool discountAllowed = offersSwitch("auto_shop_discount_bonuses_enabled");
    if (preset.bonusType == BonusDiscount && !discountAllowed) return false;
    // The doubled mana needs its switch and also a configured product: for "inapp4" the setting
    // "inapp4_x2" must not be empty while the offers are enabled.
    if (preset.bonusType == BonusInAppManaX2 &&
        (!x2Allowed || offersString(x2ProductKey(preset.inapp_info_id)).empty()))
        return false;
    if (!openWindow(id, preset)) return false;
    if (showBox) showOfferBoxOnMainMenu(id);
    if (preset.bonusType == BonusInAppDiscountX2 || preset.bonusType == BonusInAppManaX2) {
        // Comes after the window is open, so that getOfferBonusType already answers for the new
        // offer if the manager asks during the reload.
        if (InAppManager* manager = offersInAppManager()) manager->reload();
    }
    return true;
}

// Opens the offer and its companions as a group. If the main window does not open, because it
// still runs or has had its only turn, the companions are not tried either.
bool AutoOffers::startLowManaOffer() {
    if (!enabled_) return false;
    const OfferPreset preset = getPreset(kOffersLowMana);
    if (preset.period == 0) return false;
    if (preset.bonusType == BonusDiscount && !offersSwitch("auto_shop_discount_bonuses_enabled")) return false;
    if (preset.bonusType == BonusInAppManaX2 && !offersSwitch("inapp_mulx2_bonuses_enabled")) return false;
    if (!openWindow(kOffersLowMana, preset)) return false;
    // Each companion passes its own checks, and one that is refused holds back neither the others
    // nor the box.
    for (const char* companion : kOffersLowManaCompanions) tryStartOffer(companion, false);
    showOfferBoxOnMainMenu(kOffersLowMana);
    return true;
}

void AutoOffers::showOfferBoxOnMainMenu(const std::string& id) {
    // One place in the line for each id; asking again neither moves it nor saves.
    if (std::find(waitingBoxes_.begin(), waitingBoxes_.end(), id) != waitingBoxes_.end()) return;
    waitingBoxes_.push_back(id);
    // the box waits with the offer: a run stopped before it shows leaves it to the next run
    if (runningOffers_.count(id) != 0) saveState();
}

// Every removal from the line goes through here, so the file follows it; when nothing matched,
// nothing is written. The callback sees the ids from front to back, which showNextWaitingBox
// relies on.
void AutoOffers::dropWaitingBoxes(const std::function<bool(const std::string&)>& drop) {
    const std::size_t before = waitingBoxes_.size();
    waitingBoxes_.erase(std::remove_if(waitingBoxes_.begin(), waitingBoxes_.end(), drop), waitingBoxes_.end());
    if (waitingBoxes_.size() != before) saveState();
}

// True only if the main menu is current, no page change is pending or running, and no box is open,
// closing or waiting anywhere.
bool AutoOffers::isQuietPage(Application& app) {
    if (app.getCurrentLayoutName() != kOffersBoxPage) return false;
    {
        ChangeWidgetController& pages = app.getChangeWidgetController();
        // Both questions are asked under one lock so that they describe the same moment. The inner
        // block releases it before the dialogs are looked at.
        ScopedLock guard(pages.getLock());
        if (pages.hasPendingChanges() || pages.isTransitionRunning()) return false;
    }
    // a box over the page, on its way, going or waiting: the offer's box would come right
    // after it, under a press meant for the page
    if (!app.getOverlay().children().empty()) return false;
    // There are two dialog queues, the application's and the page's own below. Either one may hold
    // a box, so both must be empty.
    DialogManager& dialogs = app.getDialogManager();
    if (dialogs.getCurrent() || dialogs.getPrevious() || dialogs.waitingCount() != 0) return false;
    Layout* page = app.getCurrentLayout();
    if (!page) return false;
    DialogManager& own = page->getDialogManager();
    return !own.getCurrent() && !own.getPrevious() && own.waitingCount() == 0;
}

// Measures an unbroken quiet stretch: any input since the last frame, a held pointer or a page
// that is not quiet starts it again from 0.
void AutoOffers::frame(Application& app, double elapsedMs) {
    const uint64_t input = app.getInputCount();
    const bool moved = input != seenInput_;
    seenInput_ = input;
    if (moved || app.isPointerHeld() || !isQuietPage(app)) {
        quietMs_ = 0;
        return;
    }
    quietMs_ += elapsedMs;
    // The time also grows while no box waits, so a box queued after a long quiet stretch opens in
    // the next quiet frame. The reset below makes each further box wait for a full stretch of its
    // own.
    if (waitingBoxes_.empty() || quietMs_ < kQuietMs) return;
    quietMs_ = 0;
    showNextWaitingBox();
}

// Names the box an offer would open in the current mode, or gives an empty string for none. Equal
// names mean the same box: the low mana offer and a doubled mana offer for "inapp4" both give
// "x2:inapp4". The cases must stay in step with showOfferBox, which makes the box.
std::string AutoOffers::boxOf(const std::string& id) const {
    if (enabled_) {
        if (id == kOffersLowMana) return "x2:inapp4";
        const OfferPreset& preset = presetOf(id);
        return preset.bonusType == BonusInAppManaX2 ? "x2:" + preset.inapp_info_id : std::string();
    }
    if (superSaleEnabled_ && !id.empty() && presetOf(id).period != 0) return "minp:" + id;
    return std::string();
}

void AutoOffers::showNextWaitingBox() {
    const int64_t now = offersNow();
    // an offer that ended meanwhile is not offered any more
    std::string shown, box;
    // Takes the first offer in the line that still runs and has a box in this mode.
    for (const std::string& id : waitingBoxes_) {
        box = isActive(id, now) ? boxOf(id) : std::string();
        if (!box.empty()) {
            shown = id;
            break;
        }
    }
    // Nothing in the line can be shown now, so the whole line is emptied and those boxes do not
    // come back later.
    if (shown.empty()) {
        dropWaitingBoxes([](const std::string&) { return true; });
        return;
    }
    // the ones before it go, and the offers waiting with the same box are told by this one
    bool before = true;
    // With a, b, c, d waiting, b chosen and c having the same box, a goes as one before it, b and
    // c go for their equal box, and d stays. The flag is captured by reference because the
    // callback may be copied, and all copies must share it.
    dropWaitingBoxes([this, &before, &shown, &box](const std::string& other) {
        if (other == shown) before = false;
        return before || boxOf(other) == box;
    });
    showOfferBox(shown);
}

// The id must not refer to an element of waitingBoxes_, since the line is changed while it is
// still in use; showNextWaitingBox passes its own copy.
void AutoOffers::showOfferBox(const std::string& id) {
    Application* app = Application::instance();
    // Leaves before the line is touched, so without an application the box goes on waiting.
    if (!app) return;
    // shown now: it waits no longer
    dropWaitingBoxes([&id](const std::string& other) { return other == id; });
    // Stays null when the offer has no box in the current mode; nothing is presented then, though
    // the id has left the line.
    JMessageBox* box = nullptr;
    if (enabled_) {
        const OfferPreset preset = getPreset(id);
        if (id == kOffersLowMana)
            box = new MessageBoxX2(kDoubleBonusBox, "inapp4");
        else if (preset.bonusType == BonusInAppManaX2)
            box = new MessageBoxX2(kDoubleBonusBox, preset.inapp_info_id);
    } else if (superSaleEnabled_) {
        const OfferPreset preset = getPreset(id);
        if (preset.period != 0 && !id.empty()) box = new MessageBoxMinP(kSuperSaleBox, id, preset.inapp_info_id);
    }
    // the application deletes the box once its queue has let it go
    if (box) app->presentOwnedDialog(box, true, nullptr, 0, std::string(), std::string(), std::string());
}

bool AutoOffers::showLowManaOfferIfRunning() {
    // True means the offer runs and its box is in the line, also when it was there already.
    if (!isActive(kOffersLowMana, offersNow()) || !(enabled_ || superSaleEnabled_)) return false;
    // asked while the main menu is being made: the box waits for the menu to stand quiet
    showOfferBoxOnMainMenu(kOffersLowMana);
    return true;
}

// --- purchases ---------------------------------------------------------------------------------

bool AutoOffers::interceptPurchase(const std::string& key) {
    offersAssertMainThread();
    refreshModes();
    // Only the super sale answers a purchase attempt; in the other mode the result is false at
    // once.
    if (!superSaleEnabled_) return false;
    if (!startOfferOnPurchase(key)) return false;
    Widget* page = offersMoneyShopPage();
    // The offer has started even when the money shop is not the current page; only the update of
    // its entry is left out.
    if (!page) return true;
    const OfferPreset preset = getPreset(key);
    if (InAppWidget* entry = offersFindEntry(page, preset.inapp_info_id)) {
        // A new window runs, so the sweep has work again: it must hide this entry once the window
        // is over.
        sweepDone_ = false;
        entry->setVisible(true);
        const int64_t end = getOfferEndTime(preset.inapp_info_id);
        if (Widget* timer = entry->findChild("timer", true)) {
            if (g_offersEntryTimerStart) g_offersEntryTimerStart(timer, end);
        }
        offersRefitScrollField(page);
        EventDispatcher::instance().post("e_update_inapp_widget", this);
    }
    return true;
}

// Here the box opens at once instead of waiting for the main menu. As openWindow refuses a running
// or used-up offer, a second attempt for the same key returns false.
bool AutoOffers::startOfferOnPurchase(const std::string& key) {
    const OfferPreset preset = getPreset(key);
    if (preset.period == 0) return false;
    if (!openWindow(key, preset)) return false;
    showOfferBox(key);
    return true;
}

void AutoOffers::superSaleBought(Event* event) {
    JsonDocument* data = event->json();
    const std::string id = data ? data->getMember("id").asString() : std::string();
    InAppManager* manager = offersInAppManager();
    // The event carries the product's id while the windows are kept by key, so the manager has to
    // translate. An unknown product or a missing manager changes nothing.
    const InAppManager::Product* product = manager ? manager->getProductById(id) : nullptr;
    if (!product) return;
    std::map<std::string, OfferWindow>::iterator it = runningOffers_.find(product->key);
    const int64_t now = offersNow();
    // kept in memory; written with the next save
    if (it != runningOffers_.end() && it->second.timeEnd > now) it->second.timeEnd = now;
}

bool AutoOffers::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    // the purchase manager hands the store's answers to the main thread before it posts
    if (name == "event_inapp_buy") offersAssertMainThread();
    refreshModes();
    if (superSaleEnabled_) {
        // In this mode the purchase is the only event that counts; the rules below belong to the
        // enabled offers.
        if (name == "event_inapp_buy") superSaleBought(event);
        return false;
    }
    if (!enabled_) return false;
    if (name == "event_artifact_creation") {
        // The choice depends on whether the first offer was ever recorded, not on whether it still
        // runs. The first creation opens it, and later creations try the second one.
        tryStartOffer(runningOffers_.count("auto_offer_create_i_artifact") == 0 ? "auto_offer_create_i_artifact"
                                                                                : "auto_offer_create_gt_i_artifact",
                      true);
    } else if (name == "event_step_next_episode") {
        tryStartOffer("auto_offer_episode_unlock", true);
    } else if (name == "event_game_complete") {
        Game* game = event->record<Game>();
        LogicEpisode* episode = game ? game->getEpisode() : nullptr;
        if (episode && episode->gameType == "quest") tryStartOffer("auto_offer_quest_completed", true);
    }
    // never consumed: the listeners after the offers (statistics, achievements) hear them too
    return false;
}

// --- the 5-second check ------------------------------------------------------------------------

void AutoOffers::onTimer(double&) {
    refreshModes();
    if (enabled_) {
        const uint32_t opened = openedElements();
        // Both limits are inclusive and independent: 32 opened elements try the first offer, 50
        // try both.
        if (opened >= 32) tryStartOffer("auto_offer_gt_32_elements", true);
        if (opened >= 50) tryStartOffer("auto_offer_gt_50_elements", true);
        Commodities* registry = Commodities::instance();
        Commodity* mana = registry ? registry->get("mana") : nullptr;
        if (!mana) return;
        const uint32_t amount = mana->getAmount();
        // 100 mana still counts as low and 2500 already as high; from 101 to 2499 neither offer is
        // tried.
        if (amount <= 100) startLowManaOffer();
        if (amount >= 2500) tryStartOffer("auto_offer_gt_2500_mp", true);
    } else if (superSaleEnabled_ && !sweepDone_) {
        sweepShop();
    }
}

void AutoOffers::sweepShop() {
    Widget* page = offersMoneyShopPage();
    // sweepDone_ is left false, so the next check tries again until the money shop is the current
    // page.
    if (!page) return;
    sweepDone_ = true;
    bool hidden = false;
    const int64_t now = offersNow();
    for (const auto& entry : runningOffers_) {
        if (entry.second.isActive(now)) {
            // A window still open will have to be hidden later, so the sweep is not finished. Only
            // a pass without any open window ends the checks, until interceptPurchase asks for
            // them again.
            sweepDone_ = false;
            continue;
        }
        InAppWidget* widget = offersFindEntry(page, entry.first);
        if (widget && widget->isVisible()) {
            widget->setVisible(false);
            hidden = true;
        }
    }
    if (hidden) offersRefitScrollField(page);
}

// --- answers -----------------------------------------------------------------------------------

int AutoOffers::getOfferBonusType(const std::string& key) const {
    // The key is a preset's inapp_info_id, not an offer id, so every running offer has to be
    // looked through. Only the doubled mana bonus is ever reported.
    if (!enabled_ && !superSaleEnabled_) return BonusNone;
    const int64_t now = offersNow();
    for (const auto& entry : runningOffers_) {
        if (!entry.second.isActive(now)) continue;
        const OfferPreset& preset = presetOf(entry.first);
        // Outside the enabled mode x2ProductKey returns the key unchanged, so the test is then
        // whether the plain product is configured.
        if (preset.inapp_info_id == key && preset.bonusType == BonusInAppManaX2 &&
            !offersString(x2ProductKey(key)).empty())
            return BonusInAppManaX2;
    }
    return BonusNone;
}

int64_t AutoOffers::getOfferEndTime(const std::string& key) const {
    // 0 means no end time: the super sale is not the current mode, or the key has no window. The
    // end of a window already over is still returned, so compare it with the current time.
    if (enabled_ || !superSaleEnabled_) return 0;
    std::map<std::string, OfferWindow>::const_iterator it = runningOffers_.find(key);
    if (it == runningOffers_.end()) return 0;
    // a window that starts after now (the clock was set back) is over, as isActive says
    const int64_t now = offersNow();
    // A window starting at 5000 with the clock at 4000 gives 4000, so no time is left.
    return it->second.timeStart > now ? now : it->second.timeEnd;
}

std::string AutoOffers::x2ProductKey(const std::string& key) const {
    // "inapp4" becomes "inapp4_x2" only while the offers and the switch are on; otherwise the key
    // comes back as it was.
    return enabled_ && offersSwitch("inapp_mulx2_bonuses_enabled") ? key + "_x2" : key;
}

std::string AutoOffers::x2PackName(const std::string& name) const {
    // Packs take the mark in front, "x2_" and the name, while product keys take it at the end.
    return enabled_ && offersSwitch("inapp_mulx2_bonuses_enabled") ? "x2_" + name : name;
}

// The result is 0 or negative. Discounts of several running offers are not added up: the lowest
// amount wins.
int AutoOffers::getShopDiscount(const Commodity& commodity) const {
    if (!enabled_) return 0;
    int discount = 0;
    const int64_t now = offersNow();
    Commodities* registry = Commodities::instance();
    if (!registry) return 0;
    for (const auto& entry : runningOffers_) {
        if (!entry.second.isActive(now) || presetOf(entry.first).bonusType != BonusDiscount) continue;
        // The bonus pack of a discount offer is registered under the offer's own id.
        const BonusPack* pack = registry->getBonusPack(entry.first);
        if (!pack) continue;
        const int amount = pack->getAmountOf(commodity.getDefinition().name);
        // Amounts of -20 and -30 give -30; a positive amount never counts because the start value
        // is 0.
        if (amount < discount) discount = amount;
    }
    return discount;
}

int64_t AutoOffers::getNearestOfferTimeLeft() const {
    const int64_t now = offersNow();
    int64_t nearest = 0;
    const auto consider = [&nearest, now](const OfferWindow& window) {
        const int64_t left = window.timeEnd - now;
        // 0 stands for "none yet", so the first window is always taken. Callers test for running
        // offers first, so that an ended window cannot win with a negative time.
        if (nearest == 0 || left < nearest) nearest = left;
    };
    if (enabled_) {
        const bool mul = offersSwitch("inapp_mulx2_bonuses_enabled");
        if (!mul && !offersSwitch("inapp_divx2_bonuses_enabled")) return 0;
        if (!mul) return 0;
        for (const auto& entry : runningOffers_) {
            if (!entry.second.isActive(now)) continue;
            // the settings are asked only for an offer that would end sooner
            const int64_t left = entry.second.timeEnd - now;
            // With 600 seconds already found, an offer with 900 left is passed over before its
            // preset and settings are looked up.
            if (nearest != 0 && left >= nearest) continue;
            const OfferPreset& preset = presetOf(entry.first);
            if (preset.bonusType == BonusInAppManaX2 && !offersString(preset.inapp_info_id + "_x2").empty())
                consider(entry.second);
        }
    } else if (superSaleEnabled_) {
        for (const auto& entry : runningOffers_) {
            if (!entry.second.isActive(now)) continue;
            for (const auto& preset : presets_) {
                // Here the offer's id is matched against the presets' inapp_info_id. The first
                // match in the order of preset ids decides, whether it counts or not, because the
                // loop ends after it.
                if (preset.second.inapp_info_id != entry.first) continue;
                if (preset.second.period != 0 && preset.second.bonusType == BonusNone) consider(entry.second);
                break;
            }
        }
    }
    return nearest;
}

// An offer without an advertised end, such as a running discount, does not count here; the starter
// kit's time does.
bool AutoOffers::hasOffers() const { return getNearestOfferTimeLeft() > 0 || getStarterKitTimeLeft() > 0; }
