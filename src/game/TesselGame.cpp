#include "game/TesselGame.h"

#include <atomic>

namespace {
std::atomic<ITesselGame*> currentGame{nullptr};
}

ITesselGame* ITesselGame::current() { return currentGame.load(); }

bool ITesselGame::setCurrent(ITesselGame* game) {
    ITesselGame* none = nullptr;
    // kept until the process ends, as the rest of the process may hold it
    return game && currentGame.compare_exchange_strong(none, game);
}
