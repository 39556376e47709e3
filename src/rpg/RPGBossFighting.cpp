/*
 * Runs the bar of the boss fight: a sword sweeps from side to side over a shrinking zone, and the
 * player strikes while they overlap. An event starts a bout, update moves both images, and a tap,
 * an attack event or the zone reaching its smallest width ends it with one of two verdict events.
 * The verdicts also come back to onEvent, which disables the attack buttons until the next fight
 * begins. stopped_ says whether a bout is running, and attacksDisabled_ whether attack events are
 * heard. A sure hit has to be paid for first, in gold or mana.
 */
#include "rpg/RPGBossFighting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/JMessageBox.h"
#include "gui/Label.h"
#include "gui/Rectangles.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGSoundManager.h"
#include "screens/PageController.h"
#include "base/Random.h"
#include "utils/StringUtils.h"
#include "ofLog.h"

namespace rpg {

namespace {

constexpr const char* kBarDefaultPrice = R"({ "currency" : "gold", "value" : 80})";
constexpr const char* kBarEvents[] = {"e_boss_fight_begin",   "e_boss_fight_end",     "e_player_trying_to_attack",
                                      "e_player_attack_boss", "e_boss_attack_player", "e_change_bar"};

Config* barConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// A tuning number of "boss_fighting_cfg"; speeds of 0 or less fall back to the default, as
// the geometry divides by them.
double barNumber(const JsonValue& value, double defaultValue) {
    const double number = jsonNumber(value, defaultValue);
    // A number that is not finite would spread through the whole geometry, so the default takes
    // its place.
    return std::isfinite(number) ? number : defaultValue;
}

double barSpeed(const JsonValue& value) {
    const double seconds = barNumber(value, 1.0);
    return seconds > 0.0 ? seconds : 1.0;
}

// A uniform number in [0, 1) from the process-wide generator.
double barUniform() { return qzRand() / 32768.0; }

Commodity* barMana() {
    Commodities* registry = Commodities::instance();
    return registry ? registry->get("mana") : nullptr;
}

bool barManaUnlimited() {
    Config* config = barConfig();
    return config && config->getBool("mana_unlimited_purchased");
}

}  // namespace

RPGBossFighting::RPGBossFighting() {
    Config* config = barConfig();
    const std::string text = config ? config->getString("price_boss_attack") : std::string();
    price_.reset(new JsonDocument(text.empty() ? std::string(kBarDefaultPrice) : text));
    // An empty document leaves price_ null. checkPrice then answers kNoPrice, and showPrice shows
    // 0 gold.
    if (price_->isEmpty()) {
        price_.reset();
        return;
    }
    // a sure hit is never free: a value below 1 (0, a text, a negative number) gives the
    // built-in price
    if (jsonInt(price_->getMember("value"), 0) < 1) {
        ofLog(OF_ERROR, "price_boss_attack: the value is no price (a whole number above 0); %s is used", kBarDefaultPrice);
        price_.reset(new JsonDocument(kBarDefaultPrice));
    }
}

RPGBossFighting::~RPGBossFighting() { stopListening(); }

void RPGBossFighting::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    zone_ = Ref<JImage>(Widget::findImage(this, "zone", true));
    sword_ = Ref<JImage>(Widget::findImage(this, "sword", true));
    bool ok = false;
    // "init" marks that the geometry was computed. A second prepare must not compute it again,
    // because the zone's frame may by then be the shrunken one of a bout, and zoneMin_ is taken
    // from that frame.
    const int init = has("init") ? parseInt(getOr("init", std::string()), ok) : 0;
    if (!ok || init == 0) {
        set("init", "1");
        computeGeometry();
        showPrice();
    }
    setAttacksEnabled(true);
    EventDispatcher& bus = EventDispatcher::instance();
    for (const char* name : kBarEvents) bus.addListener(name, this);
    // Nothing moves after the preparation; the bar waits for the event that calls startBout.
    stopped_ = 1;
}

