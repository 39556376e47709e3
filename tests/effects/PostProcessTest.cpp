// Post-processing without a GL context: the order of passes and constants, the task list,
// the shader store's keys and classes, and the "EfxPostProcess" action's loading, timing and
// task lifetime, with shaders that record what is done to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "app/Application.h"
#include "core/EventDispatcher.h"
#include "effects/PostProcess.h"
#include "effects/PostProcessAction.h"
#include "effects/PostProcessTask.h"
#include "effects/Shader.h"
#include "effects/ShaderManager.h"

namespace {

// One list shared by the recording shaders and the recording post-process, so a test can compare
// the order of calls across both. It is static and outlives each test, so SetUp empties it and
// tests clear it again to drop entries from their own preparation.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Stands in for a real shader without a GL context: each call adds a line made of the file name
// and the call, such as "s begin", and nothing is drawn.
class RecordingShader : public Shader {
public:
    // std::to_string prints six decimals, so 0.25f is journalled as "strength=0.250000"; expected
    // lists must spell values that way.
    void setUniform(const std::string& name, float value) override {
        journal().push_back(tag() + " " + name + "=" + std::to_string(value));
    }
    void compile() override {
        // Counted apart from the journal so that a test can show that a shared shader was compiled
        // once, even after the journal is cleared.
        ++compiles;
        journal().push_back(tag() + " compile");
    }
    void begin() override { journal().push_back(tag() + " begin"); }
    void end() override { journal().push_back(tag() + " end"); }
    bool isUsable() const override { return usable; }
    std::string tag() const { return fileName.empty() ? std::string("?") : fileName; }

    int compiles = 0;
    // Set to false to play a shader that failed to compile; the frame bracket asks for it through
    // isUsable().
    bool usable = true;
};

// Adds no behaviour: it is a distinct type, so a dynamic_cast can tell whether the store used the
// requested class or the default one.
class OtherShader : public RecordingShader {};

// Supplies what the store leaves to its subclass: the class made when a request names none, and
// the ending put after the path, so "res/shaders/Invert" gets the file name
// "res/shaders/Invert.fx".
class RecordingManager : public ShaderManager {
public:
    Shader* createDefaultShader() override { return new RecordingShader(); }
    std::string fileExtension() override { return ".fx"; }
};

// Records the hooks the frame bracket calls.
class RecordingPostProcess : public PostProcess {
public:
    // Expected at the first beginFrame even when there are no tasks, and not at the next one, so a
    // test that skips clearing the journal sees it at the head of its list.
    void createTarget() override { journal().push_back("createTarget"); }
    void prepareFrame() override { journal().push_back("prepare"); }
    void drawPass() override { journal().push_back("pass"); }
    void finishFrame() override { journal().push_back("finish"); }
    void beforePasses() override { journal().push_back("before"); }
};

// Installs recording versions of the global post-process and shader manager for each test. The raw
// pointers let tests reach the recording objects directly while the globals refer to them.
class PostProcessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        // The creators are registered under test names so that shaders can be requested by class.
        // The Widget entry is known to the factory but makes no Shader, which separates a wrong
        // type from an unknown name.
        im::FactoryObject::registerCreator("TestOtherShader") = &im::createInstance<OtherShader>;
        im::FactoryObject::registerCreator("TestNotAShader") = &im::createInstance<Widget>;
        manager = new RecordingManager();
        ShaderManager::setInstance(manager);
        postProcess = new RecordingPostProcess();
        // A disabled post-process runs none of its hooks, so without this line the journal would
        // stay empty of them.
        postProcess->disabled = false;
        PostProcess::setInstance(postProcess);
        // Action shader names are resolved under this root: "shaders/invert" becomes the file
        // "res/shaders/invert.fx" and the store key "RES/SHADERS/INVERT".
        app.setResourceRoot("res");
        Application::setInstance(&app);
    }
    // The globals are reset while app still exists; as a fixture member it is destroyed after
    // TearDown, and the instance pointer would otherwise outlast it.
    void TearDown() override {
        PostProcess::setInstance(nullptr);
        ShaderManager::setInstance(nullptr);
        Application::setInstance(nullptr);
    }

    // Taking ms by value lets callers pass literals, and whatever update does to its argument
    // stays in this call.
    static void frame(Effector& effector, double ms) { effector.update(ms); }

    Application app;
    RecordingManager* manager = nullptr;
    RecordingPostProcess* postProcess = nullptr;
};

