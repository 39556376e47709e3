/*
 * Loads small teaser-scene widgets from XML and moves them by the milliseconds each update brings.
 * The helpers at the top read attributes, replace non-finite numbers and turn seconds into
 * milliseconds. The widgets keep their own clocks: loadXml fills in the settings, the captions
 * start moving only after prepare, and update derives position or opacity from the clock. Both
 * picture groups take their picture size from the application's element images and hold their
 * pictures through Refs, which are tested for null before use.
 */
#include "screens/TeaserWidgets.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "core/FactoryObject.h"
#include "graphics/ofGraphics.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/PlayfieldModule.h"
#include "utils/CsvParser.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {

constexpr double kTeaserPi = 3.14159265358979323846;

// A finite number attribute, else the default.
float teaserFloat(const TiXmlElement* element, const char* name, float fallback) {
    // NaN or infinity would otherwise spread into every position or opacity worked out from the
    // value.
    const float value = getXmlAttributeFloat(element, name, fallback);
    return std::isfinite(value) ? value : fallback;
}

// A time attribute in seconds as milliseconds (never negative).
double teaserMs(const TiXmlElement* element, const char* name, double fallbackMs) {
    // The fallback is already in milliseconds and is returned unscaled. An attribute that is
    // present is scaled: "0.5" gives 500, while "-2" gives 0 and not the fallback.
    if (!element || !element->Attribute(name)) return fallbackMs;
    const float seconds = teaserFloat(element, name, 0.0f);
    return seconds > 0 ? static_cast<double>(seconds) * 1000.0 : 0.0;
}

float logicalWidth() { return static_cast<float>(ScreenScale::instance().logicalWidth); }
float logicalHeight() { return static_cast<float>(ScreenScale::instance().logicalHeight); }

// A new element picture as a child of parent (owned, z 0, sorted) with the given rectangle.
ElementImage* addElementPicture(Widget* parent, const std::string& element, const ofRectangle& rect) {
    auto* picture = new ElementImage(element, std::string());
    picture->setOwned(true);
    picture->setFrame(rect);
    parent->addChild(picture, 0, true);
    return picture;
}

}  // namespace

void registerTeaserWidgetClasses() {
    IM_REGISTER_CLASS("BlinkFullScreen", BlinkFullScreen);
    IM_REGISTER_CLASS("TeaserTextFromLeft", TeaserTextFromLeft);
    IM_REGISTER_CLASS("TeaserTextAlpha", TeaserTextAlpha);
    IM_REGISTER_CLASS("FloatingElements", FloatingElements);
    IM_REGISTER_CLASS("FlyingElements", FlyingElements);
    // The XML tag makes a TeaserElementImage, which can be built without arguments and takes its
    // element from the XML afterwards.
    IM_REGISTER_CLASS("ElementImage", TeaserElementImage);
}

std::vector<std::string> splitElementList(const std::string& text) {
    std::vector<std::string> names;
    if (text.empty()) return names;
    CSVReader reader(',', '"');
    reader.parseString(text);
    // Only the first row is read, so names after a line break are ignored. Empty cells are dropped
    // below, which makes "a,,b" two names.
    if (reader.getRowCount() == 0) return names;
    for (int column = 0; column < reader.getFieldCount(0); ++column) {
        std::string name = reader.getCell(0, column);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

ofPoint largestElementPictureSize() {
    Application* app = Application::instance();
    PlayfieldModule* module = app ? PlayfieldModule::find(*app) : nullptr;
    ElementImagesManager2* pictures = module ? module->getElementImagesManager() : nullptr;
    if (!pictures) return ofPoint(0, 0, 0);
    // The images are loaded on demand before their largest size is read, so the first teaser
    // widget to ask may bear the cost of loading them.
    if (!pictures->loaded) module->loadElementImages();
    return pictures->maxFrameSize;
}

// --- BlinkFullScreen ----------------------------------------------------------------------------

void BlinkFullScreen::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    duration_ = teaserMs(element, "time", 0);
    remaining_ = 0;
    // The base setter is called directly, here and in update, because this class's own setVisible
    // also handles the restart of the flash.
    Widget::setVisible(false);
}

void BlinkFullScreen::setVisible(bool visible) {
    if (!visible) {
        Widget::setVisible(false);
        return;
    }
    remaining_ = duration_;
    // a flash without time is over before it is seen
    Widget::setVisible(duration_ > 0);
}

void BlinkFullScreen::update(double& elapsed) {
    // The watch is taken before the base update, so that no member is touched if the widget is
    // destroyed while that runs.
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self.alive()) return;
    if (remaining_ > 0) {
        remaining_ -= elapsed;
        if (remaining_ <= 0) {
            remaining_ = 0;
            Widget::setVisible(false);
        }
    }
}

