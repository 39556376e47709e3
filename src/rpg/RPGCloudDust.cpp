/*
 * Runs a dust cloud as a small state machine whose steps all go through enter(), which sets the
 * phase, the animation and the visibility together. Events start or settle the cloud, while
 * update() makes the steps that wait for an animation to end. Widget calls that may destroy the
 * object are followed by a check of a watch.
 */
#include "rpg/RPGCloudDust.h"

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/SkeletonWidget.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

RPGCloudDust::~RPGCloudDust() { stopListening(); }

void RPGCloudDust::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    cloud_ = Ref<SkeletonWidget>(dynamic_cast<SkeletonWidget*>(findChild("cloud", true)));
    // Entered before subscribing, so the first event already meets a defined phase.
    enter(kGone);
    EventDispatcher::instance().addListener("e_dust_set", this);
    setVisible(false);
}

void RPGCloudDust::unload() {
    cloud_ = Ref<SkeletonWidget>();
    EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

void RPGCloudDust::enter(int phase) {
    state_ = phase;
    SkeletonWidget* skeleton = cloud_.get();
    // Drops the previous phase's animation, so a looping "idle" does not run on into "end".
    if (skeleton) skeleton->clearTrack();
    switch (phase) {
        case kRising:
            if (skeleton) skeleton->playAnimation("start", false);
            setVisible(true);
            break;
        case kBillowing:
            if (skeleton) skeleton->playAnimation("idle", true);
            break;
        case kSettling:
            if (skeleton) skeleton->playAnimation("end", false);
            break;
        default:
            setVisible(false);
            break;
    }
}

void RPGCloudDust::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    SkeletonWidget* skeleton = cloud_.get();
    switch (state_) {
        case kRising:
            // Without a skeleton there is nothing to wait for, so the phase passes at the next
            // update and the cycle cannot get stuck.
            if (!skeleton || !skeleton->isPlaying()) enter(kBillowing);
            break;
        case kBillowing:
            // Posted last, as a listener may destroy the widget; no member is touched afterwards.
            EventDispatcher::instance().post("e_dust_on_idle", this);
            break;
        case kSettling:
            if (!skeleton || !skeleton->isPlaying()) enter(kGone);
            break;
        default:
            break;
    }
}

bool RPGCloudDust::onEvent(Event* event) {
    JsonDocument* data = event ? event->json() : nullptr;
    if (!data || event->name() != "e_dust_set") return false;
    const JsonValue root = data->getRoot();
    if (root.getType() != JSON_OBJECT || root.childCount() == 0) return false;
    const JsonValue state = root.getMember("state");
    const std::string text = state.getType() == JSON_STRING ? state.asString() : std::string();
    if (text == "hide") {
        // A repeated "hide" while settling is ignored, so "end" is not restarted.
        if (state_ == kRising || state_ == kBillowing) enter(kSettling);
    } else if (text == "show") {
        if (state_ == kSettling || state_ == kGone) enter(kRising);
    }
    return false;
}

}  // namespace rpg
