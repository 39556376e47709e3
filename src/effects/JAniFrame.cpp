/*
 * Reads keyframes from XML and puts their values on a widget. Colour, position, scale and rotation
 * frames blend towards the next frame and can be applied again and again. Event, visibility and
 * skeleton frames set a flag when they act and ignore further calls until reset clears it. Each
 * load runs the base load first, which reads the time, and leaves the defaults in place when there
 * is no element.
 */
#include "effects/JAniFrame.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "effects/SkeletonWidget.h"
#include "gui/Widget.h"
#include "ofUtils.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// "x, y" (blanks, commas or semicolons); missing numbers 0, non-finite ones 0.
ofPoint readPair(const TiXmlElement* element, const char* name, const ofPoint& absent) {
    const char* text = element->Attribute(name);
    // The fallback serves a missing attribute only; an attribute that is there but empty keeps the
    // zeros below, so an empty "scale" gives 0, 0 and not 1, 1.
    if (!text) return absent;
    float values[2] = {0, 0};
    parseFloatPair(text, values);
    return ofPoint(values[0], values[1], 0);
}

// Gives own at f 0 and next at f 1; f is not clamped, so a value outside that range runs past the
// ends.
float lerp(float own, float next, float f) { return own + (next - own) * f; }

}  // namespace

void JAniFrame::load(TiXmlElement* element) {
    if (!element) return;
    // The XML holds seconds: "1.5" becomes 1500.
    time = static_cast<double>(getXmlAttributeFloat(element, "time", 0.0f)) * 1000.0;
}

// --- colour ------------------------------------------------------------------------------

void JColorFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (element) color = getXmlAttributeHex(element, "color", 0xFFFFFFFFu);
}

void JColorFrame::apply(Widget* widget, float progress, JAniFrame* next) {
    if (!widget) return;
    uint32_t value = color;
    // The cast gives null both for no next frame and for one of another class; the frame's own
    // colour is then used unblended.
    if (JColorFrame* to = dynamic_cast<JColorFrame*>(next)) {
        value = 0;
        // Blends each of the four bytes on its own, so that no channel carries into its neighbour.
        // From 0x00 to 0xFF at progress 0.5 a channel becomes 127, the fraction being dropped.
        for (int shift = 0; shift < 32; shift += 8) {
            const float a = static_cast<float>((color >> shift) & 0xFFu);
            const float b = static_cast<float>((to->color >> shift) & 0xFFu);
            const int channel = static_cast<int>(lerp(a, b, progress));
            // Clamped before the shift, because a channel outside 0 to 255 would spill into the
            // other bytes.
            value |= static_cast<uint32_t>(channel < 0 ? 0 : channel > 255 ? 255 : channel) << shift;
        }
    }
    widget->setColor(value);
}

// --- position ----------------------------------------------------------------------------

void JPositionFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (element) position = readPair(element, "pos", ofPoint(0, 0, 0));
}

void JPositionFrame::apply(Widget* widget, float progress, JAniFrame* next) {
    if (!widget) return;
    // Starts as a copy, so the frame's own position stays unchanged for the next call and z is not
    // blended.
    ofPoint p = position;
    if (JPositionFrame* to = dynamic_cast<JPositionFrame*>(next)) {
        p.x = lerp(position.x, to->position.x, progress);
        p.y = lerp(position.y, to->position.y, progress);
    }
    widget->setPosition(p);
}

// --- scale -------------------------------------------------------------------------------

void JScaleFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (element) scale = readPair(element, "scale", ofPoint(1, 1, 0));
}

void JScaleFrame::apply(Widget* widget, float progress, JAniFrame* next) {
    if (!widget) return;
    ofPoint s = scale;
    if (JScaleFrame* to = dynamic_cast<JScaleFrame*>(next)) {
        s.x = lerp(scale.x, to->scale.x, progress);
        s.y = lerp(scale.y, to->scale.y, progress);
    }
    // the transform marks itself for rebuilding only when a component changes
    widget->transform().setScale(s);
}

// --- rotation ----------------------------------------------------------------------------

void JRotateFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (element) angle = getXmlAttributeFloat(element, "angle", 0.0f);
}

float JRotateFrame::normalise(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    // fmod keeps the sign of its input: -450 gives -90, which the next line turns into 270.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // a tiny negative remainder rounds up to 360 itself
    if (r >= 360.0f) r = 0.0f;
    return r;
}

void JRotateFrame::apply(Widget* widget, float progress, JAniFrame* next) {
    if (!widget) return;
    float a = angle;
    // the plain numbers are interpolated (350 -> 370 passes 360, not the short way back)
    if (JRotateFrame* to = dynamic_cast<JRotateFrame*>(next)) a = lerp(angle, to->angle, progress);
    // Normalised after blending, not before, so that a turn of more than one round is kept: 0 to
    // 720 at progress 0.75 is 540, set as 180.
    widget->transform().setRotation(normalise(a));
}

// --- event -------------------------------------------------------------------------------

void JEventFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (!element) return;
    eventName = getXmlAttribute(element, "id", "");
    payload = getXmlText(element, "");
    // Gives listeners a valid, empty JSON object to parse.
    if (payload.empty()) payload = "{}";
}

void JEventFrame::apply(Widget*, float, JAniFrame*) {
    if (fired || eventName.empty()) return;
    // Set before the dispatch, so a listener that leads back to this frame does not fire it a
    // second time.
    fired = true;
    // the payload travels as a JSON event: listeners read its document during the dispatch
    JEvent event(eventName, nullptr, payload);
    // Must stay the last statement: a listener may delete the animation, and this frame's members
    // may not be touched after that.
    EventDispatcher::instance().dispatch(&event);
}

// --- visibility --------------------------------------------------------------------------

void JVisibleFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (element) visible = getXmlAttributeInt(element, "visible", 1) != 0;
}

void JVisibleFrame::apply(Widget* widget, float, JAniFrame*) {
    // A call without a widget leaves the flag clear, so the frame can still act once it gets one.
    if (!widget || applied) return;
    applied = true;
    widget->setVisible(visible);
}

// --- skeleton ----------------------------------------------------------------------------

void JSkeletonFrame::load(TiXmlElement* element) {
    JAniFrame::load(element);
    if (!element) return;
    command = getXmlAttribute(element, "cmd", "");
    params.clear();
    splitString(params, getXmlAttribute(element, "param", ""), " \t/,", true);
}

int JSkeletonFrame::intParam(std::size_t index) const {
    if (index >= params.size()) return 0;
    // "%d" reading: leading digits, anything after them ignored; beyond int saturates
    const long value = std::strtol(params[index].c_str(), nullptr, 10);
    // Where long has 64 bits these tests do the saturating; where it has 32 bits, strtol has
    // already done it.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

void JSkeletonFrame::apply(Widget* widget, float, JAniFrame*) {
    if (!widget || done || command.empty()) return;
    // Set before the class check, so a widget that is no skeleton uses up the command as well.
    done = true;
    SkeletonWidget* skeleton = dynamic_cast<SkeletonWidget*>(widget);
    if (!skeleton) return;
    // "walk 1" plays walk in a loop; with "walk" alone the missing second parameter reads as 0, so
    // it does not loop.
    if (command == "play")
        skeleton->playAnimation(params.empty() ? std::string() : params[0], intParam(1) != 0);
    else if (command == "flip")
        skeleton->setFlip(intParam(0) != 0, intParam(1) != 0);
}
