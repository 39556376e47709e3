#pragma once
// What the game model tells the social networks, and the connection the application asks for
// (GameServices::connectSocialNetwork). The networks live in a higher layer: it installs its
// operations here at the program's start. Without an installed operation nothing is posted and
// nothing connects. Any thread; the operations are swapped atomically.
#include <string>

class GameSocial {
public:
    // An achievement the player unlocked (its id).
    using AchievementPoster = void (*)(const std::string& achievementId);
    // A completed game: its type and the Open Graph object it names.
    using CompletionPoster = void (*)(const std::string& type, const std::string& objectId);
    // A connection request of the named network.
    using Connector = void (*)(const std::string& network);

    // Null removes an operation.
    static void install(AchievementPoster achievement, CompletionPoster completion, Connector connector);

    static void postAchievement(const std::string& achievementId);
    static void postCompletion(const std::string& type, const std::string& objectId);
    static void connect(const std::string& network);
};
