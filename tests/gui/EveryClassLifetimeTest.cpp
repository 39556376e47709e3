// Every widget class the class factory registers (the names of RegisteredClassNames.h), built
// inside a small page on the demo game, with a child that deletes its parent (the class under
// test) or the whole page from inside one callback of the tree. The page is driven through
// its whole life the way the application's frame and input drive the current page; the
// sanitizer build (-DQZ_ASAN=ON) turns any use of a deleted object into a failure.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "RegisteredClassNames.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "game/GameRegistry.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "game/Notifications.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "desktop/SteamDevice.h"
#include "playfield/PlayfieldModule.h"

namespace {

// Classes left out of the table, each with the reason. Empty: every widget class takes part.
const std::map<std::string, std::string> kSkipped = {};

enum class Callback {
    Prepare,
    Activate,
    Update,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Key,
    Draw,
    Deactivate,
    Unload,
};

const std::vector<std::pair<Callback, const char*>> kCallbacks = {
    {Callback::Prepare, "prepare"},         {Callback::Activate, "activate"},
    {Callback::Update, "update"},           {Callback::TouchDown, "touch down"},
    {Callback::TouchMove, "touch move"},    {Callback::TouchUp, "touch up"},
    {Callback::TouchCancel, "touch cancel"}, {Callback::Key, "key"},
    {Callback::Draw, "draw"},               {Callback::Deactivate, "deactivate"},
    {Callback::Unload, "unload"},
};

// The page's life, in the order the application runs it: a touch that is released, a touch
// that is cancelled, a key, a frame drawn, then the page leaves.
const std::vector<Callback> kLife = {
    Callback::Prepare,   Callback::Activate,    Callback::Update, Callback::TouchDown,
    Callback::TouchMove, Callback::TouchUp,     Callback::TouchDown, Callback::TouchCancel,
    Callback::Key,       Callback::Draw,        Callback::Update, Callback::Deactivate,
    Callback::Unload,
};

const ofPoint kInside(100, 100, 0);

// A child that deletes its victim from inside one callback, through the framework's ways of
// deleting a widget: its holder's removeChild (the victim is owned), or destroy when the
// victim is the page. It goes on with its own base call afterwards.
class Killer : public Widget {
public:
    Killer(Callback when, Widget* victim, bool& struck)
        : Widget("killer"), when_(when), victim_(victim), struck_(struck) {}

    void prepare() override {
        strike(Callback::Prepare);
        Widget::prepare();
    }
    void activate() override {
        strike(Callback::Activate);
        Widget::activate();
    }
    void update(double& elapsed) override {
        strike(Callback::Update);
        Widget::update(elapsed);
    }
    bool touchDown(const ofPoint& point) override {
        strike(Callback::TouchDown);
        Widget::touchDown(point);
        return true;  // keeps the touch, so moves, the release and a cancel come here
    }
    void touchMoved(const ofPoint& point) override {
        strike(Callback::TouchMove);
        Widget::touchMoved(point);
    }
    void touchUp(const ofPoint& point) override {
        strike(Callback::TouchUp);
        Widget::touchUp(point);
    }
    void touchCancelled(const ofPoint& point) override {
        strike(Callback::TouchCancel);
        Widget::touchCancelled(point);
    }
    void keyPressed(int key) override {
        strike(Callback::Key);
        Widget::keyPressed(key);
    }
    void draw() override {
        strike(Callback::Draw);
        Widget::draw();
    }
    void deactivate() override {
        strike(Callback::Deactivate);
        Widget::deactivate();
    }
    void unload() override {
        strike(Callback::Unload);
        Widget::unload();
    }

private:
    void strike(Callback now) {
        if (now != when_ || struck_) return;
        Widget* victim = victim_.get();
        if (!victim) return;
        struck_ = true;
        if (Widget* holder = victim->getParent())
            holder->removeChild(victim);
        else
            Widget::destroy(victim);
    }

