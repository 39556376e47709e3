/*
 * Turns an XML list of frames into a tree of hidden child widgets and plays them by switching
 * visibility. loadXml reads the layout element's events first and then the animation file, whose
 * nested nodes become pictures placed by their matrices. Each update adds milliseconds to a
 * running total, from which the cycle, the frame index and the event position are worked out
 * afresh. The last frame, cycle and event position are remembered between updates, so a frame
 * change or an event is handled once. Listeners run inside the update and may delete the player,
 * so a watch is tested before its members are used again.
 */
#include "effects/SWFAnim.h"

#include <tinyxml.h>

#include <cctype>
#include <cfloat>
#include <cmath>

#include "gui/GuiServices.h"
#include "graphics/ImageManager.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

// ARGB written as hexadecimal digits only (up to eight); anything else is opaque white.
uint32_t readColour(const TiXmlElement* element) {
    const char* text = element->Attribute("color");
    if (!text || !*text) return 0xFFFFFFFFu;
    std::size_t length = 0;
    // The ninth character already fails, so the value handed to strtoul fits 32 bits: "80FF0000"
    // is taken, "#FF0000" and "080FF0000" give white.
    for (const char* c = text; *c; ++c, ++length)
        if (!std::isxdigit(static_cast<unsigned char>(*c)) || length >= 8) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
}

// Into the float range (positions and scales are never negative here).
float toFloat(double value) {
    // The negated test also catches NaN, which compares false with everything and so becomes
    // FLT_MAX, as infinity does.
    if (!(value < FLT_MAX)) return FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace

void SWFAnim::EventInfo::fire(SWFAnim* sender) {
    if (once && fired > 0) return;
    // The count stops at its maximum instead of overflowing.
    if (fired < INT32_MAX) ++fired;
    JEvent event(name, sender, data);
    // This has to stay the last step: a listener may delete the sender, and this object goes with
    // it.
    EventDispatcher::instance().dispatch(&event);
}

SWFAnim::SWFAnim() {}

SWFAnim::~SWFAnim() {
    ImageManager* manager = JImage::imageManager();
    // One release for each path matches the single acquisition in getTexture, however many nodes
    // share the picture.
    for (auto& entry : pictures_)
        if (manager) manager->releaseImage(entry.first, false);
    pictures_.clear();
    // the frame widgets (owned children) go with the base; their pictures were not theirs
}

void SWFAnim::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    basePath_ = basePath;
    std::string file;
    if (const char* ani = element->Attribute("ani")) {
        // A path that does not resolve leaves file empty: the events are still read, but no frames
        // are built.
        if (!resolveResourcePath(basePath, ani, file)) file.clear();
    }
    autoPlay_ = getXmlAttributeInt(element, "autoPlay", 1) != 0;
    for (TiXmlElement* child = element->FirstChildElement("Event"); child; child = child->NextSiblingElement("Event")) {
        std::unique_ptr<EventInfo> info(new EventInfo());
        info->name = getXmlAttribute(child, "id", "");
        if (info->name.empty()) continue;
        const float percent = getXmlAttributeFloat(child, "percent", -1.0f);
        // The -1 of a missing attribute ends as 0, and 1.5 ends as 1.
        info->percent = percent < 0 ? 0.0f : percent > 1 ? 1.0f : percent;
        info->once = getXmlAttributeInt(child, "once", 0) != 0;
        info->data = getXmlText(child, "");
        events_.push_back(std::move(info));
    }
    if (file.empty()) return;
    loadAnimation(GuiServices::get().aspectPath(file));
}

void SWFAnim::loadAnimation(const std::string& fullPath) {
    TiXmlDocument* document = cachedXmlDocument(fullPath);
    TiXmlElement* root = document ? document->RootElement() : nullptr;
    if (!root) {
        ofLog(OF_ERROR, "frame animation: %s is empty or there is no such file", fullPath.c_str());
        return;
    }
    if (TiXmlElement* list = root->FirstChildElement("Frames")) {
        for (TiXmlElement* frame = list->FirstChildElement("Frame"); frame; frame = frame->NextSiblingElement("Frame"))
            loadFrame(frame);
    }
    fps_ = getXmlTextFloat(root->FirstChildElement("FPS"), 30.0f);
    // no frame rate or a backwards one plays at 30 frames per second
    if (!(fps_ > 0)) fps_ = 30;
    // In seconds: 24 frames at 12 per second give 2. Without frames it is 0, and update returns
    // before dividing by it.
    duration_ = static_cast<float>(frames_.size()) / fps_;
    currentFrame_ = 0;
    if (!frames_.empty()) frames_[0]->setVisible(true);
}

// Builds the whole picture tree before attaching it, hidden. The widget tree owns the frame;
// frames_ only keeps the pointer in file order, which is the index update uses.
void SWFAnim::loadFrame(TiXmlElement* element) {
    Widget* frame = new Widget(getXmlAttribute(element, "id", ""));
    frame->setOwned(true);
    loadNodes(element, frame);
    frame->setVisible(false);
    addChild(frame, 0, true);
    frames_.push_back(frame);
}

