/*
 * Gathers the numbers that the replay of the time away is run with, from the configuration, the
 * prototype database and the world's static state. Nothing is kept here between calls.
 * Configuration reads go through one helper that may answer null, so each function also has a path
 * without an application. Delays and the absent time are computed as doubles in milliseconds.
 */
#include "rpg/RPGBackgroundRun.h"

#include "app/Application.h"
#include "app/Config.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGWorld.h"

namespace rpg {

namespace {

Config* backgroundConfig() {
    Application* application = Application::instance();
    return application ? application->getConfig() : nullptr;
}

bool backgroundIsNumber(const JsonValue& value) {
    return value.getType() == JSON_INT || value.getType() == JSON_FLOAT;
}

}  // namespace

MeetingRunSettings makeMeetingRunSettings() {
    MeetingRunSettings settings;
    if (Config* config = backgroundConfig()) {
        // The cast comes before the multiplication, so a long delay cannot wrap: 5000000 s gives
        // 5000000000 ms, more than 32 bits hold.
        settings.minDelay = static_cast<double>(config->getUInt("social_net_meeting_gen_min_delay")) * 1000.0;
        settings.maxDelay = static_cast<double>(config->getUInt("social_net_meeting_gen_max_delay")) * 1000.0;
    }
    if (RPGObjectInfo* generator = RPGDatabase::instance().getObject("enemy_gen_cfg")) {
        const JsonValue delay = generator->getInfo().getMember("delay");
        const JsonValue low = delay.getMember("min");
        const JsonValue high = delay.getMember("max");
        // Each bound is replaced on its own: a prototype with only a numeric "max" keeps the
        // default gapMin.
        if (backgroundIsNumber(low)) settings.gapMin = static_cast<float>(jsonNumber(low, settings.gapMin));
        if (backgroundIsNumber(high)) settings.gapMax = static_cast<float>(jsonNumber(high, settings.gapMax));
    }
    settings.factor = 2.0f;
    return settings;
}

double computeAbsentTime(int64_t savedAt) {
    const double outside = static_cast<double>(RPGWorld::outsideTime) * 1000.0;
    if (!RPGWorld::worldNotLeft) return outside;
    Config* config = backgroundConfig();
    if (!config) return outside;
    // whole seconds: past 2^32 s the session's times do not read as 0
    double end = static_cast<double>(config->getStamp("social_net_session_end")) * 1000.0;
    // the saved world is current up to savedAt: what lies before it was played or replayed
    if (static_cast<double>(savedAt) * 1000.0 > end) end = static_cast<double>(savedAt) * 1000.0;
    // With neither a recorded session end nor a savedAt, subtracting 0 would count the whole
    // session stamp as absence. Otherwise, with begin 1000 s, session end 400 s, savedAt 700 s and
    // 20 s outside, the result is 1000 - 700 + 20 = 320 s, returned as 320000.
    if (end == 0.0) return outside;
    return static_cast<double>(config->getStamp("social_net_session_begin")) * 1000.0 - end + outside;
}

void recordGenerationRun() {
    if (Config* config = backgroundConfig())
        config->setStamp("last_generation_session", config->getStamp("social_net_session_begin"));
}

}  // namespace rpg
