/*
 * Checks the configured shop bonuses and hands out their rewards. Game events enter through
 * onEvent, which moves the work to the main thread, where handleEvent runs the checks; the answers
 * return through static callbacks, also on the main thread, and end in grantBonus and showReward.
 * Reward boxes stay in one list that links each box to the caller's delegate until a later reward
 * clears the closed ones. Connection invitations and the daily bonus dates are driven by the same
 * events. Posting an event or showing a box may destroy the checker or the box, so the code tests
 * a watch before it goes on.
 */
#include "shop/BonusChecker.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/SocialHandler.h"
#include "game/Commodities.h"
#include "game/GameFlow.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "online/SocialManager.h"
#include "shop/BonusHandler.h"
#include "shop/ShopBonusMessageBox.h"
#include "utils/StringUtils.h"
#include "utils/WallClock.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "ofUtils.h"

namespace {

// Made once by create and kept to the end of the process (only tests destroy it).
BonusChecker* g_checker = nullptr;
BonusChecker::RewardShower g_shower = nullptr;

// The address of this array is what the stat event carries, so it needs static storage.
const char kManaRewardStat[] = "STAT_MANA_REWARD_RECEIVED";

// Null makes showInvitation build a plain JMessageBox from the layout file.
BonusChecker::ConnectBoxMaker g_connectBoxMaker = nullptr;
BonusChecker::OpenedCount g_openedCount = nullptr;
// the invitations shown in this run
bool g_facebookInvited = false;
bool g_googlePlusInvited = false;

// Each of these events can start a check pass, including those without a branch of their own in
// handleEvent, such as "event_application_return".
const char* const kCheckerEvents[] = {"event_layout_did_change",  "event_element_reaction",
                                    "event_element_discovered", "event_force_check_bonus",
                                    "event_daily_bonus_receive", "event_social_net_connection_success",
                                    "event_application_return"};
const char kCheckerPrefix[] = "shop_bonus_";
// Seven days: 7 * 24 * 3600 seconds.
const uint32_t kCheckerWeekSeconds = 604800;

// Seconds since the time stamp stored under the key; a stamp after now (the clock was set
// back) is stored again as now: no time has passed, and the wait goes on from now.
int64_t checkerSecondsSince(Config& config, const char* key, int64_t now) {
    const int64_t stamp = config.getStamp(key);
    if (wallclock::stampNotAfter(stamp, now) != stamp) config.setStamp(key, now);
    return wallclock::secondsSince(stamp, now);
}
// 20 hours, so a daily bonus taken at the same hour each day is not pushed later and later.
const int64_t kCheckerDailyStep = 72000;

Config* checkerConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// Whether the text after the prefix is wholly a decimal number.
bool checkerBonusNumber(const std::string& key) {
    // Something must follow the 11 characters of the prefix: "shop_bonus_7" passes, while
    // "shop_bonus_" stops here and "shop_bonus_7_state" fails on its second underscore. entryKeys
    // relies on this when it cuts the number out of the key.
    if (key.size() <= sizeof(kCheckerPrefix) - 1) return false;
    for (std::size_t i = sizeof(kCheckerPrefix) - 1; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

std::string checkerMember(JsonDocument* doc, const char* name) {
    return doc ? doc->getMember(name).asString() : std::string();
}

uint32_t checkerOpenedElements() {
    if (g_openedCount) return g_openedCount();
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getProgressCounts().mainOpened : 0;
}

// The deferred form of a checker operation: at once on the main thread (or without an
// application), else on the main thread's next update.
void checkerOnMainThread(std::function<void()> work) {
    // The work may run after the caller has returned, so it must own copies of what it uses and
    // look the checker up again through instance().
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        app->addModuleStep(std::move(work));
        return;
    }
    work();
}

}  // namespace

BonusChecker::BonusChecker() = default;

BonusChecker::~BonusChecker() {
    // Comes first, so that no event raised while the boxes are being destroyed reaches a
    // half-destroyed checker.
    stopListening();
    for (JMessageBox** box : {&facebookBox_, &googlePlusBox_}) {
        // The box pointer may outlive its box, so the watch is asked before isRetired is called on
        // it.
        const Watch& alive = box == &facebookBox_ ? facebookBoxAlive_ : googlePlusBoxAlive_;
        if (*box && alive && !(*box)->isRetired()) Widget::destroy(*box);
        *box = nullptr;
    }
    // The list is emptied into a local first: should destroying a box lead back into dialogClosed,
    // that finds no entries instead of changing the list being walked.
    std::vector<Shown> shown;
    shown.swap(shown_);
    for (const Shown& entry : shown)
        if (entry.boxExists && !entry.box->isRetired()) Widget::destroy(entry.box);
}

BonusChecker* BonusChecker::create() {
    if (!g_checker) g_checker = new BonusChecker();
    return g_checker;
}

BonusChecker* BonusChecker::instance() { return g_checker; }

void BonusChecker::destroy() {
    BonusChecker* checker = g_checker;
    // Cleared before the delete, so that instance() already answers null while the destructor runs
    // and deferred steps find no checker.
    g_checker = nullptr;
    delete checker;
}

void BonusChecker::setRewardShower(RewardShower shower) { g_shower = shower; }

// Takes one of three ways: from another thread it queues itself for the main thread with copies of
// the packs; with a shower installed it passes everything on and no box is tracked here; otherwise
// it creates the checker if needed and calls reward. The delegate travels as a plain pointer, so
// on the first way it has to live until the queued step has run.
void BonusChecker::showReward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                              DialogDelegate* delegate) {
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        // the caller's packs may be gone by the time the main thread runs the step
        std::shared_ptr<const BonusPack> boughtCopy(bought ? new BonusPack(*bought) : nullptr);
        std::shared_ptr<const BonusPack> bonusCopy(bonus ? new BonusPack(*bonus) : nullptr);
        app->addModuleStep([boughtCopy, bonusCopy, messageKey, delegate]() {
            showReward(boughtCopy.get(), bonusCopy.get(), messageKey, delegate);
        });
        return;
    }
    if (RewardShower shower = g_shower) {
        shower(bought, bonus, messageKey, delegate);
        return;
    }
    create()->reward(bought, bonus, messageKey, delegate);
}