using PostProcessTaskTest = PostProcessFixture;
using PostProcessFrame = PostProcessFixture;
using ShaderManagerTest = PostProcessFixture;
using PostProcessActionTest = PostProcessFixture;

// Gives -1 for an absent constant, so a test can tell "not there" from a constant that is present
// with the value 0.
float constantOf(const PostProcessTask& task, const std::string& name) {
    auto it = task.constants.find(name);
    return it == task.constants.end() ? -1.0f : it->second->floatValue();
}

// --- tasks and constants ----------------------------------------------------------------------

TEST_F(PostProcessTaskTest, ConstantsReachTheShaderInNameOrderAndKeepTheirKind) {
    RecordingShader shader;
    shader.fileName = "s";
    PostProcessTask task;
    task.setConstant("time", 1.5f);
    task.setConstant("strength", 0.5f);
    task.setConstant("count", 3);
    task.setConstant("strength", 0.25f);   // an existing float takes the new value
    // a constant of another kind is neither changed nor handed to the shader
    PPConst* other = new PPConst();
    other->kind = 1;
    other->size = 4;
    other->storage = new unsigned char[4]();
    // Put straight into the map so that the following setConstant meets an existing entry that is
    // not a float.
    task.constants["blob"] = other;
    task.setConstant("blob", 9);
    // A NaN is expected to arrive at the shader as 0, not as NaN.
    task.setConstant("nan", std::nanf(""));

    task.applyConstants();   // no shader: nothing
    EXPECT_TRUE(journal().empty());
    task.shader = &shader;
    task.applyConstants();
    // Added as time, strength, count, nan, but handed over sorted by name. "blob" would sort first
    // and is missing because of its kind; "strength" appears once, with its second value.
    EXPECT_EQ(journal(), (std::vector<std::string>{"s count=3.000000", "s nan=0.000000", "s strength=0.250000",
                                                   "s time=1.500000"}));
    EXPECT_EQ(other->kind, 1);
    EXPECT_EQ(other->floatValue(), 0.0f);
}

TEST_F(PostProcessTaskTest, ATaskIsOnOnceAndRemovingAnAbsentTaskChangesNothing) {
    PostProcessTask a, b;
    PostProcess& pp = PostProcess::instance();
    pp.addTask(&a);
    pp.addTask(&b);
    // The second adding of a neither duplicates it nor moves it behind b, and the null is dropped,
    // so the list stays a, b.
    pp.addTask(&a);
    pp.addTask(nullptr);
    EXPECT_EQ(pp.tasks, (std::vector<PostProcessTask*>{&a, &b}));
    PostProcessTask absent;
    pp.removeTask(&absent);
    EXPECT_EQ(pp.tasks.size(), 2u);
    pp.removeTask(&a);
    EXPECT_EQ(pp.tasks, (std::vector<PostProcessTask*>{&b}));
}

// --- the frame bracket ------------------------------------------------------------------------

TEST_F(PostProcessFrame, PassesRunInTheOrderTheTasksWereAddedThenOneMoreWithoutShader) {
    RecordingShader first, second;
    first.fileName = "first";
    second.fileName = "second";
    PostProcessTask a, b;
    // The first task gets the shader named "second", so sorting by name and keeping the order of
    // adding would give different journals.
    a.shader = &second;   // order of adding, not of names
    b.shader = &first;
    b.setConstant("time", 1);
    PostProcess& pp = PostProcess::instance();

    pp.beginFrame();
    pp.endFrame();   // no tasks: the end of the frame does nothing
    EXPECT_EQ(journal(), (std::vector<std::string>{"createTarget"}));

    journal().clear();
    pp.addTask(&a);
    pp.addTask(&b);
    pp.beginFrame();
    pp.endFrame();
    // The constant is set between begin and pass because a uniform call in OpenGL goes to the
    // program in use. The task with "second" has no constants, so its pass follows begin directly.
    EXPECT_EQ(journal(), (std::vector<std::string>{"prepare", "before", "second begin", "pass", "second end",
                                                   "first begin", "first time=1.000000", "pass", "first end",
                                                   "finish"}));
}

