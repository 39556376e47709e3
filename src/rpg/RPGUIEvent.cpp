/*
 * Shows the mini game's values in the interface: bottles, level, skill points, experience and
 * gold. The widgets follow one path: loadXml may replace the event name, prepare joins the bus,
 * finds the child widgets and fills them once, and later each matching event calls refresh, which
 * reads the value afresh from RPGGame. Nothing is taken from the event itself but its name. The
 * purses also share one process-wide flash, which a single purse moves on in each frame while the
 * others only draw it.
 */
#include "rpg/RPGUIEvent.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "rpg/Experience.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "shop/FlashColor.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {

// The purses' one flash and the purse that moves it on: the first purse updated in a frame
// takes the frame's time; the others of that frame see that it moved and leave it.
struct PurseFlashState {
    FlashColorRecord record;
    // Shared by the purses: the last one to run its first-time setup with a label decides the
    // colour for all.
    uint32_t flashColor = RPGPurse::kDefaultFlashColor;
    // Only compared, never dereferenced; null lets the next purse updated take over.
    const RPGPurse* clock = nullptr;
    long long ticks = 0;
};

PurseFlashState& purseFlashState() {
    static PurseFlashState state;
    return state;
}

void uiEventLeaveBus(EventListener* listener) {
    // An unload with no dispatcher alive must not call instance() just to leave it.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(listener);
}

bool uiEventReadsNonZero(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // True when the text begins with a number other than zero: "1" and "2x" pass, while "0", "abc"
    // and an empty text do not.
    return end != text.c_str() && value != 0;
}

}  // namespace

// --- base --------------------------------------------------------------------------------------

RPGUIEvent::~RPGUIEvent() { stopListening(); }

void RPGUIEvent::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* name = element->Attribute("event")) event_ = name;
}

bool RPGUIEvent::prepareBase() {
    const Watch self = watch();
    Widget::prepare();
    // Widget::prepare may have ended this widget's life, so no member may be touched after a false
    // answer; the derived prepare methods return at once on it.
    if (!self) return false;
    EventDispatcher::instance().addListener(event_, this);
    return true;
}

void RPGUIEvent::prepare() { prepareBase(); }

void RPGUIEvent::unload() {
    uiEventLeaveBus(this);
    Widget::unload();
}

bool RPGUIEvent::onEvent(Event* event) {
    if (event && !event_.empty() && event->name() == event_) refresh();
    // Not consumed, so other widgets listening to the same event are refreshed too.
    return false;
}

// --- bottle --------------------------------------------------------------------------------------

void RPGItemWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    RPGUIEvent::loadXml(basePath, element);
    if (element) type_ = getXmlAttributeInt(element, "type", type_);
}

void RPGItemWidget::prepare() {
    if (!prepareBase()) return;
    label_ = Ref<Label>(findLabel(this, "text", true));
    refresh();
}

void RPGItemWidget::unload() {
    label_ = Ref<Label>();
    RPGUIEvent::unload();
}

void RPGItemWidget::refresh() {
    Label* label = label_.get();
    RPGItemBottle* bottle = RPGGame::instance().getBottle(type_);
    // Without a bottle of this type the label keeps the text it had.
    if (label && bottle) label->setText(false, bottle->toString());
}

// --- level and skill points -----------------------------------------------------------------------

void RPGIntLabel::prepare() {
    if (!prepareBase()) return;
    label_ = Ref<Label>(findLabel(this, "text", true));
    refresh();
}

void RPGIntLabel::unload() {
    label_ = Ref<Label>();
    RPGUIEvent::unload();
}

void RPGIntLabel::refresh() {
    if (Label* label = label_.get()) label->setText(false, std::to_string(value()));
}

int RPGLevel::value() const { return RPGGame::instance().getHeroLogic().getLevel().getValue(); }

int RPGSkillPoint::value() const { return RPGGame::instance().getHeroLogic().getSkillPoints().getValue(); }

// --- experience ------------------------------------------------------------------------------------

void RPGExperience::prepare() {
    if (!prepareBase()) return;
    bar_ = Ref<ProgressBarWidget>(dynamic_cast<ProgressBarWidget*>(findChild("bar", true)));
    label_ = Ref<Label>(findLabel(this, "exp", true));
    refresh();
}

void RPGExperience::unload() {
    bar_ = Ref<ProgressBarWidget>();
    label_ = Ref<Label>();
    RPGUIEvent::unload();
}

