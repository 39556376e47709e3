/*
 * Plays a skeletal animation as a widget: load() turns the files into spine objects, commands from
 * the scenario or from bus events choose the animations, update() advances and applies them, and
 * drawSelf() turns the slots into textured quads. Page loader, atlas, skeleton data, state data,
 * skeleton and animation state are built in that order, and dispose() takes them down with the
 * loader last. A failed load leaves these members null, which playback and update() treat as
 * nothing to do. Notifications raised while the state runs are only queued; update() posts them
 * last, since a listener may delete the widget.
 */
#include "effects/SkeletonWidget.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "Spine/AnimationState.h"
#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"
#include "gui/GuiServices.h"
#include "gui/VertexBuffer.h"
#include "effects/SpineTexture.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/json/JsonDocument.h"

namespace {

// Skeleton and atlas files larger than this are refused before they are parsed.
constexpr size_t kMaxFileSize = 16u << 20;

// The file reader handed to both the atlas and the skeleton JSON parser. The size is known only
// after the read, so an oversized text is cleared again; an empty file counts as a failure, like
// one that cannot be read.
bool readSkeletonFile(const std::string& path, std::string& out) {
    DeviceServices* device = DeviceServices::installed();
    if (!device || !device->readResourceFile(path, out)) return false;
    if (out.size() > kMaxFileSize) {
        ofLogString(OF_ERROR, "SkeletonWidget: \"" + path + "\" is too large");
        out.clear();
        return false;
    }
    return !out.empty();
}

// Atlas pages as pictures of the image manager.
class PagePictures : public spine::PageLoader {
public:
    void load(spine::AtlasPage& page, const std::string& path) override {
        // The page owns this object through its texture pointer until unload() deletes it. If
        // there is no picture the object is deleted at once and the page is left untouched.
        SpineTexture* texture = new SpineTexture(path);
        ScalingImage* image = texture->getImage();
        if (!image) {
            delete texture;
            return;
        }
        ofTexture& t = image->getTextureReference();
        const float w = t.isAllocated() ? t.getWidth() : image->ofImage::getWidth();
        const float h = t.isAllocated() ? t.getHeight() : image->ofImage::getHeight();
        // Casting NaN or infinity to int is undefined, so a size that is not finite and positive
        // becomes 0.
        page.width = std::isfinite(w) && w > 0 ? static_cast<int>(w) : 0;
        page.height = std::isfinite(h) && h > 0 ? static_cast<int>(h) : 0;
        page.texture = texture;
    }
    void unload(spine::AtlasPage& page) override {
        delete static_cast<SpineTexture*>(page.texture);
        page.texture = nullptr;
    }
};

// Only the JSON value true is true; a missing member keeps the fallback.
bool readFlag(const JsonValue& parent, const char* name, bool fallback) {
    const JsonValue v = parent.getMember(name);
    if (v.isAbsent()) return fallback;
    // The fallback no longer counts once the member exists: "loop": 1 gives false even with a
    // fallback of true.
    return v.getType() == JSON_BOOL && v.asBool();
}

float readNumber(const JsonValue& parent, const char* name, float fallback) {
    const float v = parent.getMember(name).asFloatOr(fallback);
    return std::isfinite(v) ? v : fallback;
}

// Scales a 0..1 factor to a byte and cuts off the fraction: 0.5 gives 127.5 and so 127, 1.2 gives
// 306 and so 255.
uint8_t channel(float v) {
    v *= 255.0f;
    // Written as a negation so that NaN, which fails every comparison, ends here as 0 and does not
    // reach the cast.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

// The y direction is a setting of the spine library, not of one widget; both constructors set it,
// so it holds before load() computes any transform.
SkeletonWidget::SkeletonWidget() { spine::setYDown(true); }

SkeletonWidget::SkeletonWidget(const std::string& name) : Widget(name) { spine::setYDown(true); }

SkeletonWidget::~SkeletonWidget() {
    stopListening();
    dispose();
}

// The data path comes first here but second in load(). A load that fails still returns a widget,
// only without a skeleton; the stored paths let a later prepare() try again.
SkeletonWidget* SkeletonWidget::create(const std::string& dataPath, const std::string& atlasPath,
                                       const std::string& name) {
    if (dataPath.empty() || atlasPath.empty()) return nullptr;
    SkeletonWidget* widget = new SkeletonWidget(name);
    widget->dataPath_ = dataPath;
    widget->atlasPath_ = atlasPath;
    widget->load(atlasPath, dataPath);
    return widget;
}

void SkeletonWidget::setBaseScale(float scale) { baseScale_ = std::isfinite(scale) ? scale : 1.0f; }

void SkeletonWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    // A widget that already has its skeleton, for instance from create(), keeps its paths, scale,
    // event and scenario; only the base class reads the element then.
    if (skeleton_ || !element) return;
    GuiServices* services = GuiServices::installed();
    std::string normal;
    if (const char* atlasName = element->Attribute("atlas")) {
        if (!normalizeResourcePath(atlasName, normal))
            ofLogString(OF_ERROR, std::string("SkeletonWidget: atlas path leaves the resource folder: ") + atlasName);
        else if (services)
            atlasPath_ = services->heldImagePath(normal);
    }
    if (const char* dataName = element->Attribute("data")) {
        if (!normalizeResourcePath(dataName, normal))
            ofLogString(OF_ERROR, std::string("SkeletonWidget: data path leaves the resource folder: ") + dataName);
        else if (services)
            dataPath_ = services->resourcePath(normal);
    }
    if (const char* scale = element->Attribute("base_scale")) {
        // Text that is no number makes atof return 0. That value is kept, and drawSelf() and
        // measureBounds() treat a scale of 0 as 1.
        const float v = static_cast<float>(std::atof(scale));
        baseScale_ = std::isfinite(v) ? v : 1.0f;
    }
    if (const char* event = element->Attribute("event")) eventName_ = event;
    if (TiXmlElement* child = element->FirstChildElement("Scenario")) {
        const char* text = child->GetText();
        if (text && *text) scenario_.reset(new JsonDocument(std::string(text)));
    }
}

void SkeletonWidget::prepare() {
    Widget::prepare();
    if (!eventName_.empty()) EventDispatcher::instance().addListener(eventName_, this);
    // The scenario must run after the load: playAnimation() and its siblings return at once while
    // there is no animation state.
    load(atlasPath_, dataPath_);
    runCommands(scenario_.get());
}

void SkeletonWidget::deactivate() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

// Only the loaded objects go. Paths, event name and scenario stay, so the next prepare() can build
// everything again.
void SkeletonWidget::unload() {
    dispose();
    Widget::unload();
}

// An empty path returns before dispose(), so the present skeleton survives such a call. The
// arguments may be the widget's own path members, which dispose() does not touch.
void SkeletonWidget::load(const std::string& atlasFile, const std::string& dataFile) {
    if (atlasFile.empty() || dataFile.empty()) return;
    dispose();
    pageLoader_.reset(new PagePictures());
    atlas_ = spine::Atlas::fromFile(atlasFile, readSkeletonFile, pageLoader_.get());
    if (!atlas_) {
        ofLogString(OF_ERROR, "SkeletonWidget: " + getName() + ": no atlas from \"" + atlasFile + "\"; no skeleton");
        dispose();
        return;
    }
    spine::SkeletonJson json(atlas_.get(), 1.0f);
    skeletonData_ = json.readFile(dataFile, readSkeletonFile);
    if (!skeletonData_) {
        ofLogString(OF_ERROR, "SkeletonWidget: " + getName() + ": no skeleton data from \"" + dataFile + "\"");
        dispose();
        return;
    }
    // Each object is built from the one before it: the state data and the skeleton from the
    // skeleton data, the animation state from the state data. This is why they live in members and
    // go together.
    stateData_.reset(new spine::AnimationStateData(*skeletonData_));
    skeleton_.reset(new spine::Skeleton(*skeletonData_));
    animationState_.reset(new spine::AnimationState(*stateData_));
    animationState_->setListener([this](const spine::Notification& n) { onNotification(n); });

    skeleton_->flipX = flipX_;
    skeleton_->flipY = flipY_;
    skeleton_->setToSetupPose();
    // Puts the first bone on the widget's origin, whatever offset the file gives it. It has to
    // happen before the world transforms are computed from the bones.
    if (!skeleton_->bones().empty()) skeleton_->bones()[0].x = skeleton_->bones()[0].y = 0;
    skeleton_->updateWorldTransform();

    // Without a device or without bones there is no buffer, and drawSelf() then draws nothing. The
    // requested size grows with the skeleton: 20 bones ask for 160.
    if (DeviceServices* device = DeviceServices::installed())
        if (!skeletonData_->bones.empty())
            vertexBuffer_.reset(device->createVertexBuffer(static_cast<uint32_t>(8 * skeletonData_->bones.size())));
}

void SkeletonWidget::dispose() {
    animationState_.reset();
    skeleton_.reset();
    stateData_.reset();
    skeletonData_.reset();
    atlas_.reset();  // gives its pages back through the page loader
    pageLoader_.reset();
    vertexBuffer_.reset();
    pendingEvents_.clear();
}

void SkeletonWidget::onNotification(const spine::Notification& notification) {
    // Other notification types are dropped. Name and text are copied, so the queued pair stays
    // valid even if the skeleton data is disposed of before it is posted.
    if (notification.type != spine::EventType::Event || !notification.event.data) return;
    pendingEvents_.emplace_back(notification.event.data->name, notification.event.data->stringValue);
}

void SkeletonWidget::update(double& elapsed) {
    // Tells whether this widget still exists after calls that may run foreign code; no member may
    // be read once it turns false.
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self || !skeleton_ || !animationState_) return;
    float seconds = static_cast<float>(elapsed / 1000.0);
    // A broken or negative frame time counts as no time, so the animation stands still for that
    // frame instead of jumping.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    skeleton_->time += seconds;
    animationState_->update(seconds * timeScale_);
    // the state's listener may have been told to drop everything (a command from a listener)
    if (!animationState_ || !skeleton_) return;
    animationState_->apply(*skeleton_);
    if (!animationState_ || !skeleton_) return;
    skeleton_->updateWorldTransform();