void BonusChecker::reward(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                          DialogDelegate* delegate) {
    // Only one pack is reported, and the bonus wins: a bought pack with 50 mana beside a bonus
    // without mana sends no stat.
    const BonusPack* reported = bonus ? bonus : bought;
    if (reported && reported->getAmountOf("mana") != 0) {
        const std::string json = reported->toJson();
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kManaRewardStat)), &json);
    }
    destroyClosedBoxes();

    ShopBonusMessageBox* box = new ShopBonusMessageBox();
    // Filling the box and granting the goods can both run listeners that destroy it, so each later
    // use of the box asks this watch first.
    const Watch boxAlive = box->watch();
    Shown entry;
    entry.box = box;
    entry.boxExists = box->existence();
    entry.delegate = delegate;
    // Only a delegate that is also a widget can be watched. Any other one is called without a test
    // and must outlive its box.
    if (const Widget* widget = dynamic_cast<const Widget*>(delegate)) {
        entry.delegateAlive = widget->watch();
        entry.delegateWatched = true;
    }
    // Recorded before the box is filled. If a listener shows another reward meanwhile,
    // destroyClosedBoxes finds this entry not closed and leaves the box alone.
    shown_.push_back(entry);

    box->setReward(messageKey, bought, bonus);
    // the goods are granted from a copy of their own: the box lets its pack go when dismissed
    std::unique_ptr<BonusPack> goods;
    if (boxAlive && box->getPack() && box->getPack()->needApply) goods.reset(new BonusPack(*box->getPack()));
    // Read before the grant, after which the box may be gone.
    const bool asBought = boxAlive && box->isBought();
    // The goods are granted before the box is presented, so the player has them even when the box
    // is destroyed early or there is no application to show it.
    if (goods) goods->grant(asBought);
    if (!boxAlive) return;  // a listener of the filling events destroyed it

    Application* app = Application::instance();
    if (app) {
        // The checker itself is the box's delegate; dialogShown and dialogClosed pass the calls on
        // to the caller's delegate found in the entry.
        app->presentMessageBox(box, this, 0, "DISMISS", std::string(), std::string());
        return;
    }
    // nowhere to show it: it goes with the next reward
    for (Shown& mine : shown_)
        if (mine.box == box) mine.closed = true;
}

