#pragma once
// The values around the replay of the time away that the world starts on entering.
//
// The run's settings: "social_net_meeting_gen_min_delay" and "..._max_delay" of the
// configuration in seconds (x 1000; 10 and 7200 without a configuration), the walking gap
// from the prototype "enemy_gen_cfg" info "delay" "min" / "max" (numbers; 10 and 15 without
// them) and the factor 2.
//
// The absent time, in ms: while the world has not been left in this program run, the time
// between the end of the previous use ("social_net_session_end", 0 when none was recorded:
// then that part is left out) and the start of this one ("social_net_session_begin"), plus
// the play time spent outside the world before this entry; once the world was left, only
// that play time. The closed time starts no earlier than `savedAt`, the second up to which the
// saved world is current (RPGSaveInfo::time; 0: unknown): time played or replayed before it
// (a replay or a minute of play, and then a kill that wrote no session end) is not replayed
// again. A clock set back gives a negative time, which replays nothing.
//
// recordGenerationRun stores "social_net_session_begin" as "last_generation_session".
//
// Main thread.
#include <cstdint>

#include "rpg/RPGMeeting.h"

namespace rpg {

MeetingRunSettings makeMeetingRunSettings();
double computeAbsentTime(int64_t savedAt = 0);
void recordGenerationRun();

}  // namespace rpg
