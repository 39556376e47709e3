#pragma once
// An actor of the mini game's world (hero, enemy, boss, item): a world object with a picture
// that reaches one entity logic. Where the logic lives is the actor kind's business (enemies,
// bosses and items own theirs, the hero's belongs to the main object). When prepared it
// hears "e_rpg_entity_change_state" and calls onStateChanged for its own logic's changes;
// when its prototype is set it lets the logic read it. Its save is the world object's
// followed by a "logic" child holding the logic.
//
// getKind here is the entity kind (1 enemy, 2 hero, 3 boss, 4 item); the world object kind
// stays RPGObject::getKind.
#include "core/EventListener.h"
#include "rpg/RPGGraphObject.h"

namespace rpg {

class RPGEntityLogic;

class RPGEntity : public RPGGraphObject, public EventListener {
public:
    RPGEntity() = default;
    ~RPGEntity() override;

    void prepare() override;
    // Nothing while the mini game is paused; otherwise the widget's update, then the logic's
    // behaviours.
    void update(double& elapsed) override;
    // Leaves every event name, then the widget's deactivation.
    void deactivate() override;
    bool onEvent(Event* event) override;
    void onInfoChanged() override;
    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;

    virtual RPGEntityLogic* getLogic() { return nullptr; }
    virtual void onStateChanged() {}
    virtual int getKind() const = 0;
    virtual void saveLogic(TiXmlElement* element);
    virtual void loadLogic(TiXmlElement* element);
};

}  // namespace rpg