// Works in two passes: entries leave the list first and the boxes are destroyed afterwards, so
// nothing that destroying triggers can disturb the walk. Boxes still open stay listed.
void BonusChecker::destroyClosedBoxes() {
    std::vector<ShopBonusMessageBox*> closed;
    for (std::vector<Shown>::iterator it = shown_.begin(); it != shown_.end();) {
        if (!it->boxExists) {
            it = shown_.erase(it);  // destroyed elsewhere
        } else if (it->closed) {
            closed.push_back(it->box);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    // a box still busy in its own callbacks goes once they have returned
    for (ShopBonusMessageBox* box : closed)
        if (!box->isRetired()) Widget::destroy(box);
}

// Compares addresses only and never reads through the dialog pointer. The answer is null for an
// unknown box, for a box shown without a delegate and for a watched delegate that no longer
// exists.
DialogDelegate* BonusChecker::delegateOf(const Dialog* dialog) const {
    for (const Shown& entry : shown_) {
        if (static_cast<const Dialog*>(entry.box) != dialog) continue;
        if (entry.delegateWatched && !entry.delegateAlive) return nullptr;
        return entry.delegate;
    }
    return nullptr;
}

// --- free bonuses ------------------------------------------------------------------------------

int64_t BonusChecker::now() {
    Application* app = Application::instance();
    return app ? app->currentSeconds() : ofGetUnixTime();
}

void BonusChecker::setConnectBoxMaker(ConnectBoxMaker maker) { g_connectBoxMaker = maker; }
void BonusChecker::setOpenedCount(OpenedCount count) { g_openedCount = count; }

void BonusChecker::resetInvitations() {
    g_facebookInvited = false;
    g_googlePlusInvited = false;
}

// Calling this again also restores the layout listener that dropLayoutListenerWhenIdle may have
// removed.
void BonusChecker::refresh() {
    reloadEntries();
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : kCheckerEvents) events.addListener(name, this);
}

void BonusChecker::reloadEntries() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // State 1 means a social network has been asked and has not confirmed the bonus. Such an
        // entry is kept, because socialCheckDone grants only keys that are still listed.
        if (it->second.state != 1)
            it = entries_.erase(it);
        else
            ++it;
    }
    Config* config = checkerConfig();
    if (!config) return;
    std::vector<std::string> keys;
    collectShopBonusConfigs(*config, keys);
    for (const std::string& key : keys) {
        if (!checkerBonusNumber(key) || config->getString(key + "_state") != "check") continue;
        auto found = entries_.find(key);
        if (found != entries_.end()) {
            // Only an entry kept from state 1 can be found here. Back at 0 it may be asked again,
            // with the document it already had.
            found->second.state = 0;
            continue;
        }
        Entry entry;
        entry.config.reset(new JsonDocument(config->getString(key)));
        entries_.emplace(key, std::move(entry));
        // handleEvent needs a time strictly after the gate, so an entry loaded at second 500 is
        // first checked by an ordinary event at 501. A forced check does not wait.
        gate_ = std::max(gate_, now());
    }
}

// Orders the keys by their number, not as text, so "shop_bonus_2" comes before "shop_bonus_10".
// The result holds copies, which lets runChecks go on while entries are erased.
std::vector<std::string> BonusChecker::entryKeys() const {
    std::vector<std::pair<uint32_t, std::string>> ordered;
    for (const auto& entry : entries_) {
        bool ok = false;
        ordered.emplace_back(parseUnsigned(entry.first.substr(sizeof(kCheckerPrefix) - 1), ok), entry.first);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::pair<uint32_t, std::string>& a, const std::pair<uint32_t, std::string>& b) {
                         return a.first < b.first;
                     });
    std::vector<std::string> keys;
    for (const auto& entry : ordered) keys.push_back(entry.second);
    return keys;
}