float BlinkFullScreen::flashAlpha() const {
    if (duration_ <= 0 || remaining_ <= 0) return 0.0f;
    // The share left falls in a straight line: 125 ms left of 500 gives 0.25. The cap keeps the
    // result at 1 even if the remaining time exceeds the duration.
    return static_cast<float>(std::min(1.0, remaining_ / duration_));
}

void BlinkFullScreen::drawSelf() {
    // The fraction is cut to a whole number, so 0.5 becomes 127, and a flash below 1/255 draws
    // nothing.
    const int alpha = static_cast<int>(flashAlpha() * 255.0f);
    if (alpha <= 0) return;
    const ScreenScale& screen = ScreenScale::instance();
    // The window's pixel rectangle is converted to logical units because drawRect is given logical
    // coordinates; the flash covers the whole window wherever the widget's own frame lies.
    const ofRectangle window = screen.toLogicalRect(
        ofRectangle(0, 0, static_cast<float>(screen.windowWidth), static_cast<float>(screen.windowHeight)));
    ofSetColor(255, 255, 255, alpha);
    ofFill();
    screen.drawRect(window.x, window.y, window.width, window.height);
    // Puts the colour back to opaque white, or whatever is drawn next without setting a colour
    // would inherit the fading alpha.
    ofSetColor(255, 255, 255, 255);
}

// --- TeaserTextFromLeft -----------------------------------------------------------------------

void TeaserTextFromLeft::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    moveTime_ = teaserMs(element, "move_time", 500);
    amp_ = teaserFloat(element, "amp", 5.0f);
    speed_ = teaserFloat(element, "speed", 1.0f);
    // The resting place is remembered here because update keeps overwriting the frame's x.
    homeX_ = frame_.x;
}

void TeaserTextFromLeft::prepare() {
    Label::prepare();
    // Zero means the slide is already over, so preparing leaves the caption at home and swaying.
    // Only a later text change slides it in.
    elapsed_ = 0;
    started_ = true;
}

void TeaserTextFromLeft::setText(bool localize, const std::string& text) {
    Label::setText(localize, text);
    if (!started_) return;
    // Negative time is the slide and the time from zero on is the sway, so one clock serves both
    // and the sway begins exactly at the home position.
    elapsed_ = -moveTime_;
    double none = 0;
    // An update of zero length moves the caption to its starting place at once, so it isn't seen
    // at the old one with the new text.
    update(none);
}

void TeaserTextFromLeft::update(double& elapsed) {
    const Watch self = watch();
    Label::update(elapsed);
    if (!self.alive() || !started_) return;
    elapsed_ += elapsed;
    float x = homeX_;
    if (elapsed_ < 0 && moveTime_ > 0) {
        // The distance left is 1 - cos of an angle running from -90 degrees to 0. With a move time
        // of 500, the caption is a full screen width away at -500, about 0.29 of it at -250, and
        // home at 0, slowing down as it arrives.
        x = homeX_ - static_cast<float>(1.0 - std::cos(kTeaserPi / 2 * elapsed_ / moveTime_)) * logicalWidth();
    } else {
        x = homeX_ + amp_ * static_cast<float>(std::sin(speed_ * kTeaserPi * elapsed_ / 1000.0));
    }
    setPosition(x, frame_.y);
}

// --- TeaserTextAlpha --------------------------------------------------------------------------

