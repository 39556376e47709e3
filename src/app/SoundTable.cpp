#include "app/SoundTable.h"

#include <algorithm>
#include <tinyxml.h>

#include "app/BaseSound.h"
#include "app/SoundFactory.h"
#include "app/SoundLoader.h"
#include "ofUtils.h"
#include "app/Application.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {
// The device's resource check (a plain file check on this platform) until the device
// interface offers it.
bool resourceFileExists(const std::string& path) { return ofFileExists(path); }

// A sound file named in a list, resolved below the resource root (the list's path carries
// the root in front, as the file was opened); false for a path that leaves it.
bool resolveSoundPath(const std::string& list, const std::string& file, std::string& out) {
    const Application* application = Application::instance();
    return resolveResourcePathUnder(application ? application->getResourceRoot() : std::string(),
                                    list, file, out);
}

// "loop": true only when the text reads wholly as a number other than 0.
bool readLoop(const std::string& text) {
    bool ok = false;
    bool value = parseBool(text, ok);
    return ok && value;
}

// "preload": false only when the text reads wholly as 0 (the empty text included).
bool readPreload(const std::string& text) {
    bool ok = false;
    bool value = parseBool(text, ok);
    return !(ok && !value);
}
}  // namespace

SoundTable::SoundTable() {}

SoundTable::~SoundTable() {
    // Loaders hold pointers to entries: none may still run when the entries go.
    waitForLoaders();
    reapLoaders(true);
    clear();
}

void SoundTable::load(const std::string& path) {
    TiXmlDocument doc;
    loadXmlFile(&doc, path);
    clear();
    ScopedLock guard(lock_);
    const TiXmlElement* root = doc.FirstChildElement("Sounds");
    if (!root) return;
    for (Table table : {SOUNDS, VOICES}) {
        const char* tag = table == SOUNDS ? "Sound" : "Voice";
        for (const TiXmlElement* el = root->FirstChildElement(tag); el;
             el = el->NextSiblingElement(tag)) {
            std::string name = getXmlAttribute(el, "name", "");
            if (name.empty()) continue;
            SoundEntry entry;
            entry.volume = getXmlAttributeFloat(el, "volume", 1.0f);
            std::string file = getXmlText(el, "");
            entry.loop = readLoop(getXmlAttribute(el, "loop", "0"));
            entry.preload = readPreload(getXmlAttribute(el, "preload", "0"));
            if (file.empty()) continue;
            if (!resolveSoundPath(path, file, entry.path)) continue;
            if (table == VOICES && !resourceFileExists(entry.path)) continue;
            if (entry.preload && soundFactory) {
                Sound* sound = soundFactory->createSound(entry.path, entry.loop);
                if (sound) sound->setVolume(entry.volume);
                entry.sound.store(sound, std::memory_order_release);
            }
            tableOf(table)[name].push_back(entry);
        }
    }
}

ofSoundChannel SoundTable::play(const std::string& name, Table table, bool loop) {
    EntryMap& map = tableOf(table);
    auto it = map.find(name);
    if (it == map.end() || it->second.empty()) return 0;
    std::size_t n = it->second.size();
    std::size_t pick = static_cast<std::size_t>(ofRandomuf() * static_cast<float>(n));
    if (pick >= n) pick = n - 1;
    SoundEntry& entry = *std::next(it->second.begin(), static_cast<long>(pick));

    BaseSound* sound = entry.sound.load(std::memory_order_acquire);
    if (sound) return static_cast<Sound*>(sound)->playChannel(loop);

    ScopedLock guard(lock_);
    reapLoaders(false);
    // one loader per entry: a play while the entry is loading adds nothing
    for (SoundLoader* l : loaders_)
        if (l->getEntry() == &entry && !l->isDone()) return 0;
    SoundLoader* loader = new SoundLoader(&entry, true);
    loaders_.push_back(loader);
    loader->startThread();
    return 0;
}

ofSoundChannel SoundTable::playIfEnabled(const std::string& name, bool loop) {
    return soundsEnabled ? play(name, SOUNDS, loop) : 0;
}

ofSoundChannel SoundTable::playVoiceIfEnabled(const std::string& name) {
    return voicesEnabled ? play(name, VOICES, false) : 0;
}

void SoundTable::stop(const std::string& name, Table table, ofSoundChannel& channel) {
    EntryMap& map = tableOf(table);
    auto it = map.find(name);
    if (it == map.end()) return;
    for (SoundEntry& entry : it->second) {
        BaseSound* sound = entry.sound.load(std::memory_order_acquire);
        if (!sound) continue;
        if (channel != 0)
            static_cast<Sound*>(sound)->stopChannel(channel);
        else
            sound->stop();
    }
}

int SoundTable::countVoices() const {
    int count = 0;
    for (const auto& [name, list] : voices_) count += static_cast<int>(list.size());
    return count;
}

void SoundTable::waitForLoaders() {
    for (SoundLoader* l : loaders_) l->waitForThread();
}

void SoundTable::releaseLazySounds() {
    ScopedLock guard(lock_);
    waitForLoaders();
    reapLoaders(false);
    for (EntryMap* map : {&sounds_, &voices_})
        for (auto& [name, list] : *map)
            for (SoundEntry& entry : list) {
                if (entry.preload) continue;
                BaseSound* sound = entry.sound.exchange(nullptr, std::memory_order_acq_rel);
                delete sound;
            }
}

void SoundTable::clear() {
    ScopedLock guard(lock_);
    // entries are about to go: let loaders that still use them finish first
    waitForLoaders();
    reapLoaders(false);
    for (EntryMap* map : {&sounds_, &voices_}) {
        for (auto& [name, list] : *map)
            for (SoundEntry& entry : list) delete entry.sound.exchange(nullptr);
        map->clear();
    }
}

void SoundTable::reapLoaders(bool takeLock) {
    ScopedLock guard(takeLock ? &lock_ : nullptr);
    auto done = std::stable_partition(loaders_.begin(), loaders_.end(),
                                      [](SoundLoader* l) { return !l->isDone(); });
    for (auto it = done; it != loaders_.end(); ++it) delete *it;
    loaders_.erase(done, loaders_.end());
}

const std::list<SoundEntry>* SoundTable::findEntries(const std::string& name, Table table) const {
    const EntryMap& map = tableOf(table);
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}