// -1 for a key not watched, 0 for one open to checks, 1 for one asked of a social network.
int BonusChecker::entryState(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? -1 : found->second.state;
}

JMessageBox* BonusChecker::connectBox(const std::string& network) const {
    if (network == "facebook") return facebookBoxAlive_ ? facebookBox_ : nullptr;
    if (network == "googleplus") return googlePlusBoxAlive_ ? googlePlusBox_ : nullptr;
    return nullptr;
}

// Code 0 forgets the bonus, 1 puts it up for checking, 2 completes it, and other codes change
// nothing; the stamp flag matters for 2 alone. Only the settings change: the entries held in
// memory follow at the next reloadEntries or removeFinished.
void BonusChecker::setBonusState(const std::string& key, int code, bool stamp) {
    Config* config = checkerConfig();
    if (!config || key.empty()) return;
    switch (code) {
    case 0:
        config->setString(key + "_state", std::string());
        config->setUInt(key + "_last_use", 0);
        break;
    case 1:
        config->setString(key + "_state", "check");
        break;
    case 2:
        config->setString(key + "_state", "completed");
        if (stamp) config->setStamp(key + "_last_use", now());
        break;
    default:
        break;
    }
}

bool BonusChecker::canOfferFacebookConnect() {
    Config* config = checkerConfig();
    if (!config || !config->getBool("facebook_login_enable") || config->getBool("social_net_config_hidden"))
        return false;
    Device* device = Device::instance();
    if (!device || !device->hasFacebookSupport()) return false;
    // The comparison is strict: 604800 seconds after a logout is still too early, 604801 is
    // enough.
    return checkerSecondsSince(*config, "facebook_last_logout", now()) > int64_t(kCheckerWeekSeconds);
}

bool BonusChecker::canOfferGooglePlusConnect() {
    Device* device = Device::instance();
    DeviceGameServices* services = device ? device->getGameServices() : nullptr;
    Config* config = checkerConfig();
    if (!services || !config || !config->getBool("social_net_google_plus_login_enable") ||
        config->getBool("social_net_config_hidden") || services->isConnected())
        return false;
    return checkerSecondsSince(*config, "social_net_google_plus_logout_time", now()) > int64_t(kCheckerWeekSeconds);
}

bool BonusChecker::onEvent(Event* event) {
    if (!event) return false;
    const std::string name = event->name();
    // The event's text and page are valid only during this call, so they are copied here, the page
    // as its name. The flag keeps a missing text apart from an empty one.
    const std::string* text = event->text();
    const bool hasText = text != nullptr;
    const std::string data = text ? *text : std::string();
    Layout* page = name == "event_layout_did_change" ? event->page() : nullptr;
    const std::string pageName = page ? page->getName() : std::string();
    // connection events come from the social network's worker: handled on the main thread
    checkerOnMainThread([name, hasText, data, pageName] {
        if (BonusChecker* checker = instance()) checker->handleEvent(name, hasText ? &data : nullptr, pageName);
    });
    return false;
}

void BonusChecker::handleEvent(const std::string& name, const std::string* data, const std::string& pageName) {
    const bool forced = name == "event_force_check_bonus";
    // The text of a forced check names the handler class to check; without text all the entries
    // are checked.
    const std::string classFilter = forced && data ? *data : std::string();
    const Watch self = existenceToken_.watch();
    // a clock set back before the gate: the gate moves back with it, the checks go on
    gate_ = wallclock::stampNotAfter(gate_, now());
    if (forced || now() > gate_) runChecks(classFilter, forced);
    if (!self) return;

    // The time stamps below are written after the checks, so a check started by this very event
    // still finds the times of the previous one in the settings.
    Config* config = checkerConfig();
    if (name == "event_element_reaction" && config) {
        config->setStamp("db_last_reaction", now());
    } else if (name == "event_element_discovered" && config) {
        config->setStamp("db_last_element_open", now());
    } else if (name == "event_layout_did_change") {
        offerConnections(pageName);
    } else if (name == "event_daily_bonus_receive") {
        dailyBonusReceived();
    } else if (name == "event_social_net_connection_success") {
        connectionSucceeded(data ? *data : std::string());
    }
}

