#pragma once
// The featured-banner widget (tag "FeaturedImage", ordinary widget attributes): one banner at
// a time slides in from the left edge of the screen, pulses once, waits and slides out again;
// a tap opens the banner's link and lets it rest for a day (FeaturedManager).
//
// Cycle (times in ms, each change of state restarts the state's time):
//   Idle -> (prepare) Waiting -> after 2000 Loading -> a banner with a picture: SlidingIn
//   (1000, bounceInEasing) -> Shown -> after 3000 Pulsing (1000, pulseEasing, scale 1.05)
//   -> ShownAfterPulse -> after 7000 SlidingOut (1000) -> Waiting.
// Loading asks the manager every frame until a banner's picture loads; a banner whose
// picture is missing is marked so and skipped. On a screen with a base factor above 1 the
// "@2x" file is tried first, then the plain one, drawn at the logical size of its twin.
// A tap ends Shown and ShownAfterPulse at once (one made while waiting, loading, sliding in
// or pulsing ends the next of them); it stamps the banner, posts "event_banner_click" with
// the banner (a FeaturedBanner record) and opens the url through the device.
//
// The picture taken from the image cache is given back when the next banner replaces it and
// when the widget unloads.
#include <string>

#include "gui/EffectorGroup.h"
#include "gui/Widget.h"
#include "online/FeaturedManager.h"

class JImage;
class ScalingImage;

// sin(4 pi t): two swings that end where they began.
float pulseEasing(float t);
// Up to 1 within the first tenth (sqrt), then an overshoot of two sine periods fading out.
float bounceInEasing(float t);

class FeaturedImage : public Widget {
public:
    enum State { Idle, Waiting, Loading, SlidingIn, Shown, Pulsing, ShownAfterPulse, SlidingOut };
    static constexpr double kWaitMs = 2000;
    static constexpr double kShownMs = 3000;
    static constexpr double kAfterPulseMs = 7000;
    static constexpr double kSlideMs = 1000;

    FeaturedImage();
    ~FeaturedImage() override;

    void prepare() override;
    void unload() override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;

    // Asks the manager for the next banner and shows it; false when none could be shown.
    bool loadNextBanner();

    // The manager asked; null (the default) is the application's.
    void setManager(FeaturedManager* manager) { manager_ = manager; }
    FeaturedManager* manager() const;

    State getState() const { return state_; }
    double getStateElapsed() const { return elapsed_; }
    const FeaturedBanner& getBanner() const { return banner_; }
    JImage* getImageChild() const { return image_; }
    bool isClicked() const { return clicked_; }

private:
    void setState(State state);
    bool holdsBanner() const;
    bool showsImage() const;
    ofPoint offScreenPoint();
    void startSlideIn();
    void startPulse();
    void startSlideOut();
    void releasePicture();

    FeaturedBanner banner_;
    JImage* image_ = nullptr;  // owned by the tree
    State state_ = Idle;
    double elapsed_ = 0;
    bool pressed_ = false;
    bool clicked_ = false;
    EffectorGroup effects_;
    FeaturedManager* manager_ = nullptr;
    std::string pictureName_;  // the raw path the shown picture was acquired under
};
