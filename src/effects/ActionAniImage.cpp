/*
 * Maps eased progress to a position in the frame list and passes the stored frame number to the
 * target's selector. An empty list yields -1, which apply checks before indexing, and the time
 * check stands apart, so an action without frames still finishes.
 */
#include "effects/ActionAniImage.h"

#include <tinyxml.h>

#include "utils/XmlUtils.h"

int ActionAniImage::frameIndexAt(float eased) const {
    if (frames.empty()) return -1;
    const int last = static_cast<int>(frames.size()) - 1;
    const float position = static_cast<float>(last) * eased;
    // compared as floats first: a far-off progress must not overflow the conversion
    if (!(position > 0.0f)) return 0;
    if (position >= static_cast<float>(last)) return last;
    // With five entries last is 4: eased 0.6 gives 2.4 and entry 2, and 0.99 gives 3.96 and still
    // entry 3.
    return static_cast<int>(position);
}

void ActionAniImage::apply(float eased) {
    const int index = frameIndexAt(eased);
    if (index >= 0 && typedTarget) typedTarget->selectFrame(frames[index]);
    if (timeSinceStart() >= duration) finished = true;
}

bool ActionAniImage::load(TiXmlElement* element) {
    ActionTarget<IFrameSelector>::load(element);
    frames.clear();
    if (!element) return true;
    for (TiXmlElement* frame = element->FirstChildElement("Frame"); frame;
         frame = frame->NextSiblingElement("Frame")) {
        frames.push_back(getXmlAttributeInt(frame, "idx", 0));
    }
    return true;
}
