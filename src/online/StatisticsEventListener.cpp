/*
 * Turns named bus events into statistics requests through one static table of plain function
 * pointers. onEvent looks up the event's name, and the handler found there builds an amount from
 * the payload and passes it to StatisticsManager::sendStat, except for one row that logs through
 * the device. Rows of the same shape share templates instantiated on the statistics name; rows
 * with their own payload or conditions have their own function. Nothing is subscribed until init
 * has a manager, and release with that same manager must come before the manager goes. Handlers
 * keep no state: what they send depends on the event and on singletons such as GameFlow and
 * Application.
 */
#include "online/StatisticsEventListener.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/Application.h"
#include "app/Device.h"
#include "game/Achievements.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Widget.h"
#include "online/FeaturedManager.h"
#include "online/SocialManager.h"
#include "online/StatisticsManager.h"
#include "ofxHttpTypes.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// --- reading payloads ----------------------------------------------------------------------------

// The payload as a text (a std::string or a C text); false for any other kind.
bool dataText(const Event& event, std::string& out) {
    // Writes out only on success, so the value the caller put there survives a payload of another
    // kind.
    if (const std::string* text = event.text()) {
        out = *text;
        return true;
    }
    if (const char* text = event.cText()) {
        out = text;
        return true;
    }
    return false;
}

// The result of dataText can be ignored here because the text starts empty and stays so on
// failure.
std::string dataTextOrEmpty(const Event& event) {
    std::string text;
    dataText(event, text);
    return text;
}

// The name of the commodity the event carries; false without one.
bool dataName(const Event& event, std::string& out) {
    // The commodity may arrive as the event's object or as a typed record. The cast gives null for
    // a null object and for an object of another class, and only then is the record tried.
    const Commodity* commodity = dynamic_cast<const Commodity*>(event.object());
    if (!commodity) commodity = event.record<Commodity>();
    if (!commodity) return false;
    out = commodity->getDefinition().name;
    return true;
}

// An integer payload; false for any other kind.
bool dataInteger(const Event& event, int64_t& out) {
    // Three integer forms are accepted and widened to 64 bits. As with dataText, out keeps its
    // earlier value on failure, which onKidsSafeToggle relies on.
    if (event.kind() == Event::Kind::Integer) {
        out = event.integer();
        return true;
    }
    if (const int32_t* value = event.record<int32_t>()) {
        out = *value;
        return true;
    }
    if (const int64_t* value = event.record<int64_t>()) {
        out = *value;
        return true;
    }
    return false;
}

// A sender that is a text of the code that posted the event; an event from layout data
// (JSON) has the posting widget as its sender, never a text.
const char* senderText(const Event& event) {
    // The sender carries no type, so the kind must be tested before the cast: a widget read as
    // characters would be undefined behaviour. A handler that calls this also relies on the poster
    // passing a C text as the sender.
    if (event.kind() == Event::Kind::Json) return nullptr;
    return static_cast<const char*>(event.sender());
}

GameFlow* flow() { return GameFlow::instance(); }

// Gives an empty name when there is no game flow yet, so handlers can send it without a check of
// their own.
std::string currentGameName() {
    GameFlow* games = flow();
    return games ? games->getCurrentGameName() : std::string();
}

// opened × 100 ÷ total of the current game; 0 without a game or a total.
std::string progressPercentage() {
    GameFlow* games = flow();
    Game* game = games ? games->getCurrentGame() : nullptr;
    if (!game) return "0";
    // Both counts must be positive before the casts below, since a negative count would become a
    // huge unsigned number.
    const std::pair<int32_t, int32_t> counts = game->getProgress(false, false, false);
    if (counts.first <= 0 || counts.second <= 0) return "0";
    // Widened to 64 bits before the multiplication, because a 32-bit product would overflow for
    // counts above about 21 million. The division truncates: 37 opened of 120 gives 3700 / 120 =
    // 30.
    return std::to_string(static_cast<uint64_t>(counts.first) * 100u / static_cast<uint64_t>(counts.second));
}

// Shared by the launch and return handlers. A missing application counts as source 0, and every
// source other than 1 and 2 gives the empty amount.
std::string launchAmount() {
    Application* app = Application::instance();
    const int32_t source = app ? app->getLaunchSource() : 0;
    if (source == 1) return "launch_push_notification";
    if (source == 2) return "launch_local_notification";
    return std::string();
}