void RPGBossFighting::unload() {
    // The bus is asked for only while it exists, since a widget can be unloaded after it.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

void RPGBossFighting::computeGeometry() {
    JImage* zone = zone_.get();
    JImage* sword = sword_.get();
    Widget* bkg = findChild("bkg", true);
    if (!zone || !sword || !bkg) return;
    RPGObjectInfo* prototype = RPGDatabase::instance().getObject("boss_fighting_cfg");
    // Kept as a local of the whole method, so it lasts as long as the value taken from its root.
    // With no prototype, every number below comes from its default.
    JsonDocument empty("{}");
    const JsonValue cfg = prototype ? prototype->getInfo() : empty.getRoot();
    const ofRectangle b = bkg->getFrame();
    const ofRectangle z = zone->getFrame();
    const ofRectangle s = sword->getFrame();
    const JsonValue zoneCfg = cfg.getMember("zone");
    const JsonValue swordCfg = cfg.getMember("sword");
    // The zone shrinks to two thirds of its layout width. A zone of 90 on a background of 400 goes
    // from 400 * 0.7 = 280 down to 60, which at a "speed" of 1 is 220 per second.
    zoneMin_ = z.width / 3.0f * 2.0f;
    zoneMax_ = static_cast<float>(b.width * barNumber(zoneCfg.getMember("len").getMember("max"), 0.7));
    // The offsets are percentages of the background's width, while "len" "max" above is a fraction
    // of it.
    const double zoneOffset = b.width / 100.0 * barNumber(zoneCfg.getMember("offset"), 0.0);
    zoneLeft_ = static_cast<float>(b.x + zoneOffset);
    zoneRight_ = static_cast<float>(b.x + b.width - zoneOffset);
    zoneShrink_ = static_cast<float>((zoneMax_ - zoneMin_) / barSpeed(zoneCfg.getMember("speed")));
    const double swordOffset = b.width / 100.0 * barNumber(swordCfg.getMember("offset"), 0.0);
    swordLeft_ = static_cast<float>(b.x + swordOffset);
    // Positions are left edges, so the sword's own width is taken off the right limit. With the
    // background at 0, a width of 400, an offset of 5 and a sword of 30, the limits are 20 and
    // 350.
    swordRight_ = static_cast<float>(b.x + b.width - swordOffset - s.width);
    // "speed" in the settings is the number of seconds for one sweep, so it divides: a distance of
    // 330 at 2 gives 165 per second.
    swordSpeed_ = static_cast<float>((swordRight_ - swordLeft_) / barSpeed(swordCfg.getMember("speed")));
}

void RPGBossFighting::showPrice() {
    std::string currency = "gold";
    int value = 0;
    if (price_) {
        const JsonValue name = price_->getMember("currency");
        if (name.getType() == JSON_STRING) currency = name.asString();
        value = jsonInt(price_->getMember("value"), 0);
    }
    if (auto* pages = dynamic_cast<PageController*>(findChild("currency", true))) pages->switchTo(currency);
    if (Label* text = Widget::findLabel(this, "text", true)) text->setText(false, std::to_string(value));
}

void RPGBossFighting::setAttacksEnabled(bool enabled) {
    for (const char* name : {"red_attack", "hit_accurate"}) {
        auto* button = dynamic_cast<JButton*>(findChild(name, true));
        if (!button) continue;
        button->setEnabled(enabled);
        button->setState(enabled ? std::string() : std::string("disabled"));
        button->setClickOnPress(true);
    }
    // Kept even when the layout has neither button, because onEvent uses it to refuse attack
    // events.
    attacksDisabled_ = !enabled;
}

void RPGBossFighting::startBout() {
    // A running bout is left as it is. Both "e_change_bar" and "e_boss_fight_begin" come here, and
    // the second must not throw the zone and the sword to new places.
    if (!stopped_) return;
    stopped_ = 0;
    setVisible(true);
    JImage* zone = zone_.get();
    JImage* sword = sword_.get();
    if (zone) {
        ofRectangle z = zone->getFrame();
        z.width = zoneMax_;
        // The range is narrowed by the zone's full width so that it fits between its limits. With
        // limits 20 and 380 and a width of 280, the left edge falls from 20 up to, but not
        // including, 100.
        z.x = static_cast<float>(zoneLeft_ + barUniform() * (zoneRight_ - zoneMax_ - zoneLeft_));
        zone->setFrame(z);
    }
    // Only the sign of the draw is used. 0 has none, so it is drawn again.
    double direction = 0.0;
    while (direction == 0.0) direction = barUniform() * 2.0 - 1.0;
    swordDirection_ = direction > 0.0 ? 1.0f : -1.0f;
    if (sword) {
        const ofRectangle s = sword->getFrame();
        // The sword starts at the limit it moves away from, so its first sweep covers the whole
        // way.
        sword->setPosition(swordDirection_ > 0.0f ? swordLeft_ : swordRight_, s.y);
    }
}

void RPGBossFighting::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    if (!isVisible() || stopped_ || (RPGGame::exists() && RPGGame::instance().paused)) return;
    motionStep(elapsed / 1000.0);
}

