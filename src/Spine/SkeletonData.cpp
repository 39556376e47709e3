/*
 * Evaluates skeleton data: it places region pictures on bones and poses a Skeleton from key
 * frames. Animation::apply first settles the time and the event window, then lets each timeline
 * find its current key, interpolate and blend into the live bone or slot. RegionAttachment works
 * in two stages: updateOffset prepares corners in the bone's frame, and computeWorldVertices
 * carries those corners into world space. Key times must be in ascending order, because the key
 * search is binary.
 */
#include "Spine/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"

namespace spine {
namespace {

constexpr float kSkeletonDegRad = 3.14159265358979323846f / 180.0f;

// Index of the last key at or before `time` (-1 when time is before the first key).
int keyAt(const std::vector<float>& times, float time) {
    // upper_bound steps past equal times, so the last of several keys at one time wins: times 0,
    // 1, 1, 2 with time 1 give key 2.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

// Interpolated values of key k towards k + 1 (`width` values per key).
void sample(const Timeline& t, int k, float time, int width, float* out) {
    const float* from = &t.values[static_cast<size_t>(k) * width];
    const size_t next = static_cast<size_t>(k) + 1;
    // The last key has nothing to move towards, so it holds like a stepped one.
    if (next >= t.times.size() || t.stepped[k]) {
        for (int i = 0; i < width; ++i) out[i] = from[i];
        return;
    }
    const float* to = &t.values[next * width];
    const float span = t.times[next] - t.times[k];
    const float p = span > 0 ? std::min(1.0f, std::max(0.0f, (time - t.times[k]) / span)) : 1.0f;
    for (int i = 0; i < width; ++i) out[i] = from[i] + (to[i] - from[i]) * p;
}

// Brings an angle into -180 to 180. fmod keeps the sign and leaves less than a full turn, so one
// correction is enough: 350 becomes -10, -270 becomes 90.
float wrapDegrees(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180) angle -= 360;
    else if (angle < -180) angle += 360;
    return angle;
}

// The window is open at lastTime and closed at time, so back-to-back calls report a key once. A
// lastTime of -1 lets a key at 0 through.
void collectEvents(const Timeline& t, float lastTime, float time, std::vector<Event>& out) {
    for (size_t i = 0; i < t.times.size(); ++i)
        if (t.times[i] > lastTime && t.times[i] <= time) out.push_back(t.eventValues[i]);
}

}  // namespace

// Run this again after changing placement, size or region. Scale is applied before rotation: an
// unscaled 32 by 32 picture at the origin, turned 90 degrees, has its bottom-left corner at (16,
// -16).
void RegionAttachment::updateOffset() {
    const float hw = width / 2 * scaleX, hh = height / 2 * scaleY;
    const float cosr = std::cos(rotation * kSkeletonDegRad), sinr = std::sin(rotation * kSkeletonDegRad);
    const float lx[4] = {-hw, -hw, hw, hw};
    const float ly[4] = {-hh, hh, hh, -hh};
    for (int i = 0; i < 4; ++i) {
        offset[i * 2] = x + lx[i] * cosr - ly[i] * sinr;
        offset[i * 2 + 1] = y + lx[i] * sinr + ly[i] * cosr;
    }
    if (!region) return;
    // the picture's top edge has the smaller v
    if (region->rotate) {
        // stored turned a quarter clockwise: the picture's left edge runs along the top
        const float u[4] = {region->u2, region->u, region->u, region->u2};
        const float v[4] = {region->v, region->v, region->v2, region->v2};
        for (int i = 0; i < 4; ++i) uvs[i * 2] = u[i], uvs[i * 2 + 1] = v[i];
    } else {
        const float u[4] = {region->u, region->u, region->u2, region->u2};
        const float v[4] = {region->v2, region->v, region->v, region->v2};
        for (int i = 0; i < 4; ++i) uvs[i * 2] = u[i], uvs[i * 2 + 1] = v[i];
    }
}

void RegionAttachment::computeWorldVertices(float wx, float wy, float a, float b, float c, float d,
                                            float* out) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = offset[i * 2], oy = offset[i * 2 + 1];
        out[i * 2] = ox * a + oy * b + wx;
        out[i * 2 + 1] = ox * c + oy * d + wy;
    }
}