// --- handlers ------------------------------------------------------------------------------------

// Rows that send a fixed name with the empty amount.
template <const char* Name>
void sendEmpty(Event&, StatisticsManager& manager) {
    // The name is a template argument, so each instantiation is a plain function whose address
    // fits the Handler type of the table.
    manager.sendStat(Name, std::string());
}

// Rows whose amount is the data text, encoded once more by the handler; empty without data.
template <const char* Name>
void sendTextEncoded(Event& event, StatisticsManager& manager) {
    // sendStat encodes the amount again, so the query holds it encoded twice: "a&b" becomes
    // "a%26b" here and "a%2526b" in the request. Dropping either step changes what the receiver
    // has to decode.
    manager.sendStat(Name, urlEncode(dataTextOrEmpty(event)));
}

// Rows whose amount is the data text as it stands; empty without data.
template <const char* Name>
void sendText(Event& event, StatisticsManager& manager) {
    manager.sendStat(Name, dataTextOrEmpty(event));
}

// The amount is the commodity's name, encoded twice like the text rows above. Without a commodity
// the name stays empty and the statistic is still sent.
template <const char* Name>
void sendNameEncoded(Event& event, StatisticsManager& manager) {
    std::string name;
    dataName(event, name);
    manager.sendStat(Name, urlEncode(name));
}

// Ignores the payload: the amount is the progress of whichever game is current when the event is
// handled.
template <const char* Name>
void sendProgress(Event&, StatisticsManager& manager) {
    manager.sendStat(Name, progressPercentage());
}

// Rows that send the received amount when it is not 0.
template <const char* Name>
void sendAmountIfAny(Event& event, StatisticsManager& manager) {
    int64_t amount = 0;
    // Unlike the text rows, a payload of the wrong kind sends nothing at all. A negative amount is
    // sent, since only 0 is held back.
    if (dataInteger(event, amount) && amount != 0) manager.sendStat(Name, std::to_string(amount));
}

// The names are arrays with static storage because they serve as template arguments, which a
// string literal cannot do directly. A new row that uses one of the templates needs its constant
// here.
constexpr char kShopOpen[] = "STAT_SHOP_OPEN";
constexpr char kShopItemClick[] = "STAT_SHOP_ITEM_CLICK";
constexpr char kShopItemBuy[] = "STAT_SHOP_ITEM_BUY";
constexpr char kShopItemBuyStatistic[] = "STAT_SHOP_ITEM_BUY_STATISTIC";
constexpr char kShopItemSold[] = "STAT_SHOP_ITEM_SOLD";
constexpr char kInappClick[] = "STAT_INAPP_CLICK";
constexpr char kInappOfferClick[] = "STAT_INAPP_OFFER_CLICK";
constexpr char kFacebookClick[] = "STAT_FACEBOOK_CLICK";
constexpr char kTwitterClick[] = "STAT_TWITTER_CLICK";
constexpr char kGoogleplusClick[] = "STAT_GOOGLEPLUS_CLICK";
constexpr char kUniverseClick[] = "STAT_UNIVERSE_CLICK";
constexpr char kBannerClick[] = "STAT_BANNER_CLICK";
constexpr char kReviewClick[] = "STAT_REVIEW_CLICK";
constexpr char kArtifactListOpen[] = "STAT_ARTIFACT_LIST_OPEN";
constexpr char kArtifactCreation[] = "STAT_ARTIFACT_CREATION";
constexpr char kPuzzleOpen[] = "STAT_PUZZLE_OPEN";
constexpr char kPuzzleUndoUse[] = "STAT_PUZZLE_UNDO_USE";
constexpr char kQuestOpen[] = "STAT_QUEST_OPEN";
constexpr char kManaRewardReceived[] = "STAT_MANA_REWARD_RECEIVED";
constexpr char kManaBonusReceived[] = "STAT_MANA_BONUS_RECEIVED";
constexpr char kManaDepleted[] = "STAT_MANA_DEPLETED";
constexpr char kBankOpen[] = "STAT_BANK_OPEN";
constexpr char kEncyclopediaOpen[] = "STAT_ENCYCLOPEDIA_OPEN";
constexpr char kChangeLanguage[] = "STAT_CHANGE_LANGUAGE";
constexpr char kOpenUniverse[] = "STAT_OPEN_UNIVERSE";
constexpr char kOpenGameUniverse[] = "STAT_OPEN_GAME_UNIVERSE";
constexpr char kUniverseBannerClick[] = "STAT_UNIVERSE_BANNER_CLICK";
constexpr char kChangeOptionsAds[] = "STAT_CHANGE_OPTIONS_ADS";
constexpr char kEpisode1Click[] = "STAT_EPISODE_1_CLICK";
constexpr char kMainMenuDidappear[] = "STAT_MAIN_MENU_DIDAPPEAR";
constexpr char kPlayClick[] = "STAT_PLAY_CLICK";
constexpr char kTeaserShown[] = "STAT_TEASER_SHOWN";
constexpr char kTutorialComplete[] = "STAT_TUTORIAL_COMPLETE";
constexpr char kAdsButtonPress[] = "STAT_ADS_BUTTON_PRESS";
constexpr char kAdsButtonCallback[] = "STAT_ADS_BUTTON_CALLBACK";
constexpr char kFortuneSpin[] = "STAT_FORTUNE_SPIN";
constexpr char kFortuneAction[] = "STAT_FORTUNE_ACTION";