void TeaserTextAlpha::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    duration_ = teaserMs(element, "duration", 0);
    from_ = teaserFloat(element, "from", 0.0f);
    to_ = teaserFloat(element, "to", 1.0f);
    amp_ = teaserFloat(element, "amp", 0.0f);
    speed_ = teaserFloat(element, "speed", 1.0f);
}

void TeaserTextAlpha::prepare() {
    Label::prepare();
    setAlpha(from_);
    elapsed_ = 0;
    // The sway is measured from where the caption stands at preparation, not from where it was at
    // loading.
    homeX_ = frame_.x;
    started_ = true;
}

void TeaserTextAlpha::setText(bool localize, const std::string& text) {
    Label::setText(localize, text);
    // Before prepare a new text is only stored by the label; there is no home position to move
    // around yet.
    if (!started_) return;
    elapsed_ = 0;
    double none = 0;
    update(none);
}

void TeaserTextAlpha::update(double& elapsed) {
    const Watch self = watch();
    Label::update(elapsed);
    if (!self.alive() || !started_) return;
    elapsed_ += elapsed;
    // With from 0.2, to 1 and a duration of 1000, the opacity at 500 ms is 0.6. Testing the
    // duration as well keeps a zero one out of the division and goes straight to the final
    // opacity.
    if (elapsed_ < duration_ && duration_ > 0)
        setAlpha(from_ + static_cast<float>(elapsed_ / duration_) * (to_ - from_));
    else
        setAlpha(to_);
    // The sway shares the fade's clock, so a text change also puts the caption back at its home x,
    // where the sine is 0.
    setPosition(homeX_ + amp_ * static_cast<float>(std::sin(speed_ * kTeaserPi * elapsed_ / 1000.0)), frame_.y);
}

// --- FloatingElements -------------------------------------------------------------------------

void FloatingElements::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    const std::vector<std::string> names = splitElementList(getXmlAttribute(element, "elements", ""));
    size_ = largestElementPictureSize().x;
    // Centres the row: three pictures of 100 in a width of 400 start at 50, 150 and 250. A row
    // wider than the widget starts at a negative x.
    float x = std::floor((frame_.width - size_ * static_cast<float>(names.size())) * 0.5f);
    for (const std::string& name : names) {
        pictures_.emplace_back(addElementPicture(this, name, ofRectangle(x, 0, size_, size_)));
        x += size_;
    }
    dropTime_ = teaserMs(element, "drop_time", 500);
    speed_ = teaserFloat(element, "speed", 2.0f);
    amp_ = teaserFloat(element, "amp", 7.0f);
    dropping_ = Ref<ElementImage>();
    time_ = 0;
}

std::vector<ElementImage*> FloatingElements::rowPictures() const {
    std::vector<ElementImage*> row;
    for (const Ref<ElementImage>& picture : pictures_)
        if (picture.get()) row.push_back(picture.get());
    return row;
}

float FloatingElements::rowStartX() const {
    const float count = static_cast<float>(rowPictures().size());
    return std::floor((frame_.width - size_ * count) * 0.5f);
}

bool FloatingElements::handleCommand(const std::string& name, const std::vector<std::string>&) {
    if (name != "drop") return false;
    // Only one picture falls at a time. A new drop destroys the one still falling, even if the row
    // turns out to be empty.
    if (ElementImage* falling = dropping_.get()) {
        dropping_ = Ref<ElementImage>();
        Widget::destroy(falling);
    }
    // Pictures destroyed elsewhere leave null Refs behind; they must go before front() is taken
    // and dereferenced.
    pictures_.erase(std::remove_if(pictures_.begin(), pictures_.end(),
                                   [](const Ref<ElementImage>& p) { return p.get() == nullptr; }),
                    pictures_.end());
    if (pictures_.empty()) return false;
    dropStart_ = time_;
    dropping_ = pictures_.front();
    pictures_.erase(pictures_.begin());
    // The fall starts from the height the bobbing had reached, so the picture doesn't jump.
    dropStartY_ = dropping_->getPosition().y;
    return true;
}

