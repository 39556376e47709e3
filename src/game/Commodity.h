#pragma once
// Commodities: the game's consumable and time-limited goods (mana, hints, keys, undo steps,
// gold, the light kinds, the frame boosters, luck, the repetition blocker, bonus packs, the
// no-ads flag and the pentagram power). Every amount lives in the configuration store of the
// published application, read and written at the moment of each operation, so remote
// configuration and other commodities over the same keys show at once. Without an
// application or store every amount reads 0 and writes are dropped.
//
// Created by class-factory name from the commodity definition files (Commodities) and owned
// by the registry. Main thread only, except construction (loading thread).
#include <cstdint>
#include <string>

#include "core/FactoryObject.h"

class BonusPack;
class Config;

// The definition record filled from a "Commodity" entry of a definition file.
struct CommodityDefinition {
    std::string name;
    std::string icon;
    std::string shortDescription;
    std::string longDescription;
    std::string title;
    std::string priceKey;
    int32_t amount = 0;
    std::string bigIcon;
};

// Shop state codes of getShopState.
enum CommodityShopState { kShopBuyable = 0, kShopRunning = 1, kShopFull = 2, kShopNotSold = 3 };

class Commodity : public im::FactoryObject {
public:
    // Seconds since the epoch. "now" (hint timers) is the application's time taken at the
    // start of the frame; the current clock (frames) is read at the call. A clock set here
    // replaces both (tests); null restores them.
    using Clock = int64_t (*)();
    static void setClock(Clock clock);
    static int64_t now();
    static int64_t currentClock();
    // The configuration store of the published application, or null.
    static Config* config();

    ~Commodity() override = default;

    virtual uint32_t getAmount() = 0;
    virtual void add(uint32_t amount, bool bought) = 0;
    virtual void consume(uint32_t amount) = 0;
    virtual int getShopState(float& priceFactor, int& quantity) = 0;
    virtual void update() {}
    virtual bool isRecharging() { return false; }
    virtual uint32_t getFreeAmount() = 0;
    virtual uint32_t getBoughtAmount() = 0;
    // Whether an add would give the player anything now: false for goods held for good (the
    // permanent blocker switched on, no ads delivered) and for a light already full.
    virtual bool receivable() { return true; }

    CommodityDefinition& getDefinition() { return definition_; }
    const CommodityDefinition& getDefinition() const { return definition_; }

protected:
    // Posts "commodity_cgf_changed" with the definition record.
    void postChanged();
    CommodityDefinition definition_;
};

// The price of a commodity: the unsigned configuration value under its price key.
uint32_t readConfigIntByStoredKey(const CommodityDefinition& definition);

class CommodityInConfig : public Commodity {
public:
    CommodityInConfig(const std::string& freeKey, const std::string& boughtKey);

    // Free plus bought, at most the largest unsigned 32-bit value (never wrapping to a small
    // amount).
    uint32_t getAmount() override;
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;
    uint32_t getFreeAmount() override;
    uint32_t getBoughtAmount() override;

    void setValue(uint32_t value, bool bought);
    const std::string& getFreeKey() const { return freeKey_; }
    const std::string& getBoughtKey() const { return boughtKey_; }

protected:
    std::string freeKey_;
    std::string boughtKey_;
};

class CommodityMana : public CommodityInConfig {
public:
    CommodityMana();
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;
};

class CommodityGold : public CommodityInConfig {
public:
    CommodityGold();
    void add(uint32_t amount, bool bought) override;
};

class CommodityKey : public CommodityInConfig {
public:
    CommodityKey();
};

class CommodityUndo : public CommodityInConfig {
public:
    CommodityUndo();
};

// Hints recharge one free hint a period after their amount reached 0.
class CommodityHint : public CommodityInConfig {
public:
    CommodityHint(const std::string& freeKey, const std::string& boughtKey);
    CommodityHint();
    bool isRecharging() override;
    void add(uint32_t amount, bool bought) override;
    void update() override;
    // The stored end of the recharge (seconds since 1970; 0 none).
    virtual int64_t getRechargeTime();
    virtual int64_t getRechargeInterval();
    // Seconds until the recharge ends, between 0 and the interval: a clock set back never
    // makes the wait longer than one recharge.
    int64_t getRechargeSecondsLeft();
    const std::string& getRechargeKey() const { return rechargeKey_; }

protected:
    std::string rechargeKey_;
};

class CommodityHint1 : public CommodityHint {
public:
    CommodityHint1();
    int64_t getRechargeInterval() override;
};