void RPGBossFighting::motionStep(double seconds) {
    JImage* zone = zone_.get();
    JImage* sword = sword_.get();
    if (!zone || !sword) return;
    const ofRectangle s = sword->getFrame();
    float x = static_cast<float>(s.x + swordSpeed_ * seconds * swordDirection_);
    // The direction turns as soon as a limit is reached or passed, and the position is then held
    // at the limit: from 348 a step of 5 gives 353, which becomes 350, and the next step goes
    // left.
    if (x <= swordLeft_ || x >= swordRight_) swordDirection_ = -swordDirection_;
    x = std::max(swordLeft_, std::min(swordRight_, x));
    sword->setPosition(x, s.y);

    ofRectangle z = zone->getFrame();
    const float shrink = static_cast<float>(zoneShrink_ * seconds);
    z.width -= shrink;
    // Half of the lost width moves the left edge, so the zone shrinks around its centre: 22 less
    // width shifts x by 11.
    z.x += shrink / 2.0f;
    const bool reached = z.width <= zoneMin_;
    if (reached) z.width = zoneMin_;
    zone->setFrame(z);
    if (reached) {
        // Set before the event is posted, so the next update does not move the sword or post a
        // second verdict.
        stopped_ = 1;
        EventDispatcher::instance().post("e_boss_attack_player", this);
    }
}

double RPGBossFighting::hitQuality(double accuracy) const {
    // An accuracy of 1 or more ignores where the sword stands.
    if (accuracy >= 1.0) return 100.0;
    JImage* zone = zone_.get();
    JImage* sword = sword_.get();
    if (!zone || !sword) return 0.0;
    const ofRectangle s = sword->getFrame();
    // a sword without width has nothing inside the zone
    if (!(s.width > 0.0f)) return 0.0;
    const ofRectangle overlap = intersectRectangles(s, zone->getFrame());
    // The result is the percentage of the sword's width inside the zone: 12 of 30 gives 40. A
    // sword beside the zone gives 0.
    return 100.0 / s.width * std::max(0.0f, overlap.width);
}

void RPGBossFighting::judgeHit(double accuracy) {
    if (!zone_.get() || !sword_.get()) return;
    // The bout ends with the judgement, hit or miss, so each bout brings a single verdict. A
    // quality of exactly kHitQuality counts for the player.
    stopped_ = 1;
    const double quality = hitQuality(accuracy);
    EventDispatcher::instance().post(quality < kHitQuality ? "e_boss_attack_player" : "e_player_attack_boss", this);
}

bool RPGBossFighting::touchDown(const ofPoint& point) {
    const Watch self = watch();
    const bool taken = Widget::touchDown(point);
    // Handling the touch in the children may have destroyed this widget; the touch then counts as
    // taken and no member is read.
    if (!self) return true;
    // Children such as the buttons come first. Only a touch that none of them took, inside the bar
    // and during a bout, is a strike, and it costs nothing.
    if (taken || stopped_ || !isInside(toLocal(point))) return taken;
    judgeHit(0.0);
    return true;
}

int RPGBossFighting::checkPrice() const {
    if (!price_) return kNoPrice;
    const long long value = jsonInt(price_->getMember("value"), -1);
    const JsonValue name = price_->getMember("currency");
    const std::string currency = name.getType() == JSON_STRING ? name.asString() : std::string("gold");
    // compared as unsigned numbers: a missing or negative price is never affordable
    const auto price = static_cast<uint32_t>(value);
    // Any currency other than "mana" is paid from the purse, and without a main object the purse
    // counts as empty.
    if (currency != "mana") {
        const uint32_t gold = RPGGame::exists() ? RPGGame::instance().purse.getAmount() : 0;
        return gold < price ? kGoldShort : kAffordable;
    }
    if (barManaUnlimited()) return kAffordable;
    Commodity* mana = barMana();
    const uint32_t amount = mana ? mana->getAmount() : 0;
    return amount < price ? kManaShort : kAffordable;
}

