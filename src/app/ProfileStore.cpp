#include "app/ProfileStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/IReload.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "platform/linux/FileOps.h"
#include "utils/AtomicFile.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

namespace {

const std::size_t kMaxListBytes = 1024u * 1024u;

// The published device's file operations; the host's file system while none is published.
bool readText(const std::string& path, std::string& out) {
    if (Device* device = Device::instance()) return device->readFile(path, out);
    return resource_access::readFileFromDisk(path, out);
}

bool writeText(const std::string& path, const std::string& text) {
    if (Device* device = Device::instance()) return device->writeFile(path, text);
    return writeFileAtomically(path, text);
}

void makeFolder(const std::string& path) {
    if (Device* device = Device::instance())
        device->createFolder(path);
    else
        linuxfs::createFolder(path);
}

void deleteFolder(const std::string& path) {
    if (Device* device = Device::instance())
        device->deleteFolderFiles(path);
    else
        linuxfs::deleteFolderFiles(path);
}

// Files that belong to the writable root itself, whoever plays (see ProfileStore::keepAtRoot).
std::vector<std::string>& rootFiles() {
    static std::vector<std::string>* files = new std::vector<std::string>;
    return *files;
}

std::string normalPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    return absolute.lexically_normal().string();
}

bool isRootFile(const std::filesystem::path& path) {
    const std::string normal = normalPath(path.string());
    for (const std::string& kept : rootFiles())
        if (normalPath(kept) == normal) return true;
    return false;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A writable folder used before there were players holds the one player's settings and saves
// at its top. They move into the first player's folder so that no progress is left behind;
// what belongs to the root stays: the list of players, the program's own files there (the
// window settings with their lock, the log, the single-copy lock: keepAtRoot), lock files,
// kept-aside copies and half-written files. A move that finds its file already there leaves
// both alone. Each move is one rename: a start interrupted half-way moves the rest next time,
// as the list is written only afterwards.
void adoptSingleUserFiles(const std::string& root, const std::string& folder) {
    std::error_code error;
    if (root.empty() || !std::filesystem::is_directory(root, error)) return;
    std::filesystem::create_directories(folder, error);
    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || name.rfind("profile.json", 0) == 0 ||
            name.find(".bad") != std::string::npos || name.find(".tmp") != std::string::npos ||
            endsWith(name, ".lock") || isRootFile(entry.path()))
            continue;
        const std::filesystem::path target = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(target, entryError)) continue;
        std::filesystem::rename(entry.path(), target, entryError);
        if (entryError)
            ofLog(OF_ERROR, "ProfileStore: could not move %s into %s", name.c_str(), folder.c_str());
        else
            ++moved;
    }
    if (moved > 0) ofLog(OF_NOTICE, "ProfileStore: moved %d earlier file(s) into %s", moved, folder.c_str());
}

// The players' folders found in the root: valid names, "default" first, the others in byte
// order of their names.
std::vector<std::string> playerFolders(const std::string& root) {
    std::vector<std::string> names;
    std::vector<linuxfs::Entry> entries;
    if (!linuxfs::listFolder(root, entries)) return names;
    for (const linuxfs::Entry& entry : entries) {
        if (!entry.isFolder || !ProfileStore::isValidName(entry.name)) continue;
        // a symbolic link is no player's folder
        std::error_code error;
        if (std::filesystem::is_symlink(joinPath(root, entry.name), error)) continue;
        names.push_back(entry.name);
    }
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name == ProfileStore::kDefaultUser; });
    return names;
}

void appendQuoted(const std::string& text, std::string& out) {
    out += '"';
    JsonWriter::appendEscaped(text.c_str(), out);
    out += '"';
}

}  // namespace

// --- ProfileFolder -------------------------------------------------------------------------------

ProfileFolder::ProfileFolder(Application& app, const std::string& rootFolder, const std::string& userName)
    : application_(app), root_(rootFolder), name_(userName) {}

std::string ProfileFolder::folder() const { return joinPath(root_, name_); }

