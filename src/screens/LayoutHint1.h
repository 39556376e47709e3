#pragma once
// The hint screen (page class "LayoutHint1"): the picture of one element with a sentence that
// names it, on a turning glow and two pulsing shapes. The play field puts the element's name
// into the message list "HINT_ELEMENT" and shows this page ("Hint1" in portrait, the right
// pane's panel "hint1" in landscape); the screen charges nothing.
//
// Children, each found recursively and optional: the image "result" (the element picture goes
// into it), the label "whatif" (a localisation key of a sentence with one "%s" for the
// element's translated name; the translated sentence is taken once and kept for the page's
// life), the image "glow" (turns 0.72 degrees every update) and the widgets "e1" and "e2"
// (scale (sin(t * pi/2 / 300 ms + phase) * 0.5 + 0.5) * 0.5 + 0.7, "e2" a quarter period
// ahead).
//
// Preparing again without a new message shows the element remembered in the page's property
// "lastElementName". The element picture is an owned child of "result": the page only keeps a
// watching pointer, takes the earlier picture out before it adds a new one and at unload.
// The sentence goes through the safe formatter: one with any other conversion than "%s" is
// shown as it stands.
//
// Commands: "back" goes back to the previous page when the page history has one; any other
// non-empty name is accepted and ignored. Main thread only.
#include <string>
#include <vector>

#include "core/Lifetime.h"
#include "gui/Layout.h"

class ElementImage;

class LayoutHint1 : public Layout {
public:
    static constexpr float kGlowStep = 0.72f;
    static constexpr double kPulseQuarterMs = 300.0;

    LayoutHint1();
    ~LayoutHint1() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // The pulse scale at a clock (ms) and phase.
    static float pulseScale(double clockMs, float phase);
    // The sentence for an element name: the format filled with the name when its only
    // conversion is one "%s" (and "%%"), else the format as it stands.
    static std::string sentenceFor(const std::string& format, const std::string& name);

    const std::string& getElementName() const { return elementName_; }
    const std::string& getSentenceFormat() const { return sentenceFormat_; }
    ElementImage* getElementPicture() const { return picture_.get(); }
    double getClock() const { return clock_; }

private:
    void removePicture();

    std::string elementName_;
    std::string sentenceFormat_;
    Ref<ElementImage> picture_;  // an owned child of "result"
    double clock_ = 0;
    float phase1_ = 0;
    float phase2_ = 0;
    Ref<Widget> e1_;
    Ref<Widget> e2_;
    bool pulsesLookedUp_ = false;
};
