/*
 * Holds the current pose of a skeleton and turns local bone values into world transforms. Callers
 * change bones, slots, position or flips and then call updateWorldTransform(), as nothing but the
 * constructor does so for them. Bones and slots share their indices with the skeleton data, which
 * must outlive the skeleton because both point into it. Slots keep an attachment name beside the
 * resolved pointer, so a skin change can look it up again.
 */
#include "Spine/Skeleton.h"

#include <cmath>

namespace spine {
namespace {
bool yDownFlag = false;
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
}  // namespace

// Takes effect at each skeleton's next updateWorldTransform(); transforms already computed stay as
// they are.
void setYDown(bool yDown) { yDownFlag = yDown; }
bool isYDown() { return yDownFlag; }

Skeleton::Skeleton(const SkeletonData& data) : data_(data), skin_(data.defaultSkin) {
    bones_.resize(data.bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data.bones[i];
        bones_[i].parent = data.bones[i].parent;
    }
    slots_.resize(data.slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data.slots[i];
        slots_[i].bone = data.slots[i].bone;
    }
    // Comes after both arrays are filled, since it reads their data pointers and
    // setSlotAttachment() ignores an index beyond slots_.
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = slots_[i].data->color;
        setSlotAttachment(static_cast<int>(i), slots_[i].data->attachmentName);
    }
}

void Skeleton::updateWorldTransform() {
    const float fx = flipX ? -1.0f : 1.0f;
    // The two settings cancel out: flipY under the y-down convention gives +1 again.
    const float fy = (flipY != yDownFlag) ? -1.0f : 1.0f;
    for (Bone& bone : bones_) {
        const float r = bone.rotation * kDegRad;
        // The local matrix is rotation times scale. At 90 degrees with scaleX 2, la is about 0 and
        // lc is 2, so the bone's x axis points along y at double length.
        const float la = std::cos(r) * bone.scaleX, lb = -std::sin(r) * bone.scaleY;
        const float lc = std::sin(r) * bone.scaleX, ld = std::cos(r) * bone.scaleY;
        // parents come first, so theirs is already up to date
        if (bone.parent >= 0) {
            const Bone& p = bones_[bone.parent];
            bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
            bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
            bone.a = p.a * la + p.b * lc;
            bone.b = p.a * lb + p.b * ld;
            bone.c = p.c * la + p.d * lc;
            bone.d = p.c * lb + p.d * ld;
        } else {
            bone.worldX = (bone.x + x) * fx;
            bone.worldY = (bone.y + y) * fy;
            // The flip signs enter at root bones alone; children receive them through the parent's
            // matrix, and applying them there too would undo the mirroring.
            bone.a = la * fx;
            bone.b = lb * fx;
            bone.c = lc * fy;
            bone.d = ld * fy;
        }
    }
}

const RegionAttachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (skin_)
        if (const RegionAttachment* a = skin_->get(slot, name)) return a;
    // The default skin is asked second, and skipped when it is the current skin and has already
    // missed.
    if (data_.defaultSkin && data_.defaultSkin != skin_) return data_.defaultSkin->get(slot, name);
    return nullptr;
}

void Skeleton::setSlotAttachment(int slot, const std::string& name) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    // The name is kept even when no skin has it, so a later setSkin() can still resolve it.
    slots_[slot].attachmentName = name;
    slots_[slot].attachment = getAttachment(slot, name);
}

bool Skeleton::setAttachment(const std::string& slot, const std::string& attachment) {
    const int index = data_.findSlot(slot);
    if (index < 0) return false;
    if (attachment.empty()) {
        setSlotAttachment(index, attachment);
        return true;
    }
    // Checked before anything changes, so an unknown name leaves the slot showing what it had.
    if (!getAttachment(index, attachment)) return false;
    setSlotAttachment(index, attachment);
    return true;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_.findSkin(name);
    if (!skin) return false;
    skin_ = skin;
    // Each slot's kept name is resolved again, replacing pointers into the previous skin. A name
    // missing from both the new and the default skin leaves the slot empty.
    for (size_t i = 0; i < slots_.size(); ++i) setSlotAttachment(static_cast<int>(i), slots_[i].attachmentName);
    return true;
}

Bone* Skeleton::findBone(const std::string& name) {
    const int i = data_.findBone(name);
    return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int i = data_.findSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

}  // namespace spine
