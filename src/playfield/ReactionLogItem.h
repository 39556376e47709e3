#pragma once
// One reaction as a row of element pictures: the sources in the children "1" and "2", the
// results in "3" to "5" where the row has them. The reaction-sharing box shows the reaction
// it shares through one of these ("reaction_line"); the reaction log makes one per reaction.
//
// Filling a row first resets it (the direct children "1" to "5" lose their children, the kept
// reaction is emptied), keeps a copy of the reaction, then gives each source and result in
// turn the child with the next number (any depth), shown and holding a new ElementImage of
// that element; the row is prepared and its width becomes the right edge of the last result
// child it filled. Numbers past "5", or children the row lacks, are left out.
#include <string>

#include "game/LogicReactionInfo.h"
#include "gui/JButton.h"

class BaseReactionLogItem : public JButton {
public:
    static constexpr int kLastChild = 5;

    // Empties the children "1" to "5" and the kept reaction.
    void reset();
    // The reaction shown.
    const LogicReactionInfo& getReaction() const { return reaction_; }

    virtual void setReaction(const LogicReactionInfo& reaction) = 0;
    virtual void addElementImage(Widget* slot, const std::string& element) = 0;

protected:
    LogicReactionInfo reaction_;
};

class ReactionLogItem : public BaseReactionLogItem {
public:
    void setReaction(const LogicReactionInfo& reaction) override;
    // A new ElementImage of the element, owned by the slot, z 0, sorted at once; its box has
    // the shape of its frame picture, as large as the slot holds, centred in it (fitInSlot), so
    // that the picture, which covers its box, stays inside the slot and its row.
    void addElementImage(Widget* slot, const std::string& element) override;
    // The box of a picture of that natural size inside a slot of that size, in the slot's
    // coordinates; the whole slot for a picture without a size.
    static ofRectangle fitInSlot(const ofRectangle& natural, const ofRectangle& slot);
};