void BonusChecker::runChecks(const std::string& classFilter, bool forced) {
    if (walking_) return;  // a check that posts an event does not start a second walk
    walking_ = true;
    const Watch self = existenceToken_.watch();
    // Each key is looked up anew, since an earlier check may have changed the map. While walking_
    // is set grantBonus only queues its key in finished_, so the entry passed to checkEntry is not
    // erased by its own grant.
    for (const std::string& key : entryKeys()) {
        auto found = entries_.find(key);
        if (found == entries_.end() || found->second.state == 1) continue;
        if (forced && !classFilter.empty() && checkerMember(found->second.config.get(), "class") != classFilter)
            continue;
        // A social request ends the pass. With a facebook entry 1 and a twitter entry 2, both
        // connected, the first pass asks for 1, and the next skips it for its state 1 and asks for
        // 2.
        const bool stop = checkEntry(key, found->second);
        if (!self) return;
        if (stop) break;
    }
    walking_ = false;
    // Read before removeFinished, which empties the list.
    const bool granted = !finished_.empty();
    removeFinished();
    if (granted) dropLayoutListenerWhenIdle();
}

bool BonusChecker::checkEntry(const std::string& key, Entry& entry) {
    JsonDocument* doc = entry.config.get();
    const std::string type = checkerMember(doc, "type");
    if (type == "facebook" || type == "twitter") {
        SocialManager& social = SocialManager::instance();
        if (!social.isConnected(type)) return false;
        SocialAction action;
        action.network = type;
        action.action = type == "facebook" ? "check_like" : "check_follow";
        Device* device = Device::instance();
        const std::string uri = checkerMember(doc, "uri");
        action.link = device ? device->getLinkForKey(uri) : uri;
        // The tag brings the bonus key back to socialCheckDone with the answer.
        action.tag = key;
        // Set before perform, so that an answer given inside that call already finds the entry
        // marked, and nothing is written to it afterwards.
        entry.state = 1;
        social.perform(action, &BonusChecker::onSocialCheckDone);
        return true;
    }
    if (type == "custom") {
        BonusHandler* handler = createBonusHandler(checkerMember(doc, "class"));
        if (!handler) return false;
        handler->init(*doc);
        // The handler is not kept here: onHandlerCheckDone deletes it. The entry's state stays 0,
        // so a custom bonus is checked again on later passes until it is granted.
        handler->check(key, &BonusChecker::onHandlerCheckDone);
    }
    return false;
}

void BonusChecker::removeFinished() {
    std::vector<std::string> finished;
    finished.swap(finished_);
    for (const std::string& key : finished) entries_.erase(key);
}

// Only the layout event is dropped; the others still feed the time stamps and the daily bonus.
// Invitations depend on the layout event, so they pause as well until refresh subscribes again.
void BonusChecker::dropLayoutListenerWhenIdle() {
    if (entries_.empty() && EventDispatcher::exists())
        EventDispatcher::instance().removeListenerFrom("event_layout_did_change", this);
}

void BonusChecker::onSocialCheckDone(const SocialAction& action, int failed, const std::string&) {
    const SocialAction copy = action;
    checkerOnMainThread([copy, failed] {
        if (BonusChecker* checker = instance()) checker->socialCheckDone(copy, failed);
    });
}

void BonusChecker::socialCheckDone(const SocialAction& action, int failed) {
    // an answer for a bonus no longer watched (granted meanwhile) grants nothing
    if (failed == 0 && action.result == "true" && entries_.count(action.tag)) {
        grantBonus(action.tag, nullptr);
        return;
    }
    // The entry stays in state 1 after a refusal or a failure, so it is not asked again until
    // reloadEntries sets it back to 0.
    dropLayoutListenerWhenIdle();
}

