#pragma once
// The commodity registry: owns every commodity (created by class-factory name from the
// definition files of the shop folder) and every bonus pack (from those files, from the
// configuration store's "bonus_pack_" values and from offers as JSON).
//
// Threads: loading (loadFile, the first loadBonusPacksFromConfig and applyPendingBonusPacks)
// runs on the loading thread before any screen uses the registry; everything else on the main
// thread, except loadBonusPacksFromConfig, which the remote-configuration worker may call at
// any time. That call only reads the packs into a staging list under the registry's lock; the
// main thread's update (or applyPendingBonusPacks) moves them into the registry, so a pack the
// main thread holds is never replaced under its feet.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Mutex.h"

class Commodity;
class TiXmlElement;

struct BonusPackItem {
    Commodity* commodity = nullptr;
    int32_t amount = 0;
    bool showAmount = true;
};

class BonusPack {
public:
    // Amounts from remote data above this are cut to it.
    static constexpr int32_t kMaxItemAmount = 1000000;

    int32_t day = 0;
    int32_t chance = 0;
    std::string name;
    std::string stat;
    std::string header;
    std::vector<BonusPackItem> items;
    bool consumable = true;
    bool needApply = true;
    std::string text;

    std::string toJson() const;
    // The amount of the first item whose commodity is named so; 0 when none.
    int getAmountOf(const std::string& commodityName) const;
    // add(amount, bought) on every item's commodity, in order.
    void grant(bool bought) const;
};

class Commodities {
public:
    Commodities();
    ~Commodities();
    Commodities(const Commodities&) = delete;
    Commodities& operator=(const Commodities&) = delete;

    // The application publishes its registry; null while none is.
    static Commodities* instance();
    static void setInstance(Commodities* registry);

    // The whole loading order: "commodities.xml" of the folder, then every file of the folder
    // ending in "_commodities.xml" (listing order), then the configuration's bonus packs.
    void loadFolder(const std::string& shopFolder);
    void loadFile(const std::string& path);
    // Reads a definition document given as text (loadFile's work after reading).
    void loadText(const std::string& text, const std::string& where);

    Commodity* get(const std::string& name) const;
    BonusPack* getBonusPack(const std::string& name);
    // Reads every "bonus_pack_" value of the configuration into the staging list (any thread).
    void loadBonusPacksFromConfig();
    // Moves staged packs into the registry (main or loading thread).
    void applyPendingBonusPacks();
    BonusPack* addBonusPackJson(const std::string& json);
    // The same for a pack whose name is given by the caller: a text that names another pack
    // registers nothing (null), so a saved record can never replace a pack not its own.
    BonusPack* addBonusPackJson(const std::string& json, const std::string& requiredName);
    void removeBonusPack(const std::string& name);
    BonusPack* chooseRandomBonusPack(int day, bool excludeMana);
    bool packsWithPrefix(std::vector<BonusPack*>& out, const std::string& prefix) const;
    // Applies staged packs, then update() of every commodity in name order.
    void update();
    std::string amountsToJson() const;

    const std::map<std::string, std::unique_ptr<Commodity>>& getCommodities() const { return commodities_; }
    const std::map<std::string, std::unique_ptr<BonusPack>>& getBonusPacks() const { return bonusPacks_; }

    // A pack read from its JSON form (items naming registry commodities only).
    std::unique_ptr<BonusPack> readBonusPackJson(const std::string& json) const;

private:
    std::unique_ptr<BonusPack> readBonusPackXml(const TiXmlElement* element) const;
    void storePack(std::unique_ptr<BonusPack> pack);

    std::map<std::string, std::unique_ptr<Commodity>> commodities_;
    std::map<std::string, std::unique_ptr<BonusPack>> bonusPacks_;
    mutable Mutex lock_;
    std::vector<std::unique_ptr<BonusPack>> pendingPacks_;
};
