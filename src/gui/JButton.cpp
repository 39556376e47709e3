/*
 * Turns touches, pointer moves and calls from code into clicks, and shows the button's states.
 * loadXml collects a picture path per state, loadTextures acquires the pictures, and
 * showCurrentStateImage picks one by currentState_, where the empty string is the default state.
 * touchDown starts a press, shown either by an overlay picture or by effects and state children,
 * and endPress takes that display back. A click runs foreign code that may delete the button, so a
 * method that goes on after it must first check a Watch.
 */
#include "gui/JButton.h"

#include <tinyxml.h>

#include <cstdlib>

#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "gui/AnimationWidget.h"
#include "gui/GuiServices.h"

namespace {

const char* const kDownEffectName = "button_down_effect";
const char* const kUpEffectName = "button_up_effect";
const char* const kDownEffectFile = "interface/button_down_effect.xml";
const char* const kUpEffectFile = "interface/button_up_effect.xml";
// Also the key in the picture and state widget maps and the overlay's name. prepare and loadXml
// spell the same word out, so they have to change with it.
const char* const kPressedState = "pressed";
const char* const kDisabledState = "disabled";

// Glow build-up and fade per second.
const float kHoverRise = 2.5f;
// Negative because update adds it: a full glow is gone after 0.5 s, while the rise takes 0.4 s.
const float kHoverFall = -2.0f;

SoundEffects* soundTable() { return GuiServices::get().soundEffects(); }

}  // namespace

JButton::JButton() = default;

JButton::JButton(const std::string& name) : JImage(name) {}

JButton::~JButton() {
    // Drops only this button's share of the events: a click in progress holds copies, so the event
    // being dispatched outlives the button.
    clickEvents_.clear();
    // the overlay is a referenced child while present; deleting it detaches it
    delete pressedOverlay_;
    pressedOverlay_ = nullptr;
}

// --- XML --------------------------------------------------------------------------------------

void JButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    // not the picture's reading: a button reads its pictures per state below
    Widget::loadXml(basePath, element);  // NOLINT(bugprone-parent-virtual-call)
    // Only when both sides are zero does the button take its size from its picture; one given side
    // is enough to prevent it.
    if (frame_.width == 0 && frame_.height == 0) {
        autoSize_ = true;
        fitToImage(false);
    }
    if (!element) return;

    if (const char* picture = element->Attribute("image")) {
        // emplace leaves a path that is already there, whereas the State elements below assign and
        // so win over these two attributes.
        stateImagePaths_.emplace(std::string(), resolveImagePath(basePath, picture));
    }
    if (const char* picture = element->Attribute("pressed")) {
        stateImagePaths_.emplace(kPressedState, resolveImagePath(basePath, picture));
        pressedImageMode_ = true;
    }
    if (const char* sound = element->Attribute("sound")) clickSound_ = sound;
    if (const char* value = element->Attribute("hoverable")) hoverable_ = std::atoi(value) != 0;

    readCommands(element, "Click", clickCommands_);

    for (TiXmlElement* state = element->FirstChildElement("State"); state;
         state = state->NextSiblingElement("State")) {
        const char* name = state->Attribute("name");
        const char* picture = state->Attribute("image");
        // An empty name is refused because the empty key belongs to the default state.
        if (!name || !*name || !picture) continue;
        stateImagePaths_[name] = resolveImagePath(basePath, picture);
        // A State element for "pressed" turns the overlay off again. With pressed="b" and a State
        // of that name with picture "c", the path is that of "c" and a press is shown through
        // effects and state children.
        if (std::string(name) == kPressedState) pressedImageMode_ = false;
    }

    downEffect_ = findOrCreateEffect(kDownEffectName, kDownEffectFile);
    upEffect_ = findOrCreateEffect(kUpEffectName, kUpEffectFile);

    readFlipAttributes(element);

    std::vector<JEvent*> events;
    readEventList(element, events, this);
    // The shared pointer takes over the raw event, so each one may be wrapped only once.
    for (JEvent* event : events) clickEvents_.emplace_back(event);

    clickMessages_.clear();
    for (TiXmlElement* message = element->FirstChildElement("Message"); message;
         message = message->NextSiblingElement("Message")) {
        const char* name = message->Attribute("name");
        const char* value = message->Attribute("value");
        if (!name || !value) continue;
        clickMessages_.emplace_back(name, value);
    }
}

