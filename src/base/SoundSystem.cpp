/*
 * Plays sound files through OpenAL, decoded by libsndfile, and times silent voices by the clock
 * when no device could be opened. After init(), createSound() checks a file and decodes it whole
 * unless it is a stream; playSound() then makes a Voice, which callers know by its channel id.
 * Streams are refilled in advance(), so update() has to run regularly while they play; it also
 * frees ended voices. Sounds, voices and the device are guarded by the recursive mutex_, which
 * helpers such as advance() and freeVoice() expect their caller to hold.
 */
#include "base/SoundSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace {
// A stream has at most 4 slices of 8192 frames queued, 32768 in all, or about 743 ms at 44100 Hz
// and normal pitch. A longer gap between updates lets the source run dry.
constexpr int kStreamBuffers = 4;
constexpr sf_count_t kStreamSliceFrames = 8192;

// createSound() admits one or two channels, so whatever is not stereo here is mono.
ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// ALSA's error handler (snd_lib_error_handler_t): its messages, dropped.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
using AlsaSetErrorHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
}  // namespace

// The atomic flag lets a single call do the work, whichever thread comes first. When
// ALSOFT_LOGLEVEL is already set, neither library is touched. To have an effect on OpenAL Soft it
// must run before init() opens the device.
void SoundSystem::quietLibraryMessages() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) return;
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // OpenAL Soft reads its log level when it is first called
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // the ALSA library OpenAL Soft loads is the one loaded here (one copy a process), kept
    // loaded with the handler set
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        // Looked up at run time, so a missing library or symbol only leaves the messages on.
        if (auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(dropAlsaMessage);
    }
}

// One loaded file, owned by sounds_ and handed out as a raw pointer. A stream keeps just its path
// and header values, since each voice opens the file again; its buffer stays 0.
struct SoundSystem::Sound {
    std::string path;
    bool stream = false;
    int channels = 0;
    int sampleRate = 0;
    // Counted per channel: one stereo second at 44100 Hz is 44100 frames, not 88200.
    std::int64_t frames = 0;
    ALuint buffer = 0;  // whole sounds on a device
};

// One playing or paused run of a sound. The sound pointer is borrowed, so a sound's voices have to
// be freed before the sound is.
struct SoundSystem::Voice {
    ChannelId id = 0;
    Sound* sound = nullptr;
    ALuint source = 0;  // 0 when silent
    bool paused = false;
    bool loop = false;
    bool started = false;  // the source was told to play at least once
    // In Hz, starting at the sound's sample rate; its ratio to that rate is the pitch.
    float frequency = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    // streams
    SNDFILE* file = nullptr;
    // Generated once for a stream and used in turn: advance() refills each buffer it takes off the
    // queue.
    ALuint buffers[kStreamBuffers] = {};
    // Tells which frames of the file a queued buffer holds. In a looping stream start falls back
    // to 0 in the middle of the queue, so a position cannot be worked out from the first slice
    // alone.
    struct Slice {
        ALuint buffer;
        std::int64_t start;
        std::int64_t count;
    };
    std::deque<Slice> queued;  // oldest first
    std::int64_t readFrame = 0;  // next frame the decoder gives
    // Once set, fillStream() decodes nothing more until restartStream() clears it.
    bool eof = false;
    // silent channels
    double position = 0;  // ms
    // The clock reading, in ms, up to which position has been counted.
    double lastTick = 0;
};

SoundSystem::SoundSystem() {}

SoundSystem::~SoundSystem() { close(); }

SoundSystem& SoundSystem::instance() {
    // Never destroyed: sound players may live in static objects that end after this one would.
    static SoundSystem* system = new SoundSystem();
    return *system;
}

// Milliseconds from an arbitrary origin, so only differences mean anything. The steady clock does
// not jump when the system time is changed.
double SoundSystem::now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Returns OK without a device too; voices are then silent but still take time and end. A second
// call changes nothing, not even the channel limit. The limit is at least 1, so that playSound()
// can always make room for its voice.
SoundSystem::Result SoundSystem::init(int maxChannels, bool openDevice) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (initialised_) return OK;
    maxChannels_ = std::max(1, maxChannels);
    if (openDevice) {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (device) {
            ALCcontext* context = alcCreateContext(device, nullptr);
            if (context && alcMakeContextCurrent(context)) {
                // Stored only when the context is current, so device_ alone tells the other
                // methods whether OpenAL calls are possible.
                device_ = device;
                context_ = context;
                // Distance then has no effect on loudness, and positions serve panning only.
                alDistanceModel(AL_NONE);
            } else {
                if (context) alcDestroyContext(context);
                alcCloseDevice(device);
            }
        }
    }
    initialised_ = true;
    return OK;
}

