#include "playfield/ReactionLogItem.h"

#include "playfield/ElementImage.h"

void BaseReactionLogItem::reset() {
    for (int i = 1; i <= kLastChild; ++i)
        if (Widget* slot = findChild(std::to_string(i), false)) slot->removeAllChildren();
    reaction_ = LogicReactionInfo();
}

void ReactionLogItem::addElementImage(Widget* slot, const std::string& element) {
    if (!slot) return;
    auto* picture = new ElementImage(element, std::string());
    picture->setOwned(true);
    picture->setFrame(ofRectangle(0, 0, slot->getFrame().width, slot->getFrame().height));
    slot->addChild(picture, 0, true);
}

void ReactionLogItem::setReaction(const LogicReactionInfo& reaction) {
    const Watch self = watch();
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
        ++number;
    }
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
    if (!self) return;
    if (rightEdge >= 0) {
        ofRectangle frame = getFrame();
        frame.width = rightEdge;
        setFrame(frame);
    }
}
