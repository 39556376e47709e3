#pragma once
// A mark for a widget that is a region of its page (a pane of the play page): a tutorial tip
// pointing at something inside it keeps its plate inside it too where there is a free place,
// so that the plate does not reach over into the next region.
class TipRegion {
public:
    virtual ~TipRegion() = default;
};
