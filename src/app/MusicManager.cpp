#include "app/MusicManager.h"

#include <algorithm>
#include <strings.h>
#include <tinyxml.h>

#include "app/SoundFactory.h"
#include "utils/Random.h"
#include "app/Application.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {
// Whether a play list switch fades the two lists at once (true) or one after the other.
// The device interface answers this on other platforms; on this one, as on Windows, it is
// true.
bool hasMusicCrossfade() { return true; }
// The longest play list crossfade a music list may ask for.
const double kMaxCrossfadeMs = 10000.0;
}  // namespace

// --- play lists ------------------------------------------------------------------------------

Music* MusicManager::PlayList::currentMusic() const {
    if (!hasCurrent()) return nullptr;
    return musicOf(*items[static_cast<unsigned>(index)].entry);
}

void MusicManager::PlayList::next() {
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    ++playCount;
    if (playCount <= repeatTarget) return;
    if (type == SEQUENTIAL) {
        index = index + 1;
        if (index >= n || index < 0) index = 0;
        repeatTarget = 1;
        playCount = 1;
    } else if (n > 1) {
        int old = index;
        do {
            index = qzRand() % n;
        } while (index == old);
        const PlayListItem& item = items[static_cast<unsigned>(index)];
        // in 64 bits: data may give any two ints. An item whose "min" exceeds its "max"
        // plays "min" times; a count below 0 counts as 0 (the item plays once).
        long long span = static_cast<long long>(item.max) - item.min + 1;
        long long target = span > 0 ? item.min + qzRand() % span : item.min;
        repeatTarget = static_cast<unsigned>(std::max(0LL, target));
        playCount = 1;
    } else {
        index = 0;
        playCount = 1;
    }
}

void MusicManager::PlayList::start() {
    playing = true;
    if (!hasCurrent()) next();
    playCurrent();
}

void MusicManager::PlayList::playCurrent() {
    Music* music = currentMusic();
    if (!music) return;
    music->setVolume(music->volume * level);
    music->play();
}

void MusicManager::PlayList::stop() {
    Music* music = currentMusic();
    if (!music) return;
    playing = false;
    music->pause();
}

void MusicManager::PlayList::setLevel(float value) {
    level = value;
    if (Music* music = currentMusic()) music->setVolume(music->volume * level);
}

void MusicManager::PlayList::beginFade(int state) {
    fadeState = state;
    fadeElapsed = 0;
    if (state == FADE_NONE && level != 1.0f) setLevel(1.0f);
    if (state == FADE_IN && level != 0.0f) setLevel(0.0f);
}

void MusicManager::PlayList::update(double& frameTime) {
    if (!hasCurrent() || !playing) return;
    const double delta = frameTime;
    const double remaining = fadeDurationMs - fadeElapsed;
    double l = level;
    if (fadeState == FADE_IN) {
        if (remaining <= 0 || level >= 1.0f) {
            l = 1;
            fadeState = FADE_NONE;
            fadeElapsed = 0;
        } else {
            l = level + (1.0 - level) * delta / remaining;
            fadeElapsed += delta;
        }
    } else if (fadeState == FADE_OUT) {
        if (remaining <= 0 || level <= 0.0f) {
            l = 0;
            fadeState = FADE_NONE;
            fadeElapsed = 0;
            stop();
        } else {
            l = level - level * delta / remaining;
            fadeElapsed += delta;
        }
    }
    float clamped = static_cast<float>(std::clamp(l, 0.0, 1.0));
    if (clamped != level) setLevel(clamped);
    if (playing) {
        Music* music = currentMusic();
        if (music && !music->isPlaying()) {
            next();
            playCurrent();
        }
    }
    if (Music* music = currentMusic()) music->update(frameTime);
}

// --- manager -----------------------------------------------------------------------------------

Music* MusicManager::musicOf(const SoundEntry& entry) {
    return static_cast<Music*>(entry.sound.load(std::memory_order_acquire));
}

MusicManager::MusicManager() {}

MusicManager::~MusicManager() {
    playLists.clear();
    for (auto& [name, entry] : musics) delete entry.sound.exchange(nullptr);
    musics.clear();
}

void MusicManager::load(const std::string& path) {
    ScopedLock guard(lock);
    TiXmlDocument doc;
    loadXmlFile(&doc, path);
    const TiXmlElement* root = doc.FirstChildElement("Musics");
    if (root) {
        for (const TiXmlElement* el = root->FirstChildElement("Music"); el;
             el = el->NextSiblingElement("Music")) {
            std::string name = getXmlAttribute(el, "name", "");
            if (name.empty()) continue;
            float volume = getXmlAttributeFloat(el, "volume", 1.0f);
            std::string file = getXmlText(el, "");
            if (file.empty()) continue;
            std::string resolved;
            const Application* application = Application::instance();
            if (!resolveResourcePathUnder(application ? application->getResourceRoot() : std::string(),
                                          path, file, resolved))
                continue;
            Music* music = soundFactory ? soundFactory->createMusic(resolved) : nullptr;
            if (!music || resolved.empty()) {
                delete music;
                continue;
            }
            music->volume = volume;
            music->delegate = this;
            SoundEntry& entry = musics[name];
            // a later element of the same name replaces the track (no list refers to it yet)
            delete entry.sound.exchange(nullptr);
            entry.path = resolved;
            entry.volume = volume;
            entry.sound.store(music, std::memory_order_release);
        }

        const TiXmlElement* first = doc.FirstChildElement();
        const TiXmlElement* lists = first ? first->FirstChildElement("PlayLists") : nullptr;
        if (lists) {
            // A negative or enormous fade would silence the music for good: 0 to kMaxCrossfadeMs.
            crossfadeMs = std::clamp(getXmlAttributeFloat(lists, "crossfade", 0.5f) * 1000.0, 0.0,
                                     kMaxCrossfadeMs);
            if (!hasMusicCrossfade()) crossfadeMs /= 2;
            for (const TiXmlElement* el = lists->FirstChildElement("List"); el;
                 el = el->NextSiblingElement("List")) {
                std::string id = getXmlAttribute(el, "id", "");
                if (id.empty() || playLists.count(id)) continue;
                auto list = std::make_unique<PlayList>(id);
                std::string type = getXmlAttribute(el, "type", "");
                list->type = strcasecmp(type.c_str(), "SHUFFLE") == 0 ? PlayList::SHUFFLE
                                                                       : PlayList::SEQUENTIAL;
                for (const TiXmlElement* it = el->FirstChildElement("Item"); it;
                     it = it->NextSiblingElement("Item")) {
                    auto track = musics.find(getXmlAttribute(it, "name", ""));
                    if (track == musics.end()) continue;
                    PlayListItem item;
                    item.entry = &track->second;
                    item.min = getXmlAttributeInt(it, "min", 1);
                    item.max = getXmlAttributeInt(it, "max", 1);
                    list->items.push_back(item);
                    list->fadeDurationMs = crossfadeMs;
                }
                playLists[id] = std::move(list);
            }
        }
    }
    singleTrack = nullptr;
}