void RPGBossFighting::payPrice() {
    if (!price_) return;
    const int value = jsonInt(price_->getMember("value"), -1);
    // Stops a missing or negative price before the casts below, which would turn it into a huge
    // unsigned amount.
    if (value <= 0) return;
    const JsonValue name = price_->getMember("currency");
    const std::string currency = name.getType() == JSON_STRING ? name.asString() : std::string("gold");
    if (currency == "mana") {
        // The same exemption as in checkPrice, so a player with unlimited mana is not charged.
        if (barManaUnlimited()) return;
        if (Commodity* mana = barMana()) mana->consume(static_cast<uint32_t>(value));
    } else if (RPGGame::exists()) {
        RPGGame::instance().purse.sub(static_cast<unsigned>(value));
    }
}

void RPGBossFighting::showNotEnough(int check) {
    Application* app = Application::instance();
    if (!app) return;
    Device* device = Device::instance();
    if (device && device->canBuyCurrency()) {
        // The number given to the box, 1 for mana and 2 for gold, tells dialogClosed which page to
        // open.
        const bool mana = check == kManaShort;
        app->showMessageBox(this, mana ? 1 : 2, mana ? "ENOUGH_MANA" : "ENOUGH_GOLD", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        const Localization* strings = Localization::instance();
        const std::string text = strings ? strings->getString("RPG_SPEECH_GOLD02") : std::string("RPG_SPEECH_GOLD02");
        app->showMessageBox(this, 0, text, "DISMISS", std::string());
    }
}

void RPGBossFighting::attempt(Event* event) {
    JsonDocument* data = event->json();
    const JsonValue member = data ? data->getMember("accuracy") : JsonValue(nullptr, nullptr);
    const double accuracy = barNumber(member, 0.0);
    // Only an attempt that carries an accuracy of 1 or more has to be paid for. One without it, or
    // with less, is judged by the sword's position.
    if (!member.isAbsent() && accuracy >= 1.0) {
        const int check = checkPrice();
        if (check == kAffordable) {
            const Watch self = watch();
            // Paid before the strike is judged. The payment may set off listeners that destroy the
            // bar, hence the watch.
            payPrice();
            if (!self) return;
            judgeHit(accuracy);
        } else if (check != kNoPrice) {
            // The bout is not stopped here. The box pauses the mini game, which holds the zone and
            // the sword, and the same bout goes on once the pause ends.
            showNotEnough(check);
        }
        return;
    }
    judgeHit(accuracy);
}

bool RPGBossFighting::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    const Watch self = watch();
    if (name == "e_change_bar") {
        const std::vector<std::string>* list = event->stringList();
        // The event is meant for this bar only when the first string of its list is "boss".
        if (!list || list->empty() || list->front() != "boss") return false;
        startBout();
        EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{1});
    } else if (name == "e_boss_fight_begin") {
        startBout();
        // Undoes the disabling that followed the verdict of the previous bout.
        setAttacksEnabled(true);
    } else if (name == "e_boss_fight_end") {
        EventDispatcher::instance().post("e_rpg_boss_fight_starts", nullptr, int64_t{0});
        // Listeners of the event just posted may have destroyed the bar.
        if (!self) return false;
        stopped_ = 1;
        if (isVisible()) setVisible(false);
    } else if (name == "e_player_trying_to_attack") {
        // After a verdict, attack events are dropped until the next "e_boss_fight_begin".
        if (!attacksDisabled_) attempt(event);
    } else if (name == "e_player_attack_boss" || name == "e_boss_attack_player") {
        setAttacksEnabled(false);
    }
    return false;
}

void RPGBossFighting::dialogShown(Dialog* dialog, int value) {
    if (RPGGame::exists()) RPGGame::instance().paused = true;
    RPGSoundManager::instance().stop();
}

void RPGBossFighting::dialogClosed(Dialog* dialog, int value) {
    auto* box = dynamic_cast<JMessageBox*>(dialog);
    if (box && box->result == JMessageBox::ResultLeft) {
        if (Application* app = Application::instance()) app->changeLayout(value == 1 ? "ShopMoney" : "RPGBank", "");
        // Leaves before the pause is lifted and the sounds restart, as the layout is being
        // changed.
        return;
    }
    if (RPGGame::exists()) RPGGame::instance().paused = false;
    RPGSoundManager::instance().start();
}

}  // namespace rpg
