/*
 * Plays, queues and cross-fades animations on numbered tracks: update() moves time forward and
 * apply() writes the poses. A track owns its current entry, which owns the entries queued behind
 * it through next and the one it fades from through mixingFrom, so replacing the current entry
 * moves or frees whole chains. Notifications are recorded in queue_ while the tracks change, and
 * drain() calls the listener last, when no loop over the tracks is still using an entry. That
 * order lets a listener set, add or clear tracks from inside a callback.
 */
#include "Spine/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "Spine/Skeleton.h"

namespace spine {

// An unknown name leaves the table as it was. A bad duration is stored as 0, not skipped, so the
// pair then cuts hard even when defaultMix is positive.
void AnimationStateData::setMix(const std::string& from, const std::string& to, float duration) {
    const Animation* a = data_.findAnimation(from);
    const Animation* b = data_.findAnimation(to);
    if (!a || !b) return;
    mixes_[std::make_pair(a, b)] = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    const auto it = mixes_.find(std::make_pair(from, to));
    if (it != mixes_.end()) return it->second;
    return std::isfinite(defaultMix) && defaultMix > 0 ? defaultMix : 0.0f;
}

AnimationState::AnimationState(const AnimationStateData& data) : data_(data), alive_(std::make_shared<bool>(true)) {}

// A listener may destroy the state from inside drain(), which holds its own reference to this flag
// and reads it once the callback returns.
AnimationState::~AnimationState() {
    *alive_ = false;
    listener_ = nullptr;
    tracks_.clear();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track].get();
}

// The caller takes ownership of the raw pointer. The mix duration comes from the entry this one
// will follow, so `last` must be the end of the queue when adding and the current entry when
// replacing.
TrackEntry* AnimationState::makeEntry(int track, const Animation* animation, bool loop, TrackEntry* last) {
    TrackEntry* entry = new TrackEntry();
    entry->animation = animation;
    entry->loop = loop;
    entry->track = track;
    entry->mixDuration = last ? data_.getMix(last->animation, animation) : 0.0f;
    return entry;
}

// Copies the track and name out of the entry, which is often freed before drain() runs.
void AnimationState::note(EventType type, const TrackEntry& entry) {
    Notification n{type, entry.track, entry.animation ? entry.animation->name : std::string(), Event()};
    queue_.push_back(std::move(n));
}

void AnimationState::disposeQueue(TrackEntry* entry) {
    // the entries queued after `entry` are dropped
    std::unique_ptr<TrackEntry> next = std::move(entry->next);
    while (next) {
        // The rest of the chain is detached before its head is freed, so a long queue is released
        // in this loop and not through nested destructors.
        std::unique_ptr<TrackEntry> after = std::move(next->next);
        note(EventType::Dispose, *next);
        next = std::move(after);
    }
}

void AnimationState::disposeEntry(std::unique_ptr<TrackEntry> entry) {
    while (entry) {
        disposeQueue(entry.get());
        note(EventType::Dispose, *entry);
        entry = std::move(entry->mixingFrom);
    }
}

// Callers have checked that track is in range. Replacing an entry records Interrupt, End, Dispose
// for what is dropped, then Start, and the listener sees them in that order.
void AnimationState::setCurrent(int track, std::unique_ptr<TrackEntry> entry, bool interrupt) {
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    std::unique_ptr<TrackEntry> old = std::move(tracks_[track]);
    if (old) {
        if (interrupt) note(EventType::Interrupt, *old);
        // End is recorded at the moment of replacement, even if the entry keeps fading out
        // underneath; its Dispose follows when the fade is over.
        note(EventType::End, *old);
        disposeQueue(old.get());
        if (entry->mixDuration > 0) {
            // the old entry fades out underneath; what it was fading from is dropped
            disposeEntry(std::move(old->mixingFrom));
            entry->mixingFrom = std::move(old);
        } else {
            disposeEntry(std::move(old));
        }
    }
    tracks_[track] = std::move(entry);
    note(EventType::Start, *tracks_[track]);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    return setAnimation(track, data_.skeletonData().findAnimation(name), loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    TrackEntry* current = getCurrent(track);
    std::unique_ptr<TrackEntry> entry(makeEntry(track, animation, loop, current));
    TrackEntry* result = entry.get();
    if (current && current->trackLast < 0) {
        // never applied: replaced without a mix
        entry->mixDuration = 0;
    }
    setCurrent(track, std::move(entry), true);
    drain();
    return result;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return addAnimation(track, data_.skeletonData().findAnimation(name), loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    TrackEntry* last = getCurrent(track);
    while (last && last->next) last = last->next.get();
    std::unique_ptr<TrackEntry> entry(makeEntry(track, animation, loop, last));
    TrackEntry* result = entry.get();
    if (!last) {
        // On an empty track the entry becomes current and records Start at once; update() then
        // counts the delay down, and apply() skips the entry until it reaches 0.
        entry->delay = std::max(0.0f, delay);
        setCurrent(track, std::move(entry), true);
        drain();
        return result;
    }
    // With a last animation of 1.0 s, a mix of 0.3 s and a delay of -0.2, the new entry starts at
    // 0.5 s of the last entry's track time. A looping last entry counts as one pass.
    if (delay <= 0) delay = std::max(0.0f, delay + last->animationEnd() - entry->mixDuration);
    entry->delay = delay;
    last->next = std::move(entry);
    return result;
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
    std::unique_ptr<TrackEntry> old = std::move(tracks_[track]);
    note(EventType::End, *old);
    disposeEntry(std::move(old));
    drain();
}

void AnimationState::clearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) {
        if (!tracks_[i]) continue;
        std::unique_ptr<TrackEntry> old = std::move(tracks_[i]);
        note(EventType::End, *old);
        disposeEntry(std::move(old));
    }
    drain();
}

