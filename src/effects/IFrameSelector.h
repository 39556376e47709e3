#pragma once
// A widget that shows one of several animation frames (an animated image). ActionAniImage
// picks frames through it; an index beyond the widget's frames is ignored by the widget.
class IFrameSelector {
public:
    virtual void selectFrame(int index) = 0;

protected:
    ~IFrameSelector() = default;
};
