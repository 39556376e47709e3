#pragma once
// The built-in value of every setting of the game, as one table. Config::setDefaults writes
// it in the table's order, "version" first. Stored rows go through
// Config::setString (they land among the stored values and reach the writable file at the
// next save); all other rows go straight into the defaults.
#include <cstddef>

enum class ConfigDefaultKind {
    Text,        // value as written
    UInt,        // decimal text
    Bool,        // "1" or "0"
    Pair,        // two decimal numbers separated by one blank
    Version,     // the device's version text
    RandomUInt,  // 5 + (10 * r) / 32768 with a fresh qzRand() each time the table is written
    CloudKey,    // key is "social_net_cloud_sas_" + game id + the row's key
};

struct ConfigDefaultRow {
    const char* key;
    ConfigDefaultKind kind;
    const char* value;
    bool stored;
};

// The table in writing order, and its number of rows.
const ConfigDefaultRow* configDefaultRows();
std::size_t configDefaultRowCount();

// Prefix of the two enciphered cloud-store keys.
extern const char* const kCloudSasKeyPrefix;  // "social_net_cloud_sas_"

// The game server's two script addresses: setting keys and the built-in values used while a
// key is unset (both HTTPS; they are kept out of the table above). The statistics address
// serves start_game, set_token, reward and the statistics forms; the configuration address
// serves get_config.
extern const char* const kGameServerStatsKey;           // "game_server_stats_address"
extern const char* const kGameServerConfigKey;          // "game_server_config_address"
extern const char* const kGameServerStatsAddress;       // built-in statistics address
extern const char* const kGameServerConfigAddress;      // built-in configuration address
