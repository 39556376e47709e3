#include "desktop/WinSplash.h"

#include <cmath>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/JImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "tinyxml.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

const char* const WinSplash::kBeginLoading = "e_begin_loading";

namespace {

// below the resource root, which is the data folder itself
const char* const kSlideFile = "splash.xml";
// a slide or the minimum display time longer than an hour is a mistake in the data
const double kMaxSeconds = 3600.0;

double boundedSeconds(float seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds < 0) return fallback;
    return std::min(static_cast<double>(seconds), kMaxSeconds);
}

// An image name from the slide list must stay inside the resolution folder.
bool isInsideName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::vector<std::string> parts;
    splitString(parts, name, "/\\", true);
    for (const std::string& part : parts)
        if (part == "..") return false;
    return true;
}

}  // namespace

void WinSplash::registerClass() { IM_REGISTER_CLASS("WinSplash", WinSplash); }

WinSplash::WinSplash() : application_(Application::instance()) { readSlides(); }

WinSplash::~WinSplash() {
    // the loading thread calls into the application: it ends before the splash goes
    waitForThread();
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    for (Slide& slide : slides_) {
        slide.picture->unload();
        delete slide.picture;
    }
    slides_.clear();
}

void WinSplash::readSlides() {
    if (!application_) return;
    TiXmlDocument document;
    if (!::loadXmlFile(&document, application_->resourcePath(kSlideFile)) || !document.RootElement()) return;
    for (TiXmlElement* e = document.RootElement()->FirstChildElement("Splash"); e;
         e = e->NextSiblingElement("Splash")) {
        const std::string path = getXmlAttribute(e, "path", "");
        if (path.empty()) continue;
        if (!isInsideName(path)) {
            ofLog(OF_ERROR, "splash: the picture \"%s\" is outside the resource folder; skipped", path.c_str());
            continue;
        }
        JImage* picture = new JImage("splash");
        picture->setImagePath(path);
        picture->setAutoSize(false);
        slides_.push_back(Slide{picture, 1000.0 * boundedSeconds(getXmlAttributeFloat(e, "time", 1.0f), 1.0)});
    }
}

void WinSplash::loadXml(const std::string& basePath, TiXmlElement* element) {
    Layout::loadXml(basePath, element);
    if (element && element->Attribute("timeout"))
        timeoutMs_ = 1000.0 * boundedSeconds(getXmlAttributeFloat(element, "timeout", 5.0f), timeoutMs_ / 1000.0);
}

void WinSplash::prepare() {
    Widget::prepare();
    EventDispatcher::instance().addListener(kBeginLoading, this);
    if (findChild("root", false) || slides_.empty()) {
        phase_ = Loading;
        return;
    }
    Widget* root = new Widget("root");
    root->setOwned(true);
    const ScreenScale& screen = ScreenScale::instance();
    const ofRectangle full(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight));
    root->setFrame(full);
    for (Slide& slide : slides_) {
        slide.picture->setFrame(full);
        slide.picture->setVisible(false);
        root->addChild(slide.picture, 0, false);
    }
    root->prepare();
    root->activate();
    addChild(root, 0xFFFF, true);
    phase_ = Slides;
    currentSlide_ = 0;
    slides_[0].picture->setVisible(true);
}

void WinSplash::update(double& delta) {
    getDialogManager().update(delta);
    // the page's own dialog step ran just above: the layout's update is left out on purpose
    Widget::update(delta);  // NOLINT(bugprone-parent-virtual-call)
    elapsedMs_ += delta;
    switch (phase_.load()) {
        case Slides:
            advanceSlides();
            break;
        case StartLoading: {
            bool expected = false;
            if (loadingStarted_.compare_exchange_strong(expected, true)) {
                phase_ = Loading;
                startThread();
                // under the test clock the game's time stands while the data loads, so every
                // run reaches the main menu at the same frame: the loading thread never waits
                // for the main thread nor for the game's time, so this wait ends
                if (ofTestClockEnabled()) waitForThread();
            } else {
                phase_ = Loading;
            }
            break;
        }
        case Loaded: {
            if (timeoutMs_ <= elapsedMs_ && (!application_ || application_->isEmpty())) setVisible(false);
            break;
        }
        default:
            break;
    }
}

void WinSplash::advanceSlides() {
    if (currentSlide_ >= slides_.size()) {
        phase_ = StartLoading;
        return;
    }
    // a picture's time counts from its first frame on the screen: a slow start (the frames
    // before it was drawn) takes none of it
    if (!slideDrawn_) {
        elapsedMs_ = 0;
        return;
    }
    if (slides_[currentSlide_].timeMs > elapsedMs_) return;
    elapsedMs_ = 0;
    slideDrawn_ = false;
    slides_[currentSlide_].picture->setVisible(false);
    ++currentSlide_;
    if (currentSlide_ < slides_.size()) slides_[currentSlide_].picture->setVisible(true);
}

void WinSplash::draw() {
    ofSetColor(255, 255, 255, 255);
    ofPushMatrix();
    const ScreenScale& screen = ScreenScale::instance();
    ofTranslate(static_cast<float>(screen.offsetX), static_cast<float>(screen.offsetY), 0);
    ofScale(screen.fitScale, screen.fitScale, 1);
    Widget::draw();
    ofPopMatrix();
    noteFrameDrawn();
}

void WinSplash::noteFrameDrawn() {
    if (phase_.load() == Slides && currentSlide_ < slides_.size()) slideDrawn_ = true;
}

bool WinSplash::onEvent(Event* event) {
    // loading runs once: the event starts it only while it has not started
    if (event && event->name() == kBeginLoading && !loadingStarted_.load() && phase_.load() != Loaded)
        phase_ = StartLoading;
    return false;
}

void WinSplash::threadedFunction() {
    if (application_) {
        application_->setRunNow(false);
        application_->load();
    }
    phase_ = Loaded;
    finishLoading();
}

void WinSplash::finishLoading() {
    if (application_) application_->setRunNow(false);
    stopThread();
}