class CommodityHint2 : public CommodityHint {
public:
    CommodityHint2();
    int64_t getRechargeInterval() override;
};

class CommodityHint3 : public CommodityHint {
public:
    CommodityHint3();
    bool isRecharging() override;
    int64_t getRechargeInterval() override;
    bool isReloaded() const { return reloaded_; }

private:
    bool reloaded_ = false;
};

// Frames keep expiry time stamps under their two keys (whole seconds in 64 bits; one written
// as an unsigned 32-bit number reads the same); running while the later of the two is at or
// after the current clock. The key "<free key>_span" keeps how long the frame had left when it
// was last extended, the longest it may have left at any later reading. Time given free (won,
// a chest's, a gift) runs first and time bought after it: adding either lengthens the frame by
// its hours, and the free stamp ends where the free hours end, so it never counts bought time.
class CommodityFrame : public CommodityInConfig {
public:
    CommodityFrame(const std::string& freeKey, const std::string& boughtKey);
    int64_t expiry();
    // Seconds left of the time given free (the free key's stamp, not the bought one), bounded
    // as expiry bounds it; 0 when it has run out. Free time a save keeps stacked past the end
    // of running bought time counts from that end.
    int64_t freeSecondsLeft();
    // Whether the frame holds a stamp of time given free, also one long run out (a sale takes
    // it back, and bought time never writes it).
    bool freeStampHeld();
    uint32_t getAmount() override;
    void add(uint32_t hours, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;

private:
    std::string spanKey() const;
    void setExpiry(int64_t stamp, bool bought);
};

class CommodityFrameDotted : public CommodityFrame {
public:
    CommodityFrameDotted();
};

class CommodityFrameGray : public CommodityFrame {
public:
    CommodityFrameGray();
};

class CommodityDisableRepetitionsFrame : public CommodityFrame {
public:
    CommodityDisableRepetitionsFrame();
};

class CommodityLuck : public CommodityFrame {
public:
    CommodityLuck();
    int getShopState(float& priceFactor, int& quantity) override;
};

// The permanent repetition blocker: on when free + bought equals kOn.
class CommodityDisableRepetitions : public CommodityInConfig {
public:
    static constexpr uint32_t kOn = 2147483647u;
    CommodityDisableRepetitions();
    uint32_t getAmount() override;
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;
    bool receivable() override { return getAmount() == 0; }
};

// One light is active at a time ("initgame_params_light_type"), with its power
// ("initgame_params_light_power", at most 100).
class CommodityLight : public Commodity {
public:
    explicit CommodityLight(int type);
    uint32_t getAmount() override;
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;
    uint32_t getFreeAmount() override { return 0; }
    uint32_t getBoughtAmount() override { return getAmount(); }
    bool receivable() override { return getAmount() < 100; }
    int getType() const { return type_; }

protected:
    static uint32_t storedType();
    static uint32_t storedPower();
    void store(uint32_t type, uint32_t power);
    int type_;
};

class CommodityLight1 : public CommodityLight {
public:
    CommodityLight1() : CommodityLight(1) {}
};

class CommodityLight2 : public CommodityLight {
public:
    CommodityLight2() : CommodityLight(2) {}
};

class CommodityLight3 : public CommodityLight {
public:
    CommodityLight3() : CommodityLight(3) {}
    virtual void fill();
};

// Grants a random bonus pack on add: the reward box (game/RewardBox.h) shows and grants it.
class CommodityBonuspack : public Commodity {
public:
    uint32_t getAmount() override { return 0; }
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t) override {}
    int getShopState(float& priceFactor, int& quantity) override;
    uint32_t getFreeAmount() override { return 0; }
    uint32_t getBoughtAmount() override { return 0; }
    BonusPack* getLastPack() const { return lastPack_; }

private:
    BonusPack* lastPack_ = nullptr;
};

class CommodityNoAds : public Commodity {
public:
    uint32_t getAmount() override { return 1; }
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t) override {}
    int getShopState(float&, int&) override { return kShopNotSold; }
    uint32_t getFreeAmount() override { return 0; }
    uint32_t getBoughtAmount() override { return 1; }
    bool receivable() override;
};

// Works on the game flow's light power in steps of its increment.
class CommodityPentagramPower : public Commodity {
public:
    uint32_t getAmount() override;
    void add(uint32_t amount, bool bought) override;
    void consume(uint32_t amount) override;
    int getShopState(float& priceFactor, int& quantity) override;
    uint32_t getFreeAmount() override { return 0; }
    uint32_t getBoughtAmount() override { return getAmount(); }
};

