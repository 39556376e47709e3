/*
 * Binds a picture to an element and turns the touches it receives into delegate calls, with points
 * first converted to the picture's own coordinates. A bound record is the source of the name:
 * refresh copies it again, while an unbound picture keeps the name it was given. A delegate may
 * delete the picture during a call, so methods that go on afterwards take a watch first and check
 * it before they touch a member. The fonts stay null until loadFonts runs and are dropped again by
 * unload.
 */
#include "playfield/BaseElementImage.h"

#include "app/Application.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/FontManager.h"
#include "playfield/PlayfieldModule.h"

namespace {

std::string widgetNameFor(const std::string& elementName, const std::string& widgetName) {
    if (!widgetName.empty()) return widgetName;
    if (!elementName.empty()) return elementName;
    return "empty";
}

}  // namespace

BaseElementImage::BaseElementImage(const std::string& elementName, const std::string& widgetName)
    : Widget(widgetNameFor(elementName, widgetName)), elementName_(elementName) {}

BaseElementImage::BaseElementImage(Game::ElementInfo* info)
    : info_(info), elementName_(info ? info->name : std::string()) {}

BaseElementImage::BaseElementImage(Game::ElementInfo* info, const std::string& widgetName)
    : Widget(widgetName), info_(info), elementName_(info ? info->name : std::string()) {}

BaseElementImage::~BaseElementImage() = default;

void BaseElementImage::setInfo(Game::ElementInfo* info) {
    info_ = info;
    elementName_ = info ? info->name : std::string();
    refresh();
}

void BaseElementImage::setElementName(const std::string& name) {
    // The record goes first: with one still bound, refresh would copy its name over the new one.
    info_ = nullptr;
    elementName_ = name;
    refresh();
}

void BaseElementImage::refresh() {
    if (info_) elementName_ = info_->name;
}

ElementImagesManager2* BaseElementImage::getImagesManager() const {
    Application* app = Application::instance();
    return app ? PlayfieldModule::of(*app).getElementImagesManager() : nullptr;
}

void BaseElementImage::loadFonts() {
    Application* app = Application::instance();
    FontManager* fonts = app ? app->getFontManager() : nullptr;
    // When "element" is found the two smaller fonts stay null, so a label has no smaller size to
    // step down to.
    smallerFont_ = smallestFont_ = nullptr;
    font_ = fonts ? fonts->getFont("element") : nullptr;
    if (font_ || !fonts) return;
    font_ = fonts->getFont("small");
    smallerFont_ = fonts->getFont("verysmall");
    smallestFont_ = fonts->getFont("veryverysmall");
}

void BaseElementImage::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (self) refresh();
}

void BaseElementImage::unload() {
    font_ = smallerFont_ = smallestFont_ = nullptr;
    Widget::unload();
}

bool BaseElementImage::touchDown(const ofPoint& point) {
    captured_ = nullptr;
    if (!delegate_) return false;
    const ofPoint local = toLocal(point);
    if (!isInside(local)) return false;
    const Watch self = watch();
    delegate_->elementDown(this, local);
    // a picture the delegate deleted must not be captured by its parent
    return self.alive();
}

void BaseElementImage::touchMoved(const ofPoint& point) {
    if (delegate_) delegate_->elementMoved(this, toLocal(point));
}

void BaseElementImage::touchUp(const ofPoint& point) {
    touchUpHandled_ = false;
    if (!delegate_) return;
    const Watch self = watch();
    delegate_->elementUp(this, toLocal(point));
    // The watch is tested before delegate_, because a deleted picture has no member left to read.
    // A delegate that was cleared during the call also ends the release here, without the event.
    if (!self || !delegate_) return;
    JEvent event("e_user_interaction", this, "{}");
    EventDispatcher::instance().dispatch(&event);
}

bool BaseElementImage::notifyMultiTouch() {
    // Without a delegate there is no call that could delete the picture, so the widget's own
    // handling goes on.
    if (!delegate_) return true;
    const Watch self = watch();
    delegate_->elementMultiTouch(this);
    return self.alive();
}

bool BaseElementImage::touchesBegan(const TouchMap& touches) {
    if (!notifyMultiTouch()) return false;
    return Widget::touchesBegan(touches);
}

void BaseElementImage::touchesMoved(const TouchMap& touches) {
    if (notifyMultiTouch()) Widget::touchesMoved(touches);
}

void BaseElementImage::touchesEnded(const TouchMap& touches) {
    if (notifyMultiTouch()) Widget::touchesEnded(touches);
}
