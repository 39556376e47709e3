#include "gui/Dialog.h"

#include <tinyxml.h>

#include "app/Application.h"
#include "app/DialogManager.h"
#include "app/MusicManager.h"
#include "effects/EffectorWidget.h"
#include "gui/EventDispatcher.h"
#include "gui/JButton.h"

namespace {

MusicManager* musicManager() {
    Application* app = Application::instance();
    return app ? app->getMusicManager() : nullptr;
}

}  // namespace

Dialog::Dialog() = default;

Dialog::Dialog(const std::string& name) : Widget(name) {}

// The queues hold their dialogs through the liveness token: one destroyed while queued or
// shown is dropped there.
Dialog::~Dialog() = default;

void Dialog::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) {
        if (const char* value = element->Attribute("animate")) animate = value;
        if (const char* value = element->Attribute("play_list")) playList = value;
    }
    savedFrame = getFrame();
}

EffectorWidget* Dialog::makeShowEffector(EasingFunction easing, double durationMs) {
    if (animate.empty()) return nullptr;
    EffectorWidget* effector = createEffectorWidget(animate);
    if (!effector) return nullptr;
    effector->easing = easing;
    effector->duration = durationMs;
    effector->delegate = this;
    effector->setTarget(this);
    return effector;
}

void Dialog::prepare() {
    // the children's preparation and the show event call out and may delete this dialog
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    showEffects.clear();
    setFrame(savedFrame);
    if (EffectorWidget* effector = makeShowEffector(&easing::sinDiminish, kAppearMs)) showEffects.add(effector);
    // the start state is applied before the first drawing
    double none = 0;
    showEffects.update(none);
    dismissing = false;
    EventDispatcher::instance().post("e_dialog_show", this, nullptr);
    if (!self) return;
    JButton::playPropertySound(this, "sfx_dlg_appear");
    if (!playList.empty()) {
        if (MusicManager* music = musicManager()) {
            previousPlayList = music->getCurrentPlayListName();
            music->setPlayList(playList);
        }
    }
}

void Dialog::unload() {
    if (!previousPlayList.empty()) {
        if (MusicManager* music = musicManager()) music->setPlayList(previousPlayList);
        previousPlayList.clear();
    }
    const Watch self = watch();
    Widget::unload();
    if (self) EventDispatcher::instance().post("e_dialog_hide", this, nullptr);
}

bool Dialog::touchDown(const ofPoint& point) {
    if (isAnimating()) return true;
    return Widget::touchDown(point);
}

void Dialog::update(double& elapsed) {
    const Watch self = watch();
    showEffects.update(elapsed);
    if (self) Widget::update(elapsed);
}

bool Dialog::isAnimating() { return !showEffects.isFinished(); }

void Dialog::dismiss() {
    showEffects.clear();
    if (EffectorWidget* effector = makeShowEffector(&easing::sinExpand, kDismissMs)) {
        effector->reverse();
        showEffects.add(effector);
    }
    dismissing = true;
    // moving the queue takes the previous dialog away, which calls out and may delete this one
    const Watch self = watch();
    if (queue && queue->getCurrentDialog() == this) queue->advance();
    if (self) JButton::playPropertySound(this, "sfx_dlg_dismiss");
}

void Dialog::close() {
    const Watch self = watch();
    deactivate();
    if (self) unload();
}

void Dialog::cancel() {
    const Watch self = watch();
    beforeCancel();
    if (self) dismiss();
}

void Dialog::effectorFinished(Effector*) {
    if (!dismissing) setFrame(savedFrame);
}
