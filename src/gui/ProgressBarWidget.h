#pragma once
// A bar of two image children, a background and a bar, cut (not stretched) so that the bar
// fills the value's fraction from one side while the background shows the rest; an optional
// glow image follows the bar's right end (tag "ProgressBarWidget").
//
// XML: event="name" names an event whose JSON payload {"min":a,"max":b,"val":x} sets the
// range and the value (missing members keep the current ones). Properties, read at the
// first prepare: "bkg", "bar", "glow_bar" (child names, searched recursively), "glow_offset"
// ("x,y": the glow's shift in its own widths, only x is used), "dir" (N, E, S or W by first
// letter, east otherwise), "val" (initial value) and "needInit" (0 skips the capture of the
// children's full geometry; set to "0" once captured).
//
// The widget draws nothing itself; its image children draw as ordinary widgets.
#include <string>

#include "core/EventListener.h"
#include "gui/ProgressBar.h"
#include "gui/Widget.h"

class JImage;

class ProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    enum Direction { North = 0, East = 1, South = 2, West = 3 };

    // One image child with its texture rectangle and frame as captured (the full bar).
    struct BarPart {
        JImage* image = nullptr;
        ofRectangle texRect;
        ofRectangle frame;
    };

    ProgressBarWidget();
    ~ProgressBarWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void valueChanged() override;
    bool onEvent(Event* event) override;

    // Both parts back to their full captured geometry, then the glow placed for the value.
    void layoutParts();

    // Cuts a part to the fraction g (0..1) growing from the given side (see the table in the
    // source); nothing for a part without image.
    static void applyBarPart(const BarPart& part, float g, int direction);
    // N, S, W by the first letter in either case; anything else is east.
    static int parseDirection(const std::string& text);

    int getDirection() const { return direction_; }
    const std::string& getEventName() const { return eventName_; }
    const BarPart& getBackgroundPart() const { return backgroundPart_; }
    const BarPart& getBarPart() const { return barPart_; }
    JImage* getGlow() const { return glow_; }

private:
    void captureParts();
    void placeGlow();

    BarPart backgroundPart_;
    BarPart barPart_;
    JImage* glow_ = nullptr;
    ofPoint glowOffset_{0, 0, 0};
    int direction_ = East;
    std::string eventName_;
};
