#pragma once
// Which level file the world shows: the forest or the cave. After a switch the level stays
// for "time_level_change_delay" seconds; then, over "time_level_change_duration" seconds,
// the chance that an entry into the world switches grows from 0 to certainty (a duration of
// 0 switches at every entry). The time of the last switch is kept in the configuration
// ("time_change_level", whole seconds since 1970; one written as an unsigned 32-bit number
// reads the same), so it outlives the program; the
// level itself does not: every start begins in the forest.
//
// The clock is the application's wall-clock stamp of the frame and the draws come from the
// program's 15-bit generator; tests give their own. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rpg {

class RPGLevelControl {
public:
    using Clock = std::function<int64_t()>;
    using Random = std::function<int()>;

    static constexpr const char* kForest = "/rpg/lvl_forest_01.xml";
    static constexpr const char* kCave = "/rpg/lvl_cave_01.xml";

    // Reads the delay and the duration; stores now as the last switch when none is stored.
    // An empty clock or generator stands for the application's clock, the program's one.
    explicit RPGLevelControl(Clock clock = Clock(), Random random = Random());
    virtual ~RPGLevelControl() = default;

    // On every entry into the world: may switch `current` (and store the time of the switch).
    void checkLevelChange();
    // Moves `current` to another level file.
    void nextLevel();

    const std::string& getCurrent() const { return current_; }
    const std::vector<std::string>& getLevels() const { return levels_; }
    uint32_t getDelay() const { return delay_; }
    uint32_t getRamp() const { return ramp_; }

private:
    int64_t now() const;
    int draw() const;

    std::vector<std::string> levels_;
    std::string current_;
    uint32_t delay_ = 60;
    uint32_t ramp_ = 60;
    Clock clock_;
    Random random_;
};

}  // namespace rpg
