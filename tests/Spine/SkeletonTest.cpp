/*
 * Checks the Spine runtime from JSON text to posed skeleton. Most tests load the shared two-bone
 * fixture into an Atlas and SkeletonData, build a Skeleton on that data, set or animate its pose
 * and compare world values after updateWorldTransform. World positions are read only after that
 * call, because it turns the local pose into them. The y direction is a global setting, so the
 * tests that flip it depend on the fixture to put it back. The last two tests feed the reader
 * their own JSON and need no atlas.
 */
#include "Spine/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SpineFixtures.h"
#include "Spine/Atlas.h"
#include "Spine/SkeletonJson.h"

using namespace spine;

namespace {

// The atlas is declared before the data, so it is destroyed after it: region attachments in the
// data point at regions the atlas owns.
class SkeletonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The y direction outlives a single test, so it is set here as well as in TearDown; a
        // value left by an earlier test would mirror the expected positions.
        setYDown(false);
        atlas.reset(new Atlas(spinetest::kAtlas, "", nullptr));
        SkeletonJson json(atlas.get());
        data = json.read(spinetest::kTwoBones);
        ASSERT_NE(data, nullptr) << json.error();
    }
    void TearDown() override { setYDown(false); }

    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
};

const float kHalf = std::sqrt(0.5f);

}  // namespace

TEST_F(SkeletonFixture, ReadsBonesSlotsSkinsEventsAndAnimations) {
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_FLOAT_EQ(data->bones[1].rotation, 90);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[1].blendMode, BlendMode::Additive);
    EXPECT_FLOAT_EQ(data->slots[1].color.r, 1);
    // The last byte of "ff000080" is 0x80, or 128, which gives an alpha of about 0.502.
    EXPECT_NEAR(data->slots[1].color.a, 128.0f / 255, 1e-6);
    ASSERT_NE(data->defaultSkin, nullptr);
    // Skin entries are looked up by slot index and name; 1 is "glow", the second slot of the
    // fixture.
    const RegionAttachment* spare = data->defaultSkin->get(1, "spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->region, atlas->findRegion("turned"));
    EXPECT_EQ(data->findEvent("thud")->stringValue, "boom");
    EXPECT_EQ(data->findEvent("plain")->stringValue, "");
    EXPECT_FLOAT_EQ(data->findAnimation("swing")->duration, 1);
    EXPECT_FLOAT_EQ(data->findAnimation("still")->duration, 2);
    EXPECT_EQ(data->findAnimation("nothing"), nullptr);
}

// The pose of the two-bone fixture at fixed times, against positions worked out by hand.
TEST_F(SkeletonFixture, PoseAtFixedTimesMatchesHandComputedPositions) {
    const Animation* swing = data->findAnimation("swing");
    const struct {
        bool yDown;
        float time;
        float rootX, rootY, armX, armY, tipX, tipY;
    } cases[] = {
        // setup plus half the swing: root at (15, 20), arm at 135 degrees
        {false, 0.5f, 15, 20, 65, 20, 65 - 40 * kHalf, 20 + 40 * kHalf},
        // end of the swing: root at (20, 20), arm at 180 degrees
        {false, 1.0f, 20, 20, 70, 20, 30, 20},
        // past the end without looping holds the last key
        {false, 5.0f, 20, 20, 70, 20, 30, 20},
        // y down: the same pose mirrored in y
        {true, 0.5f, 15, -20, 65, -20, 65 - 40 * kHalf, -20 - 40 * kHalf},
    };
    for (const auto& c : cases) {
        // Set before the skeleton is built and posed, so that the whole case runs in one y
        // direction.
        setYDown(c.yDown);
        Skeleton skeleton(*data);
        swing->apply(skeleton, -1, c.time, false, nullptr, 1);
        skeleton.updateWorldTransform();
        const Bone& root = skeleton.bones()[0];
        const Bone& arm = skeleton.bones()[1];
        SCOPED_TRACE(testing::Message() << "time " << c.time << " yDown " << c.yDown);
        EXPECT_NEAR(root.worldX, c.rootX, 1e-4);
        EXPECT_NEAR(root.worldY, c.rootY, 1e-4);
        EXPECT_NEAR(arm.worldX, c.armX, 1e-4);
        EXPECT_NEAR(arm.worldY, c.armY, 1e-4);
        // The columns a and c hold the bone's x axis in world space, so the local point (40, 0)
        // lands at (40a + worldX, 40c + worldY). At half the swing that is x = 65 - 28.28 = 36.72.
        EXPECT_NEAR(arm.a * 40 + arm.worldX, c.tipX, 1e-4);
        EXPECT_NEAR(arm.c * 40 + arm.worldY, c.tipY, 1e-4);
    }
}

