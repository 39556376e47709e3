/*
 * Holds an actor's state, level, experience, skill points, parameters and target, and runs its
 * behaviours. Changes flow through connected handlers: experience raises the level, a level gain
 * adds skill points, empty health leads to the dead state, and empty power ends running. A state
 * change runs a pass that stops and starts behaviours by mask and then posts an event. Handlers,
 * behaviours and listeners may destroy the logic, so methods copy the shared alive flag before
 * such calls and return once it reads false. Call init before deserialize, because saved
 * parameters are read only into those that already exist.
 */
#include "rpg/RPGEntityLogic.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEntity.h"
#include "rpg/RPGEntityAI.h"
#include "rpg/RPGEvents.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGSoundManager.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
// The list is allocated once and never deleted, so logics destroyed late in program shutdown can
// still unregister.
std::vector<RPGEntityLogic*>& registryList() {
    static std::vector<RPGEntityLogic*>* list = new std::vector<RPGEntityLogic*>();
    return *list;
}
}  // namespace

// --- target ------------------------------------------------------------------------------------

RPGEntityLogic* RPGTarget::resolve() {
    // A loaded target is only an id until the first call here. The lookup happens once: pending is
    // cleared even when nothing is found, and later calls then return null.
    if (pending) {
        RPGEntity* entity = targetId >= 1 ? dynamic_cast<RPGEntity*>(RPGObject::findById(targetId)) : nullptr;
        targetLogic = entity ? entity->getLogic() : nullptr;
        pending = false;
    }
    return targetLogic;
}

// --- logic -------------------------------------------------------------------------------------

RPGEntityLogic::RPGEntityLogic()
    : skillPoints_(new SkillPointController()), experience_(new Experience()), level_(new TTLevel()) {
    experience_->changed.connect(this, &RPGEntityLogic::onExperienceChanged);
    level_->changed.connect(this, &RPGEntityLogic::onLevelChanged);
    skillPoints_->changed.connect(this, &RPGEntityLogic::onSkillPointsChanged);
    registryList().push_back(this);
}

RPGEntityLogic::~RPGEntityLogic() {
    *alive_ = false;
    std::vector<RPGEntityLogic*>& list = registryList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Targets are raw pointers, so every other logic aiming at this one must drop it before the
    // memory goes.
    for (RPGEntityLogic* other : list)
        if (other->target_.targetLogic == this) other->target_.clear();
    if (target_.targetLogic == this) target_.clear();
    parameters_.clear();
    experience_.reset();
    level_.reset();
    skillPoints_.reset();
    state_ = 0;
    // Active behaviours still get onStop, but by now the state is 0 and the parameters, level,
    // experience and skill points are gone, so onStop must not rely on them.
    for (std::unique_ptr<RPGEntityAI>& behaviour : behaviours_) {
        if (!behaviour->isActive()) continue;
        behaviour->setActive(false);
        behaviour->onStop();
    }
    behaviours_.clear();
}

const std::vector<RPGEntityLogic*>& RPGEntityLogic::all() { return registryList(); }
std::size_t RPGEntityLogic::registeredCount() { return registryList().size(); }

void RPGEntityLogic::changeState(int state) {
    // An unchanged state runs no pass and posts no event; reapplyAll calls the pass directly to
    // get round this.
    if (state == state_) return;
    state_ = state;
    runStatePass();
}

bool RPGEntityLogic::runStatePass() {
    const std::shared_ptr<bool> alive = alive_;
    const std::size_t count = behaviours_.size();
    // Callbacks can change the list while it is walked. The saved count keeps behaviours appended
    // beyond it out of this pass, and the second bound covers a list that has shrunk.
    for (std::size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        RPGEntityAI* behaviour = behaviours_[i].get();
        if (behaviour->isActive() && (behaviour->stopOnStateChange() || (state_ & behaviour->stateMask()) == 0)) {
            behaviour->setActive(false);
            behaviour->onStop();
            if (!*alive) return false;
            // onStop may have replaced the behaviour.
            if (i >= behaviours_.size() || behaviours_[i].get() != behaviour) continue;
        }
        // A behaviour just stopped by stopOnStateChange starts again here if its bits still match.
        // state_ is read afresh, so a change made inside a callback counts for the rest of the
        // pass.
        if (behaviour->getLogic() && (state_ & behaviour->stateMask()) != 0 && !behaviour->isActive()) {
            behaviour->setActive(true);
            behaviour->onStart();
            if (!*alive) return false;
        }
    }
    EventDispatcher::instance().post("e_rpg_entity_change_state", this);
    return *alive;
}

