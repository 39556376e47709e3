#pragma once
// Whatever creates and holds world objects (a sector, the enemy layer). Every world object
// keeps its generator as its owner and calls releaseObject with itself when it is destroyed
// (the world does the same before it deletes an object marked for removal), so that the
// generator forgets it.
namespace rpg {

class RPGObject;

class IGenerator {
public:
    virtual ~IGenerator() = default;
    virtual void releaseObject(RPGObject* object) = 0;
};

}  // namespace rpg
