#pragma once
// The loading bar of the start-up splash (tag "SplashProgressBarWidget"): its direct child
// "progress" slides in from the left as "event_application_progress_loading" reports the
// loading progress {"val":x}, cut at the widget's own bounds.
//
// The event is posted on the splash's loading thread. onEvent only hands the value over
// under a lock; the widget's update, on the main thread, applies it, so the child never
// moves while the main thread draws it.
#include <string>

#include "core/EventListener.h"
#include "gui/ProgressBar.h"
#include "gui/Widget.h"
#include "base/Mutex.h"

class SplashProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    static const char* const kProgressEvent;  // "event_application_progress_loading"

    SplashProgressBarWidget();
    ~SplashProgressBarWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    void valueChanged() override;
    // Any thread: keeps "val" (an integer or a float) for the next update; answers false.
    bool onEvent(Event* event) override;

    Widget* getProgress() const { return progress_; }

private:
    Widget* progress_ = nullptr;
    Mutex pendingLock_;
    bool hasPending_ = false;
    double pending_ = 0;
};
