/*
 * Shows a value by cutting two image children, so that the bar covers its share from one side and
 * the background the rest from the other. The first prepare captures the full geometry of both;
 * after that, each value change, whether from a setter or from the named JSON event, runs through
 * valueChanged, which cuts both parts anew from the captured geometry and then moves the glow. The
 * event listener is added in prepare and removed in deactivate.
 */
#include "gui/ProgressBarWidget.h"

#include <tinyxml.h>

#include <cmath>

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "ofUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"


ProgressBarWidget::ProgressBarWidget() = default;

ProgressBarWidget::~ProgressBarWidget() = default;

void ProgressBarWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    if (const char* name = element->Attribute("event")) eventName_ = name;
}

int ProgressBarWidget::parseDirection(const std::string& text) {
    if (text.empty()) return East;
    switch (text[0]) {
        case 'N': case 'n': return North;
        case 'S': case 's': return South;
        case 'W': case 'w': return West;
        default: return East;
    }
}

// Must see the children uncut: a second capture would take an already shortened bar for the full
// one, which is why "needInit" is set to "0" at the end.
void ProgressBarWidget::captureParts() {
    auto capture = [this](const std::string& name) {
        BarPart part;
        part.image = Widget::findImage(this, name, true);
        if (part.image) {
            part.texRect = part.image->getTexRect();
            part.frame = part.image->getFrame();
        }
        return part;
    };
    backgroundPart_ = capture(getOr("bkg", std::string("bkg")));
    barPart_ = capture(getOr("bar", std::string("bar")));
    glow_ = Widget::findImage(this, getOr("glow_bar", std::string("glow_bar")), true);

    const std::string offset = getOr("glow_offset", std::string("0,0"));
    const std::string::size_type comma = offset.find(',');
    float gx = ofToFloat(offset.substr(0, comma));
    float gy = comma == std::string::npos ? 0.0f : ofToFloat(offset.substr(comma + 1));
    glowOffset_ = ofPoint(std::isfinite(gx) ? gx : 0, std::isfinite(gy) ? gy : 0, 0);

    const int parsed = parseDirection(getOr("dir", std::string("E")));
    if (parsed != direction_) setLayoutDirty(true);
    direction_ = parsed;

    // Comes after the parts and the direction are stored, because setValue may run valueChanged at
    // once and cut with them. Without "val" the request is 1, a full bar in the default range
    // 0..1.
    setValue(has("val") ? ofToFloat(getOr("val", std::string())) : 1.0);
    set("needInit", "0");
}

void ProgressBarWidget::prepare() {
    Widget::prepare();
    if (!has("needInit") || ofToInt(getOr("needInit", std::string())) != 0) captureParts();
    // Called directly because setValue notifies only on a change, and a value set before the
    // capture had no parts to cut.
    valueChanged();
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
}

void ProgressBarWidget::deactivate() {
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

// Cutting a part to g from side d, on the captured texture rectangle (tx, ty, tw, th) and
// frame (fx, fy, fw, fh):
//   north  height x g, y moved down by the cut part   grows up from its bottom edge
//   east   width x g                                  grows right from its left edge
//   south  height x g                                 grows down from its top edge
//   west   width x g, x moved right by the cut part   grows left from its right edge
void ProgressBarWidget::applyBarPart(const BarPart& part, float g, int direction) {
    // Sizes come from the captured rectangles, not the current ones, so repeated cuts do not add
    // up. West with a frame at x 10, width 200 and g 0.25 gives x 160 and width 50; the right edge
    // stays at 210.
    if (!part.image) return;
    ofRectangle tex = part.texRect, frame = part.frame;
    switch (direction) {
        case North:
            tex.y = part.texRect.y + (part.texRect.height - part.texRect.height * g);
            tex.height = part.texRect.height * g;
            frame.y = part.frame.y + (part.frame.height - part.frame.height * g);
            frame.height = part.frame.height * g;
            break;
        case South:
            tex.height = part.texRect.height * g;
            frame.height = part.frame.height * g;
            break;
        case West:
            tex.x = part.texRect.x + (part.texRect.width - part.texRect.width * g);
            tex.width = part.texRect.width * g;
            frame.x = part.frame.x + (part.frame.width - part.frame.width * g);
            frame.width = part.frame.width * g;
            break;
        default:
            tex.width = part.texRect.width * g;
            frame.width = part.frame.width * g;
            break;
    }
    part.image->setTexRect(tex);
    part.image->fitToImage(false);
    // Set after fitToImage so that the computed frame is the one that stands.
    part.image->setFrame(frame);
}

void ProgressBarWidget::placeGlow() {
    if (!glow_ || !barPart_.image) return;
    const ofRectangle bar = barPart_.image->getFrame();
    const ofRectangle own = glow_->getFrame();
    // Reads the bar's current frame, so it has to run after the bar was cut. A bar at 10 with
    // width 50, a glow of width 20 and an offset of -0.5 put the glow at x 50; its y is kept.
    glow_->setPosition(bar.x + bar.width + own.width * glowOffset_.x, own.y);
}

void ProgressBarWidget::valueChanged() {
    const float f = static_cast<float>(percent()) / 100.0f;
    applyBarPart(barPart_, f, direction_);
    // Adding 2 modulo 4 gives the opposite side, east (1) to west (3). At 30 percent an eastward
    // bar shows its left 30 percent and the background its right 70.
    applyBarPart(backgroundPart_, 1.0f - f, (direction_ + 2) % 4);
    placeGlow();
}

void ProgressBarWidget::layoutParts() {
    applyBarPart(barPart_, 1.0f, direction_);
    applyBarPart(backgroundPart_, 1.0f, direction_);
    placeGlow();
}

bool ProgressBarWidget::onEvent(Event* event) {
    if (!event || eventName_.empty() || event->name() != eventName_) return false;
    JEvent* json = dynamic_cast<JEvent*>(event);
    if (!json || !json->document()) return false;
    JsonDocument* doc = json->document();
    const float max = doc->getMember("max").asFloatOr(static_cast<float>(getMax()));
    const float min = doc->getMember("min").asFloatOr(static_cast<float>(getMin()));
    const float val = doc->getMember("val").asFloatOr(static_cast<float>(getValue()));
    // The range goes first, since the value is clamped to it: going from 0..1 to 10..20 with value
    // 15, an earlier setValue would have stopped at 1.
    setMax(max);
    setMin(min);
    setValue(val);
    return false;
}
