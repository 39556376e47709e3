// Fuzz target for the game server's start_game answer, the banner list: the input is the
// answer's body, served by a loopback game server to the game's own client and taken in by
// the application's next frames. The banner file is then either what it was before or the
// list the featured banners wrote (XML of top-level "banner" elements only, from an answer
// within the limit); the settings the server may not touch stay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <tinyxml.h>

#include "driver/GameServerWorld.h"
#include "utils/XmlUtils.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gameserverfuzz::World& world = gameserverfuzz::world();
    Config& config = world.config();
    config.setBool("options_kids_safe", true);
    config.setUInt("social_net_reward_mana_total", 100);
    const std::string stats = config.getString(kGameServerStatsKey);
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string path = world.documentPath("feature.xml");
    const std::string before = readFile(path);

    world.exchange(gameserverfuzz::Command::StartGame, body);

    const std::string after = readFile(path);
    if (after != before) {
        if (body.size() > Networking::kMaxAnswerBytes) std::abort();
        TiXmlDocument written;
        if (!after.empty() && !parseXmlText(after, &written)) std::abort();
        for (const TiXmlElement* e = written.FirstChildElement(); e; e = e->NextSiblingElement())
            if (std::string(e->Value()) != "banner") std::abort();
    }
    if (!config.getBool("options_kids_safe") || config.getUInt("social_net_reward_mana_total") != 100 ||
        config.getString(kGameServerStatsKey) != stats)
        std::abort();
    return 0;
}
