#pragma once
// The box that shows a reward and grants its goods (a random bonus pack of the commodities,
// the game server's reward, a remote notification's present). The shop installs its bonus
// checker's operation here at the program's start (the same arguments as
// BonusChecker::showReward). Without one, show does nothing: no box, nothing granted.
#include <string>

class BonusPack;
class DialogDelegate;

class RewardBox {
public:
    // The bought pack (may be null) with the bonus pack (may be null) merged in, under the
    // message (a text key or a plain text); neither pack is taken over.
    using Shower = void (*)(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                            DialogDelegate* delegate);
    // Null removes it. Any thread.
    static void install(Shower shower);
    static void show(const BonusPack* bought, const BonusPack* bonus, const std::string& messageKey,
                     DialogDelegate* delegate = nullptr);
};
