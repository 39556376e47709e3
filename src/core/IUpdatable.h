#pragma once
// Something advanced once per frame; elapsed holds the frame time in milliseconds.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void update(double& elapsed) = 0;
};
