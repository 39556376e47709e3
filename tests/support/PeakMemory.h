#pragma once
// The process's resident memory as the kernel counts it (/proc/self/status), for tests that
// bound how much memory an operation holds at its peak.
//
//   PeakMemory peak;          // the peak from now on
//   ... run the operation ...
//   EXPECT_LT(peak.growth(), 48u << 20);
#include <cstddef>
#include <fstream>
#include <string>

class PeakMemory {
public:
    // Starts measuring: the kernel's peak is reset to the current resident size where the
    // system allows it (clear_refs), else the peak so far is the base.
    PeakMemory() {
        std::ofstream reset("/proc/self/clear_refs");
        if (reset) reset << "5";
        base_ = field("VmHWM:");
        const std::size_t now = field("VmRSS:");
        if (now > base_) base_ = now;
    }

    // How far the peak rose above the resident size at the start, in bytes.
    std::size_t growth() const {
        const std::size_t peak = field("VmHWM:");
        return peak > base_ ? peak - base_ : 0;
    }

    // A field of /proc/self/status given in kB, in bytes (0 when missing).
    static std::size_t field(const char* name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        const std::string key = name;
        while (std::getline(status, line)) {
            if (line.compare(0, key.size(), key) != 0) continue;
            return static_cast<std::size_t>(std::stoull(line.substr(key.size()))) * 1024;
        }
        return 0;
    }

private:
    std::size_t base_ = 0;
};