TEST_F(PostProcessFrame, AnUnusableShaderIsSkippedAndADisabledPostProcessDrawsNothing) {
    RecordingShader broken, good;
    broken.fileName = "broken";
    broken.usable = false;
    good.fileName = "good";
    PostProcessTask a, b;
    a.shader = &broken;
    b.shader = &good;
    PostProcess& pp = PostProcess::instance();
    pp.addTask(&a);
    pp.addTask(&b);
    pp.beginFrame();
    pp.endFrame();
    // The broken shader leaves no trace, not even a begin, while the preparation, the good pass
    // and the finish still run around it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"createTarget", "prepare", "before", "good begin", "pass",
                                                   "good end", "finish"}));

    journal().clear();
    // Both tasks are still in the list, so the empty journal comes from the flag and not from a
    // lack of work.
    pp.disabled = true;
    pp.beginFrame();
    pp.endFrame();
    EXPECT_TRUE(journal().empty());

    // the plain post-process put back in its place draws nothing either, tasks or not
    PostProcess::setInstance(nullptr);
    // The plain post-process records no hooks, but the good shader would still journal its begin
    // if a pass were run, so the empty journal below does prove something.
    PostProcess::instance().addTask(&b);
    PostProcess::instance().beginFrame();
    PostProcess::instance().endFrame();
    EXPECT_TRUE(PostProcess::instance().disabled);
    EXPECT_TRUE(journal().empty());
}

TEST_F(PostProcessFrame, TheResizeEventReachesTheShadersAndIsNotConsumed) {
    struct ResizeShader : RecordingShader {
        void onScreenResized() override { journal().push_back("shader resized"); }
    };
    // Stored under an arbitrary key and used by no task: the event has to reach shaders through
    // the manager's store, not through the task list.
    manager->shaders["X"] = new ResizeShader();
    PostProcess::instance().beginFrame();   // subscribes
    journal().clear();
    // False means the event was not consumed, so other listeners can still handle the resize.
    EXPECT_FALSE(EventDispatcher::instance().post("event_screen_resized", nullptr));
    EXPECT_EQ(journal(), (std::vector<std::string>{"shader resized"}));
}

// --- the shader store -------------------------------------------------------------------------

TEST_F(ShaderManagerTest, PathsDifferingInLetterCaseShareOneShaderAndTheFirstRequestDecidesItsClass) {
    Shader* a = manager->getShader("res/shaders/Invert");
    // The path already has a shader, so the class named here is ignored and the stored object of
    // the default class comes back.
    Shader* b = manager->getShader("TestOtherShader", "RES/SHADERS/invert");
    Shader* c = manager->getShader("res/shaders/blur");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(dynamic_cast<OtherShader*>(a), nullptr);
    EXPECT_NE(a, c);
    // The file name keeps the letter case of the first request, which matters on case-sensitive
    // file systems; just the key is upper-cased, and it carries no extension.
    EXPECT_EQ(a->fileName, "res/shaders/Invert.fx");
    EXPECT_EQ(static_cast<RecordingShader*>(a)->compiles, 1);
    EXPECT_EQ(manager->shaders.size(), 2u);
    EXPECT_EQ(manager->shaders.count("RES/SHADERS/INVERT"), 1u);

    Shader* other = manager->getShader("TestOtherShader", "res/shaders/wave");
    EXPECT_NE(dynamic_cast<OtherShader*>(other), nullptr);
}

