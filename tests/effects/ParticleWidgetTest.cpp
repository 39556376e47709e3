// The particle widget: reading its layout attributes, loading its effect when prepared,
// one-shot effects that stop, end and remove themselves (also when their file is missing or
// their screen goes), restarting when shown, emitters following the widget in root space, and
// the shared renderer's lifetime.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "ParticleTestSupport.h"
#include "effects/ParticleSystem.h"
#include "effects/ParticleWidget.h"
#include "title/TitleRegistry.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {

// one emitter: a burst of 2 every 50 ms, life 0.2 s, standing still
const std::string kEffect =
    "<ps>" +
    emitterXml("maxParticles=\"50\" timeForGenerate=\"0.05\" numGenerateParticle=\"2\" minLifeTime=\"0.2\" maxLifeTime=\"0.2\"",
               "partType=\"0\"", "posType=\"1\"") +
    "</ps>";

class ParticleWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        qzSrand(3);
        registerAllClasses();
        res.write("fx/one.ps", kEffect);
        page.setFrame(ofRectangle(0, 0, 800, 600));
    }
    // a widget from layout XML, added to the page (owned)
    ParticleWidget* fromXml(const std::string& xml) {
        TiXmlDocument doc;
        EXPECT_TRUE(parseXmlText(xml, &doc));
        Widget* w = createWidget(doc.RootElement()->Value());
        ParticleWidget* p = dynamic_cast<ParticleWidget*>(w);
        EXPECT_NE(p, nullptr);
        if (!p) {
            delete w;
            return nullptr;
        }
        p->loadXml("screens/page.xml", doc.RootElement());
        p->setOwned(true);
        page.addChild(p, 0, true);
        return p;
    }
    // a one-shot effect of lifetime ms made as code makes them
    ParticleWidget* oneShot(const std::string& file, double ms) {
        ParticleWidget* p = new ParticleWidget("shot");
        p->setFile(file);
        p->lifetime = p->remaining = ms;
        p->setOwned(true);
        page.addChild(p, 0, true);
        p->prepare();
        p->activate();
        return p;
    }
    bool onPage(Widget* w) {
        for (Widget* c : page.children())
            if (c == w) return true;
        return false;
    }
    void frame(double ms) { page.update(ms); }

    ParticleResources res;
    Widget page;
};

}  // namespace

