#pragma once
// The platform device: the one object through which the game reaches what differs between
// platforms. One instance exists per process; the platform application object creates it at
// start and publishes it with setInstance before anything else runs.
#include <string>

class Device {
public:
    Device() = default;
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Reads a file as raw bytes and appends them to `out` (which is not cleared first).
    // True when the file opened and no read error occurred; false when it cannot be opened
    // (nothing appended) or a read failed part-way.
    virtual bool readFile(const std::string& path, std::string& out);

    // The global device; null until the platform application object has set it.
    static Device* instance();
    static void setInstance(Device* device);
};
