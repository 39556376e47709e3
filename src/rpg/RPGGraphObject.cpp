/*
 * Turns one entry of a prototype's graph description into child widgets and later finds those
 * widgets again by name to animate, re-dress or hide them. Preparing the object triggers the
 * build, which hands each part of the entry to its own builder after the previous child of that
 * name is dropped. The stored scale is read only while building and when the collision rectangle
 * is computed, so a new scale reaches the picture with the next build. The skeleton operations do
 * nothing on an object whose body is an image.
 */
#include "rpg/RPGGraphObject.h"

#include "effects/SkeletonWidget.h"
#include "gui/GuiServices.h"
#include "gui/JImage.h"
#include "rpg/RPGData.h"
#include "rpg/RPGObjectInfo.h"

namespace rpg {

namespace {

// The cast gives null both when there is no body and when the body is a plain image, so one null
// check covers both cases for the callers.
SkeletonWidget* skeletonOf(RPGGraphObject* object) {
    return dynamic_cast<SkeletonWidget*>(object->findChild("body", true));
}

}  // namespace

void RPGGraphObject::prepare() {
    // The base class may run code that destroys this object; the watch tells whether the members
    // may still be read afterwards.
    const Watch self = watch();
    RPGObject::prepare();
    if (!self) return;
    if (info_ && !info_->graphName.empty()) buildBody(info_->graphName, this);
}

// With position (100, 50), body (10, 20, 40, 60), origin (30, 80) and scale 0.5 the result starts
// at (90, 20) and measures 20 x 30.
ofRectangle RPGGraphObject::getBodyRect() {
    if (!info_) return ofRectangle();
    const ofPoint p = getPosition();
    const ofRectangle& b = info_->body;
    const ofPoint& o = info_->origin;
    return ofRectangle(p.x + (b.x - o.x) * scale_, p.y + (b.y - o.y) * scale_, b.width * scale_, b.height * scale_);
}

void RPGGraphObject::onInfoChanged() { scale_ = 1.0f; }

void RPGGraphObject::dropChild(const std::string& name) {
    Widget* child = findChild(name, false);
    if (!child) return;
    child->deactivate();
    child->unload();
    // The flag is read before the removal, so an owned child is not touched again after
    // removeChild; only a child that is not owned is destroyed here.
    const bool owned = child->isOwned();
    removeChild(child);
    if (!owned) Widget::destroy(child);
}

bool RPGGraphObject::buildBody(const std::string& name, RPGGraphObject* object) {
    if (!object || !object->info_ || name.empty()) return false;
    const JsonValue entry = object->info_->getGraph().getMember(name);
    // An unknown entry name leaves the present body and shadow in place, since nothing has been
    // dropped yet.
    if (entry.isAbsent()) return false;
    const Watch self = object->watch();

    const JsonValue body = entry.getMember("body");
    if (!body.isAbsent()) {
        object->dropChild("body");
        // A missing type means an image. Any other unknown type leaves the object without a body,
        // because the old one is already gone.
        const std::string type = body.getMember("type").asStringOr("image");
        if (type == "image")
            object->buildImageBody(body);
        else if (type == "skelet")
            object->buildSkeletonBody(body);
    }
    const JsonValue shadow = entry.getMember("shadow");
    if (!shadow.isAbsent()) {
        object->dropChild("shadow");
        object->buildShadow(shadow);
    }
    // The entry existed, so the answer stays true even if the object went away during the build;
    // only the writes to it are skipped.
    if (!self) return true;
    object->set("created", "1");
    object->setLayoutDirty(true);
    return true;
}

void RPGGraphObject::buildImageBody(const JsonValue& body) {
    std::string file;
    if (!dataFileName("body image", body.getMember("file").asString(), file)) return;
    JImage* image = JImage::createWithImage(file, "body");
    if (!image) return;
    image->setOwned(true);
    image->setScale(scale_);
    addChild(image, 200, true);
    // Scale 2 and origin (16, 40) give (-32, -80), which puts the scaled origin point on the
    // object's position.
    image->setPosition(-scale_ * info_->origin.x, -scale_ * info_->origin.y);
}

void RPGGraphObject::buildSkeletonBody(const JsonValue& body) {
    std::string data, atlas;
    // Both names are checked before the skeleton is created, so a rejected one leaves nothing to
    // release.
    if (!dataFileName("skeleton data", body.getMember("data").asString(), data)) return;
    if (!dataFileName("skeleton atlas", body.getMember("atlas").asString(), atlas)) return;
    GuiServices& services = GuiServices::get();
    SkeletonWidget* skeleton = SkeletonWidget::create(services.resourcePath(data), services.heldImagePath(atlas), "body");
    if (!skeleton) return;
    const JsonValue offset = body.getMember("offset");
    const float x = jsonFloat(offset.getMember("x"), 0.0f);
    const float y = jsonFloat(offset.getMember("y"), 0.0f);
    skeleton->setBaseScale(jsonFloat(body.getMember("baseScale"), 1.0f));
    skeleton->setOwned(true);
    skeleton->setScale(scale_);
    // The offset is used as given and is not multiplied by the object's scale.
    skeleton->setPosition(x, y);
    addChild(skeleton, 0, true);
}

void RPGGraphObject::buildShadow(const JsonValue& shadow) {
    std::string file;
    if (!dataFileName("shadow image", shadow.getMember("file").asString(), file)) return;
    const JsonValue scale = shadow.getMember("scale");
    const float sx = jsonFloat(scale.getMember("x"), 1.0f);
    const float sy = jsonFloat(scale.getMember("y"), 1.0f);
    JImage* image = JImage::createWithImage(file, "shadow");
    if (!image) return;
    image->setOwned(true);
    image->setScale(1.0f);
    addChild(image, 100, false);
    // The shadow may be stretched differently on each axis, so the factors go straight to the
    // transform: object scale 2 with a shadow scale of (1, 0.5) gives (2, 1).
    image->transform().setScale(ofPoint(scale_ * sx, scale_ * sy, 0));
    const ofRectangle own = image->getFrame();
    // Half the frame is taken off on each axis: a frame of (0, 0, 64, 32) puts the image at (-32,
    // -16).
    image->setPosition(-(own.x + own.width / 2), -(own.y + own.height / 2));
}

void RPGGraphObject::hideShadow(RPGGraphObject* object) {
    if (!object) return;
    if (Widget* shadow = object->findChild("shadow", true)) shadow->setVisible(false);
}

void RPGGraphObject::setAttachments(const JsonValue& value, RPGGraphObject* object) {
    if (!object || value.getType() != JSON_ARRAY) return;
    SkeletonWidget* skeleton = skeletonOf(object);
    if (!skeleton) return;
    for (JsonValue item = value.firstChild(); !item.isAbsent(); item = item.nextSibling())
        skeleton->setAttachment(item.getMember("slot").asString(), item.getMember("img").asString());
}

void RPGGraphObject::playAnimation(RPGGraphObject* object, const std::string& name) {
    if (!object || !object->info_ || name.empty()) return;
    const JsonValue entry = object->info_->getInfo().getMember("ani").getMember(name);
    if (entry.isAbsent()) return;
    SkeletonWidget* skeleton = skeletonOf(object);
    if (!skeleton) return;
    // The entry name doubles as the animation id when the entry gives none, and an animation plays
    // once unless "loop" is set.
    skeleton->playAnimation(entry.getMember("id").asStringOr(name), entry.getMember("loop").asBoolOr(false));
    // Set on every call, with 1 as the default, so the speed of an earlier animation does not
    // carry over.
    skeleton->setTimeScale(jsonFloat(entry.getMember("timeScale"), 1.0f));
}

}  // namespace rpg
