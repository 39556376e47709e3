// Reads arbitrary bytes as a skeleton: the text before the first line "---" is the atlas, the
// rest the skeleton JSON (without that line, the whole input is tried as both). Both go through
// the runtime's own readers; a usable skeleton is then posed by every animation it has, looped
// and once, queued with short, zero and negative delays, mixed, advanced by short, zero, huge
// and non-finite steps, with every attachment of every slot shown and its corners computed.
// The same files then load into a skeleton widget that runs a command list and updates.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "Spine/AnimationState.h"
#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"
#include "app/Device.h"
#include "effects/SkeletonWidget.h"
#include "ofLog.h"
#include "utils/json/JsonDocument.h"
#include "driver/FuzzFiles.h"

namespace {

struct Setup {
    Setup() {
        ofSetLogLevel(OF_SILENT);
        Device::setInstance(&device);
        folder = fuzzfiles::makeScratchFolder("skeletonfuzz");
        if (folder.empty()) std::abort();
    }
    Device device;
    std::string folder;
};

void write(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void pose(spine::SkeletonData& data) {
    spine::Skeleton skeleton(data);
    spine::AnimationStateData stateData(data);
    stateData.defaultMix = 0.1f;
    spine::AnimationState state(stateData);
    int notifications = 0;
    state.setListener([&](const spine::Notification&) { ++notifications; });
    const float steps[] = {0.016f, 0, 0.5f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 0.016f};
    bool loop = true;
    for (const auto& animation : data.animations) {
        state.setAnimation(0, animation.get(), loop);
        state.addAnimation(0, animation.get(), !loop, 0);
        state.addAnimation(1, animation.get(), loop, -1);
        state.addAnimation(1, animation.get(), loop, 0.05f);
        loop = !loop;
        for (float step : steps) {
            state.update(step);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    state.clearTracks();
    skeleton.flipX = true;
    skeleton.setToSetupPose();
    float corners[8];
    for (size_t i = 0; i < skeleton.slots().size(); ++i) {
        const spine::Slot& slot = skeleton.slots()[i];
        skeleton.setAttachment(slot.data->name, slot.attachmentName);
        skeleton.updateWorldTransform();
        if (const spine::RegionAttachment* a = skeleton.slots()[i].attachment) {
            const spine::Bone& b = skeleton.bones()[slot.bone];
            a->computeWorldVertices(b.worldX, b.worldY, b.a, b.b, b.c, b.d, corners);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string atlasText = input, json = input;
    const size_t split = input.find("\n---\n");
    if (split != std::string::npos) {
        atlasText = input.substr(0, split + 1);
        json = input.substr(split + 5);
    }
    auto reader = [](const std::string& text) {
        return [text](const std::string&, std::string& out) {
            out = text;
            return true;
        };
    };
    std::unique_ptr<spine::Atlas> atlas = spine::Atlas::fromFile("fuzz/fuzz.atlas", reader(atlasText), nullptr);
    spine::SkeletonJson skeletonJson(atlas.get(), 0.5f);
    std::unique_ptr<spine::SkeletonData> skeleton = skeletonJson.readFile("fuzz.json", reader(json));
    if (skeleton) pose(*skeleton);

    // the same through the widget, which reads the files through the device
    const std::string atlasPath = setup.folder + "/fuzz.atlas", dataPath = setup.folder + "/fuzz.json";
    write(atlasPath, atlasText);
    write(dataPath, json);
    std::unique_ptr<SkeletonWidget> widget(SkeletonWidget::create(dataPath, atlasPath, "fuzz"));
    if (widget && widget->getSkeleton()) {
        const auto& animations = widget->getSkeleton()->data().animations;
        std::string commands = "[{\"id\": \"flip\", \"x\": true}, {\"id\": \"timeScale\", \"scale\": 3}";
        if (!animations.empty()) {
            commands += ", {\"id\": \"play\", \"ani\": \"" + animations.front()->name + "\", \"loop\": true}";
            commands += ", {\"id\": \"add\", \"ani\": \"" + animations.back()->name + "\", \"delay\": -0.5}";
        }
        commands += "]";
        JsonDocument document(commands);
        widget->runCommands(&document);
        for (double ms : {16.0, 0.0, 5000.0, 16.0}) widget->update(ms);
        for (const auto& slot : widget->getSkeleton()->slots())
            widget->setAttachment(slot.data->name, slot.attachmentName);
        widget->isPlaying();
    }
    return 0;
}
