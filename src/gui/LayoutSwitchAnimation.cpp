/*
 * Drives the opacity of two pages from a transition's progress and ends the transition by elapsed
 * time. In the cross-fades, apply sets the alphas and then calls finishWhenDone, while onFinished
 * returns both pages to alpha 1, so that a faded-out page does not stay invisible when it is shown
 * again.
 */
#include "gui/LayoutSwitchAnimation.h"

#include "core/FactoryObject.h"
#include "gui/AnimationWidget.h"
#include "gui/Layout.h"

namespace {

const double kCrossFadeMs = 500;
const double kRevaviMs = 100;

// Keeps alpha within 0 to 1 whatever progress comes in: 1.2 becomes 1 and -0.1 becomes 0.
float switchClampUnit(float p) { return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p); }

}  // namespace

void LayoutSwitchAnimation::finishWhenDone() {
    if (timeSinceStart() >= duration) finished = true;
}

// apply may already set the flag through finishWhenDone, so the notification does not depend on
// it. The test at the top makes a repeated call do nothing.
void LayoutSwitchAnimation::finishNow() {
    if (finished) return;
    apply(easing(1.0f));
    finished = true;
    notifyFinished();
}

void LayoutSwitchAnimation::restoreAlphas() {
    if (outgoingWidget) outgoingWidget->setAlpha(1.0f);
    if (incomingWidget) incomingWidget->setAlpha(1.0f);
}

LayoutSwitchAnimationInstant::LayoutSwitchAnimationInstant() : LayoutSwitchAnimation(0) { finished = true; }

LayoutSwitchAnimationCrossFade::LayoutSwitchAnimationCrossFade() : LayoutSwitchAnimation(kCrossFadeMs) {}

void LayoutSwitchAnimationCrossFade::apply(float progress) {
    float p = switchClampUnit(progress);
    if (incomingWidget) incomingWidget->setAlpha(p);
    finishWhenDone();
}

void LayoutSwitchAnimationCrossFade::onFinished() { restoreAlphas(); }

LayoutSwitchAnimationCrossFade2::LayoutSwitchAnimationCrossFade2() : LayoutSwitchAnimationCrossFade(kCrossFadeMs) {}

// At progress 0.25 the old page has alpha 0.75 and the new one 0.25. onFinished is inherited.
void LayoutSwitchAnimationCrossFade2::apply(float progress) {
    float p = switchClampUnit(progress);
    if (outgoingWidget) outgoingWidget->setAlpha(1.0f - p);
    if (incomingWidget) incomingWidget->setAlpha(p);
    finishWhenDone();
}

LayoutSwitchAnimationCrossFadeRevavi::LayoutSwitchAnimationCrossFadeRevavi() : LayoutSwitchAnimation(kRevaviMs) {}

void LayoutSwitchAnimationCrossFadeRevavi::apply(float progress) {
    float p = switchClampUnit(progress);
    // The mark is set whichever page is entered, so the search for the scene runs once per
    // transition and not on each frame.
    if (!sceneStarted) {
        sceneStarted = true;
        Layout* page = dynamic_cast<Layout*>(incomingWidget.get());
        if (page && page->getLayoutName() == "Groups") {
            AnimationWidget* scene = dynamic_cast<AnimationWidget*>(page->findChild("show_scene", true));
            if (scene) scene->play(true);
        }
    }
    // the restarted scene may have deleted a page: the pages are read again
    if (outgoingWidget) outgoingWidget->setAlpha(1.0f - p);
    if (incomingWidget) incomingWidget->setAlpha(p);
    finishWhenDone();
}

void LayoutSwitchAnimationCrossFadeRevavi::onFinished() {
    restoreAlphas();
    sceneStarted = false;
}

LayoutSwitchAnimation* createLayoutSwitchAnimation(const std::string& name) {
    return im::FactoryObject::create<LayoutSwitchAnimation>(name);
}