void RPGEntityLogic::reapplyAll() {
    // A pass may create or destroy logics, which alters the registry, so the loop walks a copy and
    // uses each flag to skip those already gone.
    std::vector<std::pair<RPGEntityLogic*, std::shared_ptr<bool>>> logics;
    for (RPGEntityLogic* logic : registryList()) logics.emplace_back(logic, logic->alive_);
    for (auto& entry : logics)
        if (*entry.second) entry.first->runStatePass();
}

// Takes ownership only when it returns true; a behaviour that already has a logic is refused.
// Masks are compared for equality, so behaviours that merely share a bit live side by side. The
// new one stays inactive until a state pass starts it.
bool RPGEntityLogic::addBehaviour(RPGEntityAI* behaviour) {
    if (!behaviour || behaviour->getLogic()) return false;
    const int mask = behaviour->stateMask();
    for (auto it = behaviours_.begin(); it != behaviours_.end(); ++it) {
        if ((*it)->stateMask() != mask) continue;
        std::unique_ptr<RPGEntityAI> old = std::move(*it);
        behaviours_.erase(it);
        old.reset();
        break;
    }
    behaviour->setLogic(this);
    behaviours_.emplace_back(behaviour);
    return true;
}

void RPGEntityLogic::update(double frameTime) {
    const std::shared_ptr<bool> alive = alive_;
    // The size is read again on every turn because a behaviour's update may add or replace
    // behaviours.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        RPGEntityAI* behaviour = behaviours_[i].get();
        if (!behaviour->getLogic() || !behaviour->isActive()) continue;
        behaviour->update(frameTime);
        if (!*alive) return;
    }
}

void RPGEntityLogic::init(RPGObjectInfo* prototype, RPGGraphObject* graphObject) {
    if (!prototype) return;
    prototype_ = prototype;
    const JsonValue info = prototype->getInfo();
    const std::shared_ptr<bool> alive = alive_;
    // Setting the level can fire onLevelChanged, which grants skill points and posts events, so
    // the logic may be gone afterwards.
    initLevel(jsonInt(info.getMember("level"), 0));
    if (!*alive) return;
    moveSpeed_ = static_cast<float>(jsonNumber(info.getMember("speed").getMember("move"), 0.0));
    runSpeed_ = static_cast<float>(jsonNumber(info.getMember("speed").getMember("run"), 0.0));
    graphObject_ = graphObject;
}

void RPGEntityLogic::initLevel(int prototypeLevel) { level_->setValue(prototypeLevel); }

AParameter* RPGEntityLogic::getParameter(int id) const {
    auto it = parameters_.find(id);
    return it == parameters_.end() ? nullptr : it->second.get();
}

// Owns the parameter only when it returns non-null; otherwise the caller still has to delete it.
// An older parameter with the same id is destroyed first.
AParameter* RPGEntityLogic::addParameter(const JsonValue& json, AParameter* parameter) {
    if (!parameter || json.isAbsent()) return nullptr;
    parameters_.erase(parameter->getId());
    const double val = jsonNumber(json.getMember("val"), 0.0);
    double max = jsonNumber(json.getMember("max"), -1.0);
    // A max that is absent, zero or negative falls back to val: {"val": 30} gives the range 0 to
    // 30, starting full.
    if (max <= 0.0) max = val;
    parameter->setRange(0.0, max);
    parameter->setValue(val);
    parameter->getSkillModifier().setMult(jsonNumber(json.getMember("skillPoint").getMember("mult"), 1.0));
    parameters_[parameter->getId()].reset(parameter);
    // Connected last, so setting the initial range and value does not reach the health and power
    // handlers.
    connectParameter(parameter);
    return parameter;
}

