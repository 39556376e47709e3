#pragma once
// Plays animations on a skeleton in tracks. Each track has a current entry and a queue of
// entries after it; an entry starts after a delay measured in the previous entry's track
// time and, when a mix duration is set for the pair, fades in over the previous one. Tracks
// apply in index order, so higher tracks override lower ones.
//
// Notifications (start, interrupt, end, complete, event, dispose) are gathered while the
// state works and handed to the listener afterwards, in order. The listener may change the
// state (set, add, clear) or destroy it: the state stops handing out notifications as soon as
// it is destroyed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Spine/SkeletonData.h"

namespace spine {

class Skeleton;

class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData& data) : data_(data) {}
    const SkeletonData& skeletonData() const { return data_; }
    float defaultMix = 0;
    // Seconds over which `to` fades in when it follows `from`; negative or non-finite gives 0.
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const Animation* from, const Animation* to) const;

private:
    const SkeletonData& data_;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float delay = 0;
    float trackTime = 0;
    float trackLast = -1;  // track time of the previous apply (-1 before the first)
    float timeScale = 1;
    float mixDuration = 0;
    float mixTime = 0;
    int track = 0;
    std::unique_ptr<TrackEntry> next;
    std::unique_ptr<TrackEntry> mixingFrom;
    bool completed = false;

    // End of one pass of the animation.
    float animationEnd() const { return animation ? animation->duration : 0; }
};

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

// One notification; entry fields are copies, so they stay valid after the entry is gone.
struct Notification {
    EventType type;
    int track = 0;
    std::string animation;
    Event event;  // for EventType::Event
};

class AnimationState {
public:
    using Listener = std::function<void(const Notification&)>;

    explicit AnimationState(const AnimationStateData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces what the track plays (its queue included); null for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues after the track's last entry. A delay of 0 or less counts from the end of the
    // last entry's animation (minus the mix duration), plus the delay; on an empty track the
    // entry starts after max(delay, 0) seconds.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    // Advances every track by delta seconds (times timeScale); non-finite or negative deltas
    // count as 0.
    void update(float delta);
    // Poses the skeleton with every track; skeleton events go to the listener.
    void apply(Skeleton& skeleton);

    TrackEntry* getCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    float timeScale = 1;
    void setListener(Listener listener) { listener_ = std::move(listener); }
    const AnimationStateData& data() const { return data_; }

    static constexpr int kMaxTracks = 64;

private:
    TrackEntry* makeEntry(int track, const Animation* animation, bool loop, TrackEntry* last);
    void setCurrent(int track, std::unique_ptr<TrackEntry> entry, bool interrupt);
    void disposeQueue(TrackEntry* entry);
    void disposeEntry(std::unique_ptr<TrackEntry> entry);
    void note(EventType type, const TrackEntry& entry);
    void drain();

    const AnimationStateData& data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    std::vector<Notification> queue_;
    Listener listener_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace spine