// A banner tap: the featured banner the widget posts (its id), or the id as text from the
// "send_banner_stat" command; encoded, empty without either.
void onBannerClick(Event& event, StatisticsManager& manager) {
    // The record is preferred; the text is read only when there is no banner.
    const FeaturedBanner* banner = event.record<FeaturedBanner>();
    manager.sendStat(kBannerClick, urlEncode(banner ? banner->id : dataTextOrEmpty(event)));
}

// The poster chooses the statistics name by passing it as the sender, and the payload is the
// amount. Without a text sender there is no name to send under, so the event is dropped; without a
// payload it is sent with an empty amount.
void onCommonSendStat(Event& event, StatisticsManager& manager) {
    const char* name = senderText(event);
    if (!name) return;
    manager.sendStat(name, urlEncode(dataTextOrEmpty(event)));
}

void onApplicationLaunch(Event&, StatisticsManager& manager) {
    manager.sendStat("STAT_APPLICATION_LAUNCH", launchAmount());
}

void onApplicationReturn(Event&, StatisticsManager& manager) {
    manager.sendStat("STAT_APPLICATION_RETURN", launchAmount());
}

// The payload names the network and the user id is looked up by it. A network "net" with user "42"
// gives { "net" : "42" }, which is encoded here and once more by sendStat. Without a text nothing
// is sent, as there is no network to ask for.
void onSocialNetConnected(Event& event, StatisticsManager& manager) {
    std::string network;
    if (!dataText(event, network)) return;
    const std::string user = SocialManager::instance().getUserId(network);
    manager.sendStat("STAT_SOCIAL_NET_CONNECTED", urlEncode("{ \"" + network + "\" : \"" + user + "\" }"));
}

// The id travels as the amount in the query, while the ticket travels as a form field. The id is
// not encoded here, so only sendStat's encoding applies to it. An event without JSON still sends
// the statistic, with an empty id and no ticket.
void onInappBuy(Event& event, StatisticsManager& manager) {
    JsonDocument* data = event.json();
    const std::string id = data ? data->getMember("id").asString() : std::string();
    const std::string ticket = data ? data->getMember("ticket").asString() : std::string();
    ofxHttpForm form;
    if (!ticket.empty()) form.addFormField("ticket", urlEncode(ticket));
    // Must be set before sendStat, which turns a method of 0 into GET but leaves any other value
    // alone.
    form.method = OFX_HTTP_POST;
    manager.sendStat("STAT_INAPP_BUY", id, form);
}

// Passes the name without encoding it, so it is encoded once in the query, unlike the shop rows
// built on sendNameEncoded.
void onHintUse(Event& event, StatisticsManager& manager) {
    std::string name;
    dataName(event, name);
    manager.sendStat("STAT_HINT_USE", name);
}

// The whole pack is sent as JSON text; without a pack the statistic goes out with an empty amount.
void onDailyBonusReceive(Event& event, StatisticsManager& manager) {
    const BonusPack* pack = event.record<BonusPack>();
    manager.sendStat("STAT_DAILY_BONUS_RECEIVE", pack ? urlEncode(pack->toJson()) : std::string());
}

