#pragma once
// The push button (tag "Button"): an image that shows one picture per named state, gives
// press feedback (a pressed picture over it, or the two press-effect controllers), glows
// while the pointer hovers over it and, on a click, runs in this fixed order: the click
// sound, its commands, its events, its message-list entries, its delegate, and finally the
// event "e_user_interaction".
//
// XML (after the common widget attributes; of the image attributes only flip_x and flip_y):
//   image="normal.png" pressed="down.png" sound="click" hoverable="1" flip_x flip_y
//   <Click cmd=".." param=".." handler=".."/>            commands, in order
//   <State name="disabled" image="grey.png"/>             a picture per state
//   <Event id="event_name">{"json":1}</Event>             events, in order
//   <Message name="LIST" value="text"/>                   message-list entries
//   <AnimController name="button_down_effect" .../>       own press effects (else the files
//   <AnimController name="button_up_effect" .../>         "interface/button_*_effect.xml")
// Properties: "sfx_btn_hover" (hover sound), "scalable" (SelectableButton).
//
// A click may remove or delete the button, its page or its delegate (a command, a listener of
// its events, the delegate itself): each step checks the button's liveness token and the
// click ends, touching nothing of the button, once it died. The events being posted are kept
// alive until their dispatch returns.
//
// A touch that leaves the button ends its press for good: coming back does not re-press it,
// so the release there does not click. With clickOnPress the button clicks when the touch
// goes down; the release then only ends the press feedback (it does not click again).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/IPressScale.h"
#include "core/Command.h"
#include "gui/JImage.h"

class AnimationWidget;
class JButton;
class JEvent;
class ScalingImage;

// Whoever wants to hear about a button's presses and clicks.
class JButtonDelegate {
public:
    virtual ~JButtonDelegate() = default;
    virtual void buttonPressed(JButton* button) {}
    virtual void buttonClicked(JButton* button) = 0;
};

class JButton : public JImage, public IPressScale {
public:
    // flags
    static constexpr uint32_t kHoverTracking = 0x100;
    static constexpr uint32_t kPressEffects = 0x200;

    JButton();
    explicit JButton(const std::string& name);
    ~JButton() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void drawSelf() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool mouseMoved(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    void childSizeChanged() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void pushTransform() override;
    void update(double& elapsed) override;
    // The default state's picture; the button neither acquires nor releases it.
    void setImage(ScalingImage* image) override;
    // The default state's picture (null when none).
    ScalingImage* getImage() override;

    // Tells the delegate of the click (the last but one step of a click).
    virtual void notifyClick();

    // Switches the shown state: its picture (a state without one keeps the picture shown so
    // far) and the children named after states.
    void setState(const std::string& state);
    const std::string& getState() const { return currentState_; }
    // A press and click without a touch (the back key presses a page's back button so). The
    // button stays pressed until a touch ends the press or the button is unloaded.
    void press();
    // The click sequence.
    void click();
    void addClickCommand(const std::string& command, const std::string& param,
                         const std::string& handler);
    void clearClickCommands() { clickCommands_.clear(); }
    // Sets the press-effects flag and finds or creates both effects (made through the class
    // factory under AnimationWidget::kClassName; none while that class is not registered).
    void createPressEffects();
    ScalingImage* findStateImage(const std::string& state) const;

    // Shows the children named after the state and hides the other state children; an
    // empty state means "default"; a state without a child changes nothing.
    void showStateWidgets(const std::string& state);

    // --- plain accessors --------------------------------------------------------------------
    void setDelegate(JButtonDelegate* value) { delegate_ = value; }
    JButtonDelegate* getDelegate() const { return delegate_; }
    void setEnabled(bool value) { enabled_ = value; }
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    void setHoverable(bool value) { hoverable_ = value; }
    bool isHoverable() const { return hoverable_; }
    float getHoverLevel() const { return hoverLevel_; }
    // Written by the button-scale action of the press effects.
    void setPressScale(const ofPoint& scale) override { pressScale_ = scale; }
    const ofPoint& getPressScale() const { return pressScale_; }
    void setClickOnPress(bool value) { clickOnPress_ = value; }
    bool isClickOnPress() const { return clickOnPress_; }
    void setClickSound(const std::string& name) { clickSound_ = name; }
    const std::string& getClickSound() const { return clickSound_; }
    void setClickSoundOverride(const std::string& name) { clickSoundOverride_ = name; }
    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t value) { flags_ = value; }
    bool isPressedImageMode() const { return pressedImageMode_; }
    JImage* getPressedOverlay() const { return pressedOverlay_; }
    AnimationWidget* getDownEffect() const { return downEffect_.get(); }
    AnimationWidget* getUpEffect() const { return upEffect_.get(); }
    const std::vector<Command>& getClickCommands() const { return clickCommands_; }
    const std::vector<std::shared_ptr<JEvent>>& getClickEvents() const { return clickEvents_; }
    const std::vector<std::pair<std::string, std::string>>& getClickMessages() const {
        return clickMessages_;
    }
    const std::map<std::string, std::string>& getStateImagePaths() const { return stateImagePaths_; }

    // Plays the sound effect named by the widget's property `key` (nothing for an empty
    // name, a missing table or sound effects switched off).
    static void playPropertySound(Widget* widget, const std::string& key);

protected:
    // Strictly inside the button, for a point in the parent's space.
    bool containsParentPoint(const ofPoint& point);
    // The pressed picture over the button (pressed-picture mode), until endPress.
    void showPressedOverlay();
    void endPress();
    void showCurrentStateImage();
    AnimationWidget* findOrCreateEffect(const std::string& name, const std::string& file);

    std::string clickSoundOverride_;
    std::vector<Command> clickCommands_;
    std::string clickSound_ = "click";
    bool hoverable_ = true;
    bool hovered_ = false;
    Ref<AnimationWidget> downEffect_;  // children: null once removed
    Ref<AnimationWidget> upEffect_;
    JButtonDelegate* delegate_ = nullptr;
    std::map<std::string, Widget*> stateWidgets_;
    std::map<std::string, std::string> stateImagePaths_;
    std::map<std::string, ScalingImage*> stateImages_;
    bool enabled_ = true;
    bool pressed_ = false;
    float hoverLevel_ = 0.0f;
    ofPoint pressScale_{1.0f, 1.0f, 0.0f};
    std::string currentState_;
    uint32_t flags_ = kHoverTracking | kPressEffects;
    std::vector<std::shared_ptr<JEvent>> clickEvents_;  // shared with the dispatches running
    JImage* pressedOverlay_ = nullptr;
    std::vector<std::pair<std::string, std::string>> clickMessages_;
    bool pressedImageMode_ = false;
    bool clickOnPress_ = false;

private:
    // state -> name the picture was acquired under, so each acquire is released once
    std::map<std::string, std::string> acquiredPaths_;
    bool clickedOnPress_ = false;
};
