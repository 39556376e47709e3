#pragma once
// The hero's two bottle stocks: mana bottles (type 1, prototype "power") refill his power,
// health bottles (type 2, prototype "health") his health. A stock counts 0 to 99; every
// change through setValue, add and sub is brought back into that range and announced with
// the class's change event (sender the stock, JSON {"val": count as text}) whenever the
// requested count differs from the old one. Drinking takes one bottle, plays "drinking" and
// announces the class's drinking event with the count left. A loaded count is kept as it is
// (also beyond 99) until the next change.
//
// Main thread. The main object owns both stocks.
#include <string>

#include "rpg/RPGValue.h"

namespace rpg {

class RPGObjectInfo;

class RPGItemBottle : public RPGValue {
public:
    void clamp() override;
    void onChange(double newValue, double oldValue) override;

    virtual int getType() const = 0;
    // Nothing when the stock is empty.
    virtual void drink();
    // The data base's prototype of this bottle (its info's "price" is the price of one).
    virtual RPGObjectInfo* getPrototype() const;
    virtual double getMaximum() const { return 99.0; }

protected:
    virtual const char* prototypeId() const = 0;
    virtual const char* changeEvent() const = 0;
    virtual const char* drinkEvent() const = 0;
};

class RPGItemBottleMana : public RPGItemBottle {
public:
    int getType() const override { return 1; }

protected:
    const char* prototypeId() const override { return "power"; }
    const char* changeEvent() const override { return "e_rpg_change_bottle_mana"; }
    const char* drinkEvent() const override { return "e_use_bottle_power"; }
};

class RPGItemBottleHealth : public RPGItemBottle {
public:
    int getType() const override { return 2; }

protected:
    const char* prototypeId() const override { return "health"; }
    const char* changeEvent() const override { return "e_rpg_change_bottle_health"; }
    const char* drinkEvent() const override { return "e_use_bottle_health"; }
};

}  // namespace rpg
