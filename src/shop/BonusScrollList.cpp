/*
 * Fills the slots "free0", "free1" and so on with the free bonuses that can be taken now, and
 * carries out the one whose button is pressed. rebuild turns settings into documents and dresses
 * the slots; clearSlots drops the documents with the maps that point to them. A press goes through
 * buttonClicked to activateBonus, which runs a custom handler, leaves a "checked" bonus to
 * BonusChecker, or completes a gift. If a network must be connected first, connecting_ stays set
 * until a connection event arrives. Events from other threads are queued for the main thread.
 */
#include "shop/BonusScrollList.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "graphics/ImageManager.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/GuiServices.h"
#include "gui/JImage.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/ScrollView.h"
#include "online/InstallGamePromo.h"
#include "online/SocialManager.h"
#include "shop/BonusChecker.h"
#include "shop/BonusHandler.h"
#include "shop/CommodityWidgets.h"
#include "tinyxml.h"
#include "utils/StringUtils.h"
#include "utils/WallClock.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "ofUtils.h"
#include "ofxHttpUtils.h"
#include "ofLog.h"

namespace {

// One table serves prepare and unload, so both work on the same names. The first three report a
// login's result; the last asks for a rebuild.
const char* const kListEvents[] = {"event_social_net_connection_success", "event_social_net_connection_fail",
                                   "event_social_net_login_cancelled", "event_shop_bonus_update_buttons"};
const char kListPrefix[] = "shop_bonus_";

// The three networks a bonus may need, by the tag of their error box (1, 2, 3).
const char* const kListNetworks[] = {"facebook", "twitter", "googleplus"};

// The place in the table counted from 1, so "twitter" gives 2; a text that names no network, such
// as a web address, gives 0.
int bonusListNetworkTag(const std::string& network) {
    for (int i = 0; i < 3; ++i)
        if (network == kListNetworks[i]) return i + 1;
    return 0;
}

Config* bonusListConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

int64_t bonusListNow() {
    Application* app = Application::instance();
    return app ? app->currentSeconds() : ofGetUnixTime();
}

// Accepts the prefix followed by digits alone: "shop_bonus_12" passes, "shop_bonus_12_state" and
// the bare prefix do not. The minus 1 leaves out the array's closing null character.
bool bonusListNumbered(const std::string& key) {
    if (key.size() <= sizeof(kListPrefix) - 1) return false;
    for (std::size_t i = sizeof(kListPrefix) - 1; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

// Attribute answers null for a missing attribute, from which no string may be built; an empty text
// stands for it here.
std::string bonusListAttribute(TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

// A page named by a network ("facebook") is the device's link of that name; other texts are
// addresses already. Both come from the configuration, which the server may set: only a web
// address is opened (never a mail with the server's text, nor a local file).
void openBonusPage(const std::string& uri) {
    Device* device = Device::instance();
    // An empty uri is normal for gifts without a page: nothing is opened and nothing is logged.
    if (!device || uri.empty()) return;
    const std::string link = device->getLinkForKey(uri);
    if (!ofxHttpUtils::isWebAddress(link)) {
        ofLog(OF_WARNING, "BonusScrollList: a bonus's link is no web address; not opened");
        return;
    }
    device->openURL(link);
}

// Fills the slot's bonus-pack picture; what an earlier bonus of the slot hid comes back first.
void fillBonusListBox(Widget* slot, const BonusPack* pack) {
    Widget* box = slot->findChild("box", true);
    if (!box) return;
    for (const char* name : {"mana", "bonus", "bonus1", "bonus2"})
        for (const char* holder : {"small", "big"})
            if (Widget* in = box->findChild(holder, true))
                if (Widget* part = in->findChild(name, false)) part->setVisible(true);
    showBonusPackContents(box, pack, false);
}

// The icon boxes of the slot, empty.
void clearBonusListIconBoxes(Widget* slot) {
    // Both holders may contain an image named "img_abox", so each holder is entered first; a
    // single search from the slot would stop at one of them.
    for (const char* holder : {"small", "big"}) {
        Widget* in = slot->findChild(holder, true);
        if (JImage* image = in ? Widget::findImage(in, "img_abox", true) : nullptr) image->clearImage();
    }
}

void setBonusListLabel(Widget* slot, const char* name, const std::string& key) {
    Label* label = Widget::findLabel(slot, name, true);
    if (!label) return;
    label->setText(true, key);
    label->relayout(0, true);  // a rebuild on a shown page is drawn with the new text at once
}

}  // namespace

BonusScrollList::BonusScrollList() = default;

// Unsubscribes first, so that no event starts a rebuild on a list that is being taken down.
BonusScrollList::~BonusScrollList() {
    stopListening();
    clearSlots();
}

// Keeps the names alone; prepare looks the widgets up, as they may be siblings that are loaded
// after this one.
void BonusScrollList::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    containerName_ = bonusListAttribute(element, "container");
    showButtonName_ = bonusListAttribute(element, "show_btn");
}

// Starts at the parent so that widgets beside the list are found too. An empty name gives null, so
// callers need not test whether the attribute was set.
Widget* BonusScrollList::searchFromParent(const std::string& name) {
    if (name.empty()) return nullptr;
    Widget* from = getParent() ? getParent() : this;
    return from->findChild(name, true);
}

// The steps depend on their order: offer, base widget, container, first rebuild, subscriptions.
// Subscribing last keeps an event posted during the rebuild from starting another one.
void BonusScrollList::prepare() {
    const Watch self = watch();
    InstallGamePromo& offers =
        BonusHandlerInstalledGame::offers() ? *BonusHandlerInstalledGame::offers() : InstallGamePromo::instance();
    // Install handlers made by rebuild read the current offer, so it has to be chosen before.
    offers.selectCurrentOffer();
    connecting_ = false;
    Widget::prepare();
    if (!self) return;
    // Without a name the list is its own container. A name that is not found leaves null, and
    // rebuild then stops after collecting the bonuses.
    container_ = containerName_.empty() ? this : searchFromParent(containerName_);
    if (Widget* show = searchFromParent(showButtonName_))
        if (JButton* button = dynamic_cast<JButton*>(show)) button->setDelegate(this);
    rebuild();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : kListEvents) events.addListener(name, this);
}

void BonusScrollList::unload() {
    if (EventDispatcher::exists())
        for (const char* name : kListEvents) EventDispatcher::instance().removeListenerFrom(name, this);
    clearSlots();
    container_ = nullptr;
    Widget::unload();
}

// Releases each image under the name and path flag recorded when it was loaded. The button and key
// maps refer to documents by address, so they are emptied before the documents are deleted.
void BonusScrollList::clearSlots() {
    ImageManager* images = GuiServices::get().imageManager();
    for (const auto& held : images_)
        if (images) images->releaseImage(held.second.name, held.second.rawPath);
    images_.clear();
    buttons_.clear();
    keys_.clear();
    bonuses_.clear();
}

// Walks bonuses_ to keep the order in which rebuild collected them, as keys_ is keyed by address.
// Collected bonuses that got no slot are included.
std::vector<std::string> BonusScrollList::listedKeys() const {
    std::vector<std::string> out;
    for (const auto& doc : bonuses_) {
        auto found = keys_.find(doc.get());
        if (found != keys_.end()) out.push_back(found->second);
    }
    return out;
}

std::vector<std::string> BonusScrollList::heldImages() const {
    std::vector<std::string> out;
    for (const auto& held : images_) out.push_back(held.first);
    return out;
}

// Loads a picture once per cache key and holds it until clearSlots. When the name is empty or does
// not load, the fallback is taken and its own name is recorded, since releaseImage must be given
// what was really loaded. If that fails too, nothing is stored and a later call tries again.
ScalingImage* BonusScrollList::holdImage(const std::string& cacheKey, const std::string& name, bool rawPath,
                                         const std::string& fallback) {
    auto found = images_.find(cacheKey);
    if (found != images_.end()) return found->second.image;
    ImageManager* images = GuiServices::get().imageManager();
    if (!images) return nullptr;
    Held held;
    held.name = name;
    held.rawPath = rawPath;
    held.image = name.empty() ? nullptr : images->getImage(name, false, rawPath);
    if (!held.image) {
        held.name = fallback;
        held.rawPath = false;
        held.image = images->getImage(fallback);
    }
    if (!held.image) return nullptr;
    images_[cacheKey] = held;
    return held.image;
}

// Looks up the picture under a key such as "ICON_SUBSCRIBE"; when there is none, the empty name
// makes holdImage take the fallback icon.
void BonusScrollList::showIcon(Widget* slot, const std::string& name) {
    JImage* icon = Widget::findImage(slot, "free_icon", true);
    if (!icon) return;
    const std::string key = "ICON_" + name;
    const std::string picture = getOr(key, std::string());
    icon->setImage(holdImage(key, picture, false, kIconFallback));
}

// Both holders use the same cache key, so the picture is loaded and released once although two
// widgets show it.
void BonusScrollList::showIconBox(Widget* slot, const std::string& path) {
    for (const char* holder : {"small", "big"}) {
        Widget* box = slot->findChild(holder, true);
        JImage* image = box ? Widget::findImage(box, "img_abox", true) : nullptr;
        if (image) image->setImage(holdImage("ICONBOX_" + path, path, true, kIconBoxFallback));
    }
}

// Works in two passes: settings become documents in bonuses_, then the documents take the slots in
// order. The second pass needs the container; without it the collected bonuses can still be read
// through listedKeys.
void BonusScrollList::rebuild() {
    clearSlots();
    Config* config = bonusListConfig();
    Device* device = Device::instance();
    if (config) {
        std::vector<std::string> keys;
        collectShopBonusConfigs(*config, keys);
        for (const std::string& key : keys) {
            if (!bonusListNumbered(key)) continue;
            std::unique_ptr<JsonDocument> doc(new JsonDocument(config->getString(key)));
            if (doc->isEmpty()) continue;
            // This bonus starts with a mail, so it is left out on a device that cannot send one.
            if (doc->getMember("class").asString() == "bonus_subscribe" && !(device && device->canSendMail()))
                continue;
            if (config->getString(key + "_state") == "completed") {
                JsonValue timeout = doc->getMember("timeout");
                // A completed bonus without a "timeout" can be taken once and stays off the list.
                if (timeout.isAbsent()) continue;
                // a clock set back before the last use: the wait starts again from now
                const int64_t now = bonusListNow();
                const int64_t lastUse = config->getStamp(key + "_last_use");
                if (wallclock::stampNotAfter(lastUse, now) != lastUse) config->setStamp(key + "_last_use", now);
                // With a timeout of 3600, a last use 3000 seconds ago keeps the bonus off the
                // list, and one 3600 seconds ago lets it through.
                if (wallclock::secondsSince(lastUse, now) < bonusIntMember(timeout)) continue;
                // The wait is over: state and last use are cleared, so the next rebuild lists the
                // bonus without looking at the time.
                BonusChecker::setBonusState(key, 0, false);
            }
            // The document's address stays the same when its unique_ptr is moved into bonuses_, so
            // the key remains valid.
            keys_[doc.get()] = key;
            bonuses_.push_back(std::move(doc));
        }
    }
    if (!container_) return;

    Commodities* registry = Commodities::instance();
    int used = 0;
    for (const auto& owned : bonuses_) {
        JsonDocument* doc = owned.get();
        // used grows when a bonus takes its place, not when one is skipped, so the slots fill
        // without gaps. A slot shown here for a bonus that is then skipped goes to the next bonus
        // or is hidden by the last loop.
        Widget* slot = container_->findChild("free" + std::to_string(used), true);
        if (slot) slot->setVisible(true);
        const std::string type = toUpper(doc->getMember("type").asString());
        if (type == "CUSTOM") {
            // Lives for one pass of the loop. The button is tied to the document, from which
            // activateBonus makes a new handler.
            std::unique_ptr<BonusHandler> handler(createBonusHandler(doc->getMember("class").asString()));
            if (!handler) continue;
            handler->init(*doc);
            if (!handler->isAvailable()) continue;
            if (slot) {
                fillBonusListBox(slot, handler->getBonusPack(false));
                clearBonusListIconBoxes(slot);
                setBonusListLabel(slot, "price", handler->getButtonText());
                setBonusListLabel(slot, "desc", handler->getDescriptionText());
                if (JButton* button = dynamic_cast<JButton*>(slot->findChild("btn", true))) {
                    button->setDelegate(this);
                    buttons_[button] = doc;
                }
                showIcon(slot, handler->getIconName());
                const std::string iconBox = handler->getIconBoxName();
                if (!iconBox.empty()) showIconBox(slot, iconBox);
            }
        } else if (slot) {
            const BonusPack* pack = registry ? registry->getBonusPack(doc->getMember("id").asString()) : nullptr;
            fillBonusListBox(slot, pack);
            clearBonusListIconBoxes(slot);
            // The type is in upper case here, so "gift" in the settings gives
            // "SHOP_BONUS_BTN_GIFT" however it was written.
            setBonusListLabel(slot, "price", "SHOP_BONUS_BTN_" + type);
            setBonusListLabel(slot, "desc", "SHOP_BONUS_DESC_" + type);
            if (JButton* button = dynamic_cast<JButton*>(slot->findChild("btn", true))) {
                button->setDelegate(this);
                buttons_[button] = doc;
            }
            showIcon(slot, type);
        }
        ++used;
    }
    if (used == 0) {
        // A listener of this event may destroy or unload the list, so both the list and its
        // container are tested again afterwards.
        const Watch self = watch();
        EventDispatcher::instance().post("bonusscrolllist_empty", nullptr);
        if (!self || !container_) return;
    }
    if (Widget* stub = container_->findChild("stub_image", true)) stub->setVisible(used == 0);
    if (Widget* show = searchFromParent(showButtonName_)) show->setVisible(used > 0);
    // Hides the unused slots and stops at the first number that is missing, so slots must be
    // numbered without gaps. With 3 bonuses and slots free0 to free5, free3 to free5 are hidden.
    for (int i = used;; ++i) {
        Widget* slot = container_->findChild("free" + std::to_string(i), true);
        if (!slot) break;
        slot->setVisible(false);
    }
    // Comes last, when the slots' contents and visibility are settled.
    container_->fitToChildren(false);
}

// Serves the show button, which scrolls a ScrollView container to its first slot, and the slots'
// buttons, which start a bonus. A button tied to a bonus counts as a slot's button even if it
// bears the show button's name.
void BonusScrollList::buttonClicked(JButton* button) {
    if (!button) return;
    if (!showButtonName_.empty() && button->getName() == showButtonName_ && !buttons_.count(button)) {
        if (ScrollView* scroll = dynamic_cast<ScrollView*>(container_))
            if (Widget* first = scroll->findChild("free0", false)) scroll->scrollToWidget(first);
        return;
    }
    auto found = buttons_.find(button);
    if (found == buttons_.end()) return;
    JsonDocument* doc = found->second;
    const std::string className = doc->getMember("class").asString();
    // With a class the text is class, underscore and uri, for example "bonus_install_" when the
    // uri is empty; without a class it is the uri alone.
    const std::string label =
        (className.empty() ? std::string() : className + "_") + doc->getMember("uri").asString();
    const Watch self = watch();
    EventDispatcher::instance().post("event_inapp_offer_click", this, &label);
    if (!self) return;
    // Passes the button and not doc: a listener of the event may have rebuilt the list, which
    // deletes the document, so activateBonus looks it up again.
    activateBonus(button);
}

// Chooses by type, then by action: a custom bonus goes to its handler, a "checked" one waits for
// the checker's confirmation, and the rest are gifts completed at once.
void BonusScrollList::activateBonus(JButton* button) {
    auto found = buttons_.find(button);
    if (found == buttons_.end()) return;
    JsonDocument* doc = found->second;
    const std::string key = keys_[doc];
    const std::string type = toUpper(doc->getMember("type").asString());
    const std::string uri = doc->getMember("uri").asString();
    const std::string action = doc->getMember("action").asString();
    const std::string packName = doc->getMember("id").asString();

    if (type == "CUSTOM") {
        std::unique_ptr<BonusHandler> handler(createBonusHandler(doc->getMember("class").asString()));
        if (!handler) return;
        handler->init(*doc);
        handler->activate(key);
        return;
    }
    Config* config = bonusListConfig();
    if (action == "checked") {
        // Written before a page is opened or a network connected, so the bonus already counts as
        // started at the checker's next reload.
        if (config) config->setString(key + "_state", "check");
        const bool network = bonusListNetworkTag(uri) != 0;
        if (!network || SocialManager::instance().isConnected(uri)) {
            openBonusPage(uri);
            if (BonusChecker* checker = BonusChecker::create()) checker->refresh();
            return;
        }
        // Set before connect, because the answering event may arrive while connect is still
        // running, and connectionEvent ignores events while the flag is unset.
        connecting_ = true;
        SocialManager::instance().connect(uri, nullptr);
        return;
    }
    // timed and one-time gifts: everything is read before the page is rebuilt under the list
    const bool timed = action == "timed";
    const bool server = action == "server";
    // A timed gift also gets its last use stamped, from which rebuild counts the timeout; for the
    // others the state is enough.
    if (timed)
        BonusChecker::setBonusState(key, 2, true);
    else if (config)
        config->setString(key + "_state", "completed");
    openBonusPage(uri);
    // The page change may destroy the list. The reward steps after it use local values alone, and
    // the final rebuild asks self first.
    const Watch self = watch();
    if (Application* app = Application::instance()) app->changeLayout(app->getCurrentLayoutName(), std::string());
    // A "server" gift is marked and its page opened, but no pack is shown or granted here.
    if (!server) {
        Commodities* registry = Commodities::instance();
        const BonusPack* named = registry ? registry->getBonusPack(packName) : nullptr;
        // A copy, so that filling in a missing stat does not alter the registry's pack. showReward
        // does not take it over, so it is deleted at the end of this block.
        std::unique_ptr<BonusPack> pack(named ? new BonusPack(*named) : nullptr);
        if (pack && pack->stat.empty()) pack->stat = timed ? "shop_bonus_timed" : "shop_bonus_onetime";
        BonusChecker::showReward(nullptr, pack.get(), "SHOP_BONUS_MESSAGEBOX_" + type, nullptr);
    }
    // a page switched to itself stays as it is: the list takes the gift off itself
    if (self) rebuild();
}

// Name and network are copied out of the event, because it may be gone when a queued step runs on
// the main thread. The Watch captured with the step tells it whether the list still exists by
// then.
bool BonusScrollList::onEvent(Event* event) {
    if (!event) return false;
    const std::string name = event->name();
    if (name == "event_shop_bonus_update_buttons") {
        Application* app = Application::instance();
        if (app && !app->isMainThread()) {
            const Watch self = watch();
            app->addModuleStep([this, self] {
                if (self) rebuild();
            });
            return false;
        }
        rebuild();
        return false;
    }
    const std::string* text = event->text();
    if (!text) return false;
    const std::string network = *text;
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        const Watch self = watch();
        app->addModuleStep([this, self, name, network] {
            if (self) connectionEvent(name, network);
        });
        return false;
    }
    connectionEvent(name, network);
    return false;
}

