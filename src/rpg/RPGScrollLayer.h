#pragma once
// A strip of the mini game's world that tiles one picture and scrolls it with the hero's
// walk (a widget of the level file):
//
//   <RPGScrollLayer name="hills" x="0" y="120" w="512" h="256" z="10"
//                   image="lvl_forest_hills.png" speed_mult="0.4"/>
//
// "image" is resolved against the level file's folder ("/" = resource root; a path leaving
// the resource folder leaves the strip blank, with a log line); "speed_mult" (1 by default)
// scales the scroll speed, so strips at different factors give depth. The tiles step by the
// widget's size (the picture's own size where the widget's is 0) and cover the widget's
// rectangle; a tile size of 0 draws nothing. While the game is paused the strip neither
// moves nor updates its children. The picture is acquired from the image manager when the
// strip is prepared (or queued to the loader thread while a page loads in the background)
// and given back when it unloads.
//
// Main thread.
#include <string>

#include "gui/Widget.h"
#include "rpg/IGenerator.h"

class ScalingImage;

namespace rpg {

class RPGScrollLayer : public Widget, public IGenerator {
public:
    RPGScrollLayer() = default;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void update(double& elapsed) override;
    void drawSelf() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;
    void releaseObject(RPGObject* object) override {}

    // Where the first tile starts for an offset and a tile size: in (-size, 0]; 0 for a size
    // of 0.
    static float firstTile(float offset, float size);

    const std::string& getImage() const { return image_; }
    ScalingImage* getTexture() const { return texture_; }
    const ofPoint& getOffset() const { return offset_; }
    void setOffset(const ofPoint& offset) { offset_ = offset; }
    float getSpeedMult() const { return speedMult_; }

private:
    std::string image_;
    ScalingImage* texture_ = nullptr;
    ofPoint offset_;
    float speedMult_ = 1.0f;
};

}  // namespace rpg
