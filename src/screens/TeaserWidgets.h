#pragma once
// The small widgets of teaser scenes, registered at start-up before the application's own
// classes (registerTeaserWidgetClasses): a white full-screen flash, two captions that move,
// a bobbing row of element pictures that drop away on command, element pictures flying
// along curves, and an element picture named in XML.
//
// Times read from XML are seconds and kept in milliseconds. A time of 0 ends its motion at
// once; nothing here divides by a zero time. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "core/CommandHandler.h"
#include "core/Lifetime.h"
#include "effects/Spline2D.h"
#include "gui/Label.h"
#include "gui/Widget.h"
#include "playfield/ElementImage.h"

class ElementImagesManager2;

// Registers "BlinkFullScreen", "TeaserTextFromLeft", "TeaserTextAlpha", "FloatingElements",
// "FlyingElements" and "ElementImage" (a TeaserElementImage). Runs once per process.
void registerTeaserWidgetClasses();

// A white flash over the whole window that fades out over `time` seconds each time the
// widget is made visible. Hidden once its XML is loaded.
class BlinkFullScreen : public Widget {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Showing restarts the flash (a flash without time stays hidden); hiding only hides.
    void setVisible(bool visible) override;
    void update(double& elapsed) override;
    void drawSelf() override;
    // remaining / duration, 0 without a duration.
    float flashAlpha() const;
    double getRemaining() const { return remaining_; }
    double getDuration() const { return duration_; }

protected:
    double remaining_ = 0;
    double duration_ = 0;
};

// A caption that slides in from one screen width to the left, decelerating, over
// `move_time` seconds each time its text changes, then sways sideways (`amp`, `speed`).
class TeaserTextFromLeft : public Label {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void setText(bool localize, const std::string& text) override;
    void update(double& elapsed) override;
    double getElapsed() const { return elapsed_; }
    float getHomeX() const { return homeX_; }

protected:
    double elapsed_ = 0;
    double moveTime_ = 500;
    float speed_ = 1.0f;
    float amp_ = 5.0f;
    float homeX_ = 0;
    bool started_ = false;
};

// A caption that fades from `from` to `to` over `duration` seconds each time its text
// changes and sways sideways (`amp`, `speed`).
class TeaserTextAlpha : public Label {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void setText(bool localize, const std::string& text) override;
    void update(double& elapsed) override;

protected:
    double duration_ = 0;
    float from_ = 0.0f;
    float to_ = 1.0f;
    double elapsed_ = 0;
    bool started_ = false;
    float speed_ = 1.0f;
    float amp_ = 0.0f;
    float homeX_ = 0;
};

// A centred row of element pictures (`elements`, comma-separated) that bob up and down;
// the command "drop" lets the first one fall out of the widget while fading, and the rest
// glide back to the centre.
class FloatingElements : public Widget, public CommandHandler {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // "drop" only: false when no picture is left in the row.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Moves the pictures; the children are not updated.
    void update(double& elapsed) override;

    // The pictures still in the row (dead ones skipped), and the falling one or null.
    std::vector<ElementImage*> rowPictures() const;
    ElementImage* droppingPicture() const { return dropping_.get(); }
    float pictureSize() const { return size_; }

protected:
    float rowStartX() const;

    std::vector<Ref<ElementImage>> pictures_;
    Ref<ElementImage> dropping_;
    double time_ = 0;
    double dropTime_ = 500;
    double dropStart_ = 0;
    float dropStartY_ = 0;
    float amp_ = 7.0f;
    float speed_ = 2.0f;
    float size_ = 0;
};

// Element pictures (`elements`) flying one after another from left to right across the
// screen along random curves, each one screen width behind the one before; `time` is the
// flight time. Moves only while visible; the children are not updated.
class FlyingElements : public Widget {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void update(double& elapsed) override;

    const std::vector<std::pair<Ref<ElementImage>, Spline2D>>& flights() const { return flights_; }
    double getFlightTime() const { return flightTime_; }

protected:
    std::vector<std::pair<Ref<ElementImage>, Spline2D>> flights_;
    double time_ = 0;
    double flightTime_ = 5000;
};

// An element picture whose element is named by the XML attribute `element`.
class TeaserElementImage : public ElementImage {
public:
    TeaserElementImage();
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
};

// The element names of a comma-separated list (quoted names may hold commas).
std::vector<std::string> splitElementList(const std::string& text);
// The largest element-picture size of the application's element pictures, (0, 0) without.
ofPoint largestElementPictureSize();
