/*
 * Loads tracks and play lists from XML and plays either one requested track or the current play
 * list. playMusic turns on single-track mode, in which update stops the lists; otherwise update
 * follows the enable switches and advances fades and items in the lists. List items point to
 * entries in the track table, which owns the sounds, so tracks are loaded before lists and outlive
 * them. Names must be loaded before setPlayList or playMusic can find them.
 */
#include "app/MusicManager.h"

#include <algorithm>
#include <strings.h>
#include <tinyxml.h>

#include "app/SoundFactory.h"
#include "base/Random.h"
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
    // Null also results when the entry holds no sound, so callers check for it.
    if (!hasCurrent()) return nullptr;
    return musicOf(*items[static_cast<unsigned>(index)].entry);
}

void MusicManager::PlayList::next() {
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    // A newly chosen item starts at count 1. With a target of 3, two calls raise the count to 2
    // and 3 and keep the item; the third makes it 4 and moves on, so the item plays three times.
    ++playCount;
    if (playCount <= repeatTarget) return;
    if (type == SEQUENTIAL) {
        // Sequential lists wrap around, 0, 1, 2, 0 for three items, and play each item once
        // whatever its "min" and "max".
        index = index + 1;
        if (index >= n || index < 0) index = 0;
        repeatTarget = 1;
        playCount = 1;
    } else if (n > 1) {
        int old = index;
        // Draws until the item differs from the last one; this can only end because the list has
        // more than one item.
        do {
            index = qzRand() % n;
        } while (index == old);
        const PlayListItem& item = items[static_cast<unsigned>(index)];
        // in 64 bits: data may give any two ints. An item whose "min" exceeds its "max"
        // plays "min" times; a count below 0 counts as 0 (the item plays once).
        long long span = static_cast<long long>(item.max) - item.min + 1;
        // With min 2 and max 4 the span is 3, and remainders 0, 1 and 2 give 2, 3 and 4 plays.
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
    // A list that was stopped keeps its item and goes on with it; a new one is picked only when
    // there is none.
    if (!hasCurrent()) next();
    playCurrent();
}

void MusicManager::PlayList::playCurrent() {
    Music* music = currentMusic();
    if (!music) return;
    // The track's own volume is scaled by the fade level: 0.8 at level 0.5 plays at 0.4.
    music->setVolume(music->volume * level);
    music->play();
}

void MusicManager::PlayList::stop() {
    Music* music = currentMusic();
    if (!music) return;
    // The index is kept and the track only paused, so start() returns to the same item.
    playing = false;
    music->pause();
}

void MusicManager::PlayList::setLevel(float value) {
    level = value;
    if (Music* music = currentMusic()) music->setVolume(music->volume * level);
}

// Fading in starts from silence and no fade means full level. Fading out keeps the present level,
// so interrupting a fade-in causes no jump.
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
        // Testing the remaining time first also avoids a division by zero when the fade lasts 0
        // ms.
        if (remaining <= 0 || level >= 1.0f) {
            l = 1;
            fadeState = FADE_NONE;
            fadeElapsed = 0;
        } else {
            // Covers the share of the remaining distance that this frame takes of the remaining
            // time, which gives a straight line. Over 500 ms with 100 ms frames, level 0 goes to
            // 0.2, then to 0.2 + 0.8 * 100 / 400 = 0.4.
            l = level + (1.0 - level) * delta / remaining;
            fadeElapsed += delta;
        }
    } else if (fadeState == FADE_OUT) {
        if (remaining <= 0 || level <= 0.0f) {
            l = 0;
            fadeState = FADE_NONE;
            fadeElapsed = 0;
            // Clears playing, so the check for a finished track below does not start the faded-out
            // list again.
            stop();
        } else {
            l = level - level * delta / remaining;
            fadeElapsed += delta;
        }
    }
    // A frame longer than the remaining time overshoots: level 0.8 with 100 ms left and a 150 ms
    // frame gives 1.1, cut to 1.
    float clamped = static_cast<float>(std::clamp(l, 0.0, 1.0));
    if (clamped != level) setLevel(clamped);
    if (playing) {
        Music* music = currentMusic();
        if (music && !music->isPlaying()) {
            next();
            playCurrent();
        }
    }
    // Fetched again because next() may have changed the item.
    if (Music* music = currentMusic()) music->update(frameTime);
}

// --- manager -----------------------------------------------------------------------------------

