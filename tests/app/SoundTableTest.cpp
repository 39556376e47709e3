/*
 * Checks how a sound list in XML becomes playable entries and how their sound objects come and go.
 * The fixture writes a list into a temporary folder and loads it into a table, whose sounds come
 * from a fake factory that logs plays and counts objects made and deleted. Preloaded entries have
 * their object right after the load; the others get it from a loader thread that a play starts.
 * The factory's gate holds such loaders in mid-load, so a test can look at the table meanwhile.
 * Two tests do without the fixture: one plays real tone files, the other checks the list in the
 * source tree.
 */
#include <gtest/gtest.h>

#include <thread>

#include "SoundFakes.h"
#include "TempDir.h"
#include "ToneFile.h"
#include "app/Application.h"
#include "app/SoundTable.h"
#include "ofUtils.h"
#include "desktop/WinSoundFactory.h"
#include "base/Random.h"

namespace {
// Members are destroyed in reverse order, so the table goes first, while the folder and the
// installed factory still exist. Keep it declared last: its destructor may have to wait for
// loaders that are using the factory.
class SoundTableTest : public ::testing::Test {
protected:
    void load(const std::string& body) {
        dir.write("sounds/sounds.xml", "<Sounds>" + body + "</Sounds>");
        table->load(dir.file("sounds/sounds.xml"));
    }
    // The name must be in the table and i below its number of variants: neither the null that
    // findEntries gives for an unknown name nor the end of the list is checked here.
    const SoundEntry& entry(const std::string& name, SoundTable::Table t = SoundTable::SOUNDS,
                            std::size_t i = 0) {
        return *std::next(table->findEntries(name, t)->begin(), static_cast<long>(i));
    }
    std::string path(const std::string& file) { return dir.file("sounds/" + file); }

    FakeSoundFactory* factory = new FakeSoundFactory();
    ScopedSoundFactory installed{factory};
    TempDir dir;
    std::unique_ptr<SoundTable> table = std::make_unique<SoundTable>();
};
}  // namespace

// The two attributes follow different rules. For preload a word such as "yes" counts as true,
// while "0", "00" and an empty text are false. For loop the whole text must be a number other than
// 0, so "01" is true but "1x" is not.
TEST_F(SoundTableTest, PreloadAndLoopTexts) {
    struct Case {
        const char* attrs;
        bool preload;
        bool loop;
    } cases[] = {
        {"", false, false},
        {"preload=\"1\" loop=\"1\"", true, true},
        {"preload=\"true\" loop=\"true\"", true, false},  // only numbers make "loop" true
        {"preload=\"yes\" loop=\"2\"", true, true},
        {"preload=\"2\" loop=\"0\"", true, false},
        {"preload=\"0\" loop=\"\"", false, false},
        {"preload=\"\" loop=\"1x\"", false, false},
        {"preload=\"00\" loop=\"01\"", false, true},
    };
    std::string body;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        body += "<Sound name=\"s" + std::to_string(i) + "\" " + cases[i].attrs + ">s.wav</Sound>";
    load(body);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SoundEntry& e = entry("s" + std::to_string(i));
        EXPECT_EQ(e.preload, cases[i].preload) << cases[i].attrs;
        EXPECT_EQ(e.loop, cases[i].loop) << cases[i].attrs;
        // The object pointer shows whether the load itself made the sound: with preload="2" it is
        // set, with preload="00" it is still null.
        EXPECT_EQ(e.sound.load() != nullptr, cases[i].preload) << cases[i].attrs;
    }
}