AnimationWidget* JButton::findOrCreateEffect(const std::string& name, const std::string& file) {
    // An effect that is already a child is reused, whether it came from the XML or from an earlier
    // call. A child with the right name but another type is passed over.
    for (Widget* child : children_) {
        if (child->getName() != name) continue;
        if (AnimationWidget* found = dynamic_cast<AnimationWidget*>(child)) return found;
    }
    // the animation controllers live in the effects layer, which registers their class
    AnimationWidget* effect = im::FactoryObject::create<AnimationWidget>(AnimationWidget::kClassName);
    // The result may be null, which is why the callers test downEffect_ and upEffect_ before
    // playing them.
    if (!effect) return nullptr;
    // The search above goes by this name; without it the next call would add a second effect.
    effect->setName(name);
    effect->setXmlFile(file);
    effect->loadPendingXml();
    effect->setOwned(true);
    addChild(effect, kDefaultXmlZ, true);
    effect->prepare();
    return effect;
}

void JButton::createPressEffects() {
    // loadXml may have made the effects already, but each place here that plays them also asks for
    // this flag.
    flags_ |= kPressEffects;
    downEffect_ = findOrCreateEffect(kDownEffectName, kDownEffectFile);
    upEffect_ = findOrCreateEffect(kUpEffectName, kUpEffectFile);
}

void JButton::addClickCommand(const std::string& command, const std::string& param,
                              const std::string& handler) {
    clickCommands_.push_back(Command(command, std::vector<std::string>(1, param), handler));
}

// --- life cycle -------------------------------------------------------------------------------

void JButton::prepare() {
    Widget::prepare();
    showCurrentStateImage();
    pressScale_ = ofPoint(1.0f, 1.0f, 0.0f);

    // The map holds plain pointers to children, so it is rebuilt on each prepare and a child
    // removed since then drops out.
    stateWidgets_.clear();
    for (const char* name : {"pressed", "normal", "default"}) {
        if (Widget* child = findChild(name, false)) stateWidgets_[name] = child;
    }
    // States named in the XML can have a child of their own too. The empty key is skipped, as the
    // default state's child is found under "default" above.
    for (const auto& entry : stateImagePaths_) {
        if (entry.first.empty()) continue;
        if (Widget* child = findChild(entry.first, false)) stateWidgets_[entry.first] = child;
    }
    showStateWidgets("normal");
}

void JButton::unload() {
    Widget::unload();
    pressed_ = false;
    clickedOnPress_ = false;
    // a press that no touch ended (the back key's, or one whose page left under the finger)
    // ends with the page: the button comes back unpressed when its page is shown again
    if (pressedImageMode_ && pressedOverlay_) endPress();
}

void JButton::childSizeChanged() {
    // Asks for the size written in the XML, not for frame_, which fitting may have changed: a
    // button without a size that was fitted to 120 x 40 must still follow its children.
    ofRectangle xml = getXmlRect();
    if (xml.width == 0 && xml.height == 0) fitToChildren(false);
}

// --- pictures ---------------------------------------------------------------------------------

void JButton::loadTextures(bool inBackground) {
    ImageManager* manager = imageManager();
    for (const auto& entry : stateImagePaths_) {
        if (entry.second.empty()) continue;
        // Background loading only queues the paths and leaves the maps alone, so a later call in
        // the foreground still acquires each picture.
        if (inBackground) {
            if (manager && manager->getLoaderThread()) manager->getLoaderThread()->enqueue(entry.second);
            continue;
        }
        // A state that has a picture is left alone. This keeps a picture set from code, and a
        // second call does not acquire a path twice.
        if (stateImages_.count(entry.first) || acquiredPaths_.count(entry.first)) continue;
        ScalingImage* picture = manager ? manager->getImage(entry.second, false, false, 0) : nullptr;
        stateImages_[entry.first] = picture;
        // Notes which getImage calls need a release. releaseTextures gives back just these, so a
        // caller's picture is not released here.
        if (manager) acquiredPaths_[entry.first] = entry.second;
    }
}