void ProfileFolder::activate() {
    if (name_.empty()) return;
    if (!ProfileStore::isValidName(name_)) {
        ofLog(OF_ERROR, "ProfileFolder: refusing the user folder of an invalid name");
        return;
    }
    const std::string path = folder();
    makeFolder(path);
    if (!linuxfs::exists(path)) ofLog(OF_ERROR, "ProfileFolder: could not create %s", path.c_str());
    application_.setDocumentRoot(path);
}

void ProfileFolder::deactivate() {
    if (!root_.empty()) application_.setDocumentRoot(root_);
}

bool ProfileFolder::readFile(const std::string& path, std::string& out) { return readText(path, out); }

bool ProfileFolder::writeFile(const std::string& path, const std::string& text) { return writeText(path, text); }

void ProfileFolder::remove() {
    if (root_.empty() || !ProfileStore::isValidName(name_)) return;
    deleteFolder(folder());
}

// --- ProfileStore --------------------------------------------------------------------------------

bool ProfileStore::isNameCharacter(int code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool ProfileStore::isValidName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMaxNameLength)) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isNameCharacter(static_cast<unsigned char>(c)); });
}

ProfileStore::ProfileStore(Application& app) : application_(app), root_(app.getDocumentRoot()) {}

ProfileStore::~ProfileStore() = default;

std::string ProfileStore::filePath() const { return joinPath(root_, kFileName); }

void ProfileStore::keepAtRoot(const std::string& path) {
    if (!path.empty()) rootFiles().push_back(path);
}

void ProfileStore::load() {
    loadList();
    // temporary files left by a process killed while writing, in every player's folder (a
    // player's own writes would clean only the folder of the player playing)
    removeStaleTemporaryFiles(root_);
    for (const auto& user : users_) {
        const std::string folder = user->folder();
        if (linuxfs::exists(folder)) removeStaleTemporaryFiles(folder);
    }
}

void ProfileStore::loadList() {
    users_.clear();
    active_ = nullptr;
    root_ = application_.getDocumentRoot();
    const std::string path = filePath();
    std::string text;
    const bool exists = linuxfs::exists(path);
    if (!exists) {
        // the first start: the files of a single player become the first player's
        startAfresh(true);
        return;
    }
    bool usable = false;
    // a list of a few names: a larger file is not read, and is moved aside whole
    resource_access::FileReadBound bound(kMaxListBytes);
    const bool read = readText(path, text) && text.size() <= kMaxListBytes;
    const bool tooLarge = !read && bound.outcome() == resource_access::FileRead::TooLarge;
    if (read) {
        JsonDocument document(text);
        if (document.getRoot().getType() == JSON_OBJECT) {
            JsonValue list = document.getMember("users");
            if (list.getType() == JSON_ARRAY) {
                for (JsonValue entry = list.firstChild(); !entry.isAbsent(); entry = entry.nextSibling()) {
                    if (entry.getType() != JSON_STRING) continue;
                    const std::string name = entry.asString();
                    if (name.empty() || findUser(name)) continue;
                    if (!addUser(name))
                        ofLog(OF_WARNING, "ProfileStore: skipped an invalid user name in %s", path.c_str());
                }
            }
            usable = !users_.empty();
            if (usable) {
                JsonValue activeMember = document.getMember("active");
                const std::string wanted =
                    activeMember.getType() == JSON_STRING ? activeMember.asString() : std::string(kDefaultUser);
                if (findUser(wanted)) {
                    setActive(wanted);
                } else {
                    // never no player while players exist: the game would write beside their folders
                    const std::string fallback = users_.front()->getName();
                    ofLog(OF_ERROR, "ProfileStore: %s names no listed player as active; %s is made active",
                          path.c_str(), fallback.c_str());
                    setActive(fallback);
                    save();
                }
                return;
            }
        }
    }
    // a list that cannot be used is kept aside before anything replaces it
    const std::string aside = keepBadFileAside(path, tooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
    if (aside.empty())
        ofLog(OF_ERROR, "ProfileStore: %s cannot be used and no copy of it could be kept; it is not replaced",
              path.c_str());
    else
        ofLog(OF_ERROR, "ProfileStore: %s cannot be used; kept it as %s and rebuilt the list from the "
              "players' folders", path.c_str(), aside.c_str());
    users_.clear();
    // rebuilt from the folders that are there (or a fresh "default"); written only when the
    // bad list is safe
    for (const std::string& name : playerFolders(root_)) addUser(name);
    if (users_.empty()) {
        startAfresh(false, !aside.empty());
        return;
    }
    setActive(findUser(kDefaultUser) ? std::string(kDefaultUser) : users_.front()->getName());
    if (!aside.empty()) save();
}

void ProfileStore::startAfresh(bool adoptEarlierFiles, bool write) {
    if (adoptEarlierFiles) adoptSingleUserFiles(root_, joinPath(root_, kDefaultUser));
    addUser(kDefaultUser);
    setActive(kDefaultUser);
    if (write) save();
}

bool ProfileStore::save() {
    std::string text = "{ ";
    if (active_) {
        text += "\"active\" : ";
        appendQuoted(active_->getName(), text);
        text += ", ";
    }
    text += "\"users\" : [ ";
    for (std::size_t i = 0; i < users_.size(); ++i) {
        if (i) text += ", ";
        appendQuoted(users_[i]->getName(), text);
    }
    text += users_.empty() ? "]" : " ]";
    text += " }";
    // written straight into the root, whichever folder is the writable one now
    if (!writeText(filePath(), text)) {
        ofLog(OF_ERROR, "ProfileStore: could not write %s", filePath().c_str());
        return false;
    }
    return true;
}

Profile* ProfileStore::findUser(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& user : users_)
        if (user->getName() == name) return user.get();
    return nullptr;
}

