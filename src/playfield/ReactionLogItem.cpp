/*
 * Puts the pictures of a reaction's elements into numbered children and ends the row at the last
 * result placed. setReaction leads: it resets the row, has addElementImage fill one slot per
 * element, with fitInSlot giving the size, then prepares the row and sets its width. Sources and
 * results share one running number, so the count of sources decides where the results begin.
 */
#include "playfield/ReactionLogItem.h"

#include <algorithm>
#include <cmath>

#include "playfield/ElementImage.h"

void BaseReactionLogItem::reset() {
    for (int i = 1; i <= kLastChild; ++i)
        if (Widget* slot = findChild(std::to_string(i), false)) slot->removeAllChildren();
    reaction_ = LogicReactionInfo();
}

// A picture of 200 x 100 in a slot of 100 x 100 gets the scale 0.5 and the box (0, 25, 100, 50).
ofRectangle ReactionLogItem::fitInSlot(const ofRectangle& natural, const ofRectangle& slot) {
    const float w = slot.width > 0 ? slot.width : 0.0f;
    const float h = slot.height > 0 ? slot.height : 0.0f;
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through.
    if (!(natural.width > 0) || !(natural.height > 0) || !std::isfinite(natural.width) || !std::isfinite(natural.height))
        return ofRectangle(0, 0, w, h);
    // the picture covers its box with the larger ratio (ElementImage::drawScale): a box of the
    // frame's own shape keeps it inside the slot
    const float scale = std::min(w / natural.width, h / natural.height);
    const float fw = natural.width * scale, fh = natural.height * scale;
    return ofRectangle((w - fw) * 0.5f, (h - fh) * 0.5f, fw, fh);
}

void ReactionLogItem::addElementImage(Widget* slot, const std::string& element) {
    if (!slot) return;
    auto* picture = new ElementImage(element, std::string());
    picture->setOwned(true);
    picture->setFrame(fitInSlot(picture->getFrame(), slot->getFrame()));
    slot->addChild(picture, 0, true);
}

void ReactionLogItem::setReaction(const LogicReactionInfo& reaction) {
    const Watch self = watch();
    // The reaction passed in must not be this row's own reaction_, which is emptied here before
    // the copy.
    reset();
    reaction_ = reaction;
    int number = 1;
    // every source, then the results while numbered children remain
    for (const std::string& source : reaction_.sources.names) {
        if (number > kLastChild) break;
        if (Widget* slot = findChild(std::to_string(number), true)) {
            slot->setVisible(true);
            addElementImage(slot, source);
        }
        // Counts on even when the row lacks the child, so later elements keep their own places.
        ++number;
    }
    // Stays -1 when no result found a child, and the row then keeps its width.
    float rightEdge = -1;
    for (const std::string& result : reaction_.result.names) {
        if (number > kLastChild) break;
        if (Widget* slot = findChild(std::to_string(number), true)) {
            slot->setVisible(true);
            addElementImage(slot, result);
            rightEdge = slot->getFrame().x + slot->getFrame().width;
        }
        ++number;
    }
    prepare();
    // Preparing may delete the row, so its frame is touched only after this check.
    if (!self) return;
    if (rightEdge >= 0) {
        ofRectangle frame = getFrame();
        frame.width = rightEdge;
        setFrame(frame);
    }
}
