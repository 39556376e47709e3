#pragma once
// A widget of a page's layout (tag "FirstVisitBonus") that grants a bonus pack the first time
// the page is prepared, once per installation. Its properties: "cfg_id" (the settings key of
// the given flag), "pack_id" (the bonus pack) and "desc" (the reward box's message). Never
// given on a store whose name holds "steam". A pack that does not exist still shows the box
// with its message and sets the flag.
#include "gui/Widget.h"

class FirstVisitBonus : public Widget {
public:
    void prepare() override;
};