Music* MusicManager::musicOf(const SoundEntry& entry) {
    // Pairs with the release store in load(): whoever sees the pointer also sees the volume and
    // delegate set before it. The cast relies on load() storing nothing but Music objects in these
    // entries.
    return static_cast<Music*>(entry.sound.load(std::memory_order_acquire));
}

MusicManager::MusicManager() {}

MusicManager::~MusicManager() {
    // Lists go first because their items point into musics_.
    playLists_.clear();
    for (auto& [name, entry] : musics_) delete entry.sound.exchange(nullptr);
    musics_.clear();
}

void MusicManager::load(const std::string& path) {
    ScopedLock guard(lock_);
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
            // Deleting a null pointer does nothing, so one branch serves both a failed creation
            // and an empty path.
            if (!music || resolved.empty()) {
                delete music;
                continue;
            }
            music->volume = volume;
            music->delegate = this;
            SoundEntry& entry = musics_[name];
            // a later element of the same name replaces the track (no list refers to it yet)
            delete entry.sound.exchange(nullptr);
            entry.path = resolved;
            entry.volume = volume;
            entry.sound.store(music, std::memory_order_release);
        }

        const TiXmlElement* first = doc.FirstChildElement();
        const TiXmlElement* lists = first ? first->FirstChildElement("PlayLists") : nullptr;
        // The "crossfade" attribute is in seconds: the default 0.5 becomes 500 ms, and 20 is cut
        // to 10000 ms.
        if (lists) {
            // A negative or enormous fade would silence the music for good: 0 to kMaxCrossfadeMs.
            crossfadeMs_ = std::clamp(getXmlAttributeFloat(lists, "crossfade", 0.5f) * 1000.0, 0.0,
                                     kMaxCrossfadeMs);
            if (!hasMusicCrossfade()) crossfadeMs_ /= 2;
            for (const TiXmlElement* el = lists->FirstChildElement("List"); el;
                 el = el->NextSiblingElement("List")) {
                std::string id = getXmlAttribute(el, "id", "");
                // The first list with an id stays, unlike tracks, where the last one wins.
                // Replacing a list would destroy an object that currentPlayList_ may point to.
                if (id.empty() || playLists_.count(id)) continue;
                auto list = std::make_unique<PlayList>(id);
                std::string type = getXmlAttribute(el, "type", "");
                list->type = strcasecmp(type.c_str(), "SHUFFLE") == 0 ? PlayList::SHUFFLE
                                                                       : PlayList::SEQUENTIAL;
                for (const TiXmlElement* it = el->FirstChildElement("Item"); it;
                     it = it->NextSiblingElement("Item")) {
                    auto track = musics_.find(getXmlAttribute(it, "name", ""));
                    // Unknown names are left out, so each item that is added has an entry.
                    if (track == musics_.end()) continue;
                    PlayListItem item;
                    // Points to the table entry, not to the sound, so musicOf reads the entry's
                    // present sound at each use.
                    item.entry = &track->second;
                    item.min = getXmlAttributeInt(it, "min", 1);
                    item.max = getXmlAttributeInt(it, "max", 1);
                    list->items.push_back(item);
                    list->fadeDurationMs = crossfadeMs_;
                }
                playLists_[id] = std::move(list);
            }
        }
    }
    singleTrack_ = nullptr;
}

void MusicManager::update(double& frameTime) {
    if (singleActive_) {
        if (singleTrack_)
            if (Music* music = musicOf(singleTrack_->second)) music->update(frameTime);
        // Runs on every update in this mode, so a list started meanwhile is silenced too.
        for (auto& [id, list] : playLists_)
            if (list->playing) list->stop();
        return;
    }
    // With no switches registered the condition holds, so music is allowed by default.
    bool allowed = std::all_of(enableSwitches_.begin(), enableSwitches_.end(),
                               [](const auto& s) { return s.second; }) &&
                   !isMusicPlaying();
    if (pendingPlayList_) {
        if (!currentPlayList_) {
            currentPlayList_ = pendingPlayList_;
            pendingPlayList_ = nullptr;
        } else if (currentPlayList_->fadeState == FADE_NONE) {
            currentPlayList_ = pendingPlayList_;
            pendingPlayList_ = nullptr;
            currentPlayList_->start();
            currentPlayList_->setLevel(0.0f);
            currentPlayList_->beginFade(FADE_IN);
        }
    }
    // Only the current list follows the switches. A list that is fading out finishes through its
    // own update.
    if (currentPlayList_ && currentPlayList_->playing != allowed) {
        if (allowed)
            currentPlayList_->start();
        else
            currentPlayList_->stop();
        return;
    }
    // Updating all lists lets the old one fade out while the new one fades in; lists that are not
    // playing return at once.
    for (auto& [id, list] : playLists_) list->update(frameTime);
}

