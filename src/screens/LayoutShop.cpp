/*
 * Turns purchase, discount and animation events into changes on the shop page, and keeps its mana
 * counter and extra entry current. Listening begins in prepare() and, for the page, ends in
 * unload(). An animation event leads to playItemFlight(), which merely queues effects in flights_;
 * update() then plays them frame by frame. A changed mana amount marks the layout dirty, and
 * layoutChildren() moves the price tag to fit the new text. Calls that can run foreign code are
 * followed by a Watch test before members are used again.
 */
#include "screens/LayoutShop.h"

#include <cmath>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/ActionSendEvent.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetScale.h"
#include "effects/EffectorWidgetSplineMove.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/GameFlow.h"
#include "gui/EffectorGroup.h"
#include "gui/EffectorWidgetAlpha.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "gui/PriceTag.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// In milliseconds, as the scale and curve effectors take it; the alpha effector takes seconds,
// hence the division by 1000 there (500 becomes 0.5).
const double kShopFlightMs = 500;

// Null without an application, so callers test the result before reading or writing a setting.
Config* shopConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// The target on the status bar and the arc's offset for an item; false for other names.
bool shopFlightTarget(const std::string& item, std::string& target, float& offset, bool& light) {
    // Written for unknown names too, whereas target and offset stay as the caller set them when
    // the result is false.
    light = item == "light1" || item == "light2" || item == "light3";
    if (light) {
        target = "pentagram_btn";
        offset = 100;
    } else if (item == "dotted" || item == "gray") {
        target = item;
        offset = 0;
    } else if (item == "disable_repetitions") {
        target = item;
        offset = 100;
    } else {
        return false;
    }
    return true;
}

// Queued in the chain behind the effects, the action posts its event when its turn comes, not when
// it is created here.
ActionSendEvent* shopSendEvent(const std::string& name) {
    ActionSendEvent* action = new ActionSendEvent();
    action->eventName = name;
    return action;
}

}  // namespace

// --- LayoutShop --------------------------------------------------------------------------------

LayoutShop::LayoutShop() = default;

LayoutShop::~LayoutShop() {
    stopListening();
    flights_.clear();
}

void LayoutShop::leaveBus() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
}

void LayoutShop::prepare() {
    // Preparing the base class can end with this page deleted; the Watch then turns false and no
    // member may be touched.
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    // Either reference is null when the child is absent or has another type; layoutChildren() and
    // update() test for that.
    manaTag_ = dynamic_cast<PriceTag*>(findChild("mana_amount_tag", true));
    manaLabel_ = dynamic_cast<Label*>(findChild("mana_amount_label", true));
    Config* config = shopConfig();
    if (config && config->getString("price_shop_discounts").empty())
        config->setBool("price_shop_discounts_announced", false);
    EventDispatcher& bus = EventDispatcher::instance();
    // Leaving first keeps one registration per event when the page is prepared again without an
    // unload; otherwise a single purchase could start two flights.
    leaveBus();
    bus.addListener("e_shop_discount", this);
    bus.addListener("event_inapp_buy", this);
    bus.addListener("event_shop_item_anim", this);
}

void LayoutShop::unload() {
    leaveBus();
    Layout::unload();
}

void LayoutShop::layoutChildren() {
    Layout::layoutChildren();
    Label* label = manaLabel_.get();
    PriceTag* tag = manaTag_.get();
    if (!label || !tag) return;
    // a label whose text just changed has no measure yet: it is laid out first
    if (label->getMeasuredRect().width == 0 && !label->getText().empty()) label->layoutChildren();
    const ofRectangle rect = label->getFrame();
    // The text is taken as centred in the label: from the middle of the frame go half the text
    // width, then the gap. With x 100, frame width 80 and text width 40 the tag lands at 100 + 40
    // + 20 + 5 = 165.
    const float x = rect.x + rect.width / 2 + label->getMeasuredRect().width / 2 + 5;
    tag->setPosition(x, tag->getPosition().y);
}

