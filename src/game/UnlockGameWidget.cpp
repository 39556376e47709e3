/*
 * Sells locked games for mana through a chain of message boxes. An event names a game, its unlock
 * parameters are parsed, and an offer or a promotion box opens; dialogClosed then carries on from
 * the answer by the box's tag. Between boxes the state lives in pendingGame_, price_, bankText_
 * and promotionMode_, which the offer must fill before payUnlock runs. When mana is short, the
 * shop trip ends in an event that retries the same payment. Existence and lock state are checked
 * again at each stage, since both may change while a box is open.
 */
#include "game/UnlockGameWidget.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"
#include "utils/json/JsonValue.h"

const char* const UnlockGameWidget::kDefaultPromoDialog = "message_box/message_box_quests_advert.xml";
const char* const UnlockGameWidget::kNotEnoughKey = "ENOUGH_MANA";
const char* const UnlockGameWidget::kDefaultBuyKey = "UNLOCK_PUZZLE_BY_MANA";

namespace {

const char* const kQuestUnlockEvent = "quest_unlock";
const char* const kPromoteGameEvent = "promote_game";
const char* const kBankFinishedEvent = "event_bank_finished";
const char* const kStatEvent = "event_common_send_stat_cstring";

Config* unlockConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

Game* unlockGameNamed(const std::string& name) {
    GameFlow* flow = GameFlow::instance();
    return flow && !name.empty() ? flow->getGame(name) : nullptr;
}

Commodity* unlockMana() {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get("mana") : nullptr;
}

// Without a localization the key itself is shown instead of a text.
std::string unlockTranslate(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

// A member of the parameters as text; empty when it is missing or not a text.
std::string unlockMember(JsonDocument& params, const char* name) {
    JsonValue value = params.getMember(name);
    return value.getType() == JSON_STRING ? value.asString() : std::string();
}

// Tells a missing member from an empty text, which unlockMember reports alike.
bool unlockHasMember(JsonDocument& params, const char* name) {
    return params.getMember(name).getType() == JSON_STRING;
}

bool unlockIsObject(JsonDocument& document) { return document.getRoot().getType() == JSON_OBJECT; }

// The statistic's name travels as a bare pointer, so it must outlive the post; the callers here
// pass string literals.
void unlockPostStatistic(const char* statName, const std::string& game) {
    EventDispatcher::instance().post(kStatEvent, const_cast<void*>(static_cast<const void*>(statName)),
                                     game.c_str());
}

// The application's commands go through the default command handler.
void unlockAppCommand(const std::string& name, const std::vector<std::string>& params) {
    CommandHandler::dispatch(Command(name, params, std::string()));
}

}  // namespace

UnlockGameWidget::UnlockGameWidget() {
    EventDispatcher& bus = EventDispatcher::instance();
    bus.addListener(kQuestUnlockEvent, this);
    bus.addListener(kPromoteGameEvent, this);
}

UnlockGameWidget::~UnlockGameWidget() { stopListening(); }

// --- lookups ------------------------------------------------------------------------------------

bool UnlockGameWidget::gameExists(const std::string& name) { return unlockGameNamed(name) != nullptr; }

std::string UnlockGameWidget::getUnlockParams(const std::string& name) {
    Game* game = unlockGameNamed(name);
    if (!game || !game->getEpisode()) return std::string();
    return game->getEpisode()->getOr("unlock_params", std::string());
}

bool UnlockGameWidget::isUnlocked(const std::string& name) {
    Game* game = unlockGameNamed(name);
    if (!game) return false;
    // Either source is enough: the game's own state or the flag in its definition.
    return game->isUnlocked() || (game->getEpisode() && game->getEpisode()->unlocked);
}

std::string UnlockGameWidget::getGameType(const std::string& name) {
    Game* game = unlockGameNamed(name);
    return game ? game->getType() : std::string();
}

uint32_t UnlockGameWidget::getUnlockPrice(const std::string& name) {
    Config* config = unlockConfig();
    if (!config || !gameExists(name)) return kDefaultPrice;
    // Ordered from the most specific key to the general one. The first key present decides even if
    // its value is no price: with a bad game key and a default key of 30 the result is 50, not 30.
    const std::string keys[] = {"price_unlock_game_" + name, "price_unlock_" + getGameType(name), "price_unlock_def"};
    for (const std::string& key : keys) {
        if (config->hasKey(key)) return readPrice(*config, key, kDefaultPrice);
    }
    return kDefaultPrice;
}

// --- events ---------------------------------------------------------------------------------------

bool UnlockGameWidget::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == kQuestUnlockEvent) {
        onQuestUnlock(event->json());
    } else if (name == kPromoteGameEvent) {
        const std::string* text = event->text();
        const char* plain = event->cText();
        onPromoteGame(text ? *text : (plain ? std::string(plain) : std::string()));
    } else if (name == kBankFinishedEvent) {
        // The subscription made for the shop trip serves one event only; left in place, a later
        // bank visit would try to pay again.
        EventDispatcher::instance().removeListenerFrom(kBankFinishedEvent, this);
        payUnlock();
        // Cleared only after payUnlock, which reads the flag to decide whether the game starts at
        // once.
        promotionMode_ = false;
    }
    return false;
}