    // skeleton events go out once the pose is done; any listener may delete or reload us
    std::vector<std::pair<std::string, std::string>> events;
    // The queue is moved into a local first, because a listener that reloads the widget reaches
    // dispose(), which clears pendingEvents_ and would invalidate the loop.
    events.swap(pendingEvents_);
    for (const auto& e : events) {
        const std::string text = e.second;
        EventDispatcher::instance().post(e.first, this, &text);
        if (!self) return;
    }
}

void SkeletonWidget::playAnimation(const std::string& name, bool loop) {
    if (name.empty() || !animationState_) return;
    animationState_->setAnimation(track_, name, loop);
}

void SkeletonWidget::addAnimation(const std::string& name, bool loop, float delay) {
    if (name.empty() || !animationState_) return;
    animationState_->addAnimation(track_, name, loop, delay);
}

void SkeletonWidget::clearTrack() {
    if (animationState_) animationState_->clearTrack(track_);
}

// Walks from the current entry through the queued ones and is true as soon as one loops or has
// time left. An entry at 0.4 of an end at 1.0 counts; one at 1.0 counts only if it loops or a
// later entry qualifies.
bool SkeletonWidget::isPlaying() const {
    if (!animationState_) return false;
    const spine::TrackEntry* entry = animationState_->getCurrent(0);
    if (!entry) return false;
    for (; entry; entry = entry->next.get())
        if (entry->loop || entry->trackTime < entry->animationEnd()) return true;
    return false;
}

