#pragma once
// The sibling-title save converters: under the titles "TesselZorvan" and "TesselMirrak" the
// writable configuration of their older releases (1.6 and 1.4, told apart by the missing key
// "version") is taken over once, and the settings, the commodities, the main game chain, the
// quests and the mini-game saves are rebuilt from it and from the old text saves
// (game/OldTextSaves.h).
//
// How it runs: while the configuration store loads its writable file it asks
// detectSiblingConfig (installed as the store's older-release detector); on true it keeps the
// text aside as pending old configuration instead of taking its values. During loading the
// application then runs runSiblingSaveConverter for its title, which converts that text and
// empties it. A converted store is written at once and always holds "version", so the same
// old data is never converted twice; a mini-game save already imported is marked in its game
// ("converter") and not imported again.
//
// Threads: the splash's loading thread or the main thread, never both at once; no locks of
// its own (the configuration store locks itself).
#include <string>

class Config;
class GameFlow;

class SaveConverter {
public:
    virtual ~SaveConverter() = default;
    // Written into an imported mini-game save.
    virtual std::string versionText() const { return "1.0"; }
    // Fills the store from the old configuration; true when the old configuration was
    // recognised and converted.
    virtual bool convert(Config* store, Config* old) = 0;

    // The flow whose games are rebuilt (the published one by default).
    void setFlow(GameFlow* games) { flow_ = games; }

protected:
    GameFlow* gameFlow() const;

    GameFlow* flow_ = nullptr;
};

// Release 1.6 of "TesselZorvan".
class SaveConverterQZ16xTo2x : public SaveConverter {
public:
    // No "version"; "max_episode", "has_save_princess" and "passed_save_princess" present.
    static bool detect(const Config& store);
    bool convert(Config* store, Config* old) override;
};

// Release 1.4 of "TesselMirrak".
class SaveConverterQX14xTo2x : public SaveConverter {
public:
    // No "version"; "max_episode" present.
    static bool detect(const Config& store);
    bool convert(Config* store, Config* old) override;
};

// Whether a configuration read from the writable file is an older release of the running
// title (the published device's game id); false for every other title.
bool detectSiblingConfig(const Config& store);

// Converts the store's pending old configuration; on success the pending text is emptied.
// False without a store, without a pending text or when the converter does not recognise it
// (the pending text then stays for a later attempt).
bool runSaveConverter(Config* store, SaveConverter& converter);

// runSaveConverter with the converter of the title; false for a title without one.
bool runSiblingSaveConverter(const std::string& titleName, Config* store);