void JButton::releaseTextures() {
    ImageManager* manager = imageManager();
    for (const auto& entry : acquiredPaths_) {
        if (manager) manager->releaseImage(entry.second, false);
        stateImages_.erase(entry.first);
    }
    acquiredPaths_.clear();
    // The picture shown may be one just released, so the pointer has to go. The null also lets
    // showCurrentStateImage fall back to the default picture.
    image_ = nullptr;
    texRect_ = ofRectangle();
}

ScalingImage* JButton::findStateImage(const std::string& state) const {
    auto it = stateImages_.find(state);
    return it == stateImages_.end() ? nullptr : it->second;
}

void JButton::setImage(ScalingImage* picture) {
    // a picture set from code is the caller's: a path acquired for the default state is
    // given back first, so the counts stay paired
    auto acquired = acquiredPaths_.find(std::string());
    if (acquired != acquiredPaths_.end()) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(acquired->second, false);
        acquiredPaths_.erase(acquired);
    }
    stateImages_[std::string()] = picture;
    // Without the path, loadTextures neither queues nor acquires the XML's default picture any
    // more.
    stateImagePaths_.erase(std::string());
    showCurrentStateImage();
}

ScalingImage* JButton::getImage() { return findStateImage(std::string()); }

void JButton::showCurrentStateImage() {
    ScalingImage* picture = findStateImage(currentState_);
    // a state without a picture of its own keeps the picture shown; after the textures were
    // given back there is none, and the default one is shown rather than no button at all
    if (!picture && !image_) picture = findStateImage(std::string());
    // Must be the base class's setImage: the one of this class would store the picture as the
    // default one and call back into this method.
    if (picture) JImage::setImage(picture);
}

// --- states -----------------------------------------------------------------------------------

void JButton::showStateWidgets(const std::string& state) {
    // A state without a child of its own changes nothing. With the children "normal" and
    // "pressed", "disabled" keeps the present view, while "pressed" shows one child and hides the
    // other.
    if (!state.empty() && !stateWidgets_.count(state)) return;
    const std::string key = state.empty() ? std::string("default") : state;
    for (const auto& entry : stateWidgets_) entry.second->setVisible(entry.first == key);
}

void JButton::setState(const std::string& state) {
    if (currentState_ == state) return;
    // A state change ends the overlay of a running press. Unless the button was disabled, the
    // state is cleared first, which brings the default picture back; a new state without a picture
    // then leaves that one showing.
    if (pressedImageMode_ && pressedOverlay_) {
        if (currentState_ != kDisabledState) currentState_.clear();
        delete pressedOverlay_;
        pressedOverlay_ = nullptr;
        showCurrentStateImage();
    }
    showStateWidgets(state);
    // Has to come before the next call, which reads currentState_ to choose the picture.
    currentState_ = state;
    showCurrentStateImage();
}

// --- touches ----------------------------------------------------------------------------------

bool JButton::containsParentPoint(const ofPoint& point) { return isInside(toLocal(point)); }

bool JButton::touchDown(const ofPoint& point) {
    // Children come first: a touch that one of them takes does not press the button.
    if (Widget::touchDown(point)) return true;
    if (!enabled_) return false;
    pressed_ = containsParentPoint(point);
    if (!pressed_) return false;

    clickedOnPress_ = false;
    if (clickOnPress_) {
        // Both the delegate and the click may delete the button. After that no member may be
        // touched, yet the touch was used, so the answer is still true.
        const Watch self = watch();
        if (delegate_) delegate_->buttonPressed(this);
        if (!self) return true;
        // Set before the click, since the button may be gone after it. touchUp reads it so that
        // one touch does not click twice.
        clickedOnPress_ = true;
        click();
        if (!self) return true;
    }

    if (pressedImageMode_ && !pressedOverlay_) {
        showPressedOverlay();
        return true;
    }
    if (downEffect_ && (flags_ & kPressEffects)) downEffect_->play(true);
    showStateWidgets(kPressedState);
    return true;
}