void LayoutShop::update(double& elapsed) {
    const Watch self = watch();
    Label* label = manaLabel_.get();
    Commodities* registry = Commodities::instance();
    Commodity* mana = registry ? registry->get("mana") : nullptr;
    if (label && mana) {
        const std::string amount = std::to_string(mana->getAmount());
        // The comparison spares a new layout in frames where the amount is unchanged. Marking the
        // layout dirty matters because the tag's place depends on the width of the new text.
        if (label->getText() != amount) {
            label->setText(false, amount);
            setLayoutDirty(true);
        }
    }
    // The chain works on a copy of the time, so whatever it does with its argument, the dialogs,
    // the tree and the game flow still receive the frame's own value.
    double flightTime = elapsed;
    flights_.update(flightTime);
    if (!self) return;
    // the page's dialogs before its tree (Layout::update runs them the other way round)
    dialogManager_.update(elapsed);
    if (!self) return;
    Widget::update(elapsed);  // NOLINT(bugprone-parent-virtual-call): the order above replaces Layout's
    if (!self) return;
    if (GameFlow* flow = GameFlow::instance()) flow->update(elapsed);
}

bool LayoutShop::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "event_inapp_buy") {
        JsonDocument* data = event->json();
        const std::string id = data ? data->getMember("id").asString() : std::string();
        Config* config = shopConfig();
        if (id != "inapp_pentagram" && config) config->setBool("inapp_made", true);
    } else if (name == "event_shop_item_anim") {
        // The sender may pass the name as a std::string or as a C string; the former wins. With
        // neither, the name is empty and playItemFlight() refuses it.
        const std::string* text = event->text();
        const char* cText = event->cText();
        const std::string item = text ? *text : cText ? std::string(cText) : std::string();
        const Watch self = watch();
        if (!playItemFlight(item) && self) EventDispatcher::instance().post("pentagram_power_changed", nullptr);
    } else if (name == "e_shop_discount") {
        Config* config = shopConfig();
        if (!config || config->getBool("price_shop_discounts_announced")) return false;
        if (Application* app = Application::instance())
            app->showMessageBox(nullptr, 0, "SHOP_DISCOUNTS_ANNOUNCE_MSG", "DISMISS", std::string());
        config->setBool("price_shop_discounts_announced", true);
    }
    return false;
}

