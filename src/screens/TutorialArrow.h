#pragma once
// A tutorial arrow (tag "TutorialArrow"): a small widget loaded from an arrow layout that
// wobbles around the place it was put and carries a short text in its child "text" (a
// Label, found recursively; without one the arrow has no text).
//
// XML: the common widget attributes, then "speed" (wobble frequency per axis in half-turns
// per second, default "1 0 0"), "amp" (wobble size in units, default 3) and "text" (a
// localisation key). Where the frame lands after loading is the arrow's base position.
//
// Every update moves the arrow to base position + offset + amplitude * (sin(t * speed.x * pi),
// sin(t * speed.y * pi)), t in seconds since a random phase chosen at prepare. Both position
// setters move the base position too. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "gui/TipTarget.h"
#include "gui/Widget.h"

class TutorialArrow : public Widget, public TipTarget {
public:
    TutorialArrow();
    explicit TutorialArrow(const std::string& name);
    ~TutorialArrow() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // The widget's preparation, then a random phase of the wobble (0 to 100 % of pi seconds).
    void prepare() override;
    void setPosition(const ofPoint& point) override;
    void setPosition(float x, float y) override;
    // The child "text" (recursive) shows the text when it is a Label: with localize set the
    // text is a localisation key.
    virtual void setText(bool localize, const std::string& text);
    // The children, then the clock and the wobble; an arrow stays out of sight while a dialog
    // stands over its page (a box of the dialog queue, or the play page's hint dialog) that it
    // is no part of; a shown arrow with places keeps its picture clear among them
    // (TutorialPopup::keepArrowClear), and one with a plate's target then keeps its plate clear
    // (TutorialPopup::keepPlateClear).
    void update(double& elapsed) override;
    // Whether the arrow is to be shown; it shows once no dialog covers it.
    void setVisible(bool visible) override;
    // The screen rectangle the arrow points at, for its plate's place at each frame.
    void setPlateTarget(const ofRectangle& target) {
        plateTarget_ = target;
        hasPlateTarget_ = true;
    }
    // The screen rectangle its tip points at (set by the popup that placed it).
    void setPointedAt(const ofRectangle& target) {
        pointedAt_ = target;
        hasPointedAt_ = true;
    }
    // What it points at and the region its plate stands in (the pane holding the target's
    // centre, else the window), while it is placed and points at something.
    bool tipBoxes(ofRectangle& target, ofRectangle& region) const override;

    // The places the arrow may rest at, pointing the way it does, for its picture's place at
    // each frame: its own (rest position and offset), and the one backed off its target
    // (without an offset); `target` is the centre of what it points at.
    // Where neither is free, the other places it may point from (its arrow layout for that
    // side and where its tip goes), in order, and the text key it shows in any of them.
    struct Places {
        ofPoint rest, offset, backed, target;
        std::string file;
        std::vector<std::pair<std::string, ofPoint>> others;
        std::string textKey;
    };
    void setPlaces(const Places& places) {
        places_ = places;
        hasPlaces_ = true;
    }
    bool hasPlaces() const { return hasPlaces_; }
    const Places& getPlaces() const { return places_; }

    const ofPoint& getBasePosition() const { return basePosition_; }
    const ofPoint& getSpeed() const { return speed_; }
    void setSpeed(const ofPoint& speed) { speed_ = speed; }
    const ofPoint& getOffset() const { return offset_; }
    void setOffset(const ofPoint& offset) { offset_ = offset; }
    float getAmplitude() const { return amplitude_; }
    void setAmplitude(float amplitude) { amplitude_ = amplitude; }
    double getClock() const { return clock_; }
    void setClock(double ms) { clock_ = ms; }

private:
    ofPoint basePosition_{0, 0, 0};
    ofPoint speed_{1, 0, 0};
    ofPoint offset_{0, 0, 0};
    float amplitude_ = 3.0f;
    double clock_ = 0;
    bool coveredByADialog();

    ofRectangle plateTarget_;
    bool hasPlateTarget_ = false;
    ofRectangle pointedAt_;
    bool hasPointedAt_ = false;
    Places places_;
    bool hasPlaces_ = false;
    bool wanted_ = true;    // shown as the tutorial asks
    bool covered_ = false;  // a dialog stands over it
};