void JButton::showPressedOverlay() {
    // A second overlay would overwrite the pointer to the first, which could then no longer be
    // deleted through it.
    if (pressedOverlay_) return;
    const std::string remembered = currentState_;
    currentState_ = kPressedState;
    // Made even when there is no pressed picture. It is then not a child, and only pressedOverlay_
    // leads to it, so the code that ends a press deletes it through that pointer.
    pressedOverlay_ = new JImage(kPressedState);
    if (ScalingImage* picture = findStateImage(kPressedState)) {
        pressedOverlay_->setImage(picture);
        // The overlay is a child, so its frame is in the button's own coordinates: origin 0, 0 and
        // the button's full size.
        pressedOverlay_->setFrame(ofRectangle(0, 0, frame_.width, frame_.height));
        addChild(pressedOverlay_, 0, true);
    }
    currentState_ = remembered;
}

void JButton::endPress() {
    if (pressedImageMode_) {
        delete pressedOverlay_;
        pressedOverlay_ = nullptr;
        showCurrentStateImage();
        return;
    }
    // Used only without the overlay mode. The down effect is stopped before the up effect starts,
    // so that the two do not run together.
    if (downEffect_ && upEffect_ && (flags_ & kPressEffects)) {
        downEffect_->stop();
        upEffect_->play(true);
    }
    showStateWidgets("normal");
}

void JButton::touchMoved(const ofPoint& point) {
    if (!(pressed_ && enabled_)) {
        Widget::touchMoved(point);
        return;
    }
    // Sliding off ends the press for good: with pressed_ false, later moves go to the branch
    // above, so coming back does not press again without a new touchDown.
    pressed_ = containsParentPoint(point);
    if (!pressed_) {
        if (pressedImageMode_ && currentState_ != kDisabledState) currentState_.clear();
        endPress();
    }
}

void JButton::touchUp(const ofPoint& point) {
    if (!(pressed_ && enabled_)) {
        Widget::touchUp(point);
        return;
    }
    // Cleared before the click, because afterwards the button may no longer exist.
    pressed_ = false;
    // a button that clicked when the touch went down does not click again on release
    if (containsParentPoint(point) && !clickedOnPress_) {
        const Watch self = watch();
        click();
        if (!self) return;
    }
    clickedOnPress_ = false;
    endPress();
}

void JButton::touchCancelled(const ofPoint& point) {
    // Ends a press as touchUp does, but without a click.
    if (pressed_ && enabled_) {
        pressed_ = false;
        clickedOnPress_ = false;
        endPress();
        return;
    }
    Widget::touchCancelled(point);
}

void JButton::press() {
    // Nothing here resets this after the click; it stays set until a later touch or unload clears
    // it.
    pressed_ = true;
    // the pressed picture lies over the state shown, as under a finger, so that ending the
    // press gives that state back
    if (pressedImageMode_) {
        showPressedOverlay();
    } else if (downEffect_ && (flags_ & kPressEffects)) {
        downEffect_->play(true);
    }
    // Comes last because the click may delete the button.
    click();
}

// --- the click --------------------------------------------------------------------------------

void JButton::click() {
    // With clickOnPress_ the click comes while the finger is still down, so the pressed look stays
    // until endPress.
    if (!clickOnPress_) {
        if (pressedImageMode_) {
            showCurrentStateImage();
        } else if (downEffect_ && upEffect_ && (flags_ & kPressEffects)) {
            downEffect_->stop();
            upEffect_->play(true);
        }
    }
    // Copied into clickSound_, so the override's sound remains even if the override is emptied
    // later.
    if (!clickSoundOverride_.empty()) clickSound_ = clickSoundOverride_;
    if (SoundEffects* sounds = soundTable()) sounds->playIfEnabled(clickSound_, false);
    // every step may delete the button (or its page): the click ends at the first step after
    // which the button is gone. Copies: a step may also change the button's lists.
    const Watch self = watch();
    // The order is fixed: commands, events, messages, delegate, then the general interaction
    // event. If the first command removes the page, none of the later steps runs.
    const std::vector<Command> commands = clickCommands_;
    for (const Command& command : commands) {
        CommandHandler::dispatch(command);
        if (!self) return;
    }
    // Copying the shared pointers also keeps the events alive when a handler deletes the button.
    const std::vector<std::shared_ptr<JEvent>> events = clickEvents_;
    for (const std::shared_ptr<JEvent>& event : events) {
        EventDispatcher::instance().dispatch(event.get());
        if (!self) return;
    }
    if (GuiServices* services = GuiServices::installed()) {
        const std::vector<std::pair<std::string, std::string>> messages = clickMessages_;
        for (const auto& message : messages) {
            services->addMessage(message.first, message.second);
            if (!self) return;
        }
    }
    notifyClick();
    if (!self) return;
    // The event lives on the stack and points to this button, so a handler must not keep its
    // address after the dispatch.
    JEvent interaction("e_user_interaction", this, "{}");
    EventDispatcher::instance().dispatch(&interaction);
}

