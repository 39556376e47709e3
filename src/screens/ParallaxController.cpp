/*
 * Positions a set of widgets along straight lines according to a point read from a source widget
 * on each update. loadXml records paths and end points, prepare resolves the paths to live
 * widgets, and update reads the source once and applies it to each target still alive. Without a
 * live source the targets stay where they are.
 */
#include "screens/ParallaxController.h"

#include <tinyxml.h>

#include <cmath>

#include "gui/WidgetLookup.h"
#include "screens/IParallaxSource.h"
#include "utils/XmlUtils.h"

namespace {

// NaN and infinity become 0, so a bad attribute or source value cannot spread into widget
// positions.
float parallaxFinite(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

ParallaxController::ParallaxController() = default;

ParallaxController::~ParallaxController() = default;

void ParallaxController::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    items_.clear();
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->ValueStr();
        const std::string path = getXmlAttribute(e, "path", "");
        if (path.empty()) continue;
        if (tag == "Item") {
            Item item;
            item.path = path;
            item.from = ofPoint(parallaxFinite(getXmlAttributeFloat(e, "from_x", 0)),
                                parallaxFinite(getXmlAttributeFloat(e, "from_y", 0)), 0);
            item.to = ofPoint(parallaxFinite(getXmlAttributeFloat(e, "to_x", 0)),
                              parallaxFinite(getXmlAttributeFloat(e, "to_y", 0)), 0);
            item.mode = getXmlAttribute(e, "mode", "xy");
            items_.push_back(item);
        } else if (tag == "Source") {
            sourcePath_ = path;
            // A new path drops the source already resolved, which makes the next prepare look it
            // up again.
            sourceWidget_ = Ref<Widget>();
            source_ = nullptr;
        }
    }
}

// source_ is a plain pointer into the widget that sourceWidget_ watches, so it is handed out only
// while that widget lives.
IParallaxSource* ParallaxController::getSource() const { return sourceWidget_.get() ? source_ : nullptr; }

void ParallaxController::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    for (Item& item : items_)
        if (!item.target.get() && !item.path.empty()) item.target = findWidgetByPath(splitWidgetPath(item.path), this);
    if (!getSource() && !sourcePath_.empty()) {
        Widget* found = findWidgetByPath(splitWidgetPath(sourcePath_), this);
        // The widget found must also implement IParallaxSource; if it doesn't, both members stay
        // null and the next prepare tries again.
        IParallaxSource* source = dynamic_cast<IParallaxSource*>(found);
        sourceWidget_ = source ? found : nullptr;
        source_ = source;
    }
}

void ParallaxController::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    IParallaxSource* source = getSource();
    if (!source) return;
    const ofPoint p = source->getParallaxPoint();
    const float px = parallaxFinite(p.x), py = parallaxFinite(p.y);
    for (Item& item : items_) {
        Widget* target = item.target.get();
        if (!target) continue;
        ofPoint position = target->getPosition();
        // Linear and not clamped: from 200 to 1000, a px of 0.25 gives 400 and a px of 1.5 gives
        // 1400.
        if (item.mode.find('x') != std::string::npos) position.x = item.from.x + (item.to.x - item.from.x) * px;
        if (item.mode.find('y') != std::string::npos) position.y = item.from.y + (item.to.y - item.from.y) * py;
        target->setPosition(position);
    }
}
