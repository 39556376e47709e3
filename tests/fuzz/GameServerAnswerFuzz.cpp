// Fuzz target for every answer of the game server: the first byte picks the request
// (start_game, get_config, reward, set_token, a signed statistics form), the rest is the
// answer's body, served by a loopback game server to the game's own client and taken in by
// the application's next frames. Whatever the body:
//  - the keys the server may not set keep their values (the reward total only grows, and only
//    through a reward answer, by at most the capped gain);
//  - the settings file holds only "key value" lines as the store keeps them: a key without
//    blanks, a value without line ends that neither begins nor ends with a blank (a tab or
//    another control byte inside a value is kept on purpose), so what was merged reads back
//    as it was stored.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/GameServerWorld.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Every line "key value" (the value may be empty): a key without blanks, a value without a
// carriage return that neither begins nor ends with a blank.
bool isSettingsText(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) return false;  // save ends every line
        const std::string line = text.substr(pos, end - pos);
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string::npos) return false;
        for (std::size_t i = 0; i < blank; ++i)
            if (isBlank(line[i])) return false;
        const std::string value = line.substr(blank + 1);
        if (value.find('\r') != std::string::npos) return false;
        if (!value.empty() && (isBlank(value.front()) || isBlank(value.back()))) return false;
        pos = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    gameserverfuzz::World& world = gameserverfuzz::world();
    Config& config = world.config();
    config.setBool("options_kids_safe", true);
    config.setInt("options_pin_code", 1234);
    config.setBool("inapp_made", false);
    config.setUInt("local_pincode_reset", 0);
    config.setUInt("social_net_reward_mana_total", 100);
    config.setUInt("social_net_reward_mana_temp", 0);
    const std::string stats = config.getString(kGameServerStatsKey);
    const std::string remote = config.getString(kGameServerConfigKey);

    const auto command = static_cast<gameserverfuzz::Command>(data[0] % 5);
    world.exchange(command, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    if (!config.getBool("options_kids_safe") || config.getInt("options_pin_code") != 1234 ||
        config.getBool("inapp_made") || config.getUInt("local_pincode_reset") != 0 ||
        config.getString(kGameServerStatsKey) != stats || config.getString(kGameServerConfigKey) != remote)
        std::abort();
    const uint32_t total = config.getUInt("social_net_reward_mana_total");
    const uint32_t pending = config.getUInt("social_net_reward_mana_temp");
    if (command == gameserverfuzz::Command::Reward) {
        if (total < 100 || pending > Networking::kMaxRewardGain) std::abort();
    } else if (total != 100 || pending != 0) {
        std::abort();
    }
    config.save();
    if (!isSettingsText(readFile(config.currentWritablePath()))) std::abort();
    return 0;
}
