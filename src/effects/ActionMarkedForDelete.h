#pragma once
// Marks its target for removal ("EfxMarkedForDelete") as soon as its delay has passed, so
// that the target's parent removes it in its next update; then it is finished at once.
#include "effects/Action.h"

class ActionMarkedForDelete : public Action {
public:
    ActionMarkedForDelete() = default;

    void apply(float eased) override;
};
