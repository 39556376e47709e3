#pragma once
// A world object with a picture: its body (an image or a skeletal animation) and its shadow
// are child widgets built from the prototype's graph description, its collision rectangle
// comes from the prototype's body and origin.
//
// Graph description (the prototype's "graph" JSON), one entry per graph name:
//   "default": {"body": {"type": "image", "file": "rpg/tree.png"},
//               "shadow": {"file": "rpg/shadow.png", "scale": {"x": 1, "y": 0.5}}}
//   "default": {"body": {"type": "skelet", "data": "rpg/skeletons/hero.json",
//                        "atlas": "rpg/hero.atlas", "offset": {"x": 0, "y": 0}, "baseScale": 1}}
// Children: "body" (an image at z 200 placed so the prototype's origin lies on the object's
// position, or a skeleton at z 0 placed at "offset") and "shadow" (an image at z 100 centred
// on the position). Building a graph entry replaces the direct "body" child when the entry
// has a body and the direct "shadow" child when it has a shadow, so rebuilding never stacks
// them. File names that leave the resource folder count as empty (logged).
//
// Animations come from the prototype's info "ani": name -> {"id", "loop", "timeScale"}.
#include <string>

#include "rpg/RPGObject.h"
#include "utils/json/JsonValue.h"

namespace rpg {

class RPGGraphObject : public RPGObject {
public:
    RPGGraphObject() = default;

    // Widget::prepare, then the body of the prototype's graph name.
    void prepare() override;
    // Position + (body - origin) x scale, size body x scale; empty without a prototype.
    ofRectangle getBodyRect() override;
    // The scale goes back to 1.
    void onInfoChanged() override;

    // Builds the body and shadow of the graph entry `name`; true when the prototype's graph
    // has that entry. Sets the property "created" to "1".
    static bool buildBody(const std::string& name, RPGGraphObject* object);
    // Hides the "shadow" widget of the object's tree.
    static void hideShadow(RPGGraphObject* object);
    // Shows each {"img", "slot"} of the array on the skeleton body.
    static void setAttachments(const JsonValue& value, RPGGraphObject* object);
    // Plays the animation the info's "ani" entry `name` describes on the skeleton body.
    static void playAnimation(RPGGraphObject* object, const std::string& name);

    // The factor applied to the body and the shadow (1 by default).
    float getObjectScale() const { return scale_; }
    void setObjectScale(float scale) { scale_ = scale; }

protected:
    float scale_ = 1.0f;

private:
    void buildImageBody(const JsonValue& body);
    void buildSkeletonBody(const JsonValue& body);
    void buildShadow(const JsonValue& shadow);
    // Deactivates, unloads and removes the direct child of that name, when there is one.
    void dropChild(const std::string& name);
};

}  // namespace rpg