    Callback when_;
    Ref<Widget> victim_;
    bool& struck_;  // kept by the test: the killer goes with its victim
};

// One callback of the application's frame or input on the page.
void drive(Widget* page, Callback step) {
    const Widget::CallScope frame;  // what the application holds around each call into the page
    double elapsed = 16;
    switch (step) {
        case Callback::Prepare: page->prepare(); break;
        case Callback::Activate: page->activate(); break;
        case Callback::Update: page->update(elapsed); break;
        case Callback::TouchDown: page->touchDown(kInside); break;
        case Callback::TouchMove: page->touchMoved(kInside + ofPoint(5, 5, 0)); break;
        case Callback::TouchUp: page->touchUp(kInside + ofPoint(5, 5, 0)); break;
        case Callback::TouchCancel: page->touchCancelled(kInside); break;
        case Callback::Key: page->keyPressed('a'); break;
        case Callback::Draw: page->draw(); break;
        case Callback::Deactivate: page->deactivate(); break;
        case Callback::Unload: page->unload(); break;
    }
}

// The registered names whose class is a widget, each once.
std::vector<std::string> widgetClassNames() {
    std::vector<std::string> names;
    for (const std::vector<classnames::Name>* group : classnames::allGroups()) {
        for (const classnames::Name& entry : *group) {
            if (classnames::kPending.count(entry.name)) continue;
            bool seen = false;
            for (const std::string& name : names) seen = seen || name == entry.name;
            if (seen) continue;
            std::unique_ptr<im::FactoryObject> object(im::FactoryObject::create<im::FactoryObject>(entry.name));
            if (dynamic_cast<Widget*>(object.get())) names.push_back(entry.name);
        }
    }
    return names;
}

class EveryClassLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        classnames::registerEverything();
        registerConditionClasses();
        demo.app.setConfig(std::unique_ptr<Config>(new Config()));
        PlayfieldModule::of(demo.app).loadGroupImages();
        PlayfieldModule::of(demo.app).loadElementImages();
        demo.app.setDocumentRoot(saves.path());
        demo.app.loadLayouts("layouts.xml");
        Device::setInstance(&device);
        NotificationMng::setInstance(&notifications);
        Commodities::setInstance(&registry);
        GameFlow& flow = GameModule::of(demo.app).getGameFlow();
        flow.init(std::string(QZ_SOURCE_DIR) + "/data/tessel_zorvan.xml");
        flow.setCurrentGame("main_game_1");
    }
    void TearDown() override {
        Commodities::setInstance(nullptr);
        NotificationMng::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
    TempDir saves;
    SteamDevice device;
    NotificationMng notifications;
    Commodities registry;
};

}  // namespace

TEST_F(EveryClassLifetime, ADeletionFromInsideAnyCallbackLeavesNothingRunningOnFreedMemory) {
    const std::vector<std::string> names = widgetClassNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& className : names) {
        if (kSkipped.count(className)) continue;
        for (const auto& callback : kCallbacks) {
            for (bool killPage : {false, true}) {
                SCOPED_TRACE(className + ", deleted in " + callback.second + ": " +
                             (killPage ? "the page" : "the parent"));
                Layout* page = new Layout();
                Widget* parent = createWidget(className);
                ASSERT_NE(parent, nullptr);
                parent->setFrame(ofRectangle(0, 0, 400, 300));
                parent->setOwned(true);
                page->addChild(parent, 0, true);
                bool struck = false;
                Killer* killer =
                    new Killer(callback.first, killPage ? static_cast<Widget*>(page) : parent, struck);
                killer->setFrame(ofRectangle(0, 0, 400, 300));
                killer->setOwned(true);
                parent->addChild(killer, 1000, true);
                const Watch pageAlive = page->watch();
                const Watch parentAlive = parent->watch();
                const Watch killerAlive = killer->watch();

                for (Callback step : kLife) {
                    if (!pageAlive) break;
                    drive(page, step);
                }
                // a class that never hands the callback on to its children kills nothing
                if (struck) {
                    EXPECT_FALSE(killPage ? pageAlive : parentAlive);
                    EXPECT_FALSE(killerAlive) << "the victim's children go with it";
                }
                if (className == "Widget") {
                    EXPECT_TRUE(struck) << "the plain widget hands every callback on";
                }
                if (pageAlive) delete page;
            }
        }
    }
}

TEST_F(EveryClassLifetime, EverySkippedNameIsARegisteredWidgetClass) {
    const std::vector<std::string> names = widgetClassNames();
    for (const auto& skipped : kSkipped) {
        bool found = false;
        for (const std::string& name : names) found = found || name == skipped.first;
        EXPECT_TRUE(found) << skipped.first << " is skipped but is no registered widget class";
        EXPECT_FALSE(skipped.second.empty()) << skipped.first << " is skipped without a reason";
    }
}