void BonusChecker::onHandlerCheckDone(const std::string& key, int outcome, const std::string&, BonusHandler* handler) {
    checkerOnMainThread([key, outcome, handler] {
        BonusChecker* checker = instance();
        if (checker) checker->handlerCheckDone(key, outcome, handler);
        // Deleted last, because grantBonus still reads the handler's pack and message, and deleted
        // even when the checker is gone. On the main thread this happens before the callback
        // returns, so a handler must not touch its members after calling it.
        delete handler;
    });
}

void BonusChecker::handlerCheckDone(const std::string& key, int outcome, BonusHandler* handler) {
    // Outcome 0 means earned, and the key must still be watched: when two checks of one bonus
    // overlap, the second finds it removed and grants nothing.
    if (outcome == 0 && entries_.count(key)) {
        grantBonus(key, handler);
        return;
    }
    if (outcome > 0) dropLayoutListenerWhenIdle();
}

void BonusChecker::grantBonus(const std::string& key, BonusHandler* handler) {
    Config* config = checkerConfig();
    JsonDocument doc(config ? config->getString(key) : std::string());
    const std::string type = doc.getMember("type").asString();
    std::unique_ptr<BonusPack> copy;
    const BonusPack* pack = nullptr;
    std::string message;
    if (handler) {
        pack = handler->getBonusPack(false);
        message = handler->getMessageText();
    } else {
        Commodities* registry = Commodities::instance();
        pack = registry ? registry->getBonusPack(doc.getMember("id").asString()) : nullptr;
        message = "SHOP_BONUS_MESSAGEBOX_" + toUpper(type);
    }
    if (pack && (type == "facebook" || type == "twitter")) {
        // The stat name goes into a copy, so the pack owned by the registry or the handler stays
        // as it was.
        copy.reset(new BonusPack(*pack));
        copy->stat = type;
        pack = copy.get();
    }
    // Marked completed before the reward is shown, since showing it may destroy the checker and
    // end this method early.
    setBonusState(key, 2, true);
    const Watch self = existenceToken_.watch();
    showReward(nullptr, pack, message, nullptr);
    if (!self) return;
    finished_.push_back(key);
    // During a walk the key stays queued and runChecks removes it at the end; an answer that comes
    // later removes it right here.
    if (!walking_) removeFinished();
    dropLayoutListenerWhenIdle();
}

void BonusChecker::offerConnections(const std::string& layoutName) {
    Config* config = checkerConfig();
    if (!config) return;
    // Tested once for both networks, so one page change can show both invitations even though the
    // first of them raises this limit.
    if (checkerOpenedElements() < config->getUInt("social_net_messagebox_game_progress_next_show")) return;
    if (layoutName == "MainMenu" || layoutName == "Teaser" || layoutName == "LootsieLayout") return;
    SocialManager& social = SocialManager::instance();
    if (!g_googlePlusInvited && canOfferGooglePlusConnect() && !social.isConnected("googleplus"))
        showInvitation("googleplus");
    if (!g_facebookInvited && canOfferFacebookConnect() && !social.isConnected("facebook"))
        showInvitation("facebook");
}

void BonusChecker::showInvitation(const std::string& network) {
    const bool facebook = network == "facebook";
    JMessageBox*& box = facebook ? facebookBox_ : googlePlusBox_;
    Watch& alive = facebook ? facebookBoxAlive_ : googlePlusBoxAlive_;
    // An invitation left from before is destroyed first, as only one box per network is tracked.
    if (box && alive && !box->isRetired()) Widget::destroy(box);
    box = nullptr;
    const std::string file = facebook ? "message_box/message_box_connect_facebook.xml"
                                      : "message_box/message_box_connect_googleplus.xml";
    JMessageBox* made = g_connectBoxMaker ? g_connectBoxMaker(file) : new JMessageBox(file);
    (facebook ? g_facebookInvited : g_googlePlusInvited) = true;
    if (made) {
        box = made;
        alive = made->existence();
        if (Application* app = Application::instance())
            app->presentMessageBox(made, dynamic_cast<DialogDelegate*>(made), 0, std::string(), std::string(),
                                   std::string());
    }
    // The next invitation waits for further progress: with 40 elements opened and a threshold of
    // 10, offerConnections stays silent until 50. This holds even when no box could be made.
    if (Config* config = checkerConfig())
        config->setUInt("social_net_messagebox_game_progress_next_show",
                        checkerOpenedElements() + config->getUInt("social_net_messagebox_game_progress_threshold"));
}

