#include "rpg/RPGSaveInfo.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/Application.h"
#include "app/Device.h"
#include "game/GameDataFiles.h"
#include "online/CloudTableStore.h"
#include "utils/AtomicFile.h"
#include "utils/XmlUtils.h"
#include "ofLog.h"

namespace rpg {

namespace {
// The bad file last kept aside, by path, size and modification time: the same unchanged file
// is not copied again by every later holder that fails to read it.
struct KeptAside {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
};
KeptAside g_keptAside;

bool sameAsKept(const std::string& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return false;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    return !error && g_keptAside.path == file && g_keptAside.size == size && g_keptAside.time == time;
}

// Keeps the bad file aside once; true when a copy of it exists. One too large to read is moved
// aside whole. A save of a newer version of the game is no fault of the player's: the player
// is told that it was kept.
bool keepAside(const std::string& file, bool newer, bool tooLarge) {
    if (sameAsKept(file)) return true;
    const std::string copy = keepBadFileAside(file, tooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
    if (copy.empty()) {
        ofLogString(OF_ERROR, "RPGSaveInfo: \"" + file + "\" cannot be read nor kept aside; it is not replaced");
        return false;
    }
    ofLogString(OF_ERROR, "RPGSaveInfo: \"" + file + "\" cannot be read; kept as \"" + copy + "\"");
    if (newer)
        if (Application* application = Application::instance())
            application->showMessageBox(nullptr, 0, "MESSAGEBOX_RPG_NEWER_VERSION", "DISMISS", std::string());
    std::error_code error;
    g_keptAside.path = file;
    g_keptAside.size = std::filesystem::file_size(file, error);
    g_keptAside.time = std::filesystem::last_write_time(file, error);
    return true;
}
}  // namespace

std::string RPGSaveInfo::path() {
    Application* application = Application::instance();
    return application ? application->documentPath("rpg_save.xml") : std::string("rpg_save.xml");
}

bool RPGSaveInfo::isNewerSave(const TiXmlDocument& document) {
    const TiXmlElement* top = document.RootElement();
    const char* versionText = top ? top->Attribute("version") : nullptr;
    return versionText && cloudstore::isNewerVersion(versionText, kVersion);
}

bool RPGSaveInfo::readFile(TiXmlDocument& into, bool* newer, bool* tooLarge) {
    const std::string file = path();
    Device* device = Device::instance();
    if (!device) return false;
    // only a regular file is opened, and its size is checked before it is read
    std::string text;
    const gamedata::RecordRead read = gamedata::readRecordFile(*device, file, text, kMaxFileBytes);
    if (read == gamedata::RecordRead::TooLarge && tooLarge) *tooLarge = true;
    if (read != gamedata::RecordRead::Read) return false;
    if (!parseXmlText(text, &into) || !into.RootElement()) return false;
    // this game cannot tell what a newer one wrote: such a save is read as unreadable, so it
    // is kept aside before anything replaces it
    if (isNewerSave(into)) {
        if (newer) *newer = true;
        ofLogString(OF_WARNING, "RPGSaveInfo: \"" + file + "\" was written by a newer version of the game (" +
                                    into.RootElement()->Attribute("version") + "); not read");
        return false;
    }
    return true;
}

bool RPGSaveInfo::load() {
    document.Clear();
    bool newer = false;
    bool tooLarge = false;
    loaded = readFile(document, &newer, &tooLarge);
    if (!loaded) {
        document.Clear();
        std::error_code error;
        if (std::filesystem::exists(path(), error) && !keptAside_) keptAside_ = keepAside(path(), newer, tooLarge);
        return false;
    }
    TiXmlElement* top = document.RootElement();
    const char* versionText = top->Attribute("version");
    const char* lvlText = top->Attribute("lvl");
    version = versionText ? versionText : "1.0";
    lvl = lvlText ? lvlText : "";
    time = 0;
    if (const char* timeText = top->Attribute("time")) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(timeText, &end, 10);
        if (errno == 0 && end != timeText && *end == '\0' && value > 0) time = value;
    }
    return true;
}

bool RPGSaveInfo::mayReplace() {
    if (loaded || keptAside_) return true;
    std::error_code error;
    if (!std::filesystem::exists(path(), error)) return !error;
    TiXmlDocument probe;
    bool newer = false;
    bool tooLarge = false;
    if (readFile(probe, &newer, &tooLarge)) return true;
    keptAside_ = keepAside(path(), newer, tooLarge);
    return keptAside_;
}

bool RPGSaveInfo::save() {
    TiXmlElement* top = document.RootElement();
    if (!top) return false;
    if (!mayReplace()) return false;
    top->SetAttribute("version", kVersion);
    top->SetAttribute("lvl", lvl);
    if (time > 0) top->SetAttribute("time", std::to_string(time));
    else top->RemoveAttribute("time");
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    Device* device = Device::instance();
    return device && device->writeFile(path(), printer.CStr());
}

void RPGSaveInfo::clear() {
    document.Clear();
    loaded = false;
    document.LinkEndChild(new TiXmlElement("root"));
}

}  // namespace rpg
