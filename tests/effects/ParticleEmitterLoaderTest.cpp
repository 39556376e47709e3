// The ".ps" reader: which children become emitters, attribute defaults and choices, emitters
// that break the format being skipped, the description cache, sprites and the birth-mask scan.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ParticleTestSupport.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleEmitterLoader.h"
#include "effects/ParticleSystem.h"

namespace {

// Writes small XML texts and pictures into a temporary resource folder, loads them through the
// particle reader and compares the resulting emitters, polygons, sprites and birth points with
// expected values. The description cache is shared by all loads and goes by path, not by file
// content. Tests that load several good texts under the default name therefore empty it before
// each one, or they would get the first description again. The resource member empties it as well
// when a test starts and ends, so no description passes from one test to the next.
class ParticleEmitterLoaderTest : public ::testing::Test {
protected:
    // Takes ownership of the raw pointer that load hands out; a failed load becomes an empty
    // unique_ptr, so callers can compare it with nullptr. With the default name each call
    // overwrites the same file.
    std::unique_ptr<ParticleSystem> loadText(const std::string& text, const std::string& name = "fx.ps") {
        return std::unique_ptr<ParticleSystem>(ParticleEmitterLoader::load(res.write(name, text), api));
    }
    // Constructing it publishes an application whose image cache decodes pictures without
    // textures, so it has to exist before a test loads anything.
    ParticleResources res;
    RecordingParticleAPI api;
};

}  // namespace

TEST_F(ParticleEmitterLoaderTest, WhichChildrenBecomeEmitters) {
    // a and b differ only in maxParticles, so the list of maxima shows both which emitters were
    // read and in what order.
    const std::string a = emitterXml("maxParticles=\"1\"");
    const std::string b = emitterXml("maxParticles=\"2\"");
    // Has the names and the first three sections but no GravityAndPhisic, so the absent section is
    // what gets it skipped.
    const std::string missingSection =
        "<ParticleEmitter><GeneralSettings name=\"x\"/><VisualParams respMaskName=\"\" spriteName=\"\"/>"
        "<MovingAandDynamic/></ParticleEmitter>";
    struct Case {
        const char* what;
        std::string body;
        std::vector<int> maxima;  // maxParticles of the emitters read, in order
    } cases[] = {
        {"comment before the first emitter ends the list", "<!-- c -->" + a + b, {}},
        {"comment after the first emitter ends the list there", a + "<!-- c -->" + b, {1}},
        {"other elements are skipped", a + "<Other/>" + b, {1, 2}},
        {"an emitter without a section is skipped", a + missingSection + b, {1, 2}},
        {"no emitters", "", {}},
    };
    // A comment ends the list without failing the load: the system is still returned with the
    // emitters read so far, possibly none.
    for (const Case& c : cases) {
        ParticleEmitterLoader::clearCache();
        auto system = loadText("<ps mandatory=\"3\">" + c.body + "</ps>");
        ASSERT_NE(system, nullptr) << c.what;
        EXPECT_TRUE(system->mandatory) << c.what;
        std::vector<int> got;
        for (auto& e : system->emitters) {
            got.push_back(e->maxParticles);
            // The back pointer must name the system just returned, not another one made from the
            // same description.
            EXPECT_EQ(e->system, system.get());
        }
        EXPECT_EQ(got, c.maxima) << c.what;
    }
}

