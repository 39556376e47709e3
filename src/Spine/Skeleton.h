#pragma once
// One posable instance of skeleton data: bones with their local pose and world transform,
// slots with their colour and attachment. World y grows upwards unless the process-wide
// y-down convention is switched on (setYDown), in which case it grows downwards as on screen.
#include <string>
#include <vector>

#include "Spine/SkeletonData.h"

namespace spine {

// Switches the convention for every skeleton (main thread, before posing).
void setYDown(bool yDown);
bool isYDown();

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // world transform: [a b; c d] and position
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color color;
    const RegionAttachment* attachment = nullptr;
    std::string attachmentName;  // also set for a name the skins lack (drawn as nothing)
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);

    const SkeletonData& data() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Slot>& slots() const { return slots_; }

    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }
    void updateWorldTransform();

    // The attachment of that name for the slot: from the current skin, then the default skin.
    const RegionAttachment* getAttachment(int slot, const std::string& name) const;
    // Shows the named attachment in the slot (an empty name clears it); false when the slot
    // or the attachment is unknown.
    bool setAttachment(const std::string& slot, const std::string& attachment);
    void setSlotAttachment(int slot, const std::string& name);
    // Switches to a named skin; false when the data lacks it.
    bool setSkin(const std::string& name);

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    Color color;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
    float time = 0;

private:
    const SkeletonData& data_;
    const Skin* skin_ = nullptr;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

}  // namespace spine