void UnlockGameWidget::onQuestUnlock(JsonDocument* json) {
    if (!json || !unlockIsObject(*json)) return;
    // For now this is the game carrying the parameters; offerUnlock replaces it with the game they
    // name, which may be another one.
    pendingGame_ = unlockMember(*json, "game");
    const std::string text = getUnlockParams(pendingGame_);
    if (text.empty()) return;
    JsonDocument params(text);
    if (!unlockIsObject(params)) return;
    const std::string game = unlockMember(params, "game");
    if (!gameExists(game)) return;
    GameFlow* flow = GameFlow::instance();
    // The check is on the game being offered, not on the carrier. The notice has no delegate, so
    // its closing does not come back to dialogClosed.
    if (flow && flow->isAdultHidden(game)) {
        if (Application* application = Application::instance())
            application->showPlainMessageBox("PINCODE_TITLE", nullptr, 0, "MESSAGEBOX_CONTINUE", std::string());
        return;
    }
    offerUnlock(params);
}

void UnlockGameWidget::offerUnlock(JsonDocument& params) {
    const std::string game = unlockMember(params, "game");
    if (!unlockMana() || !gameExists(game) || isUnlocked(game)) return;
    Application* application = Application::instance();
    if (!application) return;
    pendingGame_ = game;
    // The price is fixed when the offer is made; the payment, the missing amount and the retry
    // after the shop all use this value.
    price_ = getUnlockPrice(game);
    const std::string first = unlockTranslate(unlockMember(params, promotionMode_ ? "promoMsg" : "unlockMsg"));
    // Kept as a key because the parameters are gone by the time askForMoreMana needs it; it is
    // translated there.
    bankText_ = unlockMember(params, "bankMsg");
    // Only a missing "buyMsg" falls back to the default key; one that is present but empty is used
    // as it stands.
    const std::string second =
        unlockTranslate(unlockHasMember(params, "buyMsg") ? unlockMember(params, "buyMsg") : kDefaultBuyKey);
    JMessageBox* box =
        application->showMessageBox(this, TagOffer, first + "\n" + second, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    if (box) box->setPrice(std::to_string(price_));
}

void UnlockGameWidget::onPromoteGame(const std::string& name) {
    if (!gameExists(name) || isUnlocked(name)) return;
    const std::string text = getUnlockParams(name);
    if (text.empty()) return;
    JsonDocument params(text);
    if (!unlockIsObject(params)) return;
    Application* application = Application::instance();
    Config* config = unlockConfig();
    Device* device = Device::instance();
    if (!application || !config || !device) return;
    pendingGame_ = name;
    std::string layout = unlockMember(params, "promoDialog");
    if (layout.empty()) layout = kDefaultPromoDialog;
    // the layout file comes from episode data: it must stay inside the resources
    std::string relative;
    if (!normalizeResourcePath(layout, relative)) {
        ofLog(OF_ERROR, "unlock: the promotion box of %s is refused: its layout leaves the resources", name.c_str());
        return;
    }
    // whole seconds: past 2^32 s neither time reads as 0
    const int64_t begin = config->getStamp("social_net_session_begin");
    const std::string lastKey = "quest_promo_last_show_" + name;
    const int64_t last = config->getStamp(lastKey);
    std::string content;
    // Reading the file only proves that the layout exists; the content is not used. With a session
    // begun at 1000, a last show at 1005 refuses the box, while a session begun at 2000 lets it
    // through. Equal times also let it through.
    if (!device->readFile(application->aspectPath(relative), content) || promotionBoxOpen_ || begin < last) return;
    promotionBoxOpen_ = true;
    unlockPostStatistic("STAT_GAME_PROMO_SHOWN", name);
    application->showNamedMessageBox(relative, " ", this, TagPromotion, " ", " ");
    config->setStamp(lastKey, Game::programStartTime());
}

// --- payment ----------------------------------------------------------------------------------------

bool UnlockGameWidget::payUnlock() {
    // Must come before any mana is touched: it keeps a retry after the shop from charging for a
    // game that was unlocked in the meantime.
    if (!gameExists(pendingGame_) || isUnlocked(pendingGame_)) {
        // unlocked meanwhile (or never a game): nothing to pay for
        promotionMode_ = false;
        return true;
    }
    Config* config = unlockConfig();
    // With unlimited mana the commodity is neither looked up nor consumed, so the unlock works at
    // any amount.
    if (!(config && config->getBool("mana_unlimited_purchased"))) {
        Commodity* mana = unlockMana();
        // An amount equal to the price is enough: 50 mana pays a price of 50, 49 returns false
        // with nothing taken.
        if (!mana || mana->getAmount() < price_) return false;
        mana->consume(price_);
    }
    // A copy, so that the unlocked game and the started one stay the same even if pendingGame_
    // changes during the unlocking.
    const std::string game = pendingGame_;
    unlockForMana(game);
    if (promotionMode_) {
        promotionMode_ = false;
        unlockAppCommand("play_episode", {game});
    }
    return true;
}

void UnlockGameWidget::unlockForMana(const std::string& name) {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->unlockGame(name, true) : nullptr;
    // Posted in every case; the game is null when there is no flow, so listeners must allow for
    // that.
    EventDispatcher::instance().post("e_game_unlocked_for_mana", game);
}

void UnlockGameWidget::askForMoreMana() {
    Application* application = Application::instance();
    Commodity* mana = unlockMana();
    if (!application || !mana) return;
    Device* device = Device::instance();
    if (device && device->canBuyCurrency()) {
        std::string text = unlockTranslate(bankText_.empty() ? std::string(kNotEnoughKey) : bankText_);
        const uint32_t amount = mana->getAmount();
        // Guards the unsigned subtraction: price 50 with 30 mana gives 20, while an amount at or
        // above the price gives 0 instead of wrapping round to a huge number.
        const uint32_t missing = price_ > amount ? price_ - amount : 0u;
        // a translated text: filled by the safe formatter, never printf
        if (!text.empty()) text = safeFormat(text, {FormatArg(missing)});
        application->showMessageBox(this, TagBank, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        application->showMessageBox(this, TagNoMana, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", std::string());
    }
}

void UnlockGameWidget::dialogClosed(Dialog* dialog, int tag) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box) return;
    // Any answer but the left button ends the promotion, whichever box was closed, so a later
    // ordinary offer does not start the game after payment.
    if (box->result != JMessageBox::ResultLeft) {
        promotionMode_ = false;
        promotionBoxOpen_ = false;
        return;
    }
    if (tag == TagOffer) {
        // Without a mana commodity there is nothing to top up. Otherwise only a failed payment
        // goes on to the question about more mana.
        if (!unlockMana() || payUnlock()) return;
        askForMoreMana();
    } else if (tag == TagBank) {
        // Subscribed before the shop opens so that its closing event is not missed. promotionMode_
        // stays as it is, and a promoted game can still start after the retry.
        EventDispatcher::instance().addListener(kBankFinishedEvent, this);
        unlockAppCommand("layout", {"ShopMoney", std::string()});
    } else if (tag == TagPromotion) {
        promotionBoxOpen_ = false;
        if (isUnlocked(pendingGame_)) return;
        // Set before offerUnlock, which picks the promotion text by this flag; payUnlock later
        // uses it to start the game.
        promotionMode_ = true;
        const std::string text = getUnlockParams(pendingGame_);
        if (text.empty()) return;
        JsonDocument params(text);
        if (!unlockIsObject(params)) return;
        offerUnlock(params);
        // By now offerUnlock may have replaced pendingGame_, so the name sent can be the offered
        // game rather than the advertised one.
        unlockPostStatistic("STAT_GAME_PROMO_CONFIRMED", pendingGame_);
    }
}