void onAchievement(Event& event, StatisticsManager& manager) {
    const Achievement* achievement = event.record<Achievement>();
    // An achievement without a name would give a statistic that identifies nothing, so it is
    // skipped.
    if (!achievement || achievement->name.empty()) return;
    manager.sendStat("STAT_ACHIEVEMENT", achievement->name);
}

void onArtifactCreationAttempt(Event& event, StatisticsManager& manager) {
    const std::vector<std::string>* parts = event.stringList();
    const char* artifact = senderText(event);
    std::string amount;
    if (parts && artifact) {
        // Sorted in a copy, since the payload is read-only. Sorting makes the same parts give the
        // same amount whatever order they were put together in: sender "sword" with parts "iron"
        // and "fire" gives "sword_fire_iron". If the list or the sender is missing, the amount
        // stays empty and is still sent.
        std::vector<std::string> sorted = *parts;
        std::sort(sorted.begin(), sorted.end());
        amount = artifact;
        for (const std::string& part : sorted) amount += "_" + part;
    }
    manager.sendStat("STAT_ARTIFACT_CREATION_ATTEMPT", amount);
}

void onGameComplete(Event& event, StatisticsManager& manager) {
    Game* game = event.record<Game>();
    if (!game) return;
    // The type of the event's game selects the statistics name, and a type outside these three
    // sends nothing. The amount comes from the current game in GameFlow, not from the event.
    const std::string type = game->getType();
    const char* name = type == "puzzle" ? "STAT_PUZZLE_COMPLETE"
                       : type == "quest" ? "STAT_QUEST_COMPLETE"
                       : type == "main"  ? "STAT_MAIN_COMPLETE"
                                         : nullptr;
    if (name) manager.sendStat(name, currentGameName());
}

void onGameReset(Event&, StatisticsManager& manager) { manager.sendStat("STAT_GAME_RESET", currentGameName()); }

// The manager is unused: this row reports to the device, so it is neither queued nor retried by
// StatisticsManager. The two elements keep the order of the payload, so "fire" and "water" give
// "fire_water" and the reverse pair gives another text.
void onReactionFailed(Event& event, StatisticsManager&) {
    JsonDocument* data = event.json();
    Device* device = Device::instance();
    if (!device) return;
    const std::string first = data ? data->getMember("element1").asString() : std::string();
    const std::string second = data ? data->getMember("element2").asString() : std::string();
    device->logEvent("STAT_REACTION_FAILED", {{"elements", first + "_" + second}});
}

void onPentagramPowerChanged(Event& event, StatisticsManager& manager) {
    int64_t power = 0;
    // The result of dataInteger must be tested too: power starts at 0, so a payload of another
    // kind would otherwise be reported as a depleted pentagram.
    if (dataInteger(event, power) && power == 0) manager.sendStat("STAT_PENTAGRAM_DEPLETED", std::string());
}

void onKidsSafeToggle(Event& event, StatisticsManager& manager) {
    int64_t state = 0;
    // Here the failure is ignored on purpose of the default: a payload that is not an integer
    // leaves state at 0 and is reported as "off".
    dataInteger(event, state);
    manager.sendStat("STAT_KIDS_SAFE_TOGGLE", state != 0 ? "on" : "off");
}

void onWikipediaClick(Event& event, StatisticsManager& manager) {
    std::string link;
    // Unlike the rows built on sendText, this one sends nothing when there is no text.
    if (dataText(event, link)) manager.sendStat("STAT_WIKIPEDIA_CLICK", link);
}

void onTeaserWatchTime(Event& event, StatisticsManager& manager) {
    const double* watched = event.record<double>();
    // the sender is the teaser page that posted its watch time with the record
    const Widget* page = static_cast<const Widget*>(event.sender());
    if (!watched || !page) return;
    const double value = *watched;
    // Converting a double outside the range of the integer type is undefined, so the value is
    // bounded first; 1.8e19 lies just below 2^64. NaN fails both comparisons and gives 0, as does
    // a negative time. Fractions are cut off, so 12.9 on page "intro" sends "intro_12".
    const uint64_t whole = value > 0 && value < 1.8e19 ? static_cast<uint64_t>(value) : 0;
    manager.sendStat("STAT_TEASER_WATCH_TIME", page->getName() + "_" + std::to_string(whole));
}