TEST_F(ParticleWidgetTest, LayoutAttributes) {
    ParticleWidget* p = fromXml(
        "<Particles x=\"40\" y=\"50\" width=\"200\" height=\"100\" file=\"../fx/one.ps\" localpos=\"0\" "
        "center_x=\"3\" center_y=\"4\"/>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getFrame(), ofRectangle(40, 50, 10, 10));
    EXPECT_EQ(p->getFile(), "fx/one.ps");
    EXPECT_FALSE(p->isLocalPos());
    EXPECT_EQ(p->transform().getPivot(), ofPoint(3, 4, 0));
    EXPECT_EQ(p->getSystem(), nullptr);
    p->prepare();
    ASSERT_NE(p->getSystem(), nullptr);
    EXPECT_EQ(p->getSystem()->emitters[0]->posType, 1);

    ParticleWidget* q = fromXml("<Particles file=\"/fx/one.ps\" center_x=\"3\"/>");
    q->prepare();
    EXPECT_TRUE(q->isLocalPos());
    ASSERT_NE(q->getSystem(), nullptr);
    EXPECT_EQ(q->getSystem()->emitters[0]->posType, 0);  // the file's 1 is replaced
    EXPECT_TRUE(q->transform().isPivotAutomatic());      // one of the two: pivot unchanged

    // the file is loaded again at every prepare after an unload, from the cache
    const long parsed = ParticleEmitterLoader::parseCount();
    q->unload();
    EXPECT_EQ(q->getSystem(), nullptr);
    q->prepare();
    EXPECT_NE(q->getSystem(), nullptr);
    EXPECT_EQ(ParticleEmitterLoader::parseCount(), parsed);

    for (const char* file : {"../../../etc/x.ps", "fx/../../../x.ps", "..\\..\\x.ps"}) {
        ParticleWidget* outside = fromXml(std::string("<Particles file=\"") + file + "\"/>");
        EXPECT_EQ(outside->getFile(), "") << file;
    }
}

TEST_F(ParticleWidgetTest, OneShotStopsEmittingThenRemovesItselfAfterItsLastParticle) {
    ParticleWidget* p = oneShot("fx/one.ps", 100);
    ASSERT_NE(p->getSystem(), nullptr);
    frame(50);
    EXPECT_TRUE(p->getSystem()->emitters[0]->emitting);
    frame(50);  // remaining reaches 0
    ASSERT_TRUE(onPage(p));
    EXPECT_FALSE(p->getSystem()->emitters[0]->emitting);
    EXPECT_GT(p->getSystem()->particleCount(), 0u);
    frame(100);
    ASSERT_TRUE(onPage(p));
    EXPECT_GT(p->getSystem()->particleCount(), 0u);
    // the last particles die in this update: the widget marks itself and the page removes it
    frame(150);
    EXPECT_FALSE(onPage(p));
}

TEST_F(ParticleWidgetTest, OneShotWithAMissingFileEndsWithItsLifetime) {
    ParticleWidget* p = oneShot("fx/none.ps", 100);
    EXPECT_EQ(p->getSystem(), nullptr);
    frame(60);
    EXPECT_TRUE(onPage(p));
    frame(60);
    EXPECT_FALSE(onPage(p));

    // an endless widget without a file stays
    ParticleWidget* endless = oneShot("", 0);
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_TRUE(onPage(endless));
}

TEST_F(ParticleWidgetTest, DeactivatingAOneShotDropsItsEffect) {
    ParticleWidget* p = oneShot("fx/one.ps", 1000);
    ParticleWidget* endless = oneShot("fx/one.ps", 0);
    frame(60);
    page.deactivate();
    EXPECT_EQ(p->getSystem(), nullptr);
    EXPECT_TRUE(p->isRemoveLater());
    EXPECT_NE(endless->getSystem(), nullptr);
    frame(16);
    EXPECT_FALSE(onPage(p));
    EXPECT_TRUE(onPage(endless));
}

TEST_F(ParticleWidgetTest, ShowingRestartsTheEffect) {
    ParticleWidget* p = oneShot("fx/one.ps", 0);
    frame(60);
    ASSERT_GT(p->getSystem()->particleCount(), 0u);
    p->getSystem()->stopEmitting();
    p->setVisible(false);
    frame(60);  // hidden: not advanced
    EXPECT_GT(p->getSystem()->particleCount(), 0u);
    p->setVisible(true);
    EXPECT_EQ(p->getSystem()->particleCount(), 0u);
    EXPECT_TRUE(p->getSystem()->emitters[0]->emitting);
}

TEST_F(ParticleWidgetTest, RootSpaceEmittersFollowTheWidgetParticlesStay) {
    Widget* holder = new Widget();
    holder->setOwned(true);
    holder->setFrame(ofRectangle(100, 200, 50, 50));
    page.addChild(holder, 0, true);
    ParticleWidget* p = new ParticleWidget();
    p->setFile("fx/one.ps");
    p->setLocalPos(false);
    p->setOwned(true);
    holder->addChild(p, 0, true);
    p->setPosition(10, 20);
    p->prepare();
    frame(60);
    ParticleEmitter& e = *p->getSystem()->emitters[0];
    EXPECT_EQ(e.posX, 110);
    EXPECT_EQ(e.posY, 220);
    ASSERT_FALSE(e.particles.empty());
    const float bornX = e.particles[0].x;
    EXPECT_NEAR(bornX, 110, 3);
    p->setPosition(60, 20);
    frame(10);
    EXPECT_EQ(e.posX, 160);
    EXPECT_EQ(e.particles[0].x, bornX);
}

TEST_F(ParticleWidgetTest, TheLastWidgetDeletesTheSharedRenderer) {
    ASSERT_EQ(ParticleBatchedAPI::shared(), nullptr);
    {
        ParticleWidget a, b;
        EXPECT_EQ(a.getRenderer(), b.getRenderer());
        EXPECT_EQ(ParticleBatchedAPI::sharedUseCount(), 2);
    }
    EXPECT_EQ(ParticleBatchedAPI::shared(), nullptr);
    ParticleWidget c;
    EXPECT_NE(c.getRenderer(), nullptr);
    EXPECT_EQ(ParticleBatchedAPI::sharedUseCount(), 1);
}
