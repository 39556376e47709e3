#pragma once
// The start-up splash page (class "WinSplash"): full-screen pictures shown one after another
// (the slides of "data/splash.xml"), then the game's loading on a thread of its own, then the
// page's own content (a loading bar, say) until loading is done, the minimum display time has
// passed and the Application's set-up queue is empty; then it hides itself and the platform
// application releases it.
//
// "data/splash.xml": "Splash" elements in display order, each with "path" (an image name
// inside the resolution folder; an element without one is skipped) and "time" (seconds, 1
// when missing), counted from the first frame that drew the picture (the updates before it
// count nothing, so a slow start never skips a picture). The page's layout element may give
// "timeout", the minimum display time in seconds (5 when missing), counted from the last
// slide change. Under the test clock the update that starts the loading thread waits for it,
// so that the game's time at which loading ends is the same in every run.
//
// Phases: 0 slides, 1 start loading (at the next update), 2 waiting for "e_begin_loading"
// (no slides, or a layout with its own child "root") or loading, 3 loaded. The phase is
// shared with the loading thread (atomic); "e_begin_loading" starts loading only while it
// has not started yet, never a second time.
//
// Update, drawing and events run on the main thread; only the thread body runs
// Application::load on the loading thread. Destroying the splash waits for that thread.
#include <atomic>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/Layout.h"
#include "ofxThread.h"

class Application;
class JImage;

class WinSplash : public Layout, public ofxThread, public EventListener {
public:
    enum Phase { Slides = 0, StartLoading = 1, Loading = 2, Loaded = 3 };
    static const char* const kBeginLoading;  // "e_begin_loading"

    // Registers "WinSplash" with the class factory.
    static void registerClass();

    WinSplash();
    ~WinSplash() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& delta) override;
    void draw() override;
    bool onEvent(Event* event) override;
    // The current picture has been drawn (draw calls it at the end of each frame).
    void noteFrameDrawn();
    // The end of loading: set-up steps stay queued for the main thread; the thread object is
    // marked stopped.
    virtual void finishLoading();

    int getPhase() const { return phase_.load(); }
    double getTimeoutMs() const { return timeoutMs_; }
    double getElapsedMs() const { return elapsedMs_; }
    std::size_t getSlideCount() const { return slides_.size(); }
    unsigned getCurrentSlide() const { return currentSlide_; }
    JImage* getSlidePicture(std::size_t index) const { return index < slides_.size() ? slides_[index].picture : nullptr; }
    bool hasLoadingStarted() const { return loadingStarted_.load(); }

protected:
    void threadedFunction() override;

private:
    struct Slide {
        JImage* picture;
        double timeMs;
    };

    void readSlides();
    void advanceSlides();

    // the application that made the splash (its loading thread never looks it up again)
    Application* application_;
    double timeoutMs_ = 5000;
    double elapsedMs_ = 0;
    std::atomic<int> phase_{StartLoading};
    std::atomic<bool> loadingStarted_{false};
    std::vector<Slide> slides_;
    unsigned currentSlide_ = 0;
    // the current picture has been drawn at least once
    bool slideDrawn_ = false;
};