void MusicManager::setPlayList(const std::string& id) {
    auto it = playLists_.find(id);
    if (it == playLists_.end() || it->second.get() == currentPlayList_) return;
    PlayList* list = it->second.get();
    if (hasMusicCrossfade()) {
        if (currentPlayList_) {
            currentPlayList_->beginFade(FADE_OUT);
            // Sets the level to 0 before start() below, so the new list is not heard at full
            // volume first.
            list->beginFade(FADE_IN);
        } else {
            list->beginFade(FADE_NONE);
        }
        currentPlayList_ = list;
    } else {
        if (currentPlayList_) {
            currentPlayList_->beginFade(FADE_OUT);
            pendingPlayList_ = list;
            return;
        }
        list->beginFade(FADE_NONE);
        currentPlayList_ = list;
    }
    currentPlayList_->start();
    double zero = 0;
    // An update of zero length applies the switches and single-track mode at once, so a list that
    // may not play is paused right after starting, without fade time passing.
    update(zero);
}

std::string MusicManager::getCurrentPlayListName() const {
    return currentPlayList_ ? currentPlayList_->id : std::string();
}

bool MusicManager::playMusic(const std::string& name) {
    for (const auto& s : enableSwitches_)
        if (!s.second) return false;
    auto it = musics_.find(name);
    // Points to the name and entry pair inside the table, which later gives both the current name
    // and the sound.
    singleTrack_ = it == musics_.end() ? nullptr : &*it;
    if (!singleTrack_) return false;
    if (!singleActive_ && currentPlayList_) currentPlayList_->stop();
    Music* music = musicOf(singleTrack_->second);
    if (music) {
        // A play list may have left this track at a faded volume, so its own volume is restored.
        music->setVolume(music->volume);
        music->play();
    }
    singleActive_ = true;
    return true;
}

void MusicManager::stopMusic(const std::string& name) {
    // The name must match, so a late stop for an earlier track does not end the present one.
    if (!singleActive_ || !singleTrack_ || singleTrack_->first != name) return;
    if (Music* music = musicOf(singleTrack_->second)) music->stop();
    singleTrack_ = nullptr;
    // From the next update on, the current play list starts again if the switches allow it.
    singleActive_ = false;
}

std::string MusicManager::getCurrentMusicName() const {
    return singleTrack_ ? singleTrack_->first : std::string();
}

bool MusicManager::isMusicPlaying() {
    if (!singleActive_ || !singleTrack_) return false;
    Music* music = musicOf(singleTrack_->second);
    return music && music->isPlaying();
}

double MusicManager::getMusicPosition() {
    if (!singleActive_ || !singleTrack_) return 0;
    Music* music = musicOf(singleTrack_->second);
    return music ? music->getPosition() : 0;
}

bool MusicManager::canSeekMusic() {
    if (!singleTrack_) return false;
    Music* music = musicOf(singleTrack_->second);
    return music && music->canSeek();
}

void MusicManager::setMusicPosition(double ms) {
    if (!singleActive_ || !singleTrack_) return;
    if (Music* music = musicOf(singleTrack_->second)) music->setPosition(ms);
}

// Asking for a switch that does not exist yet creates it as false, which update and playMusic
// treat as off. The caller gets a reference and can change the switch directly.
bool& MusicManager::appEnableFlag() { return enableSwitches_["app"]; }

void MusicManager::setAppEnabled(bool enabled) { enableSwitches_["app"] = enabled; }

void MusicManager::onMusicFinished(Music* music) {
    // Compared by pointer, so the end of another track does not leave single-track mode. Play
    // lists notice a finished track themselves through isPlaying.
    if (singleTrack_ && musicOf(singleTrack_->second) == music) {
        singleActive_ = false;
        singleTrack_ = nullptr;
    }
}

// The manager keeps ownership of the returned track; callers must not delete it.
Music* MusicManager::findMusic(const std::string& name) const {
    auto it = musics_.find(name);
    return it == musics_.end() ? nullptr : musicOf(it->second);
}

MusicManager::PlayList* MusicManager::findPlayList(const std::string& id) const {
    auto it = playLists_.find(id);
    return it == playLists_.end() ? nullptr : it->second.get();
}
