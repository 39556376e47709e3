#pragma once
// The background music: named tracks and play lists from the music list file
// ("sounds/music.xml"). The current play list plays track after track (in order, or shuffled
// with repeats), a play list switch crossfades, and a single-track mode plays one named
// track with positioning. Music plays only while every enable switch ("app") is on.
// The owner calls update() once per frame with the frame time in milliseconds.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseSound.h"
#include "app/SoundEntry.h"
#include "base/Mutex.h"

struct PlayListItem {
    SoundEntry* entry = nullptr;  // not owned: an entry of the manager's tracks
    int min = 1;                  // fewest plays in a row (shuffled lists)
    int max = 1;                  // most plays in a row (shuffled lists)
};

class MusicManager : public MusicDelegate {
public:
    enum FadeState { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };

    class PlayList {
    public:
        enum Type { SEQUENTIAL = 0, SHUFFLE = 1 };
        explicit PlayList(const std::string& id) : id(id) {}
        virtual ~PlayList() {}
        virtual void update(double& frameTime);

        void next();
        void start();
        void stop();
        void setLevel(float value);
        void beginFade(int state);
        void playCurrent();
        bool hasCurrent() const { return static_cast<unsigned>(index) < items.size(); }
        Music* currentMusic() const;

        int type = SEQUENTIAL;
        std::vector<PlayListItem> items;
        bool playing = false;
        int index = -1;
        unsigned playCount = 0;
        unsigned repeatTarget = 0;
        std::string id;
        float level = 1.0f;
        int fadeState = FADE_NONE;
        double fadeElapsed = 0;
        double fadeDurationMs = 0;
    };

    MusicManager();
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    void load(const std::string& path);
    virtual void update(double& frameTime);
    void setPlayList(const std::string& id);
    std::string getCurrentPlayListName() const;

    bool playMusic(const std::string& name);
    void stopMusic(const std::string& name);
    std::string getCurrentMusicName() const;
    bool isMusicPlaying();
    double getMusicPosition();
    bool canSeekMusic();
    void setMusicPosition(double ms);

    bool& appEnableFlag();
    void setAppEnabled(bool enabled);

    void onMusicFinished(Music* music) override;

    // Tests and tools.
    Music* findMusic(const std::string& name) const;
    PlayList* findPlayList(const std::string& id) const;
    double getCrossfadeMs() const { return crossfadeMs_; }
    bool isSingleActive() const { return singleActive_; }

private:
    using TrackMap = std::map<std::string, SoundEntry>;
    static Music* musicOf(const SoundEntry& entry);

    Mutex lock_;
    TrackMap musics_;
    TrackMap::value_type* singleTrack_ = nullptr;
    bool singleActive_ = false;
    std::map<std::string, bool> enableSwitches_;
    std::map<std::string, std::unique_ptr<PlayList>> playLists_;
    PlayList* currentPlayList_ = nullptr;
    PlayList* pendingPlayList_ = nullptr;
    double crossfadeMs_ = 0;
};