bool ProfileStore::addUser(const std::string& name) {
    if (!isValidName(name) || findUser(name)) return false;
    users_.emplace_back(new ProfileFolder(application_, root_, name));
    return true;
}

void ProfileStore::setActive(const std::string& name) {
    Profile* found = findUser(name);
    if (!found || found == active_) return;
    // settings of the leaving user that the frame has not saved yet belong to that user
    Config* config = application_.getConfig();
    if (config && active_ && config->isDirty()) {
        config->save();
        config->clearDirty();
    }
    if (active_) active_->deactivate();
    found->activate();
    active_ = static_cast<ProfileFolder*>(found);
    runUserChangeSteps();
}

void ProfileStore::runUserChangeSteps() {
    Config* config = application_.getConfig();
    // the settings file moves with the writable folder; the reload reads the new user's one
    if (config) config->setWritablePath(application_.documentPath("config.txt"));
    IReload::reloadAll();
    application_.convertSaves(false);
    if (config) {
        if (SoundTable* sounds = application_.getSoundTable()) {
            sounds->soundsEnabled = config->getBool("options_sound");
            sounds->voicesEnabled = config->getBool("options_voice");
        }
        if (MusicManager* music = application_.getMusicManager()) music->setAppEnabled(config->getBool("options_music"));
        if (config->getString("notify_first_run_time").empty())
            config->setString("notify_first_run_time", std::to_string(application_.currentSeconds()));
        Device* device = Device::instance();
        config->setBool("Windowed", !(device && device->isFullscreen()));
    }
    const std::string name = activeName();
    EventDispatcher::instance().post(kChangeEvent, this, &name);
}

void ProfileStore::removeUser(const std::string& name) {
    auto it = std::find_if(users_.begin(), users_.end(),
                           [&name](const std::unique_ptr<ProfileFolder>& user) { return user->getName() == name; });
    if (name.empty() || it == users_.end()) return;
    std::unique_ptr<ProfileFolder> removed = std::move(*it);
    users_.erase(it);
    if (removed.get() == active_) {
        removed->deactivate();
        active_ = nullptr;
    }
    // the list first: a process ending before the folder is gone leaves only a stray folder
    save();
    removed->remove();
}

bool ProfileStore::needsFirstUser() const {
    return users_.empty() || (users_.size() == 1 && users_[0]->getName() == kDefaultUser);
}

std::vector<std::string> ProfileStore::userNames() const {
    std::vector<std::string> names;
    for (const auto& user : users_) names.push_back(user->getName());
    return names;
}
