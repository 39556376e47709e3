#include "gui/JButton.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "effects/AnimationController.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"
#include "gui/CommandHandler.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"

namespace {

const char* const kDownEffectName = "button_down_effect";
const char* const kUpEffectName = "button_up_effect";
const char* const kDownEffectFile = "interface/button_down_effect.xml";
const char* const kUpEffectFile = "interface/button_up_effect.xml";
const char* const kPressedState = "pressed";
const char* const kDisabledState = "disabled";

// Glow build-up and fade per second.
const float kHoverRise = 2.5f;
const float kHoverFall = -2.0f;

SoundTable* soundTable() {
    Application* app = Application::instance();
    return app ? app->getSoundTable() : nullptr;
}

}  // namespace

JButton::JButton() = default;

JButton::JButton(const std::string& name) : JImage(name) {}

JButton::~JButton() {
    clickEvents.clear();
    // the overlay is a referenced child while present; deleting it detaches it
    delete pressedOverlay;
    pressedOverlay = nullptr;
}

// --- XML --------------------------------------------------------------------------------------

void JButton::loadXml(const std::string& basePath, TiXmlElement* element) {
    // not the picture's reading: a button reads its pictures per state below
    Widget::loadXml(basePath, element);  // NOLINT(bugprone-parent-virtual-call)
    if (frame_.width == 0 && frame_.height == 0) {
        autoSize = true;
        fitToImage(false);
    }
    if (!element) return;

    if (const char* picture = element->Attribute("image")) {
        stateImagePaths.emplace(std::string(), resolveImagePath(basePath, picture));
    }
    if (const char* picture = element->Attribute("pressed")) {
        stateImagePaths.emplace(kPressedState, resolveImagePath(basePath, picture));
        pressedImageMode = true;
    }
    if (const char* sound = element->Attribute("sound")) clickSound = sound;
    if (const char* value = element->Attribute("hoverable")) hoverable = std::atoi(value) != 0;

    readCommands(element, "Click", clickCommands);

    for (TiXmlElement* state = element->FirstChildElement("State"); state;
         state = state->NextSiblingElement("State")) {
        const char* name = state->Attribute("name");
        const char* picture = state->Attribute("image");
        if (!name || !*name || !picture) continue;
        stateImagePaths[name] = resolveImagePath(basePath, picture);
        if (std::string(name) == kPressedState) pressedImageMode = false;
    }

    downEffect = findOrCreateEffect(kDownEffectName, kDownEffectFile);
    upEffect = findOrCreateEffect(kUpEffectName, kUpEffectFile);

    readFlipAttributes(element);

    std::vector<JEvent*> events;
    readEventList(element, events, this);
    for (JEvent* event : events) clickEvents.emplace_back(event);

    clickMessages.clear();
    for (TiXmlElement* message = element->FirstChildElement("Message"); message;
         message = message->NextSiblingElement("Message")) {
        const char* name = message->Attribute("name");
        const char* value = message->Attribute("value");
        if (!name || !value) continue;
        clickMessages.emplace_back(name, value);
    }
}

AnimationController* JButton::findOrCreateEffect(const std::string& name, const std::string& file) {
    for (Widget* child : children_) {
        if (child->getName() != name) continue;
        if (AnimationController* found = dynamic_cast<AnimationController*>(child)) return found;
    }
    AnimationController* effect = new AnimationController(name);
    effect->setXmlFile(file);
    effect->loadPendingXml();
    effect->setOwned(true);
    addChild(effect, kDefaultXmlZ, true);
    effect->prepare();
    return effect;
}

void JButton::createPressEffects() {
    flags |= kPressEffects;
    downEffect = findOrCreateEffect(kDownEffectName, kDownEffectFile);
    upEffect = findOrCreateEffect(kUpEffectName, kUpEffectFile);
}

void JButton::addClickCommand(const std::string& command, const std::string& param,
                              const std::string& handler) {
    clickCommands.push_back(Command(command, std::vector<std::string>(1, param), handler));
}

// --- life cycle -------------------------------------------------------------------------------

void JButton::prepare() {
    Widget::prepare();
    showCurrentStateImage();
    pressScale = ofPoint(1.0f, 1.0f, 0.0f);

    stateWidgets.clear();
    for (const char* name : {"pressed", "normal", "default"}) {
        if (Widget* child = findChild(name, false)) stateWidgets[name] = child;
    }
    for (const auto& entry : stateImagePaths) {
        if (entry.first.empty()) continue;
        if (Widget* child = findChild(entry.first, false)) stateWidgets[entry.first] = child;
    }
    showStateWidgets("normal");
}

void JButton::unload() {
    Widget::unload();
    pressed = false;
    clickedOnPress = false;
}