void FloatingElements::update(double& elapsed) {
    time_ += elapsed;
    const std::vector<ElementImage*> row = rowPictures();
    if (!row.empty()) {
        // After a drop the first picture stands half a picture right of the new centred start: at
        // 150 instead of 100 in a width of 400 with two of 100 left. The row moves left by one
        // picture width a second, so it gets there in about half a second.
        if (rowStartX() < row.front()->getPosition().x) {
            const float step = static_cast<float>(elapsed / 1000.0) * size_;
            for (ElementImage* picture : row) {
                const ofPoint at = picture->getPosition();
                picture->setPosition(at.x - step, at.y);
            }
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Neighbours are a quarter turn apart, which sends a wave along the row. The speed
            // counts half-turns a second, so 2 makes one full bob each second.
            const double phase = time_ / 1000.0 * kTeaserPi * speed_ + static_cast<double>(i) * kTeaserPi / 2;
            row[i]->setPosition(row[i]->getPosition().x, amp_ * static_cast<float>(std::sin(phase)));
        }
    }
    if (ElementImage* falling = dropping_.get()) {
        // a drop without time is over at once
        const double progress = dropTime_ > 0 ? (time_ - dropStart_) / dropTime_ : 1.0;
        const float y = dropStartY_ + (frame_.height - dropStartY_) * static_cast<float>(progress);
        falling->setPosition(falling->getPosition().x, y);
        falling->setAlpha(static_cast<float>(1.0 - progress));
        // The fall counts as finished within one unit of the bottom. The Ref is cleared before the
        // picture is destroyed.
        if (y > frame_.height - 1) {
            dropping_ = Ref<ElementImage>();
            Widget::destroy(falling);
        }
    }
}

// --- FlyingElements ---------------------------------------------------------------------------

void FlyingElements::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    const std::vector<std::string> names = splitElementList(getXmlAttribute(element, "elements", ""));
    const ofPoint largest = largestElementPictureSize();
    const int w = static_cast<int>(largest.x);
    const int h = static_cast<int>(largest.y);
    (void)h;
    const int screenW = static_cast<int>(logicalWidth());
    const int screenH = static_cast<int>(logicalHeight());
    for (std::size_t k = 0; k < names.size(); ++k) {
        Spline2D curve;
        for (int j = 0; j <= 4; ++j) {
            // Five points run from left of the screen to far beyond its right edge. With a screen
            // of 1000 and w 100, the first picture's points are at -200, 850, 1900, 2950 and 4000,
            // and the second's start at -1200. The heights vary by up to 99 units below a quarter
            // of the screen.
            const int x = -static_cast<int>(k) * screenW - 2 * w + j * (screenW + w / 2);
            const int y = screenH / 4 + qzRand() % 100;
            curve.push_back(ofPoint(static_cast<float>(x), static_cast<float>(y), 0));
        }
        // Placing the picture at the curve's start keeps it right even before the first update.
        const ofPoint start = curve.sampleAt(0);
        ElementImage* picture = addElementPicture(
            this, names[k], ofRectangle(start.x, start.y, static_cast<float>(w), static_cast<float>(w)));
        flights_.emplace_back(Ref<ElementImage>(picture), curve);
    }
    flightTime_ = teaserMs(element, "time", 5000);
}

void FlyingElements::update(double& elapsed) {
    // The clock stands still while hidden, so showing the widget again resumes the flight where it
    // stopped.
    if (!isVisible()) return;
    time_ += elapsed;
    // a flight without time is over at once
    double t = flightTime_ > 0 ? time_ / flightTime_ : 1.0;
    // Time past the end is held just short of 1, which leaves the pictures resting near the ends
    // of their curves instead of sampling beyond them.
    t = std::max(0.0, std::min(t, 0.9999));
    for (auto& flight : flights_) {
        ElementImage* picture = flight.first.get();
        if (!picture) continue;
        const ofPoint at = flight.second.sampleAt(static_cast<float>(t));
        picture->setPosition(at.x, at.y);
    }
}

// --- TeaserElementImage -----------------------------------------------------------------------

TeaserElementImage::TeaserElementImage() : ElementImage(std::string(), std::string()) {}

void TeaserElementImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // Without the attribute the name given by the constructor stays.
    if (element && element->Attribute("element")) setElementName(element->Attribute("element"));
}