// Voices go first, as they borrow sounds and use their buffers; both need the context for their
// OpenAL calls, so it goes after them. releaseSound() locks mutex_ again, which a recursive mutex
// allows.
void SoundSystem::close() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!initialised_) return;
    while (!voices_.empty()) freeVoice(voices_.begin()->first);
    while (!sounds_.empty()) releaseSound(sounds_.back().get());
    if (context_) {
        // A context must not be current when it is destroyed, and a device can be closed only once
        // its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(static_cast<ALCdevice*>(device_));
        device_ = nullptr;
    }
    initialised_ = false;
}

bool SoundSystem::isInitialised() const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    return initialised_;
}

bool SoundSystem::hasDevice() const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    return device_ != nullptr;
}

// An empty function brings the steady clock back. Set it before silent voices play, because their
// lastTick is a reading of the clock in use at the time.
void SoundSystem::setClock(Clock clock) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    clock_ = std::move(clock);
}

// --- sounds -------------------------------------------------------------------------------

SoundSystem::Result SoundSystem::createSound(const std::string& path, bool stream, Sound** out) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    // Cleared first, so each failure below leaves the caller with null.
    if (out) *out = nullptr;
    if (!initialised_) return ERR_NOT_INITIALISED;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return ERR_FILE;
    // formatFor() knows mono and stereo only, and later code divides by the sample rate.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return ERR_FORMAT;
    }
    auto sound = std::make_unique<Sound>();
    sound->path = path;
    sound->stream = stream;
    sound->channels = info.channels;
    sound->sampleRate = info.samplerate;
    sound->frames = info.frames;
    if (!stream) {
        // Two bytes a sample: a stereo second at 44100 Hz takes 176400. The limit is checked
        // before the memory is allocated; streams skip it because they decode one slice at a time.
        std::uint64_t bytes = static_cast<std::uint64_t>(info.frames) * info.channels * 2;
        if (bytes > kMaxMemoryBytes) {
            sf_close(file);
            return ERR_TOO_LARGE;
        }
        std::vector<short> pcm(static_cast<std::size_t>(info.frames) * info.channels);
        sf_count_t got = sf_readf_short(file, pcm.data(), info.frames);
        if (got <= 0) {
            sf_close(file);
            return ERR_FILE;
        }
        // The file may give fewer frames than its header claims, and lengths and positions must go
        // by what was decoded.
        sound->frames = got;
        if (device_) {
            // Clears an error left by an earlier call, so that the check below concerns this
            // buffer alone.
            alGetError();
            alGenBuffers(1, &sound->buffer);
            alBufferData(sound->buffer, formatFor(info.channels), pcm.data(),
                         static_cast<ALsizei>(got * info.channels * 2), info.samplerate);
            if (alGetError() != AL_NO_ERROR) {
                if (alIsBuffer(sound->buffer)) alDeleteBuffers(1, &sound->buffer);
                sf_close(file);
                return ERR_FILE;
            }
        }
    }
    sf_close(file);
    // Read before the move, which leaves the local pointer empty.
    if (out) *out = sound.get();
    sounds_.push_back(std::move(sound));
    return OK;
}

void SoundSystem::releaseSound(Sound* sound) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    // The address is compared without being followed, so null or an unknown pointer is ignored.
    auto it = std::find_if(sounds_.begin(), sounds_.end(),
                           [sound](const std::unique_ptr<Sound>& s) { return s.get() == sound; });
    if (it == sounds_.end()) return;
    // The ids are collected first because freeVoice() erases from voices_, which must not happen
    // inside a loop over it. The voices go before the buffer, since OpenAL refuses to delete a
    // buffer that a source still uses.
    std::vector<ChannelId> ids;
    for (auto& [id, v] : voices_)
        if (v->sound == sound) ids.push_back(id);
    for (ChannelId id : ids) freeVoice(id);
    if ((*it)->buffer) alDeleteBuffers(1, &(*it)->buffer);
    sounds_.erase(it);
}

// In sample frames, not milliseconds; 0 for a sound that is not in sounds_.
unsigned SoundSystem::getLength(const Sound* sound) const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (auto& s : sounds_)
        if (s.get() == sound) return static_cast<unsigned>(s->frames);
    return 0;
}

int SoundSystem::getSampleRate(const Sound* sound) const {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    for (auto& s : sounds_)
        if (s.get() == sound) return s->sampleRate;
    return 0;
}

// --- channels -------------------------------------------------------------------------------

