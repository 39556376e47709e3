#pragma once
// Every sound effect and voice line of the game by name, read from the sound list file
// ("sounds/sounds.xml"). A name may have several variants; each play picks one at random.
// Sounds marked for preloading are created while loading; the others are created on their
// first play by a SoundLoader thread and released again when the window loses focus.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/SoundEntry.h"
#include "gui/GuiServices.h"
#include "ofSoundPlayer.h"
#include "base/Mutex.h"

class SoundLoader;

class SoundTable final : public SoundEffects {
public:
    enum Table { SOUNDS = 0, VOICES = 1 };

    SoundTable();
    // Waits for running loaders, then frees every sound.
    ~SoundTable();
    SoundTable(const SoundTable&) = delete;
    SoundTable& operator=(const SoundTable&) = delete;

    void load(const std::string& path);
    // Plays one variant of the name: its channel, or 0 when the name is unknown or the variant
    // is still being loaded (it then plays once the loader has created it).
    ofSoundChannel play(const std::string& name, Table table = SOUNDS, bool loop = false);
    ofSoundChannel playIfEnabled(const std::string& name, bool loop = false) override;
    ofSoundChannel playVoiceIfEnabled(const std::string& name) override;
    // Stops that channel of every variant, or the newest channel of each when it is 0.
    void stop(const std::string& name, Table table, ofSoundChannel& channel);
    int countVoices() const;
    void releaseLazySounds();
    void clear();
    void reapLoaders(bool takeLock);

    // Variants of a name (tests and tools); null when the name is unknown.
    const std::list<SoundEntry>* findEntries(const std::string& name, Table table) const;
    std::size_t loaderCount() const { return loaders_.size(); }
    // Blocks until every started loader has finished (tests and focus loss).
    void waitForLoaders();

    bool soundsEnabled = true;
    bool voicesEnabled = true;

private:
    using EntryMap = std::map<std::string, std::list<SoundEntry>>;
    EntryMap& tableOf(Table table) { return table == VOICES ? voices_ : sounds_; }
    const EntryMap& tableOf(Table table) const { return table == VOICES ? voices_ : sounds_; }

    EntryMap sounds_;
    EntryMap voices_;
    std::vector<SoundLoader*> loaders_;
    mutable Mutex lock_;
};
