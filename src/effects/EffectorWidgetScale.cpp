/*
 * Two scaling effects that share `from`, `to` and their loading. One rewrites the widget's frame
 * around a remembered base frame, the other sets the transform scale and bends it by half a sine
 * wave.
 */
#include "effects/EffectorWidgetScale.h"

#include <cmath>
#include <utility>

#include "gui/Widget.h"
#include "utils/XmlUtils.h"

namespace {
const double kScalePi = 3.141592653589793;
}

void EffectorWidgetScale::apply(float eased) {
    // Captured once, so later steps scale the original frame and not an already scaled one. While
    // the width is 0 the capture is repeated.
    if (baseFrame.width == 0 && target) baseFrame = target->getFrame();
    if (target) {
        const float s = from + (to - from) * eased;
        const float width = baseFrame.width * s, height = baseFrame.height * s;
        // Half of the lost size goes to each side: width 100 at scale 0.5 gives 50, and x moves by
        // 25.
        target->setFrame(ofRectangle(baseFrame.x + (baseFrame.width - width) * 0.5f,
                                     baseFrame.y + (baseFrame.height - height) * 0.5f, width, height));
    }
    if (timeSinceStart() >= duration) finished = true;
}

void EffectorWidgetScale::reverse() { std::swap(from, to); }

bool EffectorWidgetScale::load(TiXmlElement* element) {
    EffectorWidget::load(element);
    from = getXmlAttributeFloat(element, "from", 1.0f);
    to = getXmlAttributeFloat(element, "to", 1.0f);
    return true;
}

void EffectorWidgetScaleAmp::apply(float eased) {
    if (target) {
        // With from 1 and amp 0.2 the scale dips to 0.8 at eased 0.5 and is back near 1 at the
        // end.
        float v = from - static_cast<float>(std::sin(eased * kScalePi)) * amp;
        // The negated test turns NaN into 0 as well.
        if (!(v >= 0)) v = 0;
        if (v > 1) v = 1;
        target->setScale(v);
    }
    if (timeSinceStart() >= duration) {
        if (target) target->setScale(to);
        finished = true;
    }
}

bool EffectorWidgetScaleAmp::load(TiXmlElement* element) {
    EffectorWidgetScale::load(element);
    amp = getXmlAttributeFloat(element, "amp", 0.0f);
    return true;
}