// A running action's task keeps the shader it was made with while the manager is replaced
// (a new post-process pass installs a new one); the pass still draws through that shader.
TEST_F(ShaderManagerTest, ReplacingTheManagerKeepsTheShadersOfRunningTasks) {
    auto action = actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/invert" duration="2"/>)");
    ASSERT_TRUE(action);
    Shader* shader = action->task->shader;
    ASSERT_EQ(shader, manager->shaders.at("RES/SHADERS/INVERT"));
    PostProcess::instance().addTask(action->task);

    RecordingManager* next = new RecordingManager();
    ShaderManager::setInstance(next);
    EXPECT_EQ(ShaderManager::instance(), next);
    ShaderManager::setInstance(nullptr);
    // Cleared so that the begin searched for below can come only from the frame drawn after both
    // replacements.
    journal().clear();
    PostProcess::instance().beginFrame();
    PostProcess::instance().endFrame();
    EXPECT_NE(std::find(journal().begin(), journal().end(), "res/shaders/invert.fx begin"), journal().end());
    EXPECT_EQ(shader->fileName, "res/shaders/invert.fx");

    // a kept manager may be installed again, with its shaders
    ShaderManager::setInstance(manager);
    // The same pointer comes back, so the reinstalled manager still holds its store and did not
    // make a second shader for the path.
    EXPECT_EQ(ShaderManager::instance()->getShader("res/shaders/invert"), shader);
    ShaderManager::setInstance(next);
    ShaderManager::setInstance(manager);
    EXPECT_EQ(ShaderManager::instance(), manager);
    PostProcess::instance().removeTask(action->task);
}

TEST_F(ShaderManagerTest, AClassThatIsNoShaderGivesNullAndStoresNothing) {
    // The first name is unknown to the factory; the second makes a Widget, which is not a Shader.
    // Both must give null and leave no empty entry under the path.
    for (const char* className : {"NoSuchClassAnywhere", "TestNotAShader"}) {
        SCOPED_TRACE(className);
        EXPECT_EQ(manager->getShader(className, "res/shaders/x"), nullptr);
        EXPECT_TRUE(manager->shaders.empty());
    }
}

// --- the action -------------------------------------------------------------------------------

TEST_F(PostProcessActionTest, IsMadeByItsClassNameAndReadsItsConstantsAsFloats) {
    auto action = actionFromXml<PostProcessAction>(
        R"(<EfxPostProcess shader="shaders/invert" consts='{"strength":0.5,"count":3,"label":"x"}'/>)");
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->task);
    EXPECT_EQ(action->shaderName, "shaders/invert");
    EXPECT_EQ(action->task->shader, manager->shaders.at("RES/SHADERS/INVERT"));
    EXPECT_EQ(action->task->shader->fileName, "res/shaders/invert.fx");
    EXPECT_EQ(constantOf(*action->task, "strength"), 0.5f);
    EXPECT_EQ(constantOf(*action->task, "count"), 3.0f);
    // A string value is not left out: it is present as 0, since constantOf would give -1 for a
    // missing one.
    EXPECT_EQ(constantOf(*action->task, "label"), 0.0f);
    EXPECT_EQ(constantOf(*action->task, "time"), 0.0f);
    // Three constants come from the JSON; the fourth is "time", which the action adds itself.
    EXPECT_EQ(action->task->constants.size(), 4u);
}

TEST_F(PostProcessActionTest, ConstantsThatAreNotAJsonObjectAddNothing) {
    // A truncated object, an array and a bare number. Loading still succeeds, and "time" is the
    // one constant left.
    for (const char* consts : {"{\"a\":", "[1,2]", "7"}) {
        SCOPED_TRACE(consts);
        TiXmlElement element("EfxPostProcess");
        element.SetAttribute("shader", "shaders/invert");
        element.SetAttribute("consts", consts);
        PostProcessAction action;
        ASSERT_TRUE(action.load(&element));
        ASSERT_TRUE(action.task);
        EXPECT_EQ(action.task->constants.size(), 1u);
    }
}

