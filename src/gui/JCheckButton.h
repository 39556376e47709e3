#pragma once
// Two-state switches built on the push button.
//
// JCheckButton (tag "CheckButton"): a tap does not flip the button at once. A release inside
// the button puts it into a waiting state (shown half transparent) and asks its delegate to
// confirm; the delegate answers through the completion it is handed, at once or later, with
// true (the change happens) or false (the button goes back). The on and off looks are the
// direct children named "on" and "off".
//
// JRadioButton (tag "RadioButton"): a check button in a named group of a named layout. Once
// switched on it posts "event_radio_button_change" with {"layout", "group", "state", "name"},
// and the other members of the same layout and group switch off. A radio button that is on
// ignores taps: it leaves "on" only when another member of its group is switched on.
//
// XML (after the attributes of "Button"):
//   read_only="1"          the button ignores touches ("true" or "1")
//   layout="current"       radio buttons: the layout of the group ("current": the layout shown
//                          when the button is loaded; empty when none is shown)
//   group="name"           radio buttons: the group
#include <cstdint>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/JButton.h"

class JCheckButton;

// The answer to one confirmation request. Calls after the first, calls after the button died
// and calls once the button no longer waits (its state was set from elsewhere) do nothing.
class ToggleCompletion {
public:
    ToggleCompletion() = default;
    ToggleCompletion(JCheckButton* button, void (JCheckButton::*finish)(bool));
    void operator()(bool accepted) const;
    JCheckButton* button() const { return button_.get(); }

private:
    Ref<JCheckButton> button_;
    void (JCheckButton::*finish_)(bool) = nullptr;
    std::shared_ptr<bool> used_;
};

class JCheckButtonDelegate {
public:
    virtual ~JCheckButtonDelegate() = default;
    // Must end, during the call or later, in exactly one call of the completion.
    virtual void confirmToggle(JCheckButton* button, const ToggleCompletion& completion) = 0;
};

class JCheckButton : public JButton {
public:
    enum ToggleState : int32_t { kOn = 0, kOnWaiting = 1, kOff = 2, kOffWaiting = 3 };

    JCheckButton();
    explicit JCheckButton(const std::string& name);
    ~JCheckButton() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Asks the delegate when the button waits; the JButtonDelegate never hears of the click.
    void notifyClick() override;

    virtual void requestToggle();
    virtual void finishToggle(bool accepted);

    // Shows the state through the "on" and "off" children (nothing without both).
    void showToggleState();

    int32_t getToggleState() const { return toggleState_; }
    // Sets the state from code and shows it (values other than 0 to 3 are refused).
    void setToggleState(int32_t state);
    bool isOn() const { return toggleState_ == kOn || toggleState_ == kOnWaiting; }
    bool isWaiting() const { return toggleState_ == kOnWaiting || toggleState_ == kOffWaiting; }
    void setCheckDelegate(JCheckButtonDelegate* value) { checkDelegate_ = value; }
    JCheckButtonDelegate* getCheckDelegate() const { return checkDelegate_; }
    void setReadOnly(bool value) { readOnly_ = value; }
    bool isReadOnly() const { return readOnly_; }
    Widget* getOnWidget() const { return onWidget_; }
    Widget* getOffWidget() const { return offWidget_; }

protected:
    // Asks `delegate` to confirm (nothing without one: the button stays waiting).
    void askDelegate(JCheckButtonDelegate* delegate);

    int32_t toggleState_ = kOff;
    JCheckButtonDelegate* checkDelegate_ = nullptr;
    Widget* onWidget_ = nullptr;
    Widget* offWidget_ = nullptr;
    bool readOnly_ = false;
};

class JRadioButton : public JCheckButton, public EventListener {
public:
    static const char* const kChangeEvent;  // "event_radio_button_change"

    JRadioButton();
    explicit JRadioButton(const std::string& name);
    ~JRadioButton() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void requestToggle() override;
    void finishToggle(bool accepted) override;
    bool onEvent(Event* event) override;

    const std::string& getLayoutName() const { return layoutName_; }
    void setLayoutName(const std::string& value) { layoutName_ = value; }
    const std::string& getGroup() const { return group_; }
    void setGroup(const std::string& value) { group_ = value; }
    void setRadioDelegate(JCheckButtonDelegate* value) { radioDelegate_ = value; }
    JCheckButtonDelegate* getRadioDelegate() const { return radioDelegate_; }

private:
    std::string layoutName_;
    std::string group_;
    JCheckButtonDelegate* radioDelegate_ = nullptr;
};
