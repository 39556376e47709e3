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

#include "gui/EventListener.h"
#include "gui/JButton.h"
#include "gui/Lifetime.h"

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

    int32_t getToggleState() const { return toggleState; }
    // Sets the state from code and shows it (values other than 0 to 3 are refused).
    void setToggleState(int32_t state);
    bool isOn() const { return toggleState == kOn || toggleState == kOnWaiting; }
    bool isWaiting() const { return toggleState == kOnWaiting || toggleState == kOffWaiting; }
    void setCheckDelegate(JCheckButtonDelegate* value) { checkDelegate = value; }
    JCheckButtonDelegate* getCheckDelegate() const { return checkDelegate; }
    void setReadOnly(bool value) { readOnly = value; }
    bool isReadOnly() const { return readOnly; }
    Widget* getOnWidget() const { return onWidget; }
    Widget* getOffWidget() const { return offWidget; }

protected:
    // Asks `delegate` to confirm (nothing without one: the button stays waiting).
    void askDelegate(JCheckButtonDelegate* delegate);

    int32_t toggleState = kOff;
    JCheckButtonDelegate* checkDelegate = nullptr;
    Widget* onWidget = nullptr;
    Widget* offWidget = nullptr;
    bool readOnly = false;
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

    const std::string& getLayoutName() const { return layoutName; }
    void setLayoutName(const std::string& value) { layoutName = value; }
    const std::string& getGroup() const { return group; }
    void setGroup(const std::string& value) { group = value; }
    void setRadioDelegate(JCheckButtonDelegate* value) { radioDelegate = value; }
    JCheckButtonDelegate* getRadioDelegate() const { return radioDelegate; }

private:
    std::string layoutName;
    std::string group;
    JCheckButtonDelegate* radioDelegate = nullptr;
};
