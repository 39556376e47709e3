/*
 * Builds SkeletonData from JSON text and gives back either a complete object or null. read runs
 * the sections in a fixed order, bones, slots, skins, events, then animations, because later ones
 * look up names in what earlier ones stored. One Reader carries the target, the scale, the running
 * counts and the first error through all of them; a false result stops the chain and the partly
 * filled data is dropped. readFile puts file access and the logging of failures around read.
 */
#include "Spine/SkeletonJson.h"

#include <cmath>
#include <cstdlib>

#include "ofLog.h"
#include "utils/json/JsonDocument.h"

namespace spine {
namespace {

float number(const JsonValue& parent, const char* name, float fallback) {
    const float v = parent.getMember(name).asFloatOr(fallback);
    // A non-finite value gives 0 even where the fallback differs, so an infinite scaleX becomes 0
    // and not 1.
    return std::isfinite(v) ? v : 0.0f;
}

// A member of another type counts as missing: a numeric "parent" makes the bone a root. An empty
// string is still a string and does not bring in the fallback.
std::string text(const JsonValue& parent, const char* name, const std::string& fallback = std::string()) {
    const JsonValue v = parent.getMember(name);
    return v.getType() == JSON_STRING ? v.asString() : fallback;
}

// "rrggbbaa" (or "rrggbb"); anything else leaves the colour as it is.
void readColor(const std::string& hex, Color& out) {
    if (hex.size() != 8 && hex.size() != 6) return;
    // Alpha starts at 1 and not at out.a, so six digits mean opaque: "ff8000" gives 1, about 0.5,
    // 0 and alpha 1.
    float channels[4] = {out.r, out.g, out.b, 1.0f};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        char* end = nullptr;
        const std::string part = hex.substr(i * 2, 2);
        const long v = std::strtol(part.c_str(), &end, 16);
        // Characters left over after parsing, as in "g0", end the read. Values are gathered in
        // channels first, so out is not left half changed.
        if (!end || *end != '\0') return;
        channels[i] = static_cast<float>(v) / 255.0f;
    }
    out.r = channels[0], out.g = channels[1], out.b = channels[2], out.a = channels[3];
}

BlendMode readBlend(const std::string& name) {
    if (name == "additive") return BlendMode::Additive;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

// State for one read. keys and items run over the whole file, not per animation, so the limits cap
// the total. read fills the first four fields by position, so their order matters.
struct Reader {
    SkeletonData& data;
    const Atlas* atlas;
    float scale;
    std::string error;
    size_t keys = 0, items = 0;

    // Returns false so callers can report and leave in one statement. The first message is kept
    // because it names the cause.
    bool fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    // Counts before comparing: item number kMaxItems still passes and the next one fails.
    bool countItem() { return ++items <= SkeletonJson::kMaxItems || fail("too many items"); }

    bool readBones(const JsonValue& list) {
        for (JsonValue b = list.firstChild(); !b.isAbsent(); b = b.nextSibling()) {
            if (data.bones.size() >= SkeletonJson::kMaxBones) return fail("too many bones");
            BoneData bone;
            bone.name = text(b, "name");
            if (bone.name.empty()) return fail("a bone without a name");
            const std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // The bone itself is not in the list yet, so a parent has a smaller index than its
                // child. That rules out cycles and lets one forward pass see parents first.
                bone.parent = data.findBone(parent);
                if (bone.parent < 0) return fail("bone \"" + bone.name + "\" names an unknown parent");
            }
            // Scale applies to lengths and positions; angles and scale factors have no unit to
            // convert.
            bone.length = number(b, "length", 0) * scale;
            bone.x = number(b, "x", 0) * scale;
            bone.y = number(b, "y", 0) * scale;
            bone.rotation = number(b, "rotation", 0);
            bone.scaleX = number(b, "scaleX", 1);
            bone.scaleY = number(b, "scaleY", 1);
            data.bones.push_back(bone);
        }
        return true;
    }

    bool readSlots(const JsonValue& list) {
        for (JsonValue s = list.firstChild(); !s.isAbsent(); s = s.nextSibling()) {
            if (data.slots.size() >= SkeletonJson::kMaxSlots) return fail("too many slots");
            SlotData slot;
            slot.name = text(s, "name");
            if (slot.name.empty()) return fail("a slot without a name");
            // A missing "bone" reads as an empty name, which no bone has, so it fails here too.
            slot.bone = data.findBone(text(s, "bone"));
            if (slot.bone < 0) return fail("slot \"" + slot.name + "\" names an unknown bone");
            readColor(text(s, "color"), slot.color);
            slot.attachmentName = text(s, "attachment");
            slot.blendMode = readBlend(text(s, "blend"));
            data.slots.push_back(slot);
        }
        return true;
    }

    bool readSkins(const JsonValue& skins) {
        for (JsonValue s = skins.firstChild(); !s.isAbsent(); s = s.nextSibling()) {
            if (!countItem()) return false;
            const std::string name = s.getName();
            if (data.findSkin(name)) continue;
            data.skins.emplace_back(new Skin(name));
            // Refers to the heap object and not to the vector's element, so it and defaultSkin
            // stay valid when skins grows.
            Skin& skin = *data.skins.back();
            if (name == "default") data.defaultSkin = &skin;
            for (JsonValue slotMap = s.firstChild(); !slotMap.isAbsent(); slotMap = slotMap.nextSibling()) {
                const int slot = data.findSlot(slotMap.getName());
                if (slot < 0) return fail("skin \"" + name + "\" names an unknown slot");
                for (JsonValue a = slotMap.firstChild(); !a.isAbsent(); a = a.nextSibling()) {
                    if (!countItem()) return false;
                    if (text(a, "type", "region") != "region") continue;  // only pictures are drawn
                    std::unique_ptr<RegionAttachment> att(new RegionAttachment());
                    att->name = a.getName();
                    att->path = text(a, "path", att->name);
                    att->x = number(a, "x", 0) * scale;
                    att->y = number(a, "y", 0) * scale;
                    att->rotation = number(a, "rotation", 0);
                    att->scaleX = number(a, "scaleX", 1);
                    att->scaleY = number(a, "scaleY", 1);
                    att->width = number(a, "width", 32) * scale;
                    att->height = number(a, "height", 32) * scale;
                    readColor(text(a, "color"), att->color);
                    att->region = atlas ? atlas->findRegion(att->path) : nullptr;
                    // The attachment is stored even so, with corner offsets but texture
                    // coordinates of zero. Without an atlas this happens for each one.
                    if (!att->region)
                        ofLogString(OF_WARNING, "Skeleton: no atlas region \"" + att->path + "\"; the attachment shows nothing");
                    // Needs placement, size and region, so it comes after all of them.
                    att->updateOffset();
                    // The copy is needed because the order of evaluating arguments is not fixed:
                    // std::move(att) could empty att before att->name is read.
                    const std::string attachmentName = att->name;
                    skin.add(slot, attachmentName, std::move(att));
                }
            }
        }
        return true;
    }

    bool readEvents(const JsonValue& events) {
        for (JsonValue e = events.firstChild(); !e.isAbsent(); e = e.nextSibling()) {
            if (!countItem()) return false;
            // The first definition wins. Its values later serve as defaults for animation keys
            // that leave them out.
            if (data.findEvent(e.getName())) continue;
            std::unique_ptr<EventData> ev(new EventData());
            ev->name = e.getName();
            ev->intValue = e.getMember("int").asIntOr(0);
            ev->floatValue = number(e, "float", 0);
            ev->stringValue = text(e, "string");
            data.events.push_back(std::move(ev));
        }
        return true;
    }

    // Reads the common part of a key list; false on too many keys. Keys go in time order as
    // written; a key earlier than the one before is moved up to it.
    bool readKeys(const JsonValue& keys, Timeline& t, int width, Animation& animation,
                  void (*value)(const JsonValue&, float*, Reader&)) {
        for (JsonValue k = keys.firstChild(); !k.isAbsent(); k = k.nextSibling()) {
            if (++this->keys > SkeletonJson::kMaxKeys) return fail("too many key frames");
            float time = std::max(0.0f, number(k, "time", 0));
            // keyAt searches by halving and needs ascending times. Keys written at 0.5 and 0.2
            // both land on 0.5, where the later one takes effect.
            if (!t.times.empty() && time < t.times.back()) time = t.times.back();
            t.times.push_back(time);
            t.stepped.push_back(text(k, "curve") == "stepped");
            float v[4] = {0, 0, 0, 0};
            value(k, v, *this);
            // width may be at most 4, the size of v; attachment keys pass 0 and store no values.
            for (int i = 0; i < width; ++i) t.values.push_back(v[i]);
            // The duration ends up as the latest key time over all timelines.
            if (time > animation.duration) animation.duration = time;
        }
        return true;
    }

    bool readAnimation(const std::string& name, const JsonValue& a) {
        std::unique_ptr<Animation> animation(new Animation());
        animation->name = name;
        const JsonValue bones = a.getMember("bones");
        for (JsonValue b = bones.firstChild(); !b.isAbsent(); b = b.nextSibling()) {
            const int bone = data.findBone(b.getName());
            if (bone < 0) return fail("animation \"" + name + "\" names an unknown bone");
            for (JsonValue tl = b.firstChild(); !tl.isAbsent(); tl = tl.nextSibling()) {
                if (!countItem()) return false;
                Timeline t;
                t.index = bone;
                const std::string kind = tl.getName();
                bool ok = true;
                if (kind == "rotate") {
                    t.type = Timeline::Rotate;
                    ok = readKeys(tl, t, 1, *animation,
                                  [](const JsonValue& k, float* v, Reader&) { v[0] = number(k, "angle", 0); });
                } else if (kind == "translate") {
                    t.type = Timeline::Translate;
                    // The callback is a plain function pointer, so the lambda cannot capture; the
                    // scale comes in through Reader.
                    ok = readKeys(tl, t, 2, *animation, [](const JsonValue& k, float* v, Reader& r) {
                        v[0] = number(k, "x", 0) * r.scale;
                        v[1] = number(k, "y", 0) * r.scale;
                    });
                } else if (kind == "scale") {
                    t.type = Timeline::Scale;
                    ok = readKeys(tl, t, 2, *animation, [](const JsonValue& k, float* v, Reader&) {
                        v[0] = number(k, "x", 1);
                        v[1] = number(k, "y", 1);
                    });
                } else {
                    continue;
                }
                if (!ok) return false;
                if (!t.times.empty()) animation->timelines.push_back(std::move(t));
            }
        }
        const JsonValue slots = a.getMember("slots");
        for (JsonValue s = slots.firstChild(); !s.isAbsent(); s = s.nextSibling()) {
            const int slot = data.findSlot(s.getName());
            if (slot < 0) return fail("animation \"" + name + "\" names an unknown slot");
            for (JsonValue tl = s.firstChild(); !tl.isAbsent(); tl = tl.nextSibling()) {
                if (!countItem()) return false;
                Timeline t;
                t.index = slot;
                const std::string kind = tl.getName();
                bool ok = true;
                if (kind == "color") {
                    t.type = Timeline::Colour;
                    ok = readKeys(tl, t, 4, *animation, [](const JsonValue& k, float* v, Reader&) {
                        // Starts as opaque white, so a key without a colour means white and not
                        // the slot's setup colour.
                        Color c;
                        readColor(text(k, "color"), c);
                        v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                    });
                } else if (kind == "attachment") {
                    t.type = Timeline::Attachment;
                    ok = readKeys(tl, t, 0, *animation, [](const JsonValue&, float*, Reader&) {});
                    // A second pass over the same list adds one name per key, so names[k] exists
                    // for every index in times.
                    for (JsonValue k = tl.firstChild(); ok && !k.isAbsent(); k = k.nextSibling())
                        t.names.push_back(text(k, "name"));
                    // Names cannot be interpolated, so each key is marked as held whatever its
                    // "curve" says.
                    for (size_t i = 0; i < t.stepped.size(); ++i) t.stepped[i] = true;
                } else {
                    continue;
                }
                if (!ok) return false;
                if (!t.times.empty()) animation->timelines.push_back(std::move(t));
            }
        }
        const JsonValue events = a.getMember("events");
        // All events share one timeline. times and eventValues must grow together, since
        // collectEvents uses an index into times for eventValues.
        if (!events.isAbsent()) {
            Timeline t;
            t.type = Timeline::Events;
            for (JsonValue k = events.firstChild(); !k.isAbsent(); k = k.nextSibling()) {
                if (++keys > SkeletonJson::kMaxKeys) return fail("too many key frames");
                const EventData* def = data.findEvent(text(k, "name"));
                if (!def) return fail("animation \"" + name + "\" names an unknown event");
                float time = std::max(0.0f, number(k, "time", 0));
                if (!t.times.empty() && time < t.times.back()) time = t.times.back();
                Event e;
                e.data = def;
                e.time = time;
                // Values the key leaves out come from the event's definition.
                e.intValue = k.getMember("int").asIntOr(def->intValue);
                e.floatValue = number(k, "float", def->floatValue);
                e.stringValue = text(k, "string", def->stringValue);
                t.times.push_back(time);
                t.stepped.push_back(true);
                t.events.push_back(def);
                t.eventValues.push_back(e);
                if (time > animation->duration) animation->duration = time;
            }
            if (!t.times.empty()) animation->timelines.push_back(std::move(t));
        }
        // Tested last, so a repeated animation is still checked and counted: an unknown bone in it
        // fails the whole file.
        if (data.findAnimation(name)) return true;  // the first of a name counts
        data.animations.push_back(std::move(animation));
        return true;
    }
};

}  // namespace

