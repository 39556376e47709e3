#pragma once
// A 32-bit colour 0xAARRGGBB; the top byte is the opacity.
#include <cstdint>

class IColor {
public:
    virtual uint32_t getColor() const = 0;
    virtual void setColor(uint32_t color) = 0;

protected:
    ~IColor() = default;
};