void AnimationState::update(float delta) {
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    const float ts = std::isfinite(timeScale) ? timeScale : 1.0f;
    delta *= ts;
    // Checked again because a negative timeScale or an overflowing product can spoil a valid
    // delta.
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* current = tracks_[i].get();
        if (!current) continue;
        float d = delta * current->timeScale;
        if (current->delay > 0) {
            current->delay -= d;
            if (current->delay > 0) continue;
            // Time left over from the delay is played: a delay of 0.3 with a step of 0.5 leaves
            // -0.2, so the entry advances by 0.2.
            d = -current->delay;
            current->delay = 0;
        }
        current->trackTime += d;
        if (TrackEntry* next = current->next.get()) {
            // The overshoot carries into the next entry: track time 1.3 against a delay of 1.0
            // starts it at 0.3. Moving it out of current->next first keeps setCurrent() from
            // disposing it, and the entries behind it travel along in its own next.
            const float over = current->trackTime - next->delay;
            if (over >= 0) {
                std::unique_ptr<TrackEntry> entry = std::move(current->next);
                entry->delay = 0;
                entry->trackTime = over;
                setCurrent(static_cast<int>(i), std::move(entry), true);
                current = tracks_[i].get();
            }
        }
        if (TrackEntry* from = current->mixingFrom.get()) {
            from->trackTime += d;
            current->mixTime += d;
            if (current->mixTime >= current->mixDuration) disposeEntry(std::move(current->mixingFrom));
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) {
    std::vector<Event> events;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* current = tracks_[i].get();
        if (!current || current->delay > 0) continue;
        float alpha = 1;
        if (TrackEntry* from = current->mixingFrom.get()) {
            // The outgoing entry is posed at full weight without an event list, so it raises no
            // skeleton events. The current entry is then blended over it: 0.1 s into a 0.4 s mix
            // gives an alpha of 0.25.
            from->animation->apply(skeleton, from->trackLast, from->trackTime, from->loop, nullptr, 1);
            from->trackLast = from->trackTime;
            alpha = current->mixDuration > 0 ? std::min(1.0f, current->mixTime / current->mixDuration) : 1.0f;
        }
        events.clear();
        current->animation->apply(skeleton, current->trackLast, current->trackTime, current->loop, &events, alpha);
        const float end = current->animationEnd();
        for (Event& e : events) {
            Notification n{EventType::Event, current->track, current->animation->name, std::move(e)};
            queue_.push_back(std::move(n));
        }
        // a pass is complete each time the track time crosses a multiple of the duration
        if (end > 0) {
            // The -1 of a first apply is raised to 0, otherwise its floor would be -1 and a loop
            // would report a pass at time 0. With a duration of 2, going from 1.9 to 4.1 crosses
            // two multiples but records one Complete.
            const float last = std::max(0.0f, current->trackLast);
            const bool crossed = current->loop ? std::floor(current->trackTime / end) > std::floor(last / end)
                                               : (current->trackTime >= end && !current->completed);
            if (crossed) {
                current->completed = true;
                note(EventType::Complete, *current);
            }
        } else if (!current->completed) {
            current->completed = true;
            note(EventType::Complete, *current);
        }
        // Moved up only now, because both the event range and the pass check need the previous
        // time.
        current->trackLast = current->trackTime;
    }
    drain();
}

void AnimationState::drain() {
    if (draining_) return;  // the outer drain hands these out
    draining_ = true;
    std::shared_ptr<bool> alive = alive_;
    size_t i = 0;
    while (i < queue_.size()) {
        // Copied, since a callback that changes tracks appends to queue_ and may reallocate it.
        // The index loop reaches those additions in the same drain.
        const Notification n = queue_[i++];
        if (listener_) {
            // the listener is copied: it may replace itself or destroy the state
            Listener listener = listener_;
            listener(n);
            // The state is gone here, so no member may be touched, not even to reset draining_.
            if (!*alive) return;
        }
    }
    queue_.clear();
    draining_ = false;
}

}  // namespace spine