SoundSystem::Result SoundSystem::playSound(Sound* sound, bool paused, ChannelId* out) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (out) *out = 0;
    if (!initialised_) return ERR_NOT_INITIALISED;
    bool known = std::any_of(sounds_.begin(), sounds_.end(),
                             [sound](const std::unique_ptr<Sound>& s) { return s.get() == sound; });
    if (!known) return ERR_INVALID_HANDLE;
    // Ended voices make room first. If the limit is still reached, running ones are cut off from
    // the front of voices_ until a place is free.
    reapEnded();
    while (static_cast<int>(voices_.size()) >= maxChannels_) freeVoice(voices_.begin()->first);

    auto v = std::make_unique<Voice>();
    v->sound = sound;
    v->paused = paused;
    v->frequency = static_cast<float>(sound->sampleRate);
    v->lastTick = now();
    // Without a device the source stays 0, which is how the other methods recognise a silent
    // voice.
    if (device_) {
        alGetError();
        alGenSources(1, &v->source);
        if (alGetError() != AL_NO_ERROR) return ERR_CHANNEL_ALLOC;
        // The position is relative to the listener, and straight ahead matches the initial pan of
        // 0.
        alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v->source, AL_POSITION, 0.0f, 0.0f, -1.0f);
        if (sound->stream) {
            SF_INFO info{};
            // Each voice has its own decoder, so one stream can play several times at different
            // places. The channel count is compared because fillStream() sizes its sample vector
            // by the sound's count, and a file with more channels would write past the end.
            v->file = sf_open(sound->path.c_str(), SFM_READ, &info);
            if (!v->file || info.channels != sound->channels) {
                if (v->file) sf_close(v->file);
                alDeleteSources(1, &v->source);
                return ERR_FILE;
            }
            alGenBuffers(kStreamBuffers, v->buffers);
            for (unsigned i = 0; i < kStreamBuffers; ++i)
                if (!fillStream(*v, v->buffers[i])) break;
        } else {
            alSourcei(v->source, AL_BUFFER, static_cast<ALint>(sound->buffer));
        }
        if (!paused) {
            alSourcePlay(v->source);
            v->started = true;
        }
    }
    // The voice gets an id and enters voices_ only after the steps that can return an error.
    v->id = nextId_++;
    if (out) *out = v->id;
    voices_[v->id] = std::move(v);
    return OK;
}

// Decodes the next slice of a stream into a buffer and queues it; false at the end of a
// stream that does not loop.
bool SoundSystem::fillStream(Voice& v, unsigned buffer) {
    if (v.eof || !v.file) return false;
    int ch = v.sound->channels;
    std::vector<short> pcm(static_cast<std::size_t>(kStreamSliceFrames) * ch);
    sf_count_t got = sf_readf_short(v.file, pcm.data(), kStreamSliceFrames);
    // A looping stream goes back to the start within the same call, so its queue has no gap. If
    // readFrame is 0, nothing has been read since the start and rewinding would not help.
    if (got <= 0 && v.loop && v.readFrame > 0) {
        sf_seek(v.file, 0, SEEK_SET);
        v.readFrame = 0;
        got = sf_readf_short(v.file, pcm.data(), kStreamSliceFrames);
    }
    if (got <= 0) {
        v.eof = true;
        return false;
    }
    alBufferData(buffer, formatFor(ch), pcm.data(), static_cast<ALsizei>(got * ch * 2),
                 v.sound->sampleRate);
    alSourceQueueBuffers(v.source, 1, &buffer);
    // The start is noted before readFrame moves on: the first full slice covers frames 0 to 8191,
    // the next starts at 8192.
    v.queued.push_back({buffer, v.readFrame, got});
    v.readFrame += got;
    return true;
}

// Moves a stream to a frame for setPosition(). The queued buffers hold sound from the old place,
// so they are dropped and filled anew.
void SoundSystem::restartStream(Voice& v, std::int64_t frame) {
    // back to the initial state (not stopped), so a paused stream stays paused
    alSourceRewind(v.source);
    // OpenAL accepts this only on a source that is neither playing nor paused, hence the rewind
    // before it.
    alSourcei(v.source, AL_BUFFER, 0);  // unqueues everything
    v.queued.clear();
    sf_seek(v.file, frame, SEEK_SET);
    v.readFrame = frame;
    v.eof = false;
    for (unsigned i = 0; i < kStreamBuffers; ++i)
        if (!fillStream(v, v.buffers[i])) break;
    if (!v.paused) {
        alSourcePlay(v.source);
        v.started = true;
    }
}