TEST_F(PostProcessActionTest, IsRefusedWithoutShaderWithAnUnknownClassOrWithoutShaderManager) {
    registerAllActionNames();
    // In turn: no shader attribute, an empty one, a class the factory does not know, and a path
    // that climbs out of the resource root.
    for (const char* xml : {R"(<EfxPostProcess duration="1"/>)", R"(<EfxPostProcess shader=""/>)",
                            R"(<EfxPostProcess shader="shaders/invert" class="NoSuchShaderClass"/>)",
                            R"(<EfxPostProcess shader="../../etc/outside"/>)"}) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(actionFromXml<PostProcessAction>(xml));
    }
    // an action group leaves the refused action out
    auto group = actionFromXml<ActionGroup>(
        R"(<ActionGroup><EfxPostProcess/><EfxPostProcess shader="shaders/blur"/></ActionGroup>)");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->children.size(), 1u);
    EXPECT_EQ(manager->shaders.size(), 1u);   // only the blur: refused paths read nothing

    ShaderManager::setInstance(nullptr);
    // The same XML loads in other tests, so the refusal here is due to the absent manager alone.
    EXPECT_FALSE(actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/invert"/>)"));
}

TEST_F(PostProcessActionTest, ATwoSecondLinearActionDrivesTimeFromZeroToTwoThenTakesItsTaskOff) {
    auto action =
        actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/wave" duration="2" modifier="linear"/>)");
    ASSERT_TRUE(action);
    PostProcessTask* task = action->task;
    PostProcess& pp = PostProcess::instance();
    // Loading creates the task but does not switch it on; that happens at the first update, even
    // one of 0 ms.
    EXPECT_FALSE(pp.hasTask(task));
    // The steps add up to 0, 500, 1500, 1999 and 2000 ms, and "time" follows in seconds. The last
    // update both writes the final 2.0 and takes the task off, so the end value is reached
    // although no later frame shows it.
    const struct {
        double step;
        float time;
        bool on;
    } steps[] = {{0, 0.0f, true}, {500, 0.5f, true}, {1000, 1.5f, true}, {499, 1.999f, true}, {1, 2.0f, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        frame(*action, s.step);
        EXPECT_NEAR(constantOf(*task, "time"), s.time, 1e-4);
        EXPECT_EQ(pp.hasTask(task), s.on);
    }
    EXPECT_TRUE(action->isFinished());
    frame(*action, 100);   // finished: nothing comes back on
    EXPECT_FALSE(pp.hasTask(task));
}

TEST_F(PostProcessActionTest, WithADelayTheTaskComesOnOnlyAfterIt) {
    auto action = actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/wave" duration="2" delay="1"/>)");
    ASSERT_TRUE(action);
    // One millisecond short of the delay the task is still off. The next update reaches 1000 ms
    // and switches it on with time 0, so the delay does not count towards "time".
    frame(*action, 999);
    EXPECT_FALSE(PostProcess::instance().hasTask(action->task));
    frame(*action, 1);
    EXPECT_TRUE(PostProcess::instance().hasTask(action->task));
    EXPECT_EQ(constantOf(*action->task, "time"), 0.0f);
}

TEST_F(PostProcessActionTest, WithoutDurationItRunsUntilResetWithTimeZero) {
    auto action = actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/wave"/>)");
    ASSERT_TRUE(action);
    // Ten seconds pass without moving "time" or finishing the action, because there is no duration
    // to measure progress against.
    frame(*action, 10000);
    EXPECT_FALSE(action->isFinished());
    EXPECT_TRUE(PostProcess::instance().hasTask(action->task));
    EXPECT_EQ(constantOf(*action->task, "time"), 0.0f);
    action->reset();
    EXPECT_FALSE(PostProcess::instance().hasTask(action->task));
    EXPECT_EQ(action->elapsed, 0);
}

TEST_F(PostProcessActionTest, DeletingARunningActionTakesItsTaskOffAndKeepsTheShader) {
    auto action = actionFromXml<PostProcessAction>(R"(<EfxPostProcess shader="shaders/wave" duration="5"/>)");
    ASSERT_TRUE(action);
    frame(*action, 100);
    ASSERT_EQ(PostProcess::instance().tasks.size(), 1u);
    // This is the unique_ptr's reset, which deletes the action, unlike action->reset() in the test
    // above, which rewinds it. The task leaves the list with its action, while the shader stays in
    // the manager's store for later requests.
    action.reset();
    EXPECT_TRUE(PostProcess::instance().tasks.empty());
    EXPECT_EQ(manager->shaders.size(), 1u);
    PostProcess::instance().beginFrame();
    PostProcess::instance().endFrame();   // nothing dangling is drawn
}

}  // namespace