void onGameUnlockedForMana(Event& event, StatisticsManager& manager) {
    // The sender is taken as the unlocked game, which holds only for events posted from code. A
    // JSON event has a widget there, so it must be turned away before the cast.
    if (event.kind() == Event::Kind::Json || !event.sender()) return;
    const Game* game = static_cast<const Game*>(event.sender());
    const LogicEpisode* episode = game->getEpisode();
    // A game without an episode is still reported, with an empty amount.
    manager.sendStat("STAT_EPISODE_UNLOCKED_FOR_MANA", episode ? episode->name : std::string());
}

void onStartMiniGames(Event& event, StatisticsManager& manager) {
    JsonDocument* data = event.json();
    // The complete payload is the amount, encoded here and again by sendStat.
    manager.sendStat("STAT_START_MINI_GAME", data ? urlEncode(data->toJson()) : std::string());
}

void onFinishMiniGames(Event& event, StatisticsManager& manager) {
    JsonDocument* data = event.json();
    // The JSON is not encoded here, so the query holds it encoded once, whereas the start row
    // above encodes it twice.
    manager.sendStat("STAT_FINISH_MINI_GAME", data ? data->toJson() : std::string());
}

void onMessageBoxPentagramOpen(Event& event, StatisticsManager& manager) {
    std::string amount;
    if (const std::vector<std::string>* list = event.stringList()) {
        // The separator goes before every item but the first, so "a" and "b" give "a,b" and an
        // empty list gives an empty amount.
        for (std::size_t i = 0; i < list->size(); ++i) amount += (i ? "," : "") + (*list)[i];
    }
    manager.sendStat("STAT_MESSAGEBOX_PENTAGRAM_OPEN", amount);
}

void onAdsActionStatic(Event& event, StatisticsManager& manager) {
    std::string name;
    if (!dataText(event, name)) return;
    // The payload is itself the statistics name, so it is compared with the three accepted names;
    // any other text is dropped.
    if (name == "STAT_OFFER_ACTION" || name == "STAT_VIDEO_ACTION" || name == "STAT_INTERSTITIAL_ACTION")
        manager.sendStat(name, "open");
}

