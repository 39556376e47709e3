#pragma once
// An object layer of the mini game's world, listed under "Layers" in a level file:
//
//   <Layers>
//       <RPGGenerateLayer id="scenery" zone="0 330 1366 160" z="300" group="ff"
//                         speed_mult="1" set1="forest" set2="" fill="40" fill_lenght="20"/>
//   </Layers>
//
// "id" names the layer in the save file, "zone" (x y w h, missing numbers 0) is the region
// of the world it keeps filled, "z" the base z order of its objects, "group" a hexadecimal
// mask for the prototypes it picks (all bits by default; a text that is not wholly
// hexadecimal keeps all bits), "speed_mult" a factor on the scroll speed.
//
// Every layer moves its content along x by d = direction x (elapsed / 1000) x hero speed x
// speed_mult each frame, where direction is the hero logic's (-1 walking forward) and the
// speed the main object's hero speed. The base does nothing but read its attributes and
// write its "id"; the world creates layers through the class factory, sets their world,
// loads them, starts, updates, clears, saves and stops them.
//
// Main thread.
#include <cstdint>
#include <string>

#include "core/FactoryObject.h"
#include "ofTypes.h"
#include "rpg/IGenerator.h"
#include "rpg/IRPGSerialize.h"

namespace rpg {

class RPGWorld;

class RPGLayer : public IGenerator, public IRPGSerialize, public im::FactoryObject {
public:
    RPGLayer() = default;
    ~RPGLayer() override = default;
    RPGLayer(const RPGLayer&) = delete;
    RPGLayer& operator=(const RPGLayer&) = delete;

    // Reads the common attributes.
    virtual void load(TiXmlElement* element);
    // When the world is prepared, after its level file was (re)loaded.
    virtual void start() {}
    // When the world is left, after it saved.
    virtual void stop() {}
    // One frame while the game is not paused (elapsed in milliseconds).
    virtual void update(double elapsed) {}
    // Drops all generated content.
    virtual void clear() {}
    // Fills what the layer shows of its zone again after a clear, also while the game is paused
    // (the replay of the time away clears the layers just before its summary pauses the game).
    virtual void cover() {}

    // Writes "id".
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override { return element != nullptr; }

    // This frame's displacement along x for the layer's speed factor.
    double scrollDistance(double elapsed) const;
    // The displacement of a strip or layer with the given factor.
    static double scrollDistance(double elapsed, float speedMult);

    RPGWorld* getWorld() const { return world_; }
    void setWorld(RPGWorld* owner) { world_ = owner; }
    const std::string& getId() const { return id_; }
    const ofRectangle& getZone() const { return zone_; }
    void setZone(const ofRectangle& rect) { zone_ = rect; }
    int getZ() const { return z_; }
    uint32_t getGroup() const { return group_; }
    float getSpeedMult() const { return speedMult_; }

protected:
    float speedMult_ = 1.0f;
    uint32_t group_ = 0xFFFFFFFFu;
    int z_ = 0;
    ofRectangle zone_;
    RPGWorld* world_ = nullptr;
    std::string id_;
};

}  // namespace rpg
