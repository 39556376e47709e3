#pragma once
// The head-up display's value widgets. Each is bound by its layout to one event name
// ("event"); it reads and shows its value when prepared and again whenever that event is
// dispatched, never in between, and never consumes the event. Without "event" the value is
// shown once, at preparation.
//
//   <RPGItemWidget event="e_rpg_change_bottle_mana" type="1"> <Text name="text"/> </RPGItemWidget>
//   <RPGLevel event="e_rpg_change_level"> <Text name="text"/> </RPGLevel>
//   <RPGSkillPoint event="e_rpg_skill_point_change_val"> <Text name="text"/> </RPGSkillPoint>
//   <RPGExperience event="e_rpg_change_exp"> <ProgressBarWidget name="bar"/> <Text name="exp"/> </RPGExperience>
//   <RPGPurse event="e_rpg_change_money">
//       <Text name="text"><Properties><Property key="flash_color">ff27c700</Property></Properties></Text>
//   </RPGPurse>
//
// Children are found by name in the whole subtree at preparation and kept only when of the
// expected class; a missing one makes the refresh do nothing (the experience's "exp" label is
// optional, its bar is not). A bottle type the game does not have leaves the layout's text.
//
// The experience shows E "/" T(L) (the hero's experience and the threshold of his level) and
// fills the bar with (E - T(L-1)) / (T(L) - T(L-1)); at the last level (equal thresholds) the
// bar is hidden.
//
// The purse makes its label flash whenever gold is added ("e_added_gold"): 1500 ms in three
// half-periods, from the flash colour to the label's own colour, back, and back again. The
// flash is one record for the whole program, shared by every purse on screen; it moves on
// once per frame, by that frame's time, however many purses are updated. The label's own
// colour and its "flash_color" property (hexadecimal ARGB, opaque green 39,199,0 when absent)
// are read at the purse's first preparation only (marked by the purse's property "init"). The
// flash does not re-read the amount: that waits for the bound event.
//
// Main thread.
#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/Widget.h"

class Label;
class ProgressBarWidget;
struct FlashColorRecord;

namespace rpg {

class RPGUIEvent : public Widget, public EventListener {
public:
    ~RPGUIEvent() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    // Reads the value and shows it.
    virtual void refresh() = 0;

    const std::string& getBoundEvent() const { return event_; }
    void setBoundEvent(const std::string& name) { event_ = name; }

protected:
    // Widget::prepare and the subscription to the bound event; false when the widget went
    // away meanwhile.
    bool prepareBase();

private:
    std::string event_;
};

class RPGItemWidget : public RPGUIEvent {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void refresh() override;

    int getType() const { return type_; }
    void setType(int type) { type_ = type; }

private:
    int type_ = 0;
    Ref<Label> label_;
};

// The level and the skill points: one whole number in the label "text".
class RPGIntLabel : public RPGUIEvent {
public:
    void prepare() override;
    void unload() override;
    void refresh() override;

protected:
    virtual int value() const = 0;

private:
    Ref<Label> label_;
};

class RPGLevel : public RPGIntLabel {
protected:
    int value() const override;
};

class RPGSkillPoint : public RPGIntLabel {
protected:
    int value() const override;
};

class RPGExperience : public RPGUIEvent {
public:
    void prepare() override;
    void unload() override;
    void refresh() override;

private:
    Ref<ProgressBarWidget> bar_;
    Ref<Label> label_;
};

class RPGPurse : public RPGUIEvent {
public:
    static constexpr double kFlashMs = 1500.0;
    static constexpr int kFlashHalfPeriods = 3;
    static constexpr uint32_t kDefaultFlashColor = 0xFF27C700u;

    ~RPGPurse() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;
    void refresh() override;

    uint32_t getBaseColor() const { return baseColor_; }
    // The program's one flash record.
    static FlashColorRecord& flash();
    // Tests only: the flash inactive and no purse keeping its time.
    static void resetFlash();

private:
    // Moves the shared record on by this frame's time unless another purse did this frame;
    // true when this purse moved it.
    bool advanceFlash(double elapsed);
    void leaveClock();

    Ref<Label> label_;
    uint32_t baseColor_ = 0;
    // the shared clock's tick count seen at this purse's last update (-1: none yet)
    long long seenTicks_ = -1;
    // the label showed the flash at the last update
    bool flashing_ = false;
};

}  // namespace rpg
