#pragma once
// The shared, read-only description of a skeleton: bones, slots, region attachments grouped
// in skins, event definitions and animations. Made by SkeletonJson; skeletons and animation
// states point into it, so it outlives them.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spine {

struct AtlasRegion;
class Skeleton;

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::string attachmentName;  // shown in the setup pose, empty for none
    BlendMode blendMode = BlendMode::Normal;
};

// A picture placed on a bone: its centre at (x, y) in the bone's frame, turned by rotation
// degrees and scaled; width and height are the picture's size.
struct RegionAttachment {
    std::string name;
    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color color;
    const AtlasRegion* region = nullptr;
    // corner offsets in the bone's frame, in the order bottom-left, top-left, top-right,
    // bottom-right of the picture (8 floats), and their texture coordinates
    float offset[8] = {};
    float uvs[8] = {};

    void updateOffset();
    // The four corners in world space for a bone's world transform (8 floats).
    void computeWorldVertices(float worldX, float worldY, float a, float b, float c, float d,
                              float* out) const;
};

class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void add(int slot, const std::string& name, std::unique_ptr<RegionAttachment> attachment);
    const RegionAttachment* get(int slot, const std::string& name) const;

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::unique_ptr<RegionAttachment>> attachments_;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Key frames of one property; curve "stepped" holds a key's value until the next one,
// otherwise values are interpolated linearly.
struct Timeline {
    enum Type { Rotate, Translate, Scale, Attachment, Colour, Events };
    Type type = Rotate;
    int index = 0;  // bone or slot
    std::vector<float> times;
    std::vector<float> values;  // 1 (rotate), 2 (translate, scale) or 4 (colour) per key
    std::vector<bool> stepped;
    std::vector<std::string> names;      // attachment keys (empty: no attachment)
    std::vector<const EventData*> events;  // event keys
    std::vector<Event> eventValues;       // event keys' own values
};

class Animation {
public:
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;

    // Poses the skeleton at `time` (wrapped into the duration when looping), blending each
    // keyed property from its current value towards the animation's by alpha (1: replace).
    // Events keyed in (lastTime, time] are appended to `events` (none when it is null).
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
               float alpha) const;
};

class SkeletonData {
public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

}  // namespace spine
