#pragma once
// The prototype of one kind of thing in the mini game's world (the hero, an enemy, a chest,
// a tree), read from an element of the "Objects" section of the data base (factory name
// "RPGObjectInfo"; the element's tag names the class):
//
//   <RPGObjectInfo id="tree" tag="scenery" class="RPGStaticObj" z="0" graph="default"
//                  group="8" collision="0" phy="tree">
//       <Body>10, 20, 30, 40</Body>          collision rectangle in the picture's coordinates
//       <Center>25, 60</Center>              anchor; the body's centre where missing
//       <Info>{"info": {"level": 2, "ani": {...}}}</Info>
//       <Graph><a1366x768>{"graph": {"default": {"body": {...}, "shadow": {...}}}}</a1366x768></Graph>
//   </RPGObjectInfo>
//
// Attributes: "id", "tag", "class", "element" (texts, empty by default), "z" (integer, 0),
// "graph" ("default"), "group" (hexadecimal, all bits set), "collision" (hexadecimal, 0),
// "phy" (an entry of the physics document, read only without "Body"). The "Graph" child used
// is the one named after the logical screen size ("a%dx%d"), else the first.
//
// Main thread. The data base owns every prototype; world objects only point at them.
#include <cstdint>
#include <memory>
#include <string>

#include "core/FactoryObject.h"
#include "ofTypes.h"
#include "utils/json/JsonDocument.h"

class TiXmlElement;

namespace rpg {

class RPGObjectInfo : public im::FactoryObject {
public:
    RPGObjectInfo();
    ~RPGObjectInfo() override;
    RPGObjectInfo(const RPGObjectInfo&) = delete;
    RPGObjectInfo& operator=(const RPGObjectInfo&) = delete;

    // Fills the prototype from its element; `physics` (may be null) supplies the body of a
    // prototype that names an entry with "phy", every coordinate multiplied by `physicsScale`.
    virtual void read(TiXmlElement* element, JsonDocument* physics, float physicsScale);
    // Hooks for prototypes that hold resources (pictures, sounds) while a layer uses them.
    virtual void acquireResources() {}
    virtual void releaseResources() {}

    // The member "info" of the "Info" JSON (absent when there is none).
    JsonValue getInfo() const;
    // The member "graph" of the chosen "Graph" JSON.
    JsonValue getGraph() const;

    std::string id;
    std::string tag;
    std::string className;
    std::string element;
    std::string graphName = "default";
    bool resourcesAcquired = false;
    uint32_t group = 0xFFFFFFFFu;
    uint32_t collision = 0;
    unsigned level = 0;
    ofRectangle body;
    ofPoint origin;
    std::unique_ptr<JsonDocument> infoDocument;
    std::unique_ptr<JsonDocument> graphDocument;
    float z = 0;
};

}  // namespace rpg
