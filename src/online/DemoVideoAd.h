#pragma once
// The rewarded-video player of this program: no advertising network is reachable, so a page
// of our own stands in for the video. On "event_ad_chest_clicked" it queues the demo
// advertisement box ("message_box/message_box_demo_ad.xml"): a countdown of
// "demo_ad_seconds" seconds (kDefaultSeconds when unset or 0, at most kMaxSeconds) in its
// Label "countdown", then "event_ad_chest_result_ok"; its button "close" (or the back key)
// ends it first with "event_ad_chest_result_fail". Each box posts exactly one result.
//
// The box has a queue of its own, shown on the application's overlay over the chest's box,
// which stays until the video answers (a box of the application's queue would wait behind it).
// One advertisement at a time; a click while one runs is ignored.
//
// An application module so that every application gets one; main thread only.
#include <memory>

#include "app/AppModule.h"
#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"

class Application;

class MessageBoxDemoAd : public JMessageBox, public DialogDelegate {
public:
    static const char* const kLayout;  // "message_box/message_box_demo_ad.xml"

    explicit MessageBoxDemoAd(double seconds);
    ~MessageBoxDemoAd() override;

    void prepare() override;
    void update(double& elapsed) override;
    void onButtonClick(JButton* button) override;
    void beforeCancel() override;
    double getSecondsLeft() const { return left_; }
    bool hasReported() const { return reported_; }

    void dialogShown(Dialog* dialog, int value) override {}
    void dialogClosed(Dialog* dialog, int value) override {}

private:
    void report(bool completed);
    void showCountdown();
    double left_;
    bool reported_ = false;
};

class DemoVideoAd : public AppModule, public EventListener {
public:
    static constexpr int kDefaultSeconds = 5;
    static constexpr int kMaxSeconds = 60;

    explicit DemoVideoAd(Application& app);
    ~DemoVideoAd() override;

    bool onEvent(Event* event) override;
    // AppModule: the advertisement's queue runs with the frame.
    void update(Application& app, double& delta) override;
    // Stops listening and lets the advertisement go before the application goes.
    void shutdown(Application& app) override;
    void onEvent(Application& app, Event* event) override {}

    DialogManager& getQueue() { return *queue_; }
    MessageBoxDemoAd* getBox() const { return box_.get(); }

private:
    Application& app_;
    std::unique_ptr<MessageBoxDemoAd> box_;
    // after the box: destroyed first, so no entry outlives it
    std::unique_ptr<DialogManager> queue_;
};

// Adds the player to the application.
void installDemoVideoAd(Application& app);