TEST_F(SoundTableTest, ReadsVariantsVolumesAndVoices) {
    // Only this voice file is written. The files of the click sounds are absent too, yet their
    // entries stay, so a missing file drops a voice but not a sound.
    dir.write("sounds/voice/hello.wav", "x");
    load(R"(<Sound name="click" volume="0.25" preload="1">ui/click1.wav</Sound>
            <Voice name="hello">voice/hello.wav</Voice>
            <Voice name="gone">voice/gone.wav</Voice>
            <Sound name="click">/ui/click2.wav</Sound>
            <Sound name="">ui/nameless.wav</Sound>
            <Sound name="empty"></Sound>)");
    // Elements with the same name become variants of one entry list, in the order of the XML, even
    // with another element between them.
    ASSERT_EQ(table->findEntries("click", SoundTable::SOUNDS)->size(), 2u);
    EXPECT_EQ(entry("click").path, path("ui/click1.wav"));
    EXPECT_FLOAT_EQ(entry("click").volume, 0.25f);
    // Preloading already hands the volume to the sound object; nothing has been played at this
    // point.
    EXPECT_FLOAT_EQ(factory->sound(path("ui/click1.wav"))->lastVolume, 0.25f);
    // A leading slash means the path does not start at the list's own folder. No application is
    // set here, so there is no root to put in front and the path stays relative.
    EXPECT_EQ(entry("click", SoundTable::SOUNDS, 1).path, "ui/click2.wav");
    EXPECT_EQ(table->findEntries("empty", SoundTable::SOUNDS), nullptr);
    // a voice whose file is absent is left out
    EXPECT_EQ(table->countVoices(), 1);
    EXPECT_EQ(table->findEntries("gone", SoundTable::VOICES), nullptr);
    EXPECT_EQ(table->play("nothing"), 0u);
    // a missing list leaves the tables empty
    table->load(dir.file("sounds/none.xml"));
    // A load that fails still drops the old contents: click had two variants before and is now
    // unknown.
    EXPECT_EQ(table->countVoices(), 0);
    EXPECT_EQ(table->play("click"), 0u);
}

TEST_F(SoundTableTest, VariantChoiceFollowsTheSeededGenerator) {
    load(R"(<Sound name="pop" preload="1">a.wav</Sound>
            <Sound name="pop" preload="1">b.wav</Sound>
            <Sound name="pop" preload="1">c.wav</Sound>
            <Sound name="one" preload="1">one.wav</Sound>)");
    // The expected variants fit scaling by the variant count over a range of 32768, not a
    // remainder: 18467 * 3 / 32768 is 1.69, so variant 1, while 41 % 3 would give 2 instead of 0.
    qzSrand(1);  // 41, 18467, 6334, 26500 -> variants 0, 1, 0, 2
    for (int i = 0; i < 4; ++i) EXPECT_NE(table->play("pop"), 0u);
    EXPECT_EQ(factory->log.snapshot(),
              (std::vector<std::string>{path("a.wav"), path("b.wav"), path("a.wav"), path("c.wav")}));
    // The log still holds the four plays above, so the three pop files share 3004 plays, about
    // 1001 each, and the bounds leave roughly 100 either way. The fixed seed keeps the outcome the
    // same from run to run.
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) {
        table->play("pop");
        table->play("one");
    }
    for (const std::string& p : factory->log.snapshot()) ++counts[p];
    EXPECT_EQ(counts[path("one.wav")], 3000);
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) {
        EXPECT_GT(counts[path(f)], 900) << f;
        EXPECT_LT(counts[path(f)], 1100) << f;
    }
}

