/*
 * Carries a loading value from the posting thread to the bar's child. onEvent stores the value
 * under pendingLock_, update takes it on the next frame and sets it, and valueChanged turns the
 * percentage into the child's position. Listening lasts from prepare to deactivate, and the
 * destructor also ends it.
 */
#include "gui/SplashProgressBarWidget.h"

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const SplashProgressBarWidget::kProgressEvent = "event_application_progress_loading";

SplashProgressBarWidget::SplashProgressBarWidget() = default;

SplashProgressBarWidget::~SplashProgressBarWidget() { EventDispatcher::instance().removeListener(this); }

void SplashProgressBarWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    progress_ = findChild("progress", false);
}

void SplashProgressBarWidget::prepare() {
    Widget::prepare();
    {
        ScopedLock lock(pendingLock_);
        // A value left from an earlier run would otherwise overwrite the zero set below.
        hasPending_ = false;
    }
    setValue(0);
    valueChanged();
    EventDispatcher::instance().addListener(kProgressEvent, this);
    setClipMode(ClipBounds);
}

void SplashProgressBarWidget::deactivate() {
    Widget::deactivate();
    EventDispatcher::instance().removeListener(this);
}

void SplashProgressBarWidget::update(double& elapsed) {
    bool apply = false;
    double next = 0;
    {
        // The value is copied out under the lock and applied after it, so the posting thread does
        // not wait for the widget's work.
        ScopedLock lock(pendingLock_);
        apply = hasPending_;
        next = pending_;
        hasPending_ = false;
    }
    if (apply) setValue(next);
    Widget::update(elapsed);
}

void SplashProgressBarWidget::valueChanged() {
    if (!progress_) return;
    // At 25 percent a 200 wide child goes to x = -150, which leaves 50 showing.
    const float f = static_cast<float>(percent()) / 100.0f;
    progress_->setPosition(-(1.0f - f) * progress_->getFrame().width, 0);
}

bool SplashProgressBarWidget::onEvent(Event* event) {
    if (!event || event->name() != kProgressEvent) return false;
    JEvent* json = dynamic_cast<JEvent*>(event);
    if (!json || !json->document()) return false;
    JsonValue val = json->document()->getMember("val");
    if (val.getType() != JSON_INT && val.getType() != JSON_FLOAT) return false;
    ScopedLock lock(pendingLock_);
    pending_ = val.asFloat();
    hasPending_ = true;
    return false;
}
