/*
 * Forwards reward requests to one installed function; show loads the atomic pointer once, so a
 * concurrent removal cannot null it between test and call.
 */
#include "game/RewardBox.h"

#include <atomic>

namespace {
std::atomic<RewardBox::Shower> g_shower{nullptr};
}  // namespace

void RewardBox::install(Shower shower) { g_shower.store(shower); }

void RewardBox::show(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                     DialogDelegate* delegate) {
    if (Shower shower = g_shower.load()) shower(bought, bonus, messageKey, delegate);
}