void JButton::notifyClick() {
    if (delegate_) delegate_->buttonClicked(this);
}

// --- hover ------------------------------------------------------------------------------------

void JButton::playPropertySound(Widget* widget, const std::string& key) {
    if (!widget) return;
    const std::string name = widget->getOr(key, std::string());
    if (name.empty()) return;
    if (SoundEffects* sounds = soundTable()) sounds->playIfEnabled(name, false);
}

bool JButton::mouseMoved(const ofPoint& point) {
    if (!(flags_ & kHoverTracking)) return false;
    const bool was = hovered_;
    hovered_ = containsParentPoint(point);
    // Sounds on entering only: moves that land inside, inside, outside and inside again play it
    // twice.
    if (hovered_ && !was && hoverable_) playPropertySound(this, "sfx_btn_hover");
    return hovered_ && hoverable_;
}

void JButton::update(double& elapsed) {
    if (hoverable_ && enabled_) {
        // The button may move or scroll away under a resting pointer, so the last position is
        // tested again on each update. This can only end a hover; mouseMoved starts one.
        if (hovered_) {
            const ofPoint pointer = GuiServices::get().lastTouch();
            const ofPoint local =
                WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), pointer);
            hovered_ = isInside(local);
        }
        // elapsed is in milliseconds. An update of 20 ms adds 0.02 * 2.5 = 0.05 while hovered, so
        // the glow is full after 20 such updates.
        const float seconds = static_cast<float>(elapsed / 1000.0);
        if ((flags_ & kHoverTracking) && hovered_)
            hoverLevel_ += seconds * kHoverRise;
        else
            hoverLevel_ += seconds * kHoverFall;
        if (!(hoverLevel_ >= 0.0f)) hoverLevel_ = 0.0f;  // also NaN
        if (hoverLevel_ > 1.0f) hoverLevel_ = 1.0f;
    }
    Widget::update(elapsed);
}

// --- drawing ----------------------------------------------------------------------------------

void JButton::drawSelf() {
    JImage::drawSelf();
    if (!hoverable_ || hoverLevel_ <= 0.001f) return;
    // The glow reaches at most 30% of the button's own opacity: an opaque button at level 0.5
    // gives 255 * 0.5 * 0.3 = 38.25, cut to 38. A faded button glows less in proportion.
    const int alpha = static_cast<int>(static_cast<float>(colour_ >> 24) * hoverLevel_ * 0.3f);
    ofPushTint(255, 255, 255, alpha);
    ofEnableAdditiveBlending();
    // Drawn a second time over the normal picture; the additive blending brightens the picture's
    // own shape instead of covering it.
    JImage::drawSelf();
    // Blending is shared drawing state: left additive, it would also apply to whatever is drawn
    // next.
    ofEnableAlphaBlending();
    ofPopTint();
}

void JButton::pushTransform() {
    const ofPoint scale = transform_.getScale();
    // z is passed on unscaled, because the press scale's z is 0 and would flatten it.
    const ofPoint pressed(scale.x * pressScale_.x, scale.y * pressScale_.y, scale.z);
    if (pressed != scale) transform_.setScale(pressed);
    Widget::pushTransform();
    // The scale is changed only for the base call, which reads transform_. Were it not put back, a
    // press scale of 0.9 would pile up frame by frame: 0.9, 0.81, 0.729.
    if (pressed != scale) transform_.setScale(scale);
}
