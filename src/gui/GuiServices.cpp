/*
 * Keeps one process-wide pointer per service interface and hands it to the widgets. install stores
 * the pointer without taking ownership, installed returns it as it is, and get puts a do-nothing
 * object in place of null so that callers need no check. heldImagePath is built on the virtual
 * answers imagePath and imageManager.
 */
#include "gui/GuiServices.h"

#include <atomic>
#include <fstream>

#include "graphics/ImageManager.h"

namespace {
// The service objects live until the process ends (never destroyed): widgets owned by objects
// that go at exit, after the statics, still ask them.
std::atomic<GuiServices*> g_gui{nullptr};
std::atomic<DeviceServices*> g_device{nullptr};
std::atomic<TextSource*> g_text{nullptr};
}  // namespace

GuiServices* GuiServices::installed() { return g_gui.load(); }

GuiServices& GuiServices::get() {
    // Made on the first call, even when a service is installed. The reference returned is the
    // choice of this moment, so a kept one does not follow a later install.
    static GuiServices* const neutral = new GuiServices();
    GuiServices* services = g_gui.load();
    return services ? *services : *neutral;
}

void GuiServices::install(GuiServices* services) { g_gui.store(services); }

DeviceServices* DeviceServices::installed() { return g_device.load(); }

DeviceServices& DeviceServices::get() {
    static DeviceServices* const neutral = new DeviceServices();
    DeviceServices* services = g_device.load();
    return services ? *services : *neutral;
}

void DeviceServices::install(DeviceServices* services) { g_device.store(services); }

TextSource* TextSource::installed() { return g_text.load(); }

void TextSource::install(TextSource* source) { g_text.store(source); }

std::string GuiServices::heldImagePath(const std::string& name) const {
    const std::string first = imagePath(name, 0);
    const ImageManager* images = imageManager();
    const int count = images ? images->getVariantCount() : 0;
    // With three variants and the file only in the last folder, 0 and 1 fail to open and the path
    // of variant 2 is returned. Each try opens a file, so this is no call for every frame.
    for (int variant = 0; variant < count; ++variant) {
        const std::string path = imagePath(name, variant);
        if (!path.empty() && std::ifstream(path).good()) return path;
    }
    return first;
}
