/*
 * Runs the life of a modal box from loading through showing and dismissing to unloading. prepare
 * starts the appear effect, counts the box as shown and switches the music; dismiss plays the
 * effect backwards and moves the queue on; unload undoes the count and the music. Event posts and
 * queue moves may delete the dialog, so a Watch is tested before members are used again.
 */
#include "gui/Dialog.h"

#include <tinyxml.h>

#include "core/EventDispatcher.h"
#include "gui/DialogManager.h"
#include "gui/EffectorWidget.h"
#include "gui/GuiServices.h"
#include "gui/JButton.h"

namespace {
int shownDialogs = 0;
}  // namespace

Dialog::Dialog() = default;

Dialog::Dialog(const std::string& name) : Widget(name) {}

// The queues hold their dialogs through the liveness token: one destroyed while queued or
// shown is dropped there.
Dialog::~Dialog() {
    // counted_ keeps the total exact: a box destroyed after its unload is not subtracted twice.
    if (counted_) --shownDialogs;
}

int Dialog::shownCount() { return shownDialogs; }

void Dialog::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (element) {
        if (const char* value = element->Attribute("animate")) animate_ = value;
        if (const char* value = element->Attribute("play_list")) playList_ = value;
    }
    // Taken before any effect can move the box; prepare and effectorFinished return to this frame.
    savedFrame_ = getFrame();
}

EffectorWidget* Dialog::makeShowEffector(EasingFunction easing, double durationMs) {
    if (animate_.empty()) return nullptr;
    // With no effector for the name, the box simply appears and disappears without animation.
    EffectorWidget* effector = createEffectorWidget(animate_);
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
    showEffects_.clear();
    setFrame(savedFrame_);
    if (EffectorWidget* effector = makeShowEffector(&easing::sinDiminish, kAppearMs)) showEffects_.add(effector);
    // the start state is applied before the first drawing
    double none = 0;
    showEffects_.update(none);
    dismissing_ = false;
    // Preparing again without an unload in between must not count the box twice.
    if (!counted_) {
        counted_ = true;
        ++shownDialogs;
    }
    EventDispatcher::instance().post("e_dialog_show", this, nullptr);
    if (!self) return;
    JButton::playPropertySound(this, "sfx_dlg_appear");
    if (!playList_.empty()) {
        GuiServices& services = GuiServices::get();
        std::string current;
        if (services.currentPlayList(current)) {
            // Stays empty when no play list is current, and unload then leaves the music alone.
            previousPlayList_ = current;
            services.setPlayList(playList_);
        }
    }
}

void Dialog::unload() {
    if (!previousPlayList_.empty()) {
        GuiServices& services = GuiServices::get();
        std::string current;
        if (services.currentPlayList(current)) services.setPlayList(previousPlayList_);
        previousPlayList_.clear();
    }
    const Watch self = watch();
    Widget::unload();
    if (!self) return;
    if (counted_) {
        counted_ = false;
        --shownDialogs;
    }
    EventDispatcher::instance().post("e_dialog_hide", this, nullptr);
}

bool Dialog::touchDown(const ofPoint& point) {
    // Also covers the dismiss animation, so a second tap on a closing box does not reach its
    // buttons.
    if (isAnimating()) return true;
    return Widget::touchDown(point);
}

void Dialog::update(double& elapsed) {
    const Watch self = watch();
    showEffects_.update(elapsed);
    if (self) Widget::update(elapsed);
}

bool Dialog::isAnimating() { return !showEffects_.isFinished(); }

void Dialog::dismiss() {
    showEffects_.clear();
    if (EffectorWidget* effector = makeShowEffector(&easing::sinExpand, kDismissMs)) {
        effector->reverse();
        showEffects_.add(effector);
    }
    // Tells effectorFinished to leave the box in its dismissed state instead of putting it back at
    // full frame.
    dismissing_ = true;
    // moving the queue takes the previous dialog away, which calls out and may delete this one
    const Watch self = watch();
    if (queue_ && queue_->getCurrentDialog() == this) queue_->advance();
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
    if (!dismissing_) setFrame(savedFrame_);
}