// Separates absent from out of range. An absent choice reads 0, which is itself valid and replaces
// the initial value, while -1, 5 or 7 is refused and leaves the initial 1 for posType, 1 for
// partType and 2 for blendType.
TEST_F(ParticleEmitterLoaderTest, AttributesReadAsNumbersChoicesKeepTheirInitialValue) {
    struct Case {
        const char* what;
        std::string moving, visual;
        int posType, partType, blendType;
    } cases[] = {
        {"absent posType reads 0", "", "", 0, 0, 0},
        {"posType 1", "posType=\"1\"", "", 1, 0, 0},
        {"posType 5 keeps the initial 1", "posType=\"5\"", "partType=\"2\" blendType=\"1\"", 1, 2, 1},
        {"negative choices keep the initial values", "posType=\"-1\"", "partType=\"-1\" blendType=\"7\"", 1, 1, 2},
        {"leading numeric part counts", "posType=\"1abc\"", "partType=\"2.9\"", 1, 2, 0},
    };
    for (const Case& c : cases) {
        ParticleEmitterLoader::clearCache();
        auto system = loadText("<ps>" + emitterXml("", c.visual, c.moving) + "</ps>");
        // Has to stop the test on failure, because the next line indexes the first emitter.
        ASSERT_EQ(system->emitters.size(), 1u) << c.what;
        const ParticleEmitter& e = *system->emitters[0];
        EXPECT_EQ(e.posType, c.posType) << c.what;
        EXPECT_EQ(e.partType, c.partType) << c.what;
        EXPECT_EQ(e.blendType, c.blendType) << c.what;
    }

    ParticleEmitterLoader::clearCache();
    // Covers number texts at the edges: a trailing letter ends the number (0.5x gives 0.5), a
    // leading blank is passed over, and nan and inf read as 0.
    auto system = loadText("<ps>" +
                           emitterXml("maxParticles=\"12\" timeForGenerate=\"0.25\" minLifeTime=\"nan\" maxLifeTime=\"1e99\"",
                                      "color1R=\"0.5x\" dtColor=\"inf\" startSize0=\" 7\"") +
                           "</ps>");
    const ParticleEmitter& e = *system->emitters[0];
    EXPECT_EQ(e.maxParticles, 12);
    EXPECT_FLOAT_EQ(e.timeForGenerate, 0.25f);
    EXPECT_EQ(e.numGenerateParticle, 0);  // absent
    EXPECT_EQ(e.minLifeTime, 0.0f);       // not a number reads 0
    // 1e99 is far above the largest float, about 3.4e38. Only a finite result is required here,
    // not a particular value.
    EXPECT_TRUE(std::isfinite(e.maxLifeTime));
    EXPECT_FLOAT_EQ(e.color1R, 0.5f);
    EXPECT_EQ(e.dtColor, 0.0f);
    EXPECT_FLOAT_EQ(e.startSize0, 7.0f);
    EXPECT_EQ(e.endSize, 0.0f);  // absent: 0, not the initial 4
}

TEST_F(ParticleEmitterLoaderTest, BurstCountAgainstTheMaximum) {
    // a burst needs room for all of it; without maxParticles or numGenerateParticle nothing is made
    struct Case {
        const char* what;
        std::string general;
        size_t live;
    } cases[] = {
        {"3 of 10 stops at 9", "maxParticles=\"10\" numGenerateParticle=\"3\" timeForGenerate=\"0\" minLifeTime=\"9\" maxLifeTime=\"9\"", 9},
        {"no maxParticles", "numGenerateParticle=\"3\" minLifeTime=\"9\" maxLifeTime=\"9\"", 0},
        {"no numGenerateParticle", "maxParticles=\"10\" minLifeTime=\"9\" maxLifeTime=\"9\"", 0},
        {"burst larger than the maximum", "maxParticles=\"4\" numGenerateParticle=\"5\" minLifeTime=\"9\" maxLifeTime=\"9\"", 0},
        {"huge maximum is held at the limit",
         "maxParticles=\"2000000000\" numGenerateParticle=\"2000000000\" minLifeTime=\"9\" maxLifeTime=\"9\"", 0},
    };
    // The unit of update is a hundredth of a second, so ten calls cover 0.1 s and nothing with a
    // life of 9 s dies. In the first case the count goes 3, 6, 9 and then stays, since 9 + 3
    // exceeds 10.
    for (const Case& c : cases) {
        ParticleEmitterLoader::clearCache();
        auto system = loadText("<ps>" + emitterXml(c.general) + "</ps>");
        for (int i = 0; i < 10; ++i) system->update(1);
        EXPECT_EQ(system->particleCount(), c.live) << c.what;
        // Holds for every case, but matters for the one asking for 2000000000, which has to be
        // lowered to the limit while reading.
        EXPECT_LE(system->emitters[0]->maxParticles, ParticleEmitterLoader::kMaxParticlesPerEmitter);
    }
}