// An attachment already stored under the same slot and name is destroyed, so pointers that get
// returned for it end here.
void Skin::add(int slot, const std::string& name, std::unique_ptr<RegionAttachment> attachment) {
    attachments_[std::make_pair(slot, name)] = std::move(attachment);
}

const RegionAttachment* Skin::get(int slot, const std::string& name) const {
    const auto it = attachments_.find(std::make_pair(slot, name));
    return it == attachments_.end() ? nullptr : it->second.get();
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha) const {
    if (loop && duration > 0) {
        // Both pass numbers have to be taken before the fmod calls discard them. With duration 2,
        // going from 1.5 to 2.5 gives passes 0 and 1: events in (1.5, 2] come first, then those
        // from 0 to 0.5.
        const float loops = std::floor(time / duration);
        // a negative last time means "never applied": keys at 0 still count
        const float lastLoops = lastTime < 0 ? 0.0f : std::floor(lastTime / duration);
        time = std::fmod(time, duration);
        if (time < 0) time += duration;
        if (lastTime >= 0) lastTime = std::fmod(lastTime, duration);
        if (events && loops > lastLoops) {
            // wrapped: the end of the previous pass, then the start of this one
            for (const auto& t : timelines)
                if (t.type == Timeline::Events) collectEvents(t, lastTime, duration, *events);
            lastTime = -1;
        }
    } else if (time > duration && duration >= 0) {
        // Holds the final pose. lastTime is not clamped, so once it has reached the duration the
        // event window is empty and the end keys are not reported again.
        time = duration;
    }
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    for (const auto& t : timelines) {
        if (t.type == Timeline::Events) {
            if (events) collectEvents(t, lastTime, time, *events);
            continue;
        }
        const int k = keyAt(t.times, time);
        if (k < 0) continue;
        float v[4];
        switch (t.type) {
        case Timeline::Rotate: {
            if (t.index >= static_cast<int>(bones.size())) break;
            Bone& bone = bones[t.index];
            // shortest way between the two keys
            float target;
            const size_t next = static_cast<size_t>(k) + 1;
            if (next < t.times.size() && !t.stepped[k]) {
                const float from = t.values[k], to = t.values[next];
                const float span = t.times[next] - t.times[k];
                const float p = span > 0 ? std::min(1.0f, std::max(0.0f, (time - t.times[k]) / span)) : 1.0f;
                // From 350 to 10 the wrapped difference is 20, so half way gives 360 and not 180.
                target = from + wrapDegrees(to - from) * p;
            } else {
                target = t.values[k];
            }
            // Rotation keys are relative to the setup pose. The blend below wraps too, so a bone
            // at 0 with a target of 350 turns by -10.
            target += bone.data->rotation;
            bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
            break;
        }
        case Timeline::Translate:
        case Timeline::Scale: {
            if (t.index >= static_cast<int>(bones.size())) break;
            Bone& bone = bones[t.index];
            sample(t, k, time, 2, v);
            if (t.type == Timeline::Translate) {
                // Translation keys add to the setup position and scale keys multiply the setup
                // scale, so 0 and 1 are the neutral values.
                bone.x += (bone.data->x + v[0] - bone.x) * alpha;
                bone.y += (bone.data->y + v[1] - bone.y) * alpha;
            } else {
                bone.scaleX += (bone.data->scaleX * v[0] - bone.scaleX) * alpha;
                bone.scaleY += (bone.data->scaleY * v[1] - bone.scaleY) * alpha;
            }
            break;
        }
        case Timeline::Colour: {
            if (t.index >= static_cast<int>(slots.size())) break;
            // Colour keys are absolute: they are not combined with the slot's setup colour.
            Color& c = slots[t.index].color;
            sample(t, k, time, 4, v);
            c.r += (v[0] - c.r) * alpha;
            c.g += (v[1] - c.g) * alpha;
            c.b += (v[2] - c.b) * alpha;
            c.a += (v[3] - c.a) * alpha;
            break;
        }
        case Timeline::Attachment:
            // attachments switch, they do not blend: the entry mixed in wins from half way
            if (t.index < static_cast<int>(slots.size()) && alpha >= 0.5f) skeleton.setSlotAttachment(t.index, t.names[k]);
            break;
        case Timeline::Events:
            break;
        }
    }
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : skins)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Definitions are held through unique_ptr, so the address returned stays good while the vector
// grows; Event::data depends on this.
const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

}  // namespace spine