// The table is built once, on the first call, and init copies it into the listener. A map holds a
// key once, so an event name can have one handler only. A new event needs nothing but a row here,
// because init subscribes to every key.
const std::map<std::string, StatisticsEventListener::Handler>& table() {
    static const std::map<std::string, StatisticsEventListener::Handler> rows = {
        {"event_common_send_stat_cstring", &onCommonSendStat},
        {"event_application_launch", &onApplicationLaunch},
        {"event_application_return", &onApplicationReturn},
        {"event_stat_social_net_connected", &onSocialNetConnected},
        {"event_shop_open", &sendEmpty<kShopOpen>},
        {"event_shop_item_click", &sendTextEncoded<kShopItemClick>},
        {"event_shop_item_buy", &sendNameEncoded<kShopItemBuy>},
        // always carries a text
        {"event_shop_item_buy_statistic", &sendText<kShopItemBuyStatistic>},
        {"event_shop_item_sold", &sendNameEncoded<kShopItemSold>},
        {"event_inapp_click", &sendTextEncoded<kInappClick>},
        {"event_inapp_buy", &onInappBuy},
        {"event_inapp_offer_click", &sendTextEncoded<kInappOfferClick>},
        {"event_hint_use", &onHintUse},
        {"event_facebook_click", &sendEmpty<kFacebookClick>},
        {"event_twitter_click", &sendEmpty<kTwitterClick>},
        {"event_googleplus_click", &sendEmpty<kGoogleplusClick>},
        {"event_tessel_universe_click", &sendEmpty<kUniverseClick>},
        {"event_banner_click", &onBannerClick},
        {"event_review_click", &sendEmpty<kReviewClick>},
        {"event_daily_bonus_receive", &onDailyBonusReceive},
        {"event_achievement", &onAchievement},
        {"event_artifact_list_open", &sendEmpty<kArtifactListOpen>},
        {"event_artifact_creation", &sendNameEncoded<kArtifactCreation>},
        {"event_artifact_creation_attempt", &onArtifactCreationAttempt},
        {"event_puzzle_open", &sendProgress<kPuzzleOpen>},
        {"event_puzzle_undo_use", &sendProgress<kPuzzleUndoUse>},
        {"event_quest_open", &sendProgress<kQuestOpen>},
        {"event_game_complete", &onGameComplete},
        {"event_game_reset", &onGameReset},
        {"event_element_reaction_failed", &onReactionFailed},
        {"pentagram_power_changed", &onPentagramPowerChanged},
        {"event_mana_reward_received", &sendAmountIfAny<kManaRewardReceived>},
        {"event_mana_bonus_received", &sendAmountIfAny<kManaBonusReceived>},
        {"event_mana_depleted", &sendEmpty<kManaDepleted>},
        {"event_bank_open", &sendEmpty<kBankOpen>},
        {"event_kids_safe_toggle", &onKidsSafeToggle},
        {"event_encyclopedia_open", &sendEmpty<kEncyclopediaOpen>},
        {"event_wikipedia_click", &onWikipediaClick},
        {"event_teaser_watch_time", &onTeaserWatchTime},
        // always carries a text
        {"event_change_language", &sendTextEncoded<kChangeLanguage>},
        {"event_open_universe", &sendEmpty<kOpenUniverse>},
        // always carries a text
        {"event_open_game_universe", &sendText<kOpenGameUniverse>},
        {"event_universe_banner_click", &sendTextEncoded<kUniverseBannerClick>},
        {"e_game_unlocked_for_mana", &onGameUnlockedForMana},
        // always carries a text
        {"event_change_options_ads", &sendText<kChangeOptionsAds>},
        {"e_start_mini_games", &onStartMiniGames},
        {"e_finish_mini_games", &onFinishMiniGames},
        {"event_episode_1_click", &sendEmpty<kEpisode1Click>},
        {"event_main_menu_didappear", &sendEmpty<kMainMenuDidappear>},
        {"event_play_click", &sendEmpty<kPlayClick>},
        {"event_teaser_shown", &sendEmpty<kTeaserShown>},
        {"event_tutorial_complete", &sendEmpty<kTutorialComplete>},
        // always carries a list
        {"event_messagebox_pentagram_open", &onMessageBoxPentagramOpen},
        // always carry a text
        {"event_ads_button_press", &sendText<kAdsButtonPress>},
        {"event_ads_button_callback", &sendText<kAdsButtonCallback>},
        {"event_fortune_spin", &sendText<kFortuneSpin>},
        {"event_fortune_action", &sendText<kFortuneAction>},
        {"event_ads_action_static", &onAdsActionStatic},
    };
    return rows;
}

}  // namespace

StatisticsEventListener& StatisticsEventListener::instance() {
    // never destroyed: an application torn down while the process ends still finds it
    static StatisticsEventListener* const listener = new StatisticsEventListener();
    return *listener;
}

StatisticsEventListener::~StatisticsEventListener() { stopListening(); }

void StatisticsEventListener::unsubscribe() {
    // Asks for the dispatcher only when there is one, so unsubscribing does nothing if the bus
    // does not exist.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void StatisticsEventListener::init(StatisticsManager* manager) {
    // A null argument keeps the stored manager, so init(nullptr) can be used to subscribe again
    // after a first init.
    if (manager) manager_ = manager;
    if (!manager_) return;
    // Old subscriptions go before the new ones are added, so a repeated init starts from none
    // instead of adding to those already there.
    unsubscribe();
    handlers_ = table();
    EventDispatcher& bus = EventDispatcher::instance();
    // Subscribes from the same map that onEvent searches, which keeps the two in step.
    for (const auto& row : handlers_) bus.addListener(row.first, this);
}

void StatisticsEventListener::release(StatisticsManager* manager) {
    // A manager that has already been replaced by a newer one must not silence the listener when
    // it goes, so any pointer but the stored one is ignored.
    if (!manager || manager != manager_) return;
    // no handler runs with the manager once this returns
    stopListening();
    manager_ = nullptr;
    handlers_.clear();
}

bool StatisticsEventListener::onEvent(Event* event) {
    if (!event) return false;
    const auto row = handlers_.find(event->name());
    // A name without a row, or an event that arrives while no manager is stored, is passed over
    // silently. The result stays false either way, so other listeners still get the event.
    if (row != handlers_.end() && manager_) row->second(*event, *manager_);
    return false;
}

std::vector<std::string> StatisticsEventListener::eventNames() const {
    std::vector<std::string> names;
    for (const auto& row : handlers_) names.push_back(row.first);
    return names;
}
