/*
 * Turns one prototype element into plain fields and two JSON documents owned by the prototype.
 * read takes the attributes first, then the collision body and anchor, either from the element or
 * from the physics document, then the info and graph texts, and last the level out of the info
 * just parsed. Both documents exist from construction on, so getInfo and getGraph can be called
 * before read.
 */
#include "rpg/RPGObjectInfo.h"

#include <tinyxml.h>

#include "graphics/ScreenScale.h"
#include "rpg/RPGData.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {

// A physics coordinate times the scale; 0 when it is missing, not a number, or the product
// is not finite.
float physicsNumber(const JsonValue& value, float scale) {
    return finiteOr(jsonFloat(value, 0.0f) * scale, 0.0f);
}

// An element without text becomes an empty JSON object, in which every member is simply absent.
std::string childText(TiXmlElement* child) {
    std::string text = getXmlText(child, std::string());
    return text.empty() ? std::string("{}") : text;
}

}  // namespace

RPGObjectInfo::RPGObjectInfo()
    : infoDocument(new JsonDocument("{}")), graphDocument(new JsonDocument("{}")) {}

RPGObjectInfo::~RPGObjectInfo() = default;

void RPGObjectInfo::read(TiXmlElement* element, JsonDocument* physics, float physicsScale) {
    if (!element) return;
    id = getXmlAttribute(element, "id", std::string());
    tag = getXmlAttribute(element, "tag", std::string());
    className = getXmlAttribute(element, "class", std::string());
    // The parameter hides the field of the same name, hence the explicit this.
    this->element = getXmlAttribute(element, "element", std::string());
    z = static_cast<float>(getXmlAttributeInt(element, "z", 0));
    graphName = getXmlAttribute(element, "graph", "default");
    group = getXmlAttributeHex(element, "group", 0xFFFFFFFFu);
    collision = getXmlAttributeHex(element, "collision", 0);

    // Body wins over "phy", and "Center" counts only beside Body. With neither source, body and
    // origin keep the values they had.
    if (TiXmlElement* bodyElement = element->FirstChildElement("Body")) {
        body = getXmlTextRect(bodyElement, ofRectangle());
        // the text readers give 0 for numbers that are not finite
        origin = ofPoint(body.x + body.width / 2, body.y + body.height / 2, 0);
        // Finite inputs can still overflow in the sum. For a Body of 10, 20, 30, 40 the centre is
        // 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40.
        origin.x = finiteOr(origin.x, 0.0f);
        origin.y = finiteOr(origin.y, 0.0f);
        if (TiXmlElement* center = element->FirstChildElement("Center"))
            origin = getXmlTextPoint(center, origin);
    } else {
        const std::string phy = getXmlAttribute(element, "phy", std::string());
        if (!phy.empty() && physics && !physics->isEmpty()) {
            // A scale that is not finite counts as 1. With a scale of 2, a stored "w" of 15
            // becomes a width of 30.
            const float scale = finiteOr(physicsScale, 1.0f);
            JsonValue entry = physics->getMember(phy);
            JsonValue o = entry.getMember("origin");
            JsonValue b = entry.getMember("body");
            origin = ofPoint(physicsNumber(o.getMember("x"), scale), physicsNumber(o.getMember("y"), scale), 0);
            body = ofRectangle(physicsNumber(b.getMember("x"), scale), physicsNumber(b.getMember("y"), scale),
                               physicsNumber(b.getMember("w"), scale), physicsNumber(b.getMember("h"), scale));
        }
    }

    infoDocument.reset(new JsonDocument(childText(element->FirstChildElement("Info"))));

    TiXmlElement* chosen = nullptr;
    if (TiXmlElement* graph = element->FirstChildElement("Graph")) {
        const ScreenScale& screen = ScreenScale::instance();
        const std::string design = "a" + std::to_string(screen.logicalWidth) + "x" + std::to_string(screen.logicalHeight);
        chosen = graph->FirstChildElement(design.c_str());
        if (!chosen) chosen = graph->FirstChildElement();
    }
    graphDocument.reset(new JsonDocument(chosen ? childText(chosen) : std::string("{}")));

    // an integer as it is, a real truncated toward zero (saturating), anything else 0
    const JsonValue levelValue = getInfo().getMember("level");
    // The type is tested before the conversion, so a level written as a JSON string gives 0. The
    // info document must already be the new one here.
    const int type = levelValue.getType();
    level = (type == JSON_INT || type == JSON_FLOAT) ? static_cast<unsigned>(levelValue.asInt()) : 0u;
}

JsonValue RPGObjectInfo::getInfo() const { return infoDocument->getMember("info"); }

JsonValue RPGObjectInfo::getGraph() const { return graphDocument->getMember("graph"); }

}  // namespace rpg