bool SkeletonWidget::setAttachment(const std::string& slot, const std::string& attachment) {
    if (!skeleton_ || slot.empty() || attachment.empty()) return false;
    if (skeleton_->setAttachment(slot, attachment)) measureBounds();
    return false;
}

// Takes the box around the corners of all attached regions in the current pose. Only
// setAttachment() calls this, after checking the skeleton, so the bounds do not follow the
// animation from frame to frame.
void SkeletonWidget::measureBounds() {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float corners[8];
    for (const spine::Slot& slot : skeleton_->slots()) {
        if (!slot.attachment) continue;
        const spine::Bone& bone = skeleton_->bones()[slot.bone];
        slot.attachment->computeWorldVertices(bone.worldX, bone.worldY, bone.a, bone.b, bone.c, bone.d, corners);
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i * 2], y = corners[i * 2 + 1];
            // The first corner seeds all four limits; starting from 0 would pull the origin into
            // the box.
            if (!any) minX = maxX = x, minY = maxY = y, any = true;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    const float f = baseScale_ == 0 ? 1.0f : 1.0f / baseScale_;
    const float width = std::fabs(maxX - minX) * f, height = std::fabs(maxY - minY) * f;
    // Only the size is kept, centred on x and standing on y = 0: corners from x -30 to 50 and y
    // -100 to 20 with a base scale of 2 give 40 by 60, placed at (-20, -60).
    bounds_ = ofRectangle(-width / 2, -height, width, height);
}

void SkeletonWidget::runCommands(JsonDocument* document) {
    if (!document) return;
    const Watch self = watch();
    for (JsonValue c = document->getRoot().firstChild(); !c.isAbsent(); c = c.nextSibling()) {
        const std::string id = c.getMember("id").asString();
        if (id == "play") {
            playAnimation(c.getMember("ani").asString(), readFlag(c, "loop", false));
        } else if (id == "add") {
            addAnimation(c.getMember("ani").asString(), readFlag(c, "loop", false), readNumber(c, "delay", 0));
        } else if (id == "clear") {
            clearTrack();
        } else if (id == "flip") {
            // An axis missing from the command keeps its present state: with only "x": true, y
            // stays as it was.
            setFlip(readFlag(c, "x", flipX_), readFlag(c, "y", flipY_));
        } else if (id == "timeScale") {
            timeScale_ = readNumber(c, "scale", timeScale_);
        }
        // Must come before the loop steps on, since the document may be scenario_, which dies with
        // the widget.
        if (!self) return;
    }
}