TEST_F(SoundTableTest, LazySoundLoadsOnItsOwnThreadOnce) {
    load(R"(<Sound name="boom" volume="0.5" loop="1">boom.wav</Sound>)");
    EXPECT_EQ(entry("boom").sound.load(), nullptr);
    // With the gate closed the loader stays inside the factory, so the entry is certain to be
    // still loading during the next plays. The gate must open before waitForLoaders, which would
    // otherwise never return.
    factory->closeGate();
    EXPECT_EQ(table->play("boom", SoundTable::SOUNDS, true), 0u);
    factory->waitUntilEntered(1);
    // further plays while the entry loads start no second loader
    EXPECT_EQ(table->play("boom"), 0u);
    EXPECT_EQ(table->play("boom"), 0u);
    EXPECT_EQ(table->loaderCount(), 1u);
    factory->openGate();
    table->waitForLoaders();
    FakeSound* sound = factory->sound(path("boom.wav"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(factory->log.created.load(), 1);
    EXPECT_EQ(sound->plainPlays.load(), 1);  // heard once, as a plain play: no loop
    EXPECT_FLOAT_EQ(sound->lastVolume, 0.5f);
    // The object exists now, so this play returns a channel at once and the loop flag reaches the
    // sound.
    ofSoundChannel ch = table->play("boom", SoundTable::SOUNDS, true);
    EXPECT_NE(ch, 0u);
    EXPECT_TRUE(sound->lastLoop);

    // stop: a handle stops that channel, 0 the newest of each variant
    table->stop("boom", SoundTable::SOUNDS, ch);
    EXPECT_EQ(sound->stoppedChannels, std::vector<ofSoundChannel>{ch});
    ofSoundChannel none = 0;
    // Handle 0 goes to the fake's other way of stopping, counted in stops. The unknown name adds
    // nothing, so the count stays at 1.
    table->stop("boom", SoundTable::SOUNDS, none);
    table->stop("unknown", SoundTable::SOUNDS, none);
    EXPECT_EQ(sound->stops, 1);

    // focus loss frees lazily made sounds; the next play loads again
    table->releaseLazySounds();
    EXPECT_EQ(entry("boom").sound.load(), nullptr);
    EXPECT_EQ(factory->log.deleted.load(), 1);
    EXPECT_EQ(table->loaderCount(), 0u);
    // Answers 0 like the very first play, because the entry is back in its unloaded state; the
    // second object raises the created count from 1 to 2.
    EXPECT_EQ(table->play("boom"), 0u);
    table->waitForLoaders();
    EXPECT_NE(entry("boom").sound.load(), nullptr);
    EXPECT_EQ(factory->log.created.load(), 2);
}

TEST_F(SoundTableTest, PreloadedSoundsSurviveFocusLoss) {
    load(R"(<Sound name="keep" preload="1">keep.wav</Sound>)");
    // The same address alone could belong to a new object, so the test also checks that nothing
    // was deleted.
    BaseSound* before = entry("keep").sound.load();
    table->releaseLazySounds();
    EXPECT_EQ(entry("keep").sound.load(), before);
    EXPECT_EQ(factory->log.deleted.load(), 0);
}

TEST_F(SoundTableTest, SwitchesSilenceTheirTable) {
    // Without this file the voice would be left out of the table, and the silent play below would
    // prove nothing about the switch.
    dir.write("sounds/v.wav", "x");
    load(R"(<Sound name="s" preload="1">s.wav</Sound><Voice name="v" preload="1">v.wav</Voice>)");
    // The switches are looked at when a sound is played, not when the list is loaded, so turning
    // them on again needs no new load.
    table->soundsEnabled = false;
    table->voicesEnabled = false;
    EXPECT_EQ(table->playIfEnabled("s"), 0u);
    EXPECT_EQ(table->playVoiceIfEnabled("v"), 0u);
    EXPECT_TRUE(factory->log.snapshot().empty());
    table->soundsEnabled = true;
    table->voicesEnabled = true;
    EXPECT_NE(table->playIfEnabled("s"), 0u);
    EXPECT_NE(table->playVoiceIfEnabled("v"), 0u);
    EXPECT_EQ(table->play("v"), 0u);  // voices are not effects
}

TEST_F(SoundTableTest, DestructorWaitsForRunningLoaders) {
    load(R"(<Sound name="a">a.wav</Sound><Sound name="b">b.wav</Sound>)");
    factory->closeGate();
    table->play("a");
    table->play("b");
    factory->waitUntilEntered(2);
    // The table is destroyed on a second thread because the destructor waits for loaders that are
    // held at the gate, and this thread has to open it. Resetting the table here first would block
    // for ever.
    std::thread destroy([this] { table.reset(); });
    factory->openGate();
    destroy.join();
    // both loaders finished (and played) before the entries went, and nothing leaked
    EXPECT_EQ(factory->log.created.load(), 2);
    EXPECT_EQ(factory->log.deleted.load(), 2);
    EXPECT_EQ(factory->log.snapshot().size(), 2u);
}

TEST_F(SoundTableTest, PlaysWhileLoadersRun) {
    std::string body;
    // Eight elements share one name, which gives eight variants, each with an object of its own to
    // load.
    for (int i = 0; i < 8; ++i) body += "<Sound name=\"n\">v" + std::to_string(i) + ".wav</Sound>";
    load(body);
    // The chance that 400 random picks miss a given variant is (7/8)^400, practically zero, so the
    // exact count of 8 below means that each was made, and made once.
    for (int i = 0; i < 400; ++i) table->play("n");
    table->waitForLoaders();
    EXPECT_EQ(factory->log.created.load(), 8);
    for (int i = 0; i < 100; ++i) EXPECT_NE(table->play("n"), 0u);
}

// The real sound objects, on the null audio device.
TEST(SoundTable, PlaysRealFilesThroughTheWindowsObjects) {
    TempDir dir;
    dir.write("sounds/sounds.xml", R"(<Sounds>
        <Sound name="tick" preload="1" volume="0.5">tick.wav</Sound>
        <Sound name="lazy">lazy.ogg</Sound>
        <Sound name="broken" preload="1">missing.wav</Sound></Sounds>)");
    // The tone files, 400 ms long, must exist before the load, since the preloaded tick is opened
    // there.
    ASSERT_TRUE(writeToneFile(dir.file("sounds/tick.wav"), 400));
    ASSERT_TRUE(writeToneFile(dir.file("sounds/lazy.ogg"), 400));
    // Declared before the table, so the table and its sounds are gone before the factory is taken
    // out again.
    ScopedSoundFactory installed(new WinSoundFactory());
    SoundTable table;
    table.load(dir.file("sounds/sounds.xml"));
    ofSoundChannel a = table.play("tick");
    ofSoundChannel b = table.play("tick");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(table.play("broken"), 0u);  // the object exists; its plays do nothing
    EXPECT_EQ(table.play("lazy"), 0u);
    table.waitForLoaders();
    EXPECT_NE(table.play("lazy"), 0u);
    ofSoundChannel none = 0;
    table.stop("tick", SoundTable::SOUNDS, none);
}

TEST(SoundTable, DemoListNamesExistingFiles) {
    // The fake factory keeps audio out of this test; only the paths the table works out are
    // compared with the disk.
    auto* factory = new FakeSoundFactory();
    ScopedSoundFactory installed(factory);
    SoundTable table;
    table.load(std::string(QZ_SOURCE_DIR) + "/data/sounds/sounds.xml");
    int variants = 0;
    for (const char* name : {"click", "element_click", "no", "new_element", "hint_recharged"}) {
        const auto* entries = table.findEntries(name, SoundTable::SOUNDS);
        ASSERT_NE(entries, nullptr) << name;
        for (const SoundEntry& e : *entries) {
            EXPECT_TRUE(ofFileExists(e.path)) << e.path;
            ++variants;
        }
    }
    // Five names with seven files between them, so some names have several variants. Adding or
    // removing a variant in the list means changing this number.
    EXPECT_EQ(variants, 7);
}

// Sound files named by a list stay inside the resource folder; with an application the
// root is its resource root, which the list's path carries in front.
TEST_F(SoundTableTest, PathsLeavingTheResourceFolderAreRefused) {
    // The root matters while the list is loaded, so the application is set just around that call.
    // It is cleared before the first ASSERT, which may leave the test early and would leave a
    // pointer to a dead local.
    Application app;
    app.setResourceRoot(dir.path());
    Application::setInstance(&app);
    // Seen from the sounds folder, "../../outside.wav" climbs above the root and "/../outside.wav"
    // does so from the root itself, while "../ui/up.wav" ends in the root's ui folder. The last
    // one only needs its "." and double slash removed.
    load(R"(<Sound name="out" preload="1">../../outside.wav</Sound>
            <Sound name="root" preload="1">/../outside.wav</Sound>
            <Sound name="up" preload="1">../ui/up.wav</Sound>
            <Sound name="in" preload="1">sfx/./a//b.wav</Sound>)");
    Application::setInstance(nullptr);
    EXPECT_EQ(table->findEntries("out", SoundTable::SOUNDS), nullptr);
    EXPECT_EQ(table->findEntries("root", SoundTable::SOUNDS), nullptr);
    ASSERT_NE(table->findEntries("up", SoundTable::SOUNDS), nullptr);
    EXPECT_EQ(entry("up").path, dir.file("ui/up.wav")) << "still below the root";
    EXPECT_EQ(entry("in").path, path("sfx/a/b.wav"));
    // All four ask for preloading, but the two refused ones never reach the factory.
    EXPECT_EQ(factory->log.created.load(), 2);
}