void JButton::childSizeChanged() {
    ofRectangle xml = getXmlRect();
    if (xml.width == 0 && xml.height == 0) fitToChildren(false);
}

// --- pictures ---------------------------------------------------------------------------------

void JButton::loadTextures(bool inBackground) {
    ImageManager* manager = imageManager();
    for (const auto& entry : stateImagePaths) {
        if (entry.second.empty()) continue;
        if (inBackground) {
            if (manager && manager->getLoaderThread()) manager->getLoaderThread()->enqueue(entry.second);
            continue;
        }
        if (stateImages.count(entry.first) || acquiredPaths.count(entry.first)) continue;
        ScalingImage* picture = manager ? manager->getImage(entry.second, false, false, 0) : nullptr;
        stateImages[entry.first] = picture;
        if (manager) acquiredPaths[entry.first] = entry.second;
    }
}

void JButton::releaseTextures() {
    ImageManager* manager = imageManager();
    for (const auto& entry : acquiredPaths) {
        if (manager) manager->releaseImage(entry.second, false);
        stateImages.erase(entry.first);
    }
    acquiredPaths.clear();
    image = nullptr;
    texRect = ofRectangle();
}

ScalingImage* JButton::findStateImage(const std::string& state) const {
    auto it = stateImages.find(state);
    return it == stateImages.end() ? nullptr : it->second;
}

void JButton::setImage(ScalingImage* picture) {
    // a picture set from code is the caller's: a path acquired for the default state is
    // given back first, so the counts stay paired
    auto acquired = acquiredPaths.find(std::string());
    if (acquired != acquiredPaths.end()) {
        if (ImageManager* manager = imageManager()) manager->releaseImage(acquired->second, false);
        acquiredPaths.erase(acquired);
    }
    stateImages[std::string()] = picture;
    stateImagePaths.erase(std::string());
    showCurrentStateImage();
}

ScalingImage* JButton::getImage() { return findStateImage(std::string()); }

void JButton::showCurrentStateImage() {
    if (ScalingImage* picture = findStateImage(currentState)) JImage::setImage(picture);
}

// --- states -----------------------------------------------------------------------------------

void JButton::showStateWidgets(const std::string& state) {
    if (!state.empty() && !stateWidgets.count(state)) return;
    const std::string key = state.empty() ? std::string("default") : state;
    for (const auto& entry : stateWidgets) entry.second->setVisible(entry.first == key);
}

void JButton::setState(const std::string& state) {
    if (currentState == state) return;
    if (pressedImageMode && pressedOverlay) {
        if (currentState != kDisabledState) currentState.clear();
        delete pressedOverlay;
        pressedOverlay = nullptr;
        showCurrentStateImage();
    }
    showStateWidgets(state);
    currentState = state;
    showCurrentStateImage();
}

// --- touches ----------------------------------------------------------------------------------

bool JButton::containsParentPoint(const ofPoint& point) { return isInside(toLocal(point)); }

bool JButton::touchDown(const ofPoint& point) {
    if (Widget::touchDown(point)) return true;
    if (!enabled) return false;
    pressed = containsParentPoint(point);
    if (!pressed) return false;

    clickedOnPress = false;
    if (clickOnPress) {
        const Watch self = watch();
        if (delegate) delegate->buttonPressed(this);
        if (!self) return true;
        clickedOnPress = true;
        click();
        if (!self) return true;
    }

    if (pressedImageMode && !pressedOverlay) {
        const std::string remembered = currentState;
        currentState = kPressedState;
        pressedOverlay = new JImage(kPressedState);
        if (ScalingImage* picture = findStateImage(kPressedState)) {
            pressedOverlay->setImage(picture);
            pressedOverlay->setFrame(ofRectangle(0, 0, frame_.width, frame_.height));
            addChild(pressedOverlay, 0, true);
        }
        currentState = remembered;
        return true;
    }
    if (downEffect && (flags & kPressEffects)) downEffect->play(true);
    showStateWidgets(kPressedState);
    return true;
}

void JButton::endPress() {
    if (pressedImageMode) {
        delete pressedOverlay;
        pressedOverlay = nullptr;
        showCurrentStateImage();
        return;
    }
    if (downEffect && upEffect && (flags & kPressEffects)) {
        downEffect->stop();
        upEffect->play(true);
    }
    showStateWidgets("normal");
}

void JButton::touchMoved(const ofPoint& point) {
    if (!(pressed && enabled)) {
        Widget::touchMoved(point);
        return;
    }
    pressed = containsParentPoint(point);
    if (!pressed) {
        if (pressedImageMode && currentState != kDisabledState) currentState.clear();
        endPress();
    }
}

