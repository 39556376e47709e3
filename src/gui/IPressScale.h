#pragma once
// A widget with a press scale: a factor multiplied into its transform scale while it is
// drawn (buttons shrink a little while held). ActionButtonScale animates it.
#include "ofTypes.h"

class IPressScale {
public:
    // x and y are the factors; z is 0.
    virtual void setPressScale(const ofPoint& scale) = 0;

protected:
    ~IPressScale() = default;
};
