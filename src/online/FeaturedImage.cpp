/*
 * Runs the banner widget as a state machine driven by update, which advances the effects and the
 * state's clock and then makes at most one step per frame. loadNextBanner takes a banner copy from
 * the manager and its picture from the image cache, and starts the slide in. The start methods
 * each replace the content of effects_, whose end moves the sliding and pulsing states on. Touches
 * only set clicked_ and open the link; the slide out follows from update.
 */
#include "online/FeaturedImage.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/Device.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "effects/ActionScale.h"
#include "effects/EffectorWidgetMove.h"
#include "effects/EffectorWidgetSetVisible.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "gui/JImage.h"
#include "gui/WidgetTransform.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/BannersModule.h"

// The factor is 4 pi: t = 0.125 gives 1 and t = 0.375 gives -1. Blended between scale 1 and 1.05,
// that is 1.05 and then 0.95.
float pulseEasing(float t) { return static_cast<float>(std::sin(12.566370614359172 * t)); }

// At t = 0.025 the root gives 0.5, and at 0.1 it reaches 1. Past that, u runs from 0 to 1 over the
// rest: t = 0.2125 makes u = 0.125 and the value 1.0875. The factor (1 - u) brings it back to 1 at
// the end.
float bounceInEasing(float t) {
    if (t <= 0.1f) return static_cast<float>(std::sqrt(t * 9.99999985098839));
    const double u = (t - 0.1) / 0.8999999985098839;
    return static_cast<float>(1.0 + 0.1 * (1.0 - u) * std::sin(2.0 * u * 6.283185307179586));
}

FeaturedImage::FeaturedImage() {
    image_ = new JImage("image");
    image_->setOwned(true);
    addChild(image_, 0, true);
}

FeaturedImage::~FeaturedImage() { releasePicture(); }

FeaturedManager* FeaturedImage::manager() const { return manager_ ? manager_ : BannersModule::featured(); }

void FeaturedImage::setState(State state) {
    state_ = state;
    elapsed_ = 0;
}

bool FeaturedImage::holdsBanner() const { return !banner_.id.empty() && !banner_.image.empty(); }

bool FeaturedImage::showsImage() const { return image_ && image_->getImage() != nullptr; }

// The child lets go of the picture before the cache gets it back. The name doubles as the mark
// that a picture is held, so a second call releases nothing.
void FeaturedImage::releasePicture() {
    if (image_) image_->clearImage();
    if (pictureName_.empty()) return;
    if (ImageManager* images = JImage::imageManager()) images->releaseImage(pictureName_, true);
    pictureName_.clear();
}

void FeaturedImage::prepare() {
    Widget::prepare();
    effects_.clear();
    if (image_) image_->setVisible(false);
    // A widget already waiting keeps the time it has waited.
    if (state_ != Waiting) setState(Waiting);
}

void FeaturedImage::unload() {
    effects_.clear();
    releasePicture();
    // With an empty banner holdsBanner is false, so later touches are ignored.
    banner_ = FeaturedBanner();
    Widget::unload();
}

// Takes the point one picture width left of the screen's edge and converts it to this widget's
// coordinates; a picture 200 wide starts from x = -200 on the screen. It reads the child's bounds,
// so the frame must be set first. A transform without a usable inverse, such as a zero scale,
// gives non-finite numbers, and the local point is used instead.
ofPoint FeaturedImage::offScreenPoint() {
    const float width = image_ ? image_->getBounds().width : 0.0f;
    const WidgetMatrix inverse = WidgetTransform::inverse(globalTransform(this));
    ofPoint point = WidgetTransform::apply(inverse, ofPoint(-width, 0, 0));
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) point = ofPoint(-width, 0, 0);
    return point;
}

void FeaturedImage::startSlideIn() {
    effects_.clear();
    // An earlier pulse may have left the picture at another scale.
    image_->setScale(1.0f);
    EffectorWidgetMove* move = new EffectorWidgetMove();
    move->duration = kSlideMs;
    move->easing = &bounceInEasing;
    const ofPoint start = offScreenPoint();
    move->from = ofPoint(start.x, 0, start.z);
    move->to = ofPoint(0, 0, 0);
    move->setTarget(image_);
    // the first frame already shows it where the move starts
    image_->setPosition(move->from);
    effects_.add(move, true);
    EffectorWidgetSetVisible* show = new EffectorWidgetSetVisible(true);
    show->setTarget(image_);
    effects_.add(show, true);
}

void FeaturedImage::startPulse() {
    effects_.clear();
    image_->setScale(1.0f);
    ActionScale* pulse = new ActionScale(ofPoint(1, 1, 1), ofPoint(1.05f, 1.05f, 1.05f));
    pulse->duration = kSlideMs;
    pulse->easing = &pulseEasing;
    pulse->setTarget(image_);
    effects_.add(pulse, true);
}

