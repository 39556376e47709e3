// Arbitrary bytes as the player's settings file, read by the store's own load with the store
// device published (which keeps "config.txt" Base64-encoded). The first byte picks the form:
// - even: the rest of the bytes are the file as it is. Whatever is read, no crash and no
//   sanitizer error.
// - odd: the rest of the bytes are the choices of the generator of saves and player edits
//   (driver/SettingsEdits.h, one byte a choice, two where more than 256 ways, 0 once they run
//   out), and what the load reads keeps the edit's promise: what the edit left alone read
//   exactly, what it touched read as saved or named, nothing made up. A broken promise aborts
//   with the reason, the steps and the file.
// Whatever the form: a file of which something was not read is kept aside whole as
// "config.txt.bad"; and what was read is saved and read back the same, in this release's form,
// with nothing kept aside the second time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "app/Config.h"
#include "app/Device.h"
#include "app/EditedSettings.h"
#include "desktop/SteamDevice.h"
#include "driver/FuzzFiles.h"
#include "driver/SettingsEdits.h"
#include "ofLog.h"

namespace {

using settingsedits::Settings;

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        Device::setInstance(&device);
    }
    SteamDevice device;
};

bool readWhole(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The file as a person reads it: bytes outside printable ASCII as \xNN.
std::string shown(const std::string& file) {
    std::string out;
    for (unsigned char c : file) {
        if (c == '\n' || (c >= 0x20 && c < 0x7f)) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] void fail(const char* what, const std::string& why, const std::string& steps, const std::string& file) {
    std::fprintf(stderr, "settings file %s: %s\nsteps:%s\nfile:\n%s\n", what, why.c_str(), steps.c_str(), shown(file).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    static const std::string path = fuzzfiles::folder() + "/config.txt";
    static const std::string bad = path + ".bad";
    if (size == 0) return 0;
    const bool generated = (data[0] & 1) != 0;

    settingsedits::Case c;
    if (generated) {
        std::size_t at = 1;
        c = settingsedits::generate([&](std::size_t n) -> std::size_t {
            if (n < 2) return 0;
            std::size_t value = 0;
            for (std::size_t ways = 1; ways < n; ways *= 256) value = value * 256 + (at < size ? data[at++] : 0);
            return value % n;
        });
    } else {
        c.file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        c.steps = " the bytes as they are;";
    }

    std::remove(bad.c_str());
    fuzzfiles::write("config.txt", reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size());
    Config config;
    config.setWritablePath(path);
    config.load();
    const Settings loaded = config.storedValues();
    const EditedSettings edited = readEditedSettings(c.file);
    std::string kept;
    const bool aside = readWhole(bad, kept);
    if (aside != edited.lostAny()) fail("kept aside", aside ? "with nothing left out" : "not, with something left out", c.steps, c.file);
    if (aside && kept != c.file) fail("kept aside", "not whole", c.steps, c.file);
    std::string why;
    if (generated && !settingsedits::keepsThePromise(c, loaded, edited, &why)) fail("not read as the edit promises", why, c.steps, c.file);

    // saved and read back the same, nothing kept aside
    if (!config.save()) fail("not saved", "save failed", c.steps, c.file);
    std::string saved;
    if (!readWhole(path, saved)) fail("not saved", "no file after save", c.steps, c.file);
    std::remove(bad.c_str());
    Config again;
    again.setWritablePath(path);
    again.load();
    if (again.storedValues() != loaded) fail("saved and read back", "other settings", c.steps, c.file + "\n--- saved:\n" + saved);
    if (exists(bad)) fail("saved and read back", "kept aside", c.steps, c.file + "\n--- saved:\n" + saved);
    if (!loaded.empty() && !readEditedSettings(saved).asSaved)
        fail("saved and read back", "not read as the game's own save", c.steps, c.file + "\n--- saved:\n" + saved);
    return 0;
}
