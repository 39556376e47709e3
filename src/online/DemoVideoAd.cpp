/*
 * Shows a countdown box in place of a rewarded video and posts its result as an event. A click
 * event makes DemoVideoAd build a box and put it in the module's own queue, which update() drives.
 * The box can end by time, button or cancel, and each way goes through report(), where reported_
 * lets only the first result out.
 */
#include "online/DemoVideoAd.h"

#include <cmath>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"

const char* const MessageBoxDemoAd::kLayout = "message_box/message_box_demo_ad.xml";

MessageBoxDemoAd::MessageBoxDemoAd(double seconds) : JMessageBox(kLayout), left_(seconds) {}

MessageBoxDemoAd::~MessageBoxDemoAd() = default;

void MessageBoxDemoAd::prepare() {
    JMessageBox::prepare();
    setButtonDelegate(this, true);
    showCountdown();
}

void MessageBoxDemoAd::showCountdown() {
    // Rounds up: 4.2 seconds left reads 5, and 0 appears only when the time is used up.
    if (Label* label = findLabel(this, "countdown", true))
        label->setText(false, std::to_string(static_cast<long long>(std::ceil(left_ > 0 ? left_ : 0))));
}

void MessageBoxDemoAd::update(double& elapsed) {
    const Watch self = watch();
    JMessageBox::update(elapsed);
    if (!self || reported_) return;
    left_ -= elapsed / 1000.0;
    showCountdown();
    if (left_ <= 0) {
        // Reported before dismissing, so a beforeCancel() during closing finds reported_ set and
        // cannot add a failure.
        report(true);
        // Listeners run arbitrary code during the post, so self is tested again before the box is
        // touched.
        if (!self) return;
        dismiss();
    }
}

void MessageBoxDemoAd::onButtonClick(JButton* /*button*/) {
    const Watch self = watch();
    report(false);
    if (!self) return;
    dismiss();
}

void MessageBoxDemoAd::beforeCancel() {
    JMessageBox::beforeCancel();
    report(false);
}

void MessageBoxDemoAd::report(bool completed) {
    if (reported_) return;
    reported_ = true;
    EventDispatcher::instance().post(completed ? "event_ad_chest_result_ok" : "event_ad_chest_result_fail", nullptr);
}

DemoVideoAd::DemoVideoAd(Application& app) : app_(app), queue_(new DialogManager()) {
    EventDispatcher::instance().addListener("event_ad_chest_clicked", this);
}

DemoVideoAd::~DemoVideoAd() {
    stopListening();
    // The queue goes first because it was given raw pointers to the box.
    queue_.reset();
    if (box_) box_->detachFromParent();
}

void DemoVideoAd::shutdown(Application& /*app*/) {
    stopListening();
    // A fresh queue, not null: update() and getQueue() dereference queue_ without a test.
    queue_.reset(new DialogManager());
    if (box_) box_->detachFromParent();
    box_.reset();
}

void DemoVideoAd::update(Application& /*app*/, double& delta) { queue_->update(delta); }

bool DemoVideoAd::onEvent(Event* event) {
    if (!event || event->name() != "event_ad_chest_clicked") return false;
    Config* config = app_.getConfig();
    int seconds = config ? static_cast<int>(config->getUInt("demo_ad_seconds")) : 0;
    // A setting of 0 gives 5 seconds, and 90 is cut to 60.
    if (seconds <= 0) seconds = kDefaultSeconds;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    // one at a time: the last one must have left the screen
    if (queue_->getCurrent() || queue_->getPrevious() || queue_->waitingCount() > 0) return false;
    if (box_) box_->detachFromParent();
    box_.reset(new MessageBoxDemoAd(seconds));
    queue_->enqueue(box_.get(), &app_, box_.get(), 0);
    return false;
}

void installDemoVideoAd(Application& app) { app.addModule(std::unique_ptr<AppModule>(new DemoVideoAd(app))); }