std::unique_ptr<SkeletonData> SkeletonJson::read(const std::string& json) {
    error_.clear();
    JsonDocument doc(json);
    JsonValue root = doc.getRoot();
    if (root.isAbsent() || root.getType() != JSON_OBJECT) {
        error_ = doc.getErrorDescription() ? doc.getErrorDescription() : "not a JSON object";
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data(new SkeletonData());
    // An infinite or NaN scale is replaced by 1, since it would spoil the positions multiplied by
    // it.
    Reader reader{*data, atlas_, std::isfinite(scale_) ? scale_ : 1.0f, std::string()};
    bool ok = reader.readBones(root.getMember("bones")) && reader.readSlots(root.getMember("slots")) &&
              reader.readSkins(root.getMember("skins")) && reader.readEvents(root.getMember("events"));
    const JsonValue animations = root.getMember("animations");
    for (JsonValue a = animations.firstChild(); ok && !a.isAbsent(); a = a.nextSibling())
        ok = reader.countItem() && reader.readAnimation(a.getName(), a);
    if (!ok) {
        error_ = reader.error;
        return nullptr;
    }
    // An empty list of bones is no failure in readBones, so it is caught here.
    if (data->bones.empty()) {
        error_ = "no bones";
        return nullptr;
    }
    // Without a skin called "default" the first one read takes its place; with no skins the
    // pointer stays null.
    if (!data->defaultSkin && !data->skins.empty()) data->defaultSkin = data->skins.front().get();
    return data;
}

std::unique_ptr<SkeletonData> SkeletonJson::readFile(const std::string& path, const FileReader& reader) {
    std::string json;
    // The order matters: an empty reader is ruled out before it is called, and the text is tested
    // after the call that fills it.
    if (path.empty() || !reader || !reader(path, json) || json.empty()) {
        error_ = "cannot read \"" + path + "\"";
        ofLogString(OF_ERROR, "Skeleton: " + error_);
        return nullptr;
    }
    std::unique_ptr<SkeletonData> data = read(json);
    if (!data) ofLogString(OF_ERROR, "Skeleton: \"" + path + "\" is unusable: " + error_);
    return data;
}

}  // namespace spine
