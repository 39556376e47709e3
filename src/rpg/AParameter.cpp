/*
 * Holds the value rules of the actors' parameters and their save form. A request goes through
 * clampValue, and through the attached processes if there are some, before it is stored and
 * announced. New skill points or a new multiplier reach the maximum by signal: the modifier emits,
 * and the parameter's virtual recompute derives modMax_ and modifier_ again. That recompute
 * neither changes the current value nor announces anything itself.
 */
#include "rpg/AParameter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSaveValues.h"
#include "utils/XmlUtils.h"

namespace rpg {

namespace {
double finiteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

void addRealChild(TiXmlElement* parent, const char* name, double value) {
    addXmlText(formatSavedReal(value), addXmlChild(name, parent));
}
}  // namespace

// --- skill points ------------------------------------------------------------------------

bool SkillPointModifier::serialize(TiXmlElement* element) {
    if (!element) return false;
    addRealChild(element, "val", points_);
    addRealChild(element, "mult", mult_);
    return true;
}

bool SkillPointModifier::deserialize(TiXmlElement* element) {
    if (!element) return false;
    setPoints(savedChildReal(element, "val", 0.0));
    return true;
}

// Emits even when the points stay the same, so reading a save triggers a recompute each time.
void SkillPointModifier::setPoints(double points) {
    points_ = finiteOrZero(points);
    changed.emit();
}

void SkillPointModifier::setMult(double mult) {
    mult = finiteOrZero(mult);
    if (mult == mult_) return;
    mult_ = mult;
    changed.emit();
}

// --- the bottle process --------------------------------------------------------------------

double TButtleItemProcess::apply(double x) {
    const double max = parameter_ ? parameter_->getMax() : 0.0;
    if (max < x) return max;
    if (x > 0) return x;
    RPGGame& game = RPGGame::instance();
    RPGItemBottle* bottle = game.getBottle(bottleType_);
    if (!bottle || bottle->getValue() <= 0.0) return 0.0;
    if (game.getHeroLogic().getState() == 16) return 0.0;
    // Reached only for x at or below 0 with a bottle in stock. With a maximum of 100, a request
    // for -30 gives 70, and one for -130 gives 0 although the bottle is used up.
    bottle->drink();
    // The overshoot can be larger than the maximum: the value never falls below 0.
    return std::max(0.0, std::min(max, max + x));
}

// --- parameters ------------------------------------------------------------------------------

AParameter::AParameter(int id) : id_(id), skillModifier_(new SkillPointModifier(id)) {
    // recompute is virtual, so the signal reaches the version of the derived class, for an enemy
    // or for the player.
    skillModifier_->changed.connect(static_cast<AParameter*>(this), &AParameter::recompute);
}

AParameter::~AParameter() {
    skillModifier_->changed.disconnect(this);
    skillModifier_.reset();
}

double AParameter::clampValue(double x) {
    // not a number (a broken computation): the value stays, and no bottle is drunk for it
    if (std::isnan(x)) return getValue();
    // The outer limit wins: a negative maximum gives 0, not a negative value.
    if (processes_.empty()) return std::max(0.0, std::min(getMax(), x));
    double result = x;
    for (const std::unique_ptr<AParamProcess>& process : processes_) result = process->apply(x);
    return result;
}

void TEnemyParamValMax::setValue(double x) {
    const double old = val_;
    val_ = clampValue(x);
    // With a value and maximum of 100, a request for 120 stores 100 again and still announces it.
    if (x != old) changed.emit();
}

// Only the size of x counts: add(-5) raises the value by 5, and sub(-5) lowers it by 5.
void TEnemyParamValMax::add(double x) { setValue(getValue() + std::fabs(x)); }
void TEnemyParamValMax::sub(double x) { setValue(getValue() - std::fabs(x)); }

double TEnemyParamValMax::getRatio() const {
    const double max = getMax();
    return max > 0.0 ? getValue() / max : 0.0;
}

// With a maximum of 80, 0.25 asks for 20 and 1.5 for 80. A ratio of 0 asks for 0, which a bottle
// process may answer by drinking.
void TEnemyParamValMax::setRatio(double r) {
    if (std::isnan(r)) r = 0.0;
    setValue(getMax() * std::max(0.0, std::min(1.0, r)));
}

void TEnemyParamValMax::setRange(double lower, double upper) {
    max_ = val_ = finiteOrZero(upper);
    recompute();
}

void TEnemyParamValMax::recompute() {
    modifier_ = 0.0;
    modMax_ = max_;
}

void TEnemyParamValMax::recomputeForPlayer() {
    modifier_ = finiteOrZero(RPGGame::instance().inventory.sumParamBonus(id_, 0.0));
    // The points raise only the base maximum, not the equipment's bonus. Base 100 with multiplier
    // 5 and 3 points gives 115; a bonus of 10 then makes getMax() 125.
    modMax_ = finiteOrZero(skillModifier_->apply(max_));
}

bool TEnemyParamValMax::serialize(TiXmlElement* element) {
    if (!element) return false;
    addRealChild(element, "val", val_);
    addRealChild(element, "max", max_);
    addRealChild(element, "modMax", modMax_);
    addRealChild(element, "modifier", modifier_);
    skillModifier_->serialize(addXmlChild("skillPoint", element));
    return true;
}

bool TEnemyParamValMax::deserialize(TiXmlElement* element) {
    if (!element) return false;
    val_ = savedChildReal(element, "val", 0.0);
    max_ = savedChildReal(element, "max", 0.0);
    modMax_ = savedChildReal(element, "modMax", 0.0);
    modifier_ = savedChildReal(element, "modifier", 0.0);
    // Must follow the reading of max_, because the modifier's signal runs recompute at once and
    // that starts from max_. Without this element the saved modMax_ and modifier_ stand.
    if (TiXmlElement* skill = element->FirstChildElement("skillPoint")) skillModifier_->deserialize(skill);
    changed.emit();
    return true;
}

void TEnemyParamVal::setValue(double x) {
    x = finiteOrZero(x);
    const double old = max_;
    max_ = val_ = x;
    if (x != old) {
        // Recomputed before the announcement, because getValue() reads modMax_ and listeners would
        // otherwise get the old value.
        recompute();
        changed.emit();
    }
}

}  // namespace rpg