// The checks come before the first effect is queued, so a false result leaves the chain, the icon
// and "wah" as they were.
bool LayoutShop::playItemFlight(const std::string& itemName) {
    Widget* item = itemName.empty() ? nullptr : findChild(itemName, true);
    JImage* icon = item ? dynamic_cast<JImage*>(item->findChild("anim_icon", true)) : nullptr;
    Widget* bar = findChild("status_bar", true);
    if (!item || !icon || !bar) return false;
    std::string targetName;
    float offset = 0;
    bool light = false;
    if (!shopFlightTarget(itemName, targetName, offset, light)) return false;
    Widget* target = bar->findChild(targetName, true);
    if (!target) return false;
    // a flat icon or target would give no scale (or an infinite one): no flight then
    const float iconWidth = icon->getFrame().width;
    const float targetWidth = target->getFrame().width;
    if (!(std::isfinite(iconWidth) && std::isfinite(targetWidth)) || iconWidth == 0 || targetWidth == 0) return false;

    const ofPoint start = icon->getPosition();
    // Icon and target have different parents, so the target's position is converted to the
    // coordinates of the icon's parent, in which the icon is moved.
    const ofPoint end = Widget::convertPoint(target->getPosition(), target->getParent(), icon->getParent());
    // For a start of (50, 400), an end of (300, 20) and an offset of 100, the middle point is
    // (400, 210): the curve bulges to the right of the target before it arrives.
    const ofPoint mid(end.x + offset, (end.y + start.y) / 2, 0);

    // The chain plays its entries in turn, so scaling, fading and moving must share one group to
    // run at the same time.
    EffectorGroup* together = new EffectorGroup();
    EffectorWidgetScale* grow = new EffectorWidgetScale();
    grow->setTarget(icon);
    grow->from = 1;
    // An icon 120 wide flying to a target 60 wide gets the factor 0.5.
    grow->to = targetWidth / iconWidth;
    grow->duration = kShopFlightMs;
    together->add(grow, true);
    together->add(new EffectorWidgetAlpha(icon, 0, float(kShopFlightMs / 1000), 1.0f, 0.7f), true);
    EffectorWidgetSplineMove* arc = new EffectorWidgetSplineMove();
    arc->setTarget(icon);
    arc->duration = kShopFlightMs;
    arc->points = {start, mid, end};
    together->add(arc, true);
    flights_.add(together);

    // Starts from the 0.7 the group ended with, so there is no jump in brightness, and reaches 0
    // before the icon is resized and sent home, which keeps that return unseen.
    flights_.add(new EffectorWidgetAlpha(icon, 0, 0.1f, 0.7f, 0.0f));
    EffectorWidgetScale* shrink = new EffectorWidgetScale();
    shrink->setTarget(icon);
    shrink->from = 1;
    // The reciprocal of the factor used in flight: for widths 120 and 60 it is 2, and 0.5 * 2
    // gives the original size.
    shrink->to = iconWidth / targetWidth;
    flights_.add(shrink);
    EffectorWidgetMove* back = new EffectorWidgetMove();
    back->setTarget(icon);
    back->mode = "t";
    // Uses the position noted before the flight, since by then the icon stands at the target.
    back->to = start;
    flights_.add(back);
    flights_.add(shopSendEvent("play_wah_anim"));
    if (light) flights_.add(shopSendEvent("pentagram_power_changed"));

    if (Widget* wah = bar->findChild("wah", true)) {
        Widget* reference = light ? target->getParent() : target;
        if (reference) {
            const ofRectangle ref = reference->getFrame();
            const ofRectangle own = wah->getFrame();
            // Done while the flight is still only queued, so "wah" is in place when
            // "play_wah_anim" is posted. A reference at x 200 with width 80 and a "wah" 40 wide
            // give 200 + (80 - 40) / 2 = 220.
            wah->setPosition(ref.x + (ref.width - own.width) / 2, ref.y + (ref.height - own.height) / 2);
        }
    }
    return true;
}

// --- AdditionalControll ------------------------------------------------------------------------

AdditionalControll::~AdditionalControll() { stopListening(); }

void AdditionalControll::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    refresh(false);
    if (!self) return;
    // Removing the earlier registration first makes a repeated prepare() harmless: one purchase
    // still leads to one refresh.
    EventDispatcher::instance().removeListenerFrom("event_inapp_buy", this);
    EventDispatcher::instance().addListener("event_inapp_buy", this);
}

bool AdditionalControll::onEvent(Event* event) {
    if (!event || event->name() != "event_inapp_buy") return false;
    JsonDocument* data = event->json();
    // Other purchases leave the shown entry alone, and an event without data is ignored.
    if (data && data->getMember("id").asString() == "inapp_pentagram") refresh(true);
    return false;
}

void AdditionalControll::refresh(bool pentagramBought) {
    // Hiding the three entries first means that at most one is visible afterwards; an empty or
    // unmatched name leaves them hidden.
    for (const char* name : {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"})
        if (Widget* child = findChild(name, false)) child->setVisible(false);
    Config* config = shopConfig();
    std::string name = config ? config->getString("social_net_additional_commodity") : std::string("add_bonuspack");
    GameFlow* flow = GameFlow::instance();
    // The replacement happens before the lookup, so the remaining steps treat the new name like a
    // configured one. Names other than "add_pentagram_rm" pass through unchanged.
    if (name == "add_pentagram_rm" && (pentagramBought || (flow && flow->getLightType() == 3))) name = "add_bonuspack_rm";
    if (Widget* shown = name.empty() ? nullptr : findChild(name, false)) shown->setVisible(true);
    EventDispatcher::instance().post("event_scrollview_content_changed", this);
}