TEST_F(SkeletonFixture, RegionCornersFollowTheBoneAndTheFlips) {
    // Unflipped, x runs from 10 + 10 - 10 = 10 to 30 and y from 20 - 5 = 15 to 25. A flip negates
    // that coordinate of each corner and keeps the corner order.
    const struct {
        bool flipX, flipY;
        float corners[8];
    } cases[] = {
        // attachment 20 x 10 centred 10 right of the root at (10, 20)
        {false, false, {10, 15, 10, 25, 30, 25, 30, 15}},
        {true, false, {-10, 15, -10, 25, -30, 25, -30, 15}},
        {false, true, {10, -15, 10, -25, 30, -25, 30, -15}},
    };
    for (const auto& c : cases) {
        Skeleton skeleton(*data);
        skeleton.flipX = c.flipX;
        skeleton.flipY = c.flipY;
        skeleton.updateWorldTransform();
        const Slot& slot = skeleton.slots()[0];
        ASSERT_NE(slot.attachment, nullptr);
        const Bone& bone = skeleton.bones()[slot.bone];
        float out[8];
        slot.attachment->computeWorldVertices(bone.worldX, bone.worldY, bone.a, bone.b, bone.c, bone.d, out);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], c.corners[i], 1e-4) << "corner value " << i;
    }
}

TEST_F(SkeletonFixture, AttachmentsChangeOnlyToKnownNames) {
    Skeleton skeleton(*data);
    EXPECT_TRUE(skeleton.setAttachment("glow", "spare"));
    EXPECT_EQ(skeleton.findSlot("glow")->attachment, data->defaultSkin->get(1, "spare"));
    EXPECT_FALSE(skeleton.setAttachment("glow", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nothing", "spare"));
    // Both refused calls left the earlier attachment in place.
    EXPECT_EQ(skeleton.findSlot("glow")->attachment, data->defaultSkin->get(1, "spare"));
    EXPECT_TRUE(skeleton.setAttachment("glow", ""));
    EXPECT_EQ(skeleton.findSlot("glow")->attachment, nullptr);
    // The setup pose restores the name from the slot's data, whatever was set at run time.
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(skeleton.findSlot("glow")->attachmentName, "block");
}

TEST(SkeletonJson, RejectsBrokenStructureAndKeepsNumbersFinite) {
    const struct {
        const char* json;
        bool usable;
    } cases[] = {
        {"", false},
        {"[1, 2]", false},
        {"{\"bones\": []}", false},
        {"{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}, {\"name\": \"b\"}]}", false},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"x\"}]}", false},
        {"{\"bones\": [{\"name\": \"a\"}], \"animations\": {\"x\": {\"events\": [{\"name\": \"none\"}]}}}", false},
        {"{\"bones\": [{\"name\": \"a\", \"x\": 1e39, \"rotation\": -1e39}]}", true},
        {"{\"bones\": [{\"name\": \"a\"}], \"animations\": {\"x\": {\"bones\": {\"a\": {\"rotate\": "
         "[{\"time\": 2}, {\"time\": 1, \"angle\": 5}]}}}}}",
         true},
        {"{\"bones\": [{\"name\": \"a\"}], \"skins\": {\"default\": {}}, \"slots\": [{\"name\": \"s\", \"bone\": \"a\", "
         "\"attachment\": \"gone\", \"color\": \"zz\"}]}",
         true},
    };
    for (const auto& c : cases) {
        SkeletonJson json(nullptr);
        std::unique_ptr<SkeletonData> data = json.read(c.json);
        EXPECT_EQ(data != nullptr, c.usable) << c.json << " -> " << json.error();
        if (!data) continue;
        // 1e39 is beyond the largest float, about 3.4e38, so an unchecked conversion would give
        // infinity here and spread into the world transforms.
        for (const auto& b : data->bones) EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.rotation));
        Skeleton skeleton(*data);
        for (const auto& a : data->animations) {
            // keys out of order are held at the latest time: the duration is the last key's
            EXPECT_FLOAT_EQ(a->duration, 2);
            a->apply(skeleton, -1, 1.5f, true, nullptr, 1);
        }
        skeleton.updateWorldTransform();
        for (const auto& b : skeleton.bones()) EXPECT_TRUE(std::isfinite(b.worldX) && std::isfinite(b.a));
    }
}

TEST(SkeletonJson, BoundsOnBonesAreEnforced) {
    std::string json = "{\"bones\": [{\"name\": \"b0\"}";
    // The loop ends at kMaxBones inclusive and b0 is already there, so the text holds one bone too
    // many. Each parent precedes its child, which leaves the count as the only reason to refuse
    // it.
    for (size_t i = 1; i <= SkeletonJson::kMaxBones; ++i)
        json += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) + "\"}";
    json += "]}";
    SkeletonJson reader(nullptr);
    EXPECT_EQ(reader.read(json), nullptr);
    EXPECT_EQ(reader.error(), "too many bones");
}
