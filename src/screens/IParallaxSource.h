#pragma once
// Something whose scroll progress other widgets follow: x and y are interpolation factors for
// the two axes (the gallery: x runs from 0 at its first item to 1 at its last, y is 0.5).
#include "ofTypes.h"

class IParallaxSource {
public:
    virtual ofPoint getParallaxPoint() = 0;

protected:
    ~IParallaxSource() = default;
};