void BonusChecker::connectionSucceeded(const std::string& network) {
    EventDispatcher::instance().post("event_stat_social_net_connected", nullptr, &network);
    // The same test as for the invitation, so logging out and straight back in earns nothing until
    // the week is over.
    const bool facebook = network == "facebook" && canOfferFacebookConnect();
    const bool googlePlus = network == "googleplus" && canOfferGooglePlusConnect();
    if (!facebook && !googlePlus) return;
    Commodities* registry = Commodities::instance();
    BonusPack* pack = registry ? registry->getBonusPack(facebook ? "facebook_login" : "googleplus_login") : nullptr;
    if (!pack) return;
    const Watch self = existenceToken_.watch();
    showReward(nullptr, pack, facebook ? "MESSAGEBOX_FB_CONNECT_REWARD" : "MESSAGEBOX_GP_CONNECT_REWARD", nullptr);
    if (!self) return;
    Device* device = Device::instance();
    if (device && toLower(device->getStore()).find("steam") != std::string::npos)
        EventDispatcher::instance().post("event_check_achievement", this, "Follower");
}

void BonusChecker::dailyBonusReceived() {
    Config* config = checkerConfig();
    if (!config) return;
    // whole seconds: a first day at 2^32 s is no "never", and the next day never wraps
    const int64_t current = now();
    if (config->getStamp("db_first") == 0) {
        config->setStamp("db_first", current);
        // The stored day is the one to come: the first receipt stores 2, the following ones 3, 4,
        // 5, then 1 again.
        config->setUInt("db_current_day", 2);
        config->setStamp("db_next", current + kCheckerDailyStep);
    } else {
        const uint32_t day = config->getUInt("db_current_day");
        config->setUInt("db_current_day", day >= 5 ? 1 : day + 1);
        const int64_t next = config->getStamp("db_next");
        // Counts from the previous date rather than from now: a first bonus at 1000000 sets
        // 1072000, and the second sets 1144000 however late it is taken. Near the top of the range
        // the date stops at the maximum, because signed overflow is undefined.
        config->setStamp("db_next", next > INT64_MAX - kCheckerDailyStep ? INT64_MAX : next + kCheckerDailyStep);
    }
    config->save();
}

void BonusChecker::dialogShown(Dialog* dialog, int value) {
    if (!dialog) return;
    if (DialogDelegate* delegate = delegateOf(dialog)) delegate->dialogShown(dialog, value);
}

void BonusChecker::dialogClosed(Dialog* dialog, int value) {
    std::vector<DialogDelegate*> told;
    for (Shown& entry : shown_) {
        // a box destroyed while queued or shown is reported with no dialog
        const bool mine = dialog ? static_cast<const Dialog*>(entry.box) == dialog
                                 : !entry.closed && (!entry.boxExists || entry.box->isRetired());
        if (!mine || entry.closed) continue;
        // Set before any delegate is told, so a second report of the same box reaches nobody.
        entry.closed = true;
        if (entry.delegateWatched && !entry.delegateAlive) continue;
        if (entry.delegate) told.push_back(entry.delegate);
    }
    // the delegates may show the next reward, which destroys this box: nothing is read after
    for (DialogDelegate* delegate : told) delegate->dialogClosed(dialog, value);
}

// Closed boxes are included as long as they exist, which is usually until the next reward.
std::vector<ShopBonusMessageBox*> BonusChecker::getBoxes() const {
    std::vector<ShopBonusMessageBox*> boxes;
    for (const Shown& entry : shown_)
        if (entry.boxExists) boxes.push_back(entry.box);
    return boxes;
}

// A box that is not listed counts as closed. Only addresses are compared, so a pointer to a
// destroyed box may be asked about.
bool BonusChecker::isClosed(const ShopBonusMessageBox* box) const {
    for (const Shown& entry : shown_)
        if (entry.box == box) return entry.closed;
    return true;
}
