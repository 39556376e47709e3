/*
 * Plays sound actions against a sound table loaded from a temporary folder and looks at what a
 * fake factory logs as played. The table is handed to the action class rather than to one action,
 * so the tear-down takes it back before the fixture's members are destroyed.
 */
#include "effects/ActionPlaySound.h"

#include <gtest/gtest.h>

#include <memory>

#include "../app/SoundFakes.h"
#include "ActionTestSupport.h"
#include "TempDir.h"
#include "app/SoundTable.h"

namespace {

class ActionPlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("sounds/hello.wav", "voice lines are only listed when their file exists");
        dir.write("sounds/sounds.xml",
                  "<Sounds><Sound name=\"pop\" preload=\"1\">pop.wav</Sound>"
                  "<Voice name=\"hello\" preload=\"1\">hello.wav</Voice></Sounds>");
        table->load(dir.file("sounds/sounds.xml"));
        ActionPlaySound::setSoundTable(table.get());
    }
    void TearDown() override { ActionPlaySound::setSoundTable(nullptr); }

    // Plays the action once and answers the paths played.
    std::vector<std::string> play(const std::string& xml) {
        auto action = actionFromXml<ActionPlaySound>(xml);
        EXPECT_TRUE(action);
        if (!action) return {};
        // The log grows over the plays of one test, so its length before the frame marks where
        // this play's entries begin.
        const std::size_t before = factory->log.snapshot().size();
        runFrames(*action, 1, 16);
        EXPECT_TRUE(action->isFinished()) << xml;
        std::vector<std::string> plays = factory->log.snapshot();
        return std::vector<std::string>(plays.begin() + static_cast<long>(before), plays.end());
    }

    // Declared before installed, whose initialiser reads it, since members are built in the order
    // of declaration. The table comes last and is therefore destroyed first, while the factory is
    // still installed.
    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir dir;
    std::unique_ptr<SoundTable> table = std::make_unique<SoundTable>();
};

}  // namespace

TEST_F(ActionPlaySoundTest, PlaysFromTheRightTableOnlyWhileItsSwitchIsOn) {
    EXPECT_EQ(play("<EfxPlaySound sound=\"pop\"/>").size(), 1u);
    EXPECT_EQ(play("<EfxPlaySound sound=\"hello\" voice=\"1\"/>").size(), 1u);
    EXPECT_TRUE(play("<EfxPlaySound sound=\"hello\"/>").empty());   // not an effect
    EXPECT_TRUE(play("<EfxPlaySound/>").empty());

    table->soundsEnabled = false;
    EXPECT_TRUE(play("<EfxPlaySound sound=\"pop\"/>").empty());
    // The two switches are independent: with sounds off a voice line still plays.
    EXPECT_EQ(play("<EfxPlaySound sound=\"hello\" voice=\"1\"/>").size(), 1u);
    table->voicesEnabled = false;
    EXPECT_TRUE(play("<EfxPlaySound sound=\"hello\" voice=\"1\"/>").empty());

    ActionPlaySound::setSoundTable(nullptr);
    // Sounds are switched on again so that the missing table is the one reason left for silence.
    table->soundsEnabled = true;
    EXPECT_TRUE(play("<EfxPlaySound sound=\"pop\"/>").empty());
}