void RPGExperience::refresh() {
    ProgressBarWidget* bar = bar_.get();
    // The bar is required: without it the label is not written either.
    if (!bar) return;
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    const int level = hero.getLevel().getValue();
    Experience& experience = hero.getExperience();
    const int lower = experience.getThreshold(level - 1);
    const int upper = experience.getThreshold(level);
    const int value = experience.getValue();
    if (Label* label = label_.get()) label->setText(false, std::to_string(value) + "/" + std::to_string(upper));
    // With no span between the thresholds the division below would be by zero, so the bar is
    // hidden until a later refresh finds one.
    if (upper == lower) {
        bar->setVisible(false);
        return;
    }
    bar->setVisible(true);
    // The share of the current level already earned. With thresholds 100 and 300 and a value of
    // 150 the label reads "150/300" and the bar gets 50 / 200 = 0.25. The casts keep this from
    // being an integer division.
    bar->setValue((static_cast<double>(value) - lower) / (static_cast<double>(upper) - lower));
}

// --- purse ----------------------------------------------------------------------------------------

RPGPurse::~RPGPurse() {
    stopListening();
    leaveClock();
}

FlashColorRecord& RPGPurse::flash() { return purseFlashState().record; }

void RPGPurse::resetFlash() { purseFlashState() = PurseFlashState(); }

void RPGPurse::leaveClock() {
    PurseFlashState& state = purseFlashState();
    if (state.clock == this) state.clock = nullptr;
}

void RPGPurse::prepare() {
    if (!prepareBase()) return;
    label_ = Ref<Label>(findLabel(this, "text", true));
    // Done once per widget, marked by its "init" property. A later prepare could come in the
    // middle of a flash, and the blended colour would then be taken for the label's own.
    if (!uiEventReadsNonZero(getOr("init", std::string()))) {
        set("init", "1");
        if (Label* label = label_.get()) {
            baseColor_ = label->getTextColor();
            purseFlashState().flashColor = parseHexOr(label->getOr("flash_color", std::string()), kDefaultFlashColor);
        }
    }
    refresh();
    EventDispatcher::instance().addListener("e_added_gold", this);
}

void RPGPurse::unload() {
    label_ = Ref<Label>();
    leaveClock();
    RPGUIEvent::unload();
}

void RPGPurse::refresh() {
    if (Label* label = label_.get()) label->setText(false, std::to_string(RPGGame::instance().purse.getAmount()));
}

bool RPGPurse::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == "e_added_gold") {
        PurseFlashState& state = purseFlashState();
        // Only the flash starts here; the amount is rewritten by the widget's own event. Every
        // listening purse makes this call on the same record.
        state.record.start(state.flashColor, kFlashHalfPeriods, kFlashMs);
        return false;
    }
    return RPGUIEvent::onEvent(event);
}

// Answers whether this purse moved the flash. Say A is the clock, its update made ticks 5, and B
// noted 5. Next frame A makes it 6; B compares 5 with 6, leaves the flash alone and notes 6. If A
// is then no longer updated, B finds 6 equal to 6, becomes the clock and makes it 7.
bool RPGPurse::advanceFlash(double elapsed) {
    PurseFlashState& state = purseFlashState();
    // The purse that moved the flash last keeps doing so; another one takes over once a
    // whole round of its own updates went by without the flash moving.
    const bool mine = !state.clock || state.clock == this || seenTicks_ == state.ticks;
    if (mine) {
        state.clock = this;
        ++state.ticks;
        // One NaN or infinite time added here would spoil the sum for good, so it is left out,
        // though the tick still counts.
        if (std::isfinite(elapsed)) state.record.elapsed += elapsed;
    }
    seenTicks_ = state.ticks;
    return mine;
}

void RPGPurse::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    PurseFlashState& state = purseFlashState();
    // Comes before the label test, so a purse without a label still takes its turn as the clock.
    const bool mine = advanceFlash(elapsed);
    Label* label = label_.get();
    if (!label) return;
    // flashing_ gives a purse one more pass after another purse has ended the record, so that its
    // label does not stay at the last blend.
    if (state.record.active || flashing_) {
        uint32_t color = baseColor_;
        if (mine) {
            // the one purse that moved the flash steps it; the others read a copy
            color = blendFlashColor(state.record, baseColor_);
        } else {
            FlashColorRecord copy = state.record;
            color = blendFlashColor(copy, baseColor_);
        }
        label->setColor(color);
        flashing_ = state.record.active;
    }
}

}  // namespace rpg