// The flags are stored even without a skeleton, and load() copies them into the next one. The pose
// is reset here, and the next update() applies the animation again and rebuilds the world
// transforms.
void SkeletonWidget::setFlip(bool x, bool y) {
    Flip::setFlip(x, y);
    if (!skeleton_) return;
    skeleton_->flipX = flipX_;
    skeleton_->flipY = flipY_;
    skeleton_->setToSetupPose();
}

void SkeletonWidget::setFlipX(bool x) { setFlip(x, flipY_); }

void SkeletonWidget::setFlipY(bool y) { setFlip(flipX_, y); }

bool SkeletonWidget::onEvent(Event* event) {
    if (!event || event->name() != eventName_) return false;
    if (JsonDocument* document = event->json()) runCommands(document);
    return false;
}

// The skeleton must exist; drawSelf() tests for it before calling. Slots are queued in the
// skeleton's order, which decides what covers what, and slots without an attachment are skipped.
void SkeletonWidget::queueQuads(VertexBuffer& buffer, float s, const float tint[4]) {
    batchBlendMode_ = 0;
    const spine::Color& sc = skeleton_->color;
    for (const spine::Slot& slot : skeleton_->slots()) {
        const spine::RegionAttachment* attachment = slot.attachment;
        if (!attachment) continue;
        BufferQuad quad;
        const uint8_t rgba[4] = {channel(sc.r * slot.color.r * tint[0]), channel(sc.g * slot.color.g * tint[1]),
                                 channel(sc.b * slot.color.b * tint[2]), channel(sc.a * slot.color.a * tint[3])};
        const spine::Bone& bone = skeleton_->bones()[slot.bone];
        float corners[8];
        attachment->computeWorldVertices(bone.worldX, bone.worldY, bone.a, bone.b, bone.c, bone.d, corners);

        float texW = 1, texH = 1;
        const spine::AtlasPage* page = attachment->region ? attachment->region->page : nullptr;
        if (SpineTexture* texture = page ? static_cast<SpineTexture*>(page->texture) : nullptr) {
            ScalingImage* image = texture->getImage();
            // The picture may have lost its texture since the atlas was loaded, so it is loaded
            // again before a quad refers to it.
            if (!image->getTextureReference().isAllocated()) image->reload();
            quad.image = image;
            texW = static_cast<float>(page->width);
            texH = static_cast<float>(page->height);
        }
        for (int i = 0; i < 4; ++i) {
            BufferVertex& v = quad.vertices[i];
            v.x = corners[i * 2] * s;
            v.y = corners[i * 2 + 1] * s;
            v.z = 0;
            for (int k = 0; k < 4; ++k) v.color[k] = rgba[k];
            // With a page the coordinates are scaled to its pixel size: 0.25 on a page 512 wide
            // gives 128. Without a picture the factor is 1 and they stay as they are.
            v.u = attachment->uvs[i * 2] * texW;
            v.v = attachment->uvs[i * 2 + 1] * texH;
        }
        const int mode = static_cast<int>(slot.data->blendMode);
        if (mode != batchBlendMode_) {
            // Quads already queued belong to the old blending, so they are flushed before the
            // drawing state changes. Each change of mode between neighbouring slots therefore
            // costs one extra flush.
            buffer.flush();
            batchBlendMode_ = mode;
            if (slot.data->blendMode == spine::BlendMode::Additive) ofEnableAdditiveBlending();
            else ofEnableAlphaBlending();
        }
        buffer.addQuad(quad);
    }
    buffer.flush();
    // Puts alpha blending back, so that an additive last slot does not affect what is drawn after
    // this widget.
    ofEnableAlphaBlending();
}

void SkeletonWidget::drawSelf() {
    if (!vertexBuffer_ || !skeleton_) return;
    ofSetColor(255, 255, 255, 255);
    const ofColor tintColour = ofGetStyle().tint;
    const float tint[4] = {tintColour.r, tintColour.g, tintColour.b, tintColour.a};
    // With a base factor of 2 and a base scale of 4 the positions shrink to 0.5. A base scale of 0
    // cannot divide and gives 1, without the base factor.
    const float s = baseScale_ == 0 ? 1.0f : ScreenScale::instance().baseFactor / baseScale_;
    queueQuads(*vertexBuffer_, s, tint);
}
