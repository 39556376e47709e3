#pragma once
// Steps an animated image through a list of frames ("EfxAniImg"): at eased progress e the
// entry (number of frames - 1) * e, truncated and kept inside the list, is shown through the
// target's frame selection (IFrameSelector). Easings that overshoot 1 ("bounce") stay on the
// last frame. Finishes on time. XML: "Frame" children, each with "idx" (0), in order.
#include <vector>

#include "effects/Action.h"
#include "effects/IFrameSelector.h"

class ActionAniImage : public ActionTarget<IFrameSelector> {
public:
    ActionAniImage() = default;

    void apply(float eased) override;
    bool load(TiXmlElement* element) override;

    // The list entry shown at eased progress e; -1 for an empty list.
    int frameIndexAt(float eased) const;

    std::vector<int> frames;
};