void MusicManager::update(double& frameTime) {
    if (singleActive) {
        if (singleTrack)
            if (Music* music = musicOf(singleTrack->second)) music->update(frameTime);
        for (auto& [id, list] : playLists)
            if (list->playing) list->stop();
        return;
    }
    bool allowed = std::all_of(enableSwitches.begin(), enableSwitches.end(),
                               [](const auto& s) { return s.second; }) &&
                   !isMusicPlaying();
    if (pendingPlayList) {
        if (!currentPlayList) {
            currentPlayList = pendingPlayList;
            pendingPlayList = nullptr;
        } else if (currentPlayList->fadeState == FADE_NONE) {
            currentPlayList = pendingPlayList;
            pendingPlayList = nullptr;
            currentPlayList->start();
            currentPlayList->setLevel(0.0f);
            currentPlayList->beginFade(FADE_IN);
        }
    }
    if (currentPlayList && currentPlayList->playing != allowed) {
        if (allowed)
            currentPlayList->start();
        else
            currentPlayList->stop();
        return;
    }
    for (auto& [id, list] : playLists) list->update(frameTime);
}

void MusicManager::setPlayList(const std::string& id) {
    auto it = playLists.find(id);
    if (it == playLists.end() || it->second.get() == currentPlayList) return;
    PlayList* list = it->second.get();
    if (hasMusicCrossfade()) {
        if (currentPlayList) {
            currentPlayList->beginFade(FADE_OUT);
            list->beginFade(FADE_IN);
        } else {
            list->beginFade(FADE_NONE);
        }
        currentPlayList = list;
    } else {
        if (currentPlayList) {
            currentPlayList->beginFade(FADE_OUT);
            pendingPlayList = list;
            return;
        }
        list->beginFade(FADE_NONE);
        currentPlayList = list;
    }
    currentPlayList->start();
    double zero = 0;
    update(zero);
}

std::string MusicManager::getCurrentPlayListName() const {
    return currentPlayList ? currentPlayList->id : std::string();
}

bool MusicManager::playMusic(const std::string& name) {
    for (const auto& s : enableSwitches)
        if (!s.second) return false;
    auto it = musics.find(name);
    singleTrack = it == musics.end() ? nullptr : &*it;
    if (!singleTrack) return false;
    if (!singleActive && currentPlayList) currentPlayList->stop();
    Music* music = musicOf(singleTrack->second);
    if (music) {
        music->setVolume(music->volume);
        music->play();
    }
    singleActive = true;
    return true;
}

void MusicManager::stopMusic(const std::string& name) {
    if (!singleActive || !singleTrack || singleTrack->first != name) return;
    if (Music* music = musicOf(singleTrack->second)) music->stop();
    singleTrack = nullptr;
    singleActive = false;
}

std::string MusicManager::getCurrentMusicName() const {
    return singleTrack ? singleTrack->first : std::string();
}

bool MusicManager::isMusicPlaying() {
    if (!singleActive || !singleTrack) return false;
    Music* music = musicOf(singleTrack->second);
    return music && music->isPlaying();
}

double MusicManager::getMusicPosition() {
    if (!singleActive || !singleTrack) return 0;
    Music* music = musicOf(singleTrack->second);
    return music ? music->getPosition() : 0;
}

bool MusicManager::canSeekMusic() {
    if (!singleTrack) return false;
    Music* music = musicOf(singleTrack->second);
    return music && music->canSeek();
}

void MusicManager::setMusicPosition(double ms) {
    if (!singleActive || !singleTrack) return;
    if (Music* music = musicOf(singleTrack->second)) music->setPosition(ms);
}

bool& MusicManager::appEnableFlag() { return enableSwitches["app"]; }

void MusicManager::setAppEnabled(bool enabled) { enableSwitches["app"] = enabled; }

void MusicManager::onMusicFinished(Music* music) {
    if (singleTrack && musicOf(singleTrack->second) == music) {
        singleActive = false;
        singleTrack = nullptr;
    }
}

Music* MusicManager::findMusic(const std::string& name) const {
    auto it = musics.find(name);
    return it == musics.end() ? nullptr : musicOf(it->second);
}

MusicManager::PlayList* MusicManager::findPlayList(const std::string& id) const {
    auto it = playLists.find(id);
    return it == playLists.end() ? nullptr : it->second.get();
}