// Each case puts one broken emitter before a good one. Finding exactly one emitter with
// maxParticles 7 shows that the broken one was dropped and that reading went on after it.
TEST_F(ParticleEmitterLoaderTest, EmittersOutsideTheFormatAreSkippedNotReadThroughNull) {
    const std::string good = emitterXml("maxParticles=\"7\"");
    const std::string poly = "<p size=\"2\"><pt x=\"1\" y=\"2\"/><pt x=\"3\" y=\"4\"/></p>";
    // The size attribute counts child nodes, comments included. With size 2 and a comment ahead of
    // two polygons, the comment takes one of the two counted places and the whole emitter is
    // refused, although both polygons are there.
    struct Case {
        const char* what;
        std::string emitter;
    } cases[] = {
        {"no name",
         "<ParticleEmitter><GeneralSettings/><VisualParams respMaskName=\"\" spriteName=\"\"/><MovingAandDynamic/>"
         "<GravityAndPhisic><collisionList size=\"0\"/></GravityAndPhisic></ParticleEmitter>"},
        {"no spriteName",
         "<ParticleEmitter><GeneralSettings name=\"n\"/><VisualParams respMaskName=\"\"/><MovingAandDynamic/>"
         "<GravityAndPhisic><collisionList size=\"0\"/></GravityAndPhisic></ParticleEmitter>"},
        {"no respMaskName",
         "<ParticleEmitter><GeneralSettings name=\"n\"/><VisualParams spriteName=\"\"/><MovingAandDynamic/>"
         "<GravityAndPhisic><collisionList size=\"0\"/></GravityAndPhisic></ParticleEmitter>"},
        {"no collisionList", emitterXml("", "", "", "", "")},
        {"more polygons counted than present", emitterXml("", "", "", "", "<collisionList size=\"2\">" + poly + "</collisionList>")},
        {"more points counted than present",
         emitterXml("", "", "", "", "<collisionList size=\"1\"><p size=\"3\"><pt/><pt/></p></collisionList>")},
        {"a comment among the counted polygons",
         emitterXml("", "", "", "", "<collisionList size=\"2\"><!-- x -->" + poly + poly + "</collisionList>")},
        {"a comment among the counted points",
         emitterXml("", "", "", "", "<collisionList size=\"1\"><p size=\"2\"><pt/><!-- x --><pt/></p></collisionList>")},
        {"a polygon count beyond the limit", emitterXml("", "", "", "", "<collisionList size=\"100000\"/>")},
    };
    for (const Case& c : cases) {
        ParticleEmitterLoader::clearCache();
        auto system = loadText("<ps>" + c.emitter + good + "</ps>");
        ASSERT_NE(system, nullptr) << c.what;
        ASSERT_EQ(system->emitters.size(), 1u) << c.what;
        EXPECT_EQ(system->emitters[0]->maxParticles, 7) << c.what;
    }

    ParticleEmitterLoader::clearCache();
    // An accepted list: the first two children are taken whatever their element name, so q counts
    // as a polygon. Its negative size gives no points instead of an error, and extra lies beyond
    // the count and is ignored.
    auto system = loadText("<ps>" +
                           emitterXml("", "", "", "",
                                      "<collisionList size=\"2\">" + poly + "<q size=\"-1\"/><extra/></collisionList>") +
                           "</ps>");
    ASSERT_EQ(system->emitters.size(), 1u);
    const auto& polygons = system->emitters[0]->collisionPolygons;
    ASSERT_EQ(polygons.size(), 2u);
    ASSERT_EQ(polygons[0].points.size(), 2u);
    EXPECT_EQ(polygons[0].points[1].x, 3.0f);
    EXPECT_EQ(polygons[0].points[1].fileY, 4.0f);
    EXPECT_TRUE(polygons[1].points.empty());
}

