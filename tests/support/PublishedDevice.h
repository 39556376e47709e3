#pragma once
// Publishes a device (or none) for a test while it lives; the device published before comes
// back at its end.
#include "app/Device.h"

class PublishedDevice {
public:
    explicit PublishedDevice(Device* device) : previous_(Device::instance()) { Device::setInstance(device); }
    ~PublishedDevice() { Device::setInstance(previous_); }
    PublishedDevice(const PublishedDevice&) = delete;
    PublishedDevice& operator=(const PublishedDevice&) = delete;

private:
    Device* previous_;
};
