// Arbitrary bytes as "layouts_dictionary.xml", the keys of the pages a notification's click
// may open, read through the device from the resource folder as the game reads it: texts are
// looked up by key and keys by text, notifications that open pages are made (which finds
// their keys), written and read back. Whatever the dictionary holds, a notification read back
// carries no click command other than a page switch through the default handler.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Device.h"
#include "driver/FuzzFiles.h"
#include "game/Notifications.h"
#include "ofLog.h"

namespace {

// Reads as the plain device does; the notifications' save that every add writes is kept in
// memory (the plain device writes nothing, and the error line each refused write logs would
// cost more than the dictionary's reading).
class MemoryWritingDevice : public Device {
public:
    bool writeFile(const std::string& path, const std::string& text) override {
        written[path] = text;
        return true;
    }
    std::map<std::string, std::string> written;
};

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        app.setResourceRoot(fuzzfiles::folder());
        app.setDocumentRoot(fuzzfiles::folder());
        Application::setInstance(&app);
        Device::setInstance(&device);
    }
    Application app;
    MemoryWritingDevice device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    fuzzfiles::write("layouts_dictionary.xml", data, size);

    for (const char* text : {"MainMenu", "Achievements", "Options", ""}) {
        const std::string key = findLayoutsDictionaryKey(text);
        if (!key.empty()) lookupLayoutsDictionary(key);
    }
    for (const char* key : {"main_menu", "achievements", "Layouts", "", "?xml"}) lookupLayoutsDictionary(key);

    NotificationMng written;
    written.add(new NotificationInfo("msg_page", "icon", "layout", "MainMenu"));
    written.add(new NotificationInfo("msg_achievements", "icon", "layout", "Achievements"));
    written.add(new NotificationInfo("msg_other", "icon", "layout", "Credits"));
    written.add(new NotificationInfo("msg_plain", "icon", "", ""));
    const std::string text = written.saveText();

    NotificationMng read;
    read.loadText(text);
    for (const auto& info : read.getNotifications()) {
        if (!info->clickCmd.empty() && info->clickCmd != "layout") __builtin_trap();
        if (!info->clickHandler.empty()) __builtin_trap();
        info->toString();
    }
    return 0;
}
