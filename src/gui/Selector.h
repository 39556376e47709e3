#pragma once
// The selection interface every widget carries: whether it can be selected now, whether it
// is the selected one, and acting on it as a tap at its centre would.
//
// The activation is called activateSelection here because Widget already has a life-cycle
// activate() of the same signature, and one C++ override would serve both.
class Selector {
public:
    virtual ~Selector() = default;
    virtual bool isSelectable() = 0;
    virtual bool isSelected() = 0;
    virtual void activateSelection() = 0;
};