void RPGEntityLogic::addParameterFromInfo(const JsonValue& info, const char* name, AParameter* parameter) {
    const JsonValue json = info.getMember(name);
    // A missing member also removes a parameter left by an earlier init, and the unused new one is
    // deleted here because addParameter would not take it.
    if (json.isAbsent()) {
        parameters_.erase(parameter->getId());
        delete parameter;
        return;
    }
    addParameter(json, parameter);
}

void RPGEntityLogic::connectParameter(AParameter* parameter) {
    if (parameter->getId() == kPower) parameter->changed.connect(this, &RPGEntityLogic::onPowerChanged);
    if (parameter->getId() == kHealth) parameter->changed.connect(this, &RPGEntityLogic::onHealthChanged);
}

void RPGEntityLogic::recomputeParameters() {
    for (auto& entry : parameters_) entry.second->recompute();
}

void RPGEntityLogic::changeHealth(double amount) {
    // Only the size of the amount counts: 5 and -5 both take 5 away.
    if (AParameter* health = getParameter(kHealth)) health->sub(std::fabs(amount));
}

double RPGEntityLogic::parameterValue(int id) const {
    AParameter* parameter = getParameter(id);
    return parameter ? parameter->getValue() : 0.0;
}

double RPGEntityLogic::parameterRatio(int id) const {
    AParameter* parameter = getParameter(id);
    return parameter ? parameter->getRatio() : 0.0;
}

float RPGEntityLogic::getHealthValue() const {
    AParameter* health = getParameter(kHealth);
    return health ? static_cast<float>(health->getValue()) : 0.0f;
}

void RPGEntityLogic::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    EventDispatcher::instance().post("e_entity_on_run", this);
}

float RPGEntityLogic::getSpeedFactor() const {
    float speed = 0.0f;
    // The state is compared as a whole, not by bits. With move speed 100 and run speed 250,
    // walking gives 1, running 2.5 and dead 5; other states give 0, as does a move speed that is
    // not above 0.
    if (state_ == kMoving) speed = running_ ? runSpeed_ : moveSpeed_;
    else if (state_ == kDead) speed = 2.0f * runSpeed_;
    if (!(speed > 0.0f) || !(moveSpeed_ > 0.0f)) return 0.0f;
    return speed / moveSpeed_;
}

void RPGEntityLogic::setTarget(RPGEntity* entity) {
    RPGEntityLogic* logic = entity ? entity->getLogic() : nullptr;
    target_.targetLogic = logic;
    // The id is what gets saved. A target logic without a graph object gets id 0, so it does not
    // outlive a save.
    target_.targetId = logic && logic->graphObject_ ? logic->graphObject_->getObjID() : 0;
    target_.pending = false;
}

void RPGEntityLogic::onPowerChanged() {
    AParameter* power = getParameter(kPower);
    if (running_ && (!power || power->getValue() == 0.0)) setRunning(false);
}

void RPGEntityLogic::onHealthChanged() {
    AParameter* health = getParameter(kHealth);
    // The kDead test keeps further health changes on a dead actor from announcing the death twice.
    // The state changes before the event is posted, so listeners already find the actor dead.
    if (!health || health->getRatio() != 0.0 || state_ == kDead) return;
    const std::shared_ptr<bool> alive = alive_;
    changeState(kDead);
    if (!*alive) return;
    const ofPoint position = graphObject_ ? graphObject_->getPosition() : ofPoint(0, 0);
    std::ostringstream text;
    text.precision(7);
    text << "{\"x\":" << position.x << ", \"y\":" << position.y << ", \"enemy_level\":" << level_->getValue()
         << "}";
    const std::string payload = text.str();
    EventDispatcher::instance().post("e_rpg_enemy_dies", nullptr, &payload);
}

