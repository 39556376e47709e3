/*
 * Forwards achievements, completions and connection requests to function pointers held in
 * process-wide atomics, which install fills.
 */
#include "game/GameSocial.h"

#include <atomic>

namespace {
std::atomic<GameSocial::AchievementPoster> g_achievementPoster{nullptr};
std::atomic<GameSocial::CompletionPoster> g_completionPoster{nullptr};
std::atomic<GameSocial::Connector> g_connector{nullptr};
}  // namespace

void GameSocial::install(AchievementPoster achievement, CompletionPoster completion, Connector connector) {
    g_achievementPoster.store(achievement);
    g_completionPoster.store(completion);
    g_connector.store(connector);
}

void GameSocial::postAchievement(const std::string& achievementId) {
    // The pointer is loaded once into a local, so an install of null between the test and the call
    // cannot turn it null; the replaced function may still run briefly after install returns.
    if (AchievementPoster poster = g_achievementPoster.load()) poster(achievementId);
}

void GameSocial::postCompletion(const std::string& type, const std::string& objectId) {
    if (CompletionPoster poster = g_completionPoster.load()) poster(type, objectId);
}

void GameSocial::connect(const std::string& network) {
    if (Connector connector = g_connector.load()) connector(network);
}