void SWFAnim::loadNodes(TiXmlElement* element, Widget* parent) {
    for (TiXmlElement* node = element->FirstChildElement("Node"); node; node = node->NextSiblingElement("Node")) {
        // nodes_ counts over all frames of the player. The first node past the limit logs and
        // moves the count to kMaxNodes + 1, so the calls still unwinding and the later frames stop
        // without another message.
        if (nodes_ >= kMaxNodes) {
            if (nodes_ == kMaxNodes)
                ofLog(OF_ERROR, "frame animation holds more than %d pictures; the rest is skipped", kMaxNodes);
            nodes_ = kMaxNodes + 1;
            return;
        }
        ++nodes_;
        JImage* picture = new JImage(getXmlAttribute(node, "name", ""));
        picture->setOwned(true);
        picture->setColor(readColour(node));
        std::string path;
        const std::string texture = getXmlAttribute(node, "texture", "");
        // A node without a usable texture still becomes a picture with no image, so the nodes
        // nested in it keep their parent.
        if (!texture.empty() && !resolveResourcePath(basePath_, texture, path)) path.clear();
        if (ScalingImage* image = getTexture(path)) {
            picture->setImage(image);
            picture->fitToImage(true);
        }
        std::vector<float> numbers;
        appendFloatList(numbers, getXmlAttribute(node, "matrix", ""));
        applyMatrix(picture->transform(), numbers);
        // every node of a parent has depth 0, so the file's order is already the drawing
        // order: sorting at each of up to kMaxNodes additions made a large file quadratic
        parent->addChild(picture, 0, false);
        loadNodes(node, picture);
    }
}

void SWFAnim::applyMatrix(WidgetTransform& transform, const std::vector<float>& numbers) {
    float m[6] = {1, 0, 0, 1, 0, 0};
    // Fewer than six numbers leave the identity matrix as a whole; a partly given matrix is not
    // mixed with it.
    if (numbers.size() >= 6)
        for (int i = 0; i < 6; ++i) m[i] = std::isfinite(numbers[i]) ? numbers[i] : 0.0f;
    const float a = m[0], b = m[1], c = m[2], d = m[3];
    transform.setPosition(ofPoint(m[4], m[5], 0));
    // values beyond a pure rotation's sine are clamped, so the angle is always a number
    const float sine = c > 1 ? 1.0f : c < -1 ? -1.0f : c;
    // For "0 1 -1 0 5 5" c is -1, so theta is a quarter turn and the result 90 degrees with scale
    // (1, 1). asin covers only half the circle; a negative a selects the other half, so "-1 0 0 -1
    // 0 0" gives 180.
    float theta = -std::asin(sine);
    if (a < 0) theta = static_cast<float>(M_PI) - theta;
    float degrees = std::fmod(theta * 180.0f / static_cast<float>(M_PI), 360.0f);
    if (degrees < 0) degrees += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which would leave the
    // range [0, 360).
    if (degrees >= 360.0f) degrees = 0.0f;
    transform.setRotation(degrees);
    // The lengths are taken in double, so large float entries do not overflow before toFloat
    // limits the result.
    transform.setScale(ofPoint(toFloat(std::hypot(static_cast<double>(a), static_cast<double>(c))),
                               toFloat(std::hypot(static_cast<double>(b), static_cast<double>(d))), 0));
    transform.setPivot(ofPoint(0, 0, 0));
}

ScalingImage* SWFAnim::getTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    ImageManager* manager = JImage::imageManager();
    ScalingImage* image = manager ? manager->getImage(path, false, false, 0) : nullptr;
    if (!image) {
        ofLog(OF_WARNING, "frame animation: picture %s cannot be loaded", path.c_str());
        return nullptr;
    }
    // Only loaded pictures are stored, so the destructor has no null entry to release; a failed
    // path is tried and logged again at its next use.
    pictures_[path] = image;
    return image;
}

void SWFAnim::prepare() {
    Widget::prepare();
    if (autoPlay_) play();
}

bool SWFAnim::fireEvents(float from, float to) {
    const Watch alive = watch();
    // index loop over the list as loaded: a listener may delete the player
    for (std::size_t i = 0; i < events_.size(); ++i) {
        EventInfo* info = events_[i].get();
        // Open below and closed above: when one call ends at 0.25 and the next starts there, an
        // event at 0.25 fires in the first only.
        if (info->percent > from && info->percent <= to) {
            info->fire(this);
            if (!alive) return false;
        }
    }
    return true;
}

void SWFAnim::update(double& elapsed) {
    // Taken before the base update, because the player may be gone when that returns.
    const Watch alive = watch();
    Widget::update(elapsed);
    if (!alive || frames_.empty()) return;
    // a frame time beyond a day counts as a day
    if (playing_ && std::isfinite(elapsed) && elapsed > 0) elapsed_ += elapsed < 864e5 ? elapsed : 864e5;

    const double count = static_cast<double>(frames_.size());
    const double frameTime = 1.0 / fps_;
    // With 24 frames at 12 per second, 2540 ms give shown 30, cycle 1, index 6 and position 0.25.
    const double shown = std::floor(elapsed_ / 1000.0 / frameTime);  // frames since the start
    const double cycle = std::floor(shown / count);
    const uint32_t index = static_cast<uint32_t>(std::fmod(shown, count));
    if (index != currentFrame_ && index < frames_.size()) {
        frames_[currentFrame_]->setVisible(false);
        frames_[index]->setVisible(true);
        currentFrame_ = index;
    }
    const float scale = 1.0f / duration_;
    const float position = toFloat(scale * (index * frameTime));
    // A long step that passes several cycles, say from 0 to 3, fires the rest of cycle 0 and the
    // start of cycle 3; the events of cycles 1 and 2 are not made up for.
    if (cycle > cycle_) {
        // the rest of the cycle left behind, then the new one from its start
        const float last = toFloat(scale * ((count - 1) * frameTime));
        cycle_ = cycle;
        if (last > lastEventPosition_ && !fireEvents(lastEventPosition_, last)) return;
        // Below every clamped percent, so events at 0 pass the strict lower test again.
        lastEventPosition_ = -1;
    }
    if (position > lastEventPosition_) {
        const float from = lastEventPosition_;
        // Stored before firing, since the player may not exist afterwards. While playback is
        // stopped the position does not grow, so nothing fires twice.
        lastEventPosition_ = position;
        fireEvents(from, position);
    }
}