void RPGEntityLogic::onExperienceChanged(int newValue, int oldValue) {
    const int level = level_->getValue();
    const int reached = experience_->getLevel();
    const std::shared_ptr<bool> alive = alive_;
    // The old and new values in the event are experience, not levels. Listeners run before level_
    // is set, so getLevel still gives the former level to them.
    if (level < reached) {
        RPGSoundManager::instance().playSound(false, "level_up");
        postJson("e_rpg_show_message", nullptr, "{\"type\":\"levelup\"}");
        if (!*alive) return;
        postJson("e_level_up", this,
                 "{\"old\":" + std::to_string(oldValue) + ",\"new\":" + std::to_string(newValue) +
                     ",\"level\":" + std::to_string(reached) + "}");
        if (!*alive) return;
    }
    level_->setValue(reached);
}

void RPGEntityLogic::onLevelChanged(int newValue, int oldValue) {
    if (newValue <= oldValue) return;
    RPGObjectInfo* skillpoints = RPGDatabase::instance().getObject("skillpoints");
    if (!skillpoints) return;
    // Going from level 3 to 5 with 2 points per level adds 4. The product is formed in long long
    // and clamped, so a large jump cannot overflow int.
    const long long gain =
        (static_cast<long long>(newValue) - oldValue) * jsonInt(skillpoints->getInfo().getMember("level"), 0);
    skillPoints_->add(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, gain))));
}

void RPGEntityLogic::onSkillPointsChanged(int newValue, int oldValue) {
    postJson("e_rpg_skill_point_change_val", this,
             "{\"val\":" + formatSavedReal(skillPoints_->getValue()) + "}");
}

// --- save ----------------------------------------------------------------------------------------

bool RPGEntityLogic::serialize(TiXmlElement* element) {
    if (!element) return false;
    element->SetAttribute("state", state_);
    addXmlText(running_ ? "1" : "0", addXmlChild("run", element));
    addXmlText(formatSavedReal(direction_), addXmlChild("dir", element));
    level_->serialize(addXmlChild("level", element));
    skillPoints_->serialize(addXmlChild("skillPoint", element));
    experience_->serialize(addXmlChild("experience", element));
    for (auto& entry : parameters_) {
        TiXmlElement* child = addXmlChild("parameter", element);
        child->SetAttribute("id", entry.first);
        entry.second->serialize(child);
    }
    addXmlText(std::to_string(target_.targetId), addXmlChild("target", element));
    return true;
}

bool RPGEntityLogic::deserialize(TiXmlElement* element) {
    if (!element) return false;
    const std::shared_ptr<bool> alive = alive_;
    // Set directly, without a state pass, so behaviours do not start or stop here; a later pass
    // such as reapplyAll brings them in line.
    state_ = savedAttributeInt(element, "state", 0);
    running_ = savedChildReal(element, "run", 0.0) != 0.0;
    direction_ = static_cast<float>(savedChildReal(element, "dir", -1.0));
    // The level is read before skill points and experience: points granted by a level change come
    // before the saved total is read, and the experience handler compares against the restored
    // level.
    if (TiXmlElement* child = element->FirstChildElement("level")) level_->deserialize(child);
    if (!*alive) return false;
    if (TiXmlElement* child = element->FirstChildElement("skillPoint")) skillPoints_->deserialize(child);
    if (!*alive) return false;
    if (TiXmlElement* child = element->FirstChildElement("experience")) experience_->deserialize(child);
    if (!*alive) return false;
    for (TiXmlElement* child = element->FirstChildElement("parameter"); child;
         child = child->NextSiblingElement("parameter")) {
        AParameter* parameter = getParameter(savedAttributeInt(child, "id", 0));
        if (parameter) parameter->deserialize(child);
        if (!*alive) return false;
    }
    const double target = savedChildReal(element, "target", 0.0);
    target_.targetId = realToInt(target);
    target_.targetLogic = nullptr;
    // The target may not be loaded yet, so a non-zero id is only marked for resolve to look up
    // later.
    target_.pending = target_.targetId != 0;
    return true;
}

}  // namespace rpg
