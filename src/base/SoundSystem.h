#pragma once
// A small sound system with sounds and channels, the way the framework's sound player uses
// them: a sound is a file loaded whole into memory or opened as a stream; every play of a
// sound gets a channel of its own, named by an id that is never reused, so a stale id simply
// answers "not playing". Channels can be paused, stopped, moved, looped, and given a volume,
// a pan and a frequency. Streams are decoded in slices that update() refills.
//
// Backed by OpenAL Soft, files decoded by libsndfile (WAV, OGG and what else it reads).
// When no audio device can be opened the system runs silently: sounds still load, channels
// still run for the length of their sound (timed by the clock), nothing is heard.
//
// This layer stands below the framework: it depends on nothing but the two libraries. Every
// operation takes the system's own lock, so one object may be used from several threads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SoundSystem {
public:
    enum Result {
        OK = 0,
        ERR_NOT_INITIALISED,  // init() was not called (or close() was)
        ERR_FILE,             // the file could not be opened or decoded
        ERR_FORMAT,           // more than two channels, or no frames
        ERR_TOO_LARGE,        // decoded data above the memory cap; open it as a stream instead
        ERR_INVALID_HANDLE,   // unknown sound, or a channel that has ended
        ERR_CHANNEL_ALLOC     // the device refused another source
    };

    struct Sound;                      // opaque; owned by the system
    using ChannelId = std::uint64_t;   // 0 is never a channel
    using Clock = std::function<double()>;  // milliseconds, for silent channels

    // Largest sound kept whole in memory (bytes of 16-bit samples).
    static constexpr std::size_t kMaxMemoryBytes = 64u << 20;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Starts the system with at most maxChannels channels playing at once (a new play beyond
    // that takes over the oldest channel). With openDevice false, or when the device cannot be
    // opened, the system runs silently. Calling init twice does nothing.
    Result init(int maxChannels, bool openDevice = true);
    // Stops every channel, frees every sound and closes the device.
    void close();
    // Quiets the sound libraries' own messages on standard error: trying the drivers one after
    // the other on a machine without a sound card, OpenAL Soft and ALSA (which it loads for the
    // sound card) print about ten lines. Unless ALSOFT_LOGLEVEL is set (the user asked for
    // OpenAL Soft's messages): it is set to 0 and ALSA's messages go nowhere. For the whole
    // process; best called before any other thread starts (it sets an environment variable).
    // The caller says in a line of its own when no device opened (hasDevice()).
    static void quietLibraryMessages();
    bool isInitialised() const;
    bool hasDevice() const;
    // Time source of silent channels (steady clock by default).
    void setClock(Clock clock);

    // Once per frame: refills streams, restarts starved ones, frees ended channels.
    void update();

    // Loads a file. A stream is only checked here and read slice by slice while it plays.
    Result createSound(const std::string& path, bool stream, Sound** out);
    // Stops the sound's channels and frees it.
    void releaseSound(Sound* sound);
    // Length in PCM frames (0 for an unknown sound).
    unsigned getLength(const Sound* sound) const;
    int getSampleRate(const Sound* sound) const;

    // Starts the sound on a new channel, from the beginning, held paused when asked.
    Result playSound(Sound* sound, bool paused, ChannelId* out);

    // A channel plays until it ends or is stopped; a paused channel counts as playing. An ended
    // channel is freed here and its id becomes invalid.
    bool isPlaying(ChannelId channel);
    Result stop(ChannelId channel);
    Result setPaused(ChannelId channel, bool paused);
    Result getPaused(ChannelId channel, bool* paused);
    Result setVolume(ChannelId channel, float volume);
    Result getVolume(ChannelId channel, float* volume);
    // -1 left .. 0 centre .. 1 right (mono sounds; stereo sounds keep their own image).
    Result setPan(ChannelId channel, float pan);
    Result getPan(ChannelId channel, float* pan);
    // Playback frequency in Hz; the sound's own rate plays it unchanged.
    Result getFrequency(ChannelId channel, float* frequency);
    Result setFrequency(ChannelId channel, float frequency);
    Result setLoop(ChannelId channel, bool loop);
    Result getPosition(ChannelId channel, unsigned* ms);
    Result setPosition(ChannelId channel, unsigned ms);

    // Channels that have not ended yet (for checks).
    int activeChannelCount();

    // The process-wide system the framework's sound player uses.
    static SoundSystem& instance();

private:
    struct Voice;
    Voice* findVoice(ChannelId channel);
    bool advance(Voice& v);  // false when the voice has ended
    void freeVoice(ChannelId channel);
    void reapEnded();
    bool fillStream(Voice& v, unsigned buffer);
    void restartStream(Voice& v, std::int64_t frame);
    double now() const;

    mutable std::recursive_mutex mutex_;
    bool initialised_ = false;
    int maxChannels_ = 32;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    Clock clock_;
    ChannelId nextId_ = 1;
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::map<ChannelId, std::unique_ptr<Voice>> voices_;  // ordered: oldest first
};