TEST_F(ParticleEmitterLoaderTest, UnreadableTextsGiveNullAndAreNotCached) {
    const char* texts[] = {"", "<ps>", "not xml at all <", "<?xml version=\"1.0\"?><!-- only a comment -->"};
    // Every text goes to the same path without emptying the cache in between, which works because
    // a failed load leaves no entry behind.
    for (const char* text : texts) {
        EXPECT_EQ(loadText(text), nullptr) << text;
        EXPECT_EQ(ParticleEmitterLoader::cachedCount(), 0u) << text;
    }
    EXPECT_EQ(ParticleEmitterLoader::load(res.dir.file("missing.ps"), api), nullptr);

    std::string deep;
    // Nests 5000 elements that are never closed. The /> stands inside a quoted attribute value, so
    // it does not end the element, and each tag opens one more level.
    for (int i = 0; i < 5000; ++i) deep += "<a x='/>'>";
    EXPECT_EQ(loadText("<ps>" + deep + "</ps>"), nullptr);
}

TEST_F(ParticleEmitterLoaderTest, TheCacheParsesOnceAndHandsOutIndependentInstances) {
    const std::string path = res.write("fx.ps", "<ps>" + emitterXml("maxParticles=\"5\" numGenerateParticle=\"1\" minLifeTime=\"9\" maxLifeTime=\"9\"") + "</ps>");
    // The counter is not reset between tests, so only its growth from this point is compared.
    const long before = ParticleEmitterLoader::parseCount();
    std::unique_ptr<ParticleSystem> a(ParticleEmitterLoader::load(path, api));
    std::unique_ptr<ParticleSystem> b(ParticleEmitterLoader::load(path, api));
    EXPECT_EQ(ParticleEmitterLoader::parseCount(), before + 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both systems come from one parse but must own separate emitters; otherwise updating or
    // stopping a would also change b.
    EXPECT_NE(a->emitters[0].get(), b->emitters[0].get());
    EXPECT_EQ(b->emitters[0]->system, b.get());
    a->update(1);
    a->stopEmitting();
    // Stopping only prevents further bursts; the particle already born stays alive.
    EXPECT_EQ(a->particleCount(), 1u);
    EXPECT_EQ(b->particleCount(), 0u);
    EXPECT_TRUE(b->emitters[0]->emitting);

    // a changed file is read again only after the cache was emptied
    res.write("fx.ps", "<ps>" + emitterXml("maxParticles=\"6\"") + "</ps>");
    std::unique_ptr<ParticleSystem> c(ParticleEmitterLoader::load(path, api));
    // Still 5 although the file now says 6: a cached path is answered without looking at the file.
    // The parse count of before + 2 further down confirms that this load parsed nothing.
    EXPECT_EQ(c->emitters[0]->maxParticles, 5);
    ParticleEmitterLoader::clearCache();
    std::unique_ptr<ParticleSystem> d(ParticleEmitterLoader::load(path, api));
    EXPECT_EQ(ParticleEmitterLoader::parseCount(), before + 2);
    EXPECT_EQ(d->emitters[0]->maxParticles, 6);
    EXPECT_EQ(a->emitters[0]->maxParticles, 5);  // instances are untouched by the cache
}

TEST_F(ParticleEmitterLoaderTest, SpritesComeFromTheImageCacheAndAMissingOneDrawsNothing) {
    // a strip 64 x 16 (four square frames) and a missing picture
    res.writePicture("strip.png", 64, 16, std::vector<uint8_t>(64 * 16 * 4, 200));
    // The first sprite is named with a folder prefix, yet it resolves to the same cached picture
    // as the bare strip.png loaded by hand below. The other two stand for a name that does not
    // exist and a path that climbs out of the folder.
    const std::string path = res.write(
        "fx.ps", "<ps>" + emitterXml("", "partType=\"1\" spriteName=\"data/particles/strip.png\"") +
                     emitterXml("", "partType=\"1\" spriteName=\"missing.png\"") +
                     emitterXml("", "partType=\"2\" spriteName=\"../../escape.png\"") + "</ps>");
    std::unique_ptr<ParticleSystem> system(ParticleEmitterLoader::load(path, api));
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->emitters.size(), 3u);
    const ParticleEmitter& strip = *system->emitters[0];
    EXPECT_EQ(strip.numAnimFrame, 0);  // absent attribute replaces the 4 worked out from the strip
    EXPECT_TRUE(api.isImageValid(strip.spriteImage.get()));
    EXPECT_EQ(strip.spriteImage->width(), 64);
    // the description and the instance each hold a use of the picture
    EXPECT_EQ(res.useCount("strip.png"), 2);

    // The index doubles as the expected partType: emitter 1 was written with type 1 and emitter 2
    // with type 2.
    for (int i : {1, 2}) {
        const ParticleEmitter& missing = *system->emitters[i];
        EXPECT_EQ(missing.partType, i);  // the type stays; the picture object reports 1 x 1
        ASSERT_NE(missing.spriteImage, nullptr);
        EXPECT_FALSE(api.isImageValid(missing.spriteImage.get()));
        EXPECT_EQ(missing.spriteImage->width(), 1);
    }

    // loading the sprite by hand works out the frames of the strip
    ParticleEmitter e(system.get());
    e.loadSprite("strip.png", api);
    // Frames are square, so the count is width over height: 64 / 16 = 4. No attribute is read
    // afterwards to replace it, unlike in a load from XML.
    EXPECT_EQ(e.numAnimFrame, 4);
    EXPECT_EQ(res.useCount("strip.png"), 3);

    // The three uses belong to the instance, the cached description and e, and all must be
    // released to reach 0. The result is 0 and not -1 because the picture itself stays in the
    // image cache.
    system.reset();
    ParticleEmitterLoader::clearCache();
    e.spriteImage.reset();
    EXPECT_EQ(res.useCount("strip.png"), 0);
}

