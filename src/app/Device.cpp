#include "app/Device.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<Device*> gDevice{nullptr};
}

Device::~Device() {
    Device* self = this;
    gDevice.compare_exchange_strong(self, nullptr);
}

bool Device::readFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char block[512];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

Device* Device::instance() { return gDevice.load(); }

void Device::setInstance(Device* device) { gDevice.store(device); }
