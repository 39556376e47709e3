#pragma once
// Reads skeleton data from its JSON text (our own layout, shown in docs of tools/art):
//
//   { "bones":  [ {"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"} ],
//     "slots":  [ {"name", "bone", "color" "rrggbbaa", "attachment", "blend"} ],
//     "skins":  { skin: { slot: { attachment: {"type" "region", "path", "x", "y", "rotation",
//                                              "scaleX", "scaleY", "width", "height", "color"} } } },
//     "events": { name: {"int", "float", "string"} },
//     "animations": { name: {
//         "bones":  { bone: { "rotate": [{"time","angle"}], "translate"|"scale": [{"time","x","y"}] } },
//         "slots":  { slot: { "attachment": [{"time","name"}], "color": [{"time","color"}] } },
//         "events": [ {"time", "name", "int", "float", "string"} ] } } }
//
// Keys may carry "curve": "stepped". Blend modes: "normal", "additive", "multiply", "screen".
// Region attachments find their pictures in the atlas by "path" (default: the attachment's
// name); other attachment types are skipped. Numbers that are not finite read as 0. A bone
// whose parent is unknown or comes later, a slot on an unknown bone, or more than the bounds
// below make the whole file unusable: the reader answers null with a log line.
#include <memory>
#include <string>

#include "Spine/Atlas.h"
#include "Spine/SkeletonData.h"

namespace spine {

class SkeletonJson {
public:
    static constexpr size_t kMaxBones = 1024;
    static constexpr size_t kMaxSlots = 1024;
    static constexpr size_t kMaxKeys = 100000;  // key frames over all animations
    static constexpr size_t kMaxItems = 100000;  // attachments, events, animations, timelines

    SkeletonJson(const Atlas* atlas, float scale = 1.0f) : atlas_(atlas), scale_(scale) {}

    std::unique_ptr<SkeletonData> read(const std::string& json);
    std::unique_ptr<SkeletonData> readFile(const std::string& path, const FileReader& reader);
    const std::string& error() const { return error_; }

private:
    const Atlas* atlas_;
    float scale_;
    std::string error_;
};

}  // namespace spine