// Continues a connection that the list itself asked for; with connecting_ unset, the login was
// started elsewhere and is ignored. The flag is cleared first, so one request is answered once.
void BonusScrollList::connectionEvent(const std::string& name, const std::string& network) {
    if (!connecting_) return;
    connecting_ = false;
    const int tag = bonusListNetworkTag(network);
    if (tag == 0) return;
    // a login the player cancelled is no failure to connect: no error box follows it
    if (name == "event_social_net_login_cancelled") return;
    if (name == "event_social_net_connection_success") {
        // The bonus was marked "check" before the login began, so the refresh after this finds it
        // started.
        openBonusPage(network);
        if (BonusChecker* checker = BonusChecker::create()) checker->refresh();
    } else if (name == "event_social_net_connection_fail") {
        Application* app = Application::instance();
        if (!app) return;
        const std::string message = "MESSAGEBOX_" + toUpper(network) + "_CONNECT_ERROR";
        JMessageBox* box = app->showMessageBox(this, tag, message, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        // The network is stored under the box's address, by which dialogClosed recognises the box
        // and learns what to connect again.
        if (box) errorBoxes_[box] = network;
    }
}

void BonusScrollList::dialogClosed(Dialog* dialog, int /*tag*/) {
    auto found = errorBoxes_.find(dialog);
    if (found == errorBoxes_.end()) return;
    const std::string network = found->second;
    // Removed whatever the answer was, so a later dialog at the same address is not taken for this
    // box; the network was copied out before.
    errorBoxes_.erase(found);
    // the tag names the network; the player's answer is the box's result: only "Yes" tries
    // again, while "No", the cross and the back key leave the list as it is
    const JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    // connectionEvent cleared the flag after the failed attempt; unless it is set again, the
    // answer to this one would be ignored.
    connecting_ = true;
    SocialManager::instance().connect(network, nullptr);
}