void FeaturedImage::startSlideOut() {
    effects_.clear();
    image_->setScale(1.0f);
    EffectorWidgetMove* move = new EffectorWidgetMove();
    move->duration = kSlideMs;
    move->from = ofPoint(0, 0, 0);
    move->to = offScreenPoint();
    move->setTarget(image_);
    effects_.add(move, true);
    EffectorWidgetSetVisible* hide = new EffectorWidgetSetVisible(false);
    // The hiding waits until the move is over; started together with it, the picture would vanish
    // before sliding out.
    hide->delay = kSlideMs;
    hide->setTarget(image_);
    effects_.add(hide, true);
}

// Called each frame while Loading, so a banner that cannot be shown costs one frame and the next
// call asks for another.
bool FeaturedImage::loadNextBanner() {
    if (holdsBanner() && showsImage()) {
        image_->setVisible(false);
        releasePicture();
    }
    FeaturedManager* banners = manager();
    if (!banners) return false;
    banner_ = banners->getNextBanner();
    if (banner_.id.empty() || banner_.image.empty()) return false;

    ImageManager* images = JImage::imageManager();
    const float base = ScreenScale::instance().baseFactor;
    std::string candidates[2] = {banner_.image, std::string()};
    if (base > 1.0f) {
        candidates[1] = banner_.image;
        const std::size_t mark = candidates[1].find("@2x");
        if (mark != std::string::npos) candidates[1].erase(mark, 3);
        else candidates[1].clear();
    }
    ScalingImage* picture = nullptr;
    for (int i = 0; i < 2 && images && !picture; ++i) {
        // a file not there (yet) is not asked for: the cache would keep the failure
        std::error_code missing;
        if (candidates[i].empty() || !std::filesystem::is_regular_file(candidates[i], missing)) continue;
        picture = images->getImage(candidates[i], false, true);
        if (!picture) continue;
        // The cache must get the picture back under the very path that was loaded, which may be
        // the second candidate.
        pictureName_ = candidates[i];
        if (i == 1) picture->scale = picture->fileFactor * picture->shrinkFactor * base;
    }
    image_->setImage(picture);
    if (!picture) {
        // Marked on the manager's own record, since banner_ is a copy. getNextBanner passes over
        // it until a finished download clears the mark.
        if (FeaturedBanner* current = banners->currentBanner()) current->imageMissing = true;
        return false;
    }
    const float width = picture->getWidth();
    const float height = picture->getHeight();
    image_->setFrame(ofRectangle(0, 0, width, height));
    setSize(ofRectangle(0, 0, width, height));
    if (state_ != SlidingIn) {
        setState(SlidingIn);
        startSlideIn();
    }
    return true;
}

bool FeaturedImage::touchDown(const ofPoint& point) {
    const CallScope scope;
    const ofPoint local = toLocal(point);
    if (!isInside(local) || !holdsBanner() || !showsImage()) return false;
    pressed_ = true;
    return true;
}

void FeaturedImage::touchUp(const ofPoint& point) {
    const CallScope scope;
    if (holdsBanner() && showsImage()) {
        const ofPoint local = toLocal(point);
        // A tap counts only if it went down and came up inside. Both flags are set before any
        // outside code runs, as that may destroy the widget.
        if (pressed_ && isInside(local)) {
            pressed_ = false;
            clicked_ = true;
            const Watch self = watch();
            if (FeaturedManager* banners = manager()) banners->onBannerClicked();
            // Listeners may change banner_ or destroy the widget, so the event and the link use
            // this local copy. No member is touched again until self has been tested.
            const FeaturedBanner tapped = banner_;
            EventDispatcher::instance().post("event_banner_click", nullptr, eventRecord(&tapped));
            // a banner's link comes from the server: only a web address is opened
            if (!ofxHttpUtils::isWebAddress(tapped.url))
                ofLog(OF_WARNING, "featured: a banner link that is no http or https address was not opened");
            else if (Device* device = Device::instance())
                device->openURL(tapped.url);
            if (!self) return;
        }
    }
    pressed_ = false;
}

void FeaturedImage::update(double& elapsed) {
    const CallScope scope;
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    // The effects get their own copy, so the state's clock below grows by the value Widget::update
    // left, whatever they do with theirs.
    double frame = elapsed;
    effects_.update(frame);
    elapsed_ += elapsed;
    switch (state_) {
        case Idle: break;
        case Waiting:
            if (elapsed_ > kWaitMs) setState(Loading);
            break;
        // The result is not needed: on success the method itself changes the state to SlidingIn.
        case Loading: loadNextBanner(); break;
        case SlidingIn:
            if (effects_.isFinished()) setState(Shown);
            break;
        case Shown:
            if (clicked_) {
                startSlideOut();
                setState(SlidingOut);
            } else if (elapsed_ > kShownMs) {
                startPulse();
                setState(Pulsing);
            }
            break;
        case Pulsing:
            if (effects_.isFinished()) setState(ShownAfterPulse);
            break;
        case ShownAfterPulse:
            if (elapsed_ > kAfterPulseMs || clicked_) {
                startSlideOut();
                setState(SlidingOut);
            }
            break;
        case SlidingOut:
            // Cleared in each frame of the slide out, so a tap on the leaving banner does not cut
            // the next one short.
            clicked_ = false;
            if (effects_.isFinished()) setState(Waiting);
            break;
    }
}