// Null for a channel that has ended or been stopped. The pointer holds until freeVoice() erases
// the voice.
SoundSystem::Voice* SoundSystem::findVoice(ChannelId channel) {
    auto it = voices_.find(channel);
    return it == voices_.end() ? nullptr : it->second.get();
}

// Moves a voice on (refills streams, times silent voices) and tells whether it still plays.
bool SoundSystem::advance(Voice& v) {
    if (!v.source) {
        double t = now();
        if (!v.paused) {
            // At a frequency of 44100 a sound sampled at 22050 moves 2 ms for each ms of the
            // clock.
            double rate = v.sound->sampleRate > 0 ? v.frequency / v.sound->sampleRate : 1.0;
            v.position += (t - v.lastTick) * rate;
        }
        // Moves on during a pause too, so the paused time is not added after resuming.
        v.lastTick = t;
        double length = static_cast<double>(v.sound->frames) * 1000.0 / v.sound->sampleRate;
        if (v.position >= length) {
            if (!v.loop || length <= 0) return false;
            // Keeps the overshoot: a loop of 2000 ms found at 2300 ms goes on at 300.
            v.position = std::fmod(v.position, length);
        }
        return true;
    }
    if (v.sound->stream) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // OpenAL gives buffers back oldest first, in step with queued. Each is refilled and joins
        // the back; at the end of a stream that does not loop fillStream() refuses it, and the
        // queue drains.
        while (processed-- > 0 && !v.queued.empty()) {
            ALuint buffer = v.queued.front().buffer;
            alSourceUnqueueBuffers(v.source, 1, &buffer);
            v.queued.pop_front();
            fillStream(v, buffer);
        }
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A source stops by itself once it has played all its buffers. With nothing queued after
        // the refill above, the stream is over.
        if (state == AL_STOPPED) {
            if (v.queued.empty() && v.eof) return false;
            if (v.queued.empty()) return false;
            // starved between two updates: go on where the queue stands
            if (!v.paused) alSourcePlay(v.source);
        }
        return true;
    }
    if (!v.started) return true;  // held paused since its start
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A paused source still counts as playing. A looping one repeats inside OpenAL and does not
    // reach AL_STOPPED by itself.
    return state != AL_STOPPED && state != AL_INITIAL;
}

void SoundSystem::freeVoice(ChannelId channel) {
    auto it = voices_.find(channel);
    if (it == voices_.end()) return;
    Voice& v = *it->second;
    if (v.source) {
        alSourceStop(v.source);
        // Detaches the buffers, which could not be deleted while the source holds them.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        // Only streams own buffers; that of a whole sound belongs to the Sound and may serve other
        // voices.
        if (v.buffers[0]) alDeleteBuffers(kStreamBuffers, v.buffers);
    }
    if (v.file) sf_close(v.file);
    voices_.erase(it);
}

void SoundSystem::reapEnded() {
    std::vector<ChannelId> ended;
    for (auto& [id, v] : voices_)
        if (!advance(*v)) ended.push_back(id);
    for (ChannelId id : ended) freeVoice(id);
}

void SoundSystem::update() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!initialised_) return;
    reapEnded();
}

// Paused voices count as active; ended ones are dropped before counting.
int SoundSystem::activeChannelCount() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    reapEnded();
    return static_cast<int>(voices_.size());
}

// True for a paused voice as well. Asking moves the voice on as update() does and frees it at its
// end, after which its id is unknown to the other calls.
bool SoundSystem::isPlaying(ChannelId channel) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return false;
    if (advance(*v)) return true;
    freeVoice(channel);
    return false;
}

SoundSystem::Result SoundSystem::stop(ChannelId channel) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!findVoice(channel)) return ERR_INVALID_HANDLE;
    freeVoice(channel);
    return OK;
}

SoundSystem::Result SoundSystem::setPaused(ChannelId channel, bool paused) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    if (!v->source) {
        // Counts the time so far under the old flag; changed first, the new flag would be applied
        // to time already past.
        advance(*v);
        v->paused = paused;
        return OK;
    }
    if (paused == v->paused) return OK;
    v->paused = paused;
    if (paused) {
        if (v->started) alSourcePause(v->source);
    } else {
        alSourcePlay(v->source);
        v->started = true;
    }
    return OK;
}

SoundSystem::Result SoundSystem::getPaused(ChannelId channel, bool* paused) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    if (paused) *paused = v->paused;
    return OK;
}

SoundSystem::Result SoundSystem::setVolume(ChannelId channel, float volume) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    // Kept in the voice as well, so getVolume() answers without a device. Negative values become
    // 0.
    v->volume = std::max(0.0f, volume);
    if (v->source) alSourcef(v->source, AL_GAIN, v->volume);
    return OK;
}