void JButton::touchUp(const ofPoint& point) {
    if (!(pressed && enabled)) {
        Widget::touchUp(point);
        return;
    }
    pressed = false;
    // a button that clicked when the touch went down does not click again on release
    if (containsParentPoint(point) && !clickedOnPress) {
        const Watch self = watch();
        click();
        if (!self) return;
    }
    clickedOnPress = false;
    endPress();
}

void JButton::touchCancelled(const ofPoint& point) {
    if (pressed && enabled) {
        pressed = false;
        clickedOnPress = false;
        endPress();
        return;
    }
    Widget::touchCancelled(point);
}

void JButton::press() {
    pressed = true;
    if (pressedImageMode) {
        currentState = kPressedState;
        showCurrentStateImage();
    } else if (downEffect && (flags & kPressEffects)) {
        downEffect->play(true);
    }
    click();
}

// --- the click --------------------------------------------------------------------------------

void JButton::click() {
    if (!clickOnPress) {
        if (pressedImageMode) {
            showCurrentStateImage();
        } else if (downEffect && upEffect && (flags & kPressEffects)) {
            downEffect->stop();
            upEffect->play(true);
        }
    }
    if (!clickSoundOverride.empty()) clickSound = clickSoundOverride;
    if (SoundTable* sounds = soundTable()) {
        if (sounds->soundsEnabled) sounds->play(clickSound);
    }
    // every step may delete the button (or its page): the click ends at the first step after
    // which the button is gone. Copies: a step may also change the button's lists.
    const Watch self = watch();
    const std::vector<Command> commands = clickCommands;
    for (const Command& command : commands) {
        CommandHandler::dispatch(command);
        if (!self) return;
    }
    const std::vector<std::shared_ptr<JEvent>> events = clickEvents;
    for (const std::shared_ptr<JEvent>& event : events) {
        EventDispatcher::instance().dispatch(event.get());
        if (!self) return;
    }
    if (Application* app = Application::instance()) {
        const std::vector<std::pair<std::string, std::string>> messages = clickMessages;
        for (const auto& message : messages) {
            app->getMessageLists().add(message.first, message.second);
            if (!self) return;
        }
    }
    notifyClick();
    if (!self) return;
    JEvent interaction("e_user_interaction", this, "{}");
    EventDispatcher::instance().dispatch(&interaction);
}

void JButton::notifyClick() {
    if (delegate) delegate->buttonClicked(this);
}

// --- hover ------------------------------------------------------------------------------------

void JButton::playPropertySound(Widget* widget, const std::string& key) {
    if (!widget) return;
    const std::string name = widget->getOr(key, std::string());
    if (name.empty()) return;
    SoundTable* sounds = soundTable();
    if (sounds && sounds->soundsEnabled) sounds->play(name);
}

bool JButton::mouseMoved(const ofPoint& point) {
    if (!(flags & kHoverTracking)) return false;
    const bool was = hovered;
    hovered = containsParentPoint(point);
    if (hovered && !was && hoverable) playPropertySound(this, "sfx_btn_hover");
    return hovered && hoverable;
}

void JButton::update(double& elapsed) {
    if (hoverable && enabled) {
        if (hovered) {
            Application* app = Application::instance();
            const ofPoint pointer = app ? app->getLastTouch() : ofPoint();
            const ofPoint local =
                WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), pointer);
            hovered = isInside(local);
        }
        const float seconds = static_cast<float>(elapsed / 1000.0);
        if ((flags & kHoverTracking) && hovered)
            hoverLevel += seconds * kHoverRise;
        else
            hoverLevel += seconds * kHoverFall;
        if (!(hoverLevel >= 0.0f)) hoverLevel = 0.0f;  // also NaN
        if (hoverLevel > 1.0f) hoverLevel = 1.0f;
    }
    Widget::update(elapsed);
}

// --- drawing ----------------------------------------------------------------------------------

void JButton::drawSelf() {
    JImage::drawSelf();
    if (!hoverable || hoverLevel <= 0.001f) return;
    const int alpha = static_cast<int>(static_cast<float>(colour_ >> 24) * hoverLevel * 0.3f);
    ofPushTint(255, 255, 255, alpha);
    ofEnableAdditiveBlending();
    JImage::drawSelf();
    ofEnableAlphaBlending();
    ofPopTint();
}

void JButton::pushTransform() {
    const ofPoint scale = transform_.getScale();
    const ofPoint pressed(scale.x * pressScale.x, scale.y * pressScale.y, scale.z);
    if (pressed != scale) transform_.setScale(pressed);
    Widget::pushTransform();
    if (pressed != scale) transform_.setScale(scale);
}