TEST_F(ParticleEmitterLoaderTest, TheBirthMaskScanIsPixelExact) {
    // 5 x 3: opaque pixels at (0,0) and (4,2), a pixel with only alpha set at (2,1), one
    // with only blue at (3,0); everything else all zero
    std::vector<uint8_t> rgba(5 * 3 * 4, 0);
    // Rows run top-down with four bytes per pixel, so (2,1) starts at byte (1 * 5 + 2) * 4 = 28.
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = &rgba[(y * 5 + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    set(0, 0, 255, 255, 255, 255);
    set(3, 0, 0, 0, 9, 0);
    set(2, 1, 0, 0, 0, 1);
    set(4, 2, 10, 0, 0, 255);
    res.writePicture("mask.png", 5, 3, rgba);
    // the same picture without alpha (3 bytes per pixel): the alpha-only pixel is gone
    res.writePicture("mask24.png", 5, 3, rgba, 24);
    res.writePicture("empty.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 0));

    // A pixel gives a birth point when any of its stored bytes is not zero, so blue 9 with alpha 0
    // counts. Pixel (3,0) becomes (3 - 2, 0 - 1) = (1,-1). An empty or missing mask gives no
    // points, but the emitter is still made.
    struct Case {
        const char* mask;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        // (c - 5/2, r - 3/2) with integer halves 2 and 1, row by row
        {"mask.png", {{-2, -1}, {1, -1}, {0, 0}, {2, 1}}},
        {"mask24.png", {{-2, -1}, {1, -1}, {2, 1}}},
        {"empty.png", {}},
        {"missing.png", {}},
    };
    for (const Case& c : cases) {
        ParticleEmitterLoader::clearCache();
        auto system = loadText("<ps>" + emitterXml("", std::string("respMaskName=\"") + c.mask + "\"") + "</ps>");
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->emitters.size(), 1u);
        std::vector<std::pair<int, int>> got;
        for (const BirthPoint& p : system->emitters[0]->birthPoints) got.emplace_back(p.x, p.y);
        // Compares order as well as content: the points must come top row first and left to right,
        // so (3,0) precedes (2,1).
        EXPECT_EQ(got, c.points) << c.mask;
        // The name is kept as written even when no picture was found for it.
        EXPECT_EQ(system->emitters[0]->respMaskName, c.mask);
    }
    // the mask picture is given back once scanned
    EXPECT_EQ(res.useCount("mask.png"), 0);
}