SoundSystem::Result SoundSystem::getVolume(ChannelId channel, float* volume) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    if (volume) *volume = v->volume;
    return OK;
}

SoundSystem::Result SoundSystem::getPan(ChannelId channel, float* pan) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    if (pan) *pan = v->pan;
    return OK;
}

SoundSystem::Result SoundSystem::setPan(ChannelId channel, float pan) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    // A pan of 0.6 gives the position (0.6, 0, -0.8), at distance 1 from the listener.
    v->pan = std::clamp(pan, -1.0f, 1.0f);
    if (v->source) {
        float x = v->pan;
        // on the unit circle in front of the listener, so only the direction changes
        alSource3f(v->source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    }
    return OK;
}

SoundSystem::Result SoundSystem::getFrequency(ChannelId channel, float* frequency) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    if (frequency) *frequency = v->frequency;
    return OK;
}

SoundSystem::Result SoundSystem::setFrequency(ChannelId channel, float frequency) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    // Written as a negation so that NaN is ignored along with zero and negative values; the result
    // is still OK.
    if (!(frequency > 0)) return OK;
    // The time already passed is counted at the old frequency before the new one applies.
    if (!v->source) advance(*v);
    v->frequency = frequency;
    // The pitch is a ratio: 22050 on a sound sampled at 44100 gives 0.5, half speed and an octave
    // lower.
    if (v->source) alSourcef(v->source, AL_PITCH, frequency / v->sound->sampleRate);
    return OK;
}

SoundSystem::Result SoundSystem::setLoop(ChannelId channel, bool loop) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    v->loop = loop;
    // streams loop in the decoder; whole sounds in the source
    if (v->source && !v->sound->stream) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return OK;
}

SoundSystem::Result SoundSystem::getPosition(ChannelId channel, unsigned* ms) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    double pos = 0;
    if (!v->source) {
        advance(*v);
        pos = v->position;
    } else {
        ALint offset = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        std::int64_t frame = offset;
        // For a stream the offset counts from the front of the queue, so the slices are walked to
        // find the file frame. With full slices starting at 8192 and 16384, an offset of 10000
        // leaves 1808 after the first and gives frame 18192. An empty queue reports the decoder's
        // place.
        if (v->sound->stream) {
            frame = v->queued.empty() ? v->readFrame : v->queued.front().start;
            std::int64_t rest = offset;
            for (const auto& s : v->queued) {
                if (rest < s.count) {
                    frame = s.start + rest;
                    break;
                }
                rest -= s.count;
            }
        }
        // Frame 44 at 44100 Hz is 0.998 ms, which rounds back to the 1 ms that setPosition()
        // turned into that frame.
        pos = static_cast<double>(frame) * 1000.0 / v->sound->sampleRate;
    }
    // frames to whole milliseconds, so a position set in milliseconds reads back unchanged
    if (ms) *ms = static_cast<unsigned>(std::llround(pos));
    return OK;
}

SoundSystem::Result SoundSystem::setPosition(ChannelId channel, unsigned ms) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    Voice* v = findVoice(channel);
    if (!v) return ERR_INVALID_HANDLE;
    // Needs 64 bits: 100000 ms at 44100 Hz makes 4410000000 before the division, more than 32 bits
    // hold.
    std::int64_t frame = static_cast<std::int64_t>(ms) * v->sound->sampleRate / 1000;
    // A time past the end lands on the last frame, as an offset must lie inside the sound.
    if (frame >= v->sound->frames) frame = v->sound->frames > 0 ? v->sound->frames - 1 : 0;
    if (!v->source) {
        // Brings lastTick up to now; otherwise the next advance() would add the time before the
        // jump to the new position.
        advance(*v);
        double length = static_cast<double>(v->sound->frames) * 1000.0 / v->sound->sampleRate;
        v->position = std::min(static_cast<double>(ms), length);
        return OK;
    }
    if (v->sound->stream) {
        restartStream(*v, frame);
    } else {
        alSourcei(v->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }
    return OK;
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) && !defined(__SANITIZE_THREAD__)
// Clang reports the thread checker through __has_feature and GCC through this macro, so defining
// it here lets one test below cover both.
#define __SANITIZE_THREAD__ 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
// OpenAL Soft's mixer thread reads source and buffer state that the library publishes with
// its own atomics; the library is not instrumented, so the thread checker cannot see that
// ordering and would report every play. Our side of the calls is guarded by mutex_.
extern "C" const char* __tsan_default_suppressions() { return "race:libopenal.so\n"; }
#endif
