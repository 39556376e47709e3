/*
 * Turns particle files into systems ready to run. load looks the path up in the cache; on a miss
 * it reads the text, checks its size and nesting, parses it and has parseEmitter build each
 * emitter of a description. Hit or miss, the caller then gets a new system whose emitters are made
 * by copyFor, so the description itself is never handed out. The read helpers turn missing or odd
 * attribute text into usable values, while broken structure makes parseEmitter refuse the whole
 * emitter.
 */
#include "effects/ParticleEmitterLoader.h"

#include <tinyxml.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "gui/GuiServices.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleSystem.h"
#include "effects/ParticleSystemAPI.h"
#include "ofLog.h"
#include "utils/ResourceAccess.h"
#include "utils/XmlUtils.h"

namespace {

std::map<std::string, std::unique_ptr<ParticleSystem>>& cache() {
    // never destroyed: descriptions hold pictures of an image manager that may be gone at exit
    static auto* descriptions = new std::map<std::string, std::unique_ptr<ParticleSystem>>();
    return *descriptions;
}

// Rises once per text parsed to a root element; cache hits don't change it and clearCache doesn't
// reset it.
long gParseCount = 0;

// An installed device service is the sole source: when its read fails, the disk isn't tried.
bool readWholeFile(const std::string& path, std::string& out) {
    DeviceServices* device = DeviceServices::installed();
    return device ? device->readResourceFile(path, out) : resource_access::readFileFromDisk(path, out);
}

// The deepest element nesting of an XML text stays within limit (checked before the recursive
// parser sees the text). Comments, declarations and CDATA are skipped; quoted attribute
// values are skipped inside tags.
bool nestingWithin(const std::string& text, int limit) {
    int depth = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != '<') continue;
        if (text.compare(i, 4, "<!--") == 0) {
            size_t end = text.find("-->", i + 4);
            if (end == std::string::npos) return true;  // the parser rejects it
            // Lands on the closing '>' and the loop's own step moves past it.
            i = end + 2;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            size_t end = text.find("]]>", i + 9);
            if (end == std::string::npos) return true;
            i = end + 2;
            continue;
        }
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (next == '/') {
            // A stray closing tag can't push the depth below 0, which would let later elements
            // nest deeper than limit.
            if (depth > 0) --depth;
            continue;
        }
        if (next == '?' || next == '!') continue;
        // an opening tag: find its end outside quoted values
        size_t j = i + 1;
        // Last character before '>' that is neither blank nor part of a quoted value; a '/' here
        // marks an element that closes itself and adds no depth.
        char last = '\0';
        while (j < n && text[j] != '>') {
            if (text[j] == '"' || text[j] == '\'') {
                size_t close = text.find(text[j], j + 1);
                if (close == std::string::npos) return true;
                // Jumps to the closing quote, so a '>' or '/' inside a value neither ends the tag
                // nor counts as its end mark.
                j = close;
            }
            if (text[j] != ' ' && text[j] != '\t' && text[j] != '\n' && text[j] != '\r') last = text[j];
            ++j;
        }
        if (j >= n) return true;
        // With limit 32, the 32nd open level passes and the 33rd fails.
        if (last != '/' && ++depth > limit) return false;
        i = j;
    }
    return true;
}

// "12px" reads 12, "3.7" reads 3 and "abc" reads 0. Values beyond int are held at its ends, as a
// plain cast would change them.
int readInt(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    if (!text) return 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float readReal(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    if (!text) return 0.0f;
    double v = std::strtod(text, nullptr);
    // Text such as "nan" or "1e999" ends here as 0, while "1e300" is finite as a double and is
    // held at FLT_MAX below. The range tests come before the cast because a double outside float's
    // range has no defined result.
    if (!std::isfinite(v)) return 0.0f;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// A choice keeps its value when the number read is outside first..last.
void readChoice(const TiXmlElement* e, const char* name, int last, int& field) {
    // An absent attribute reads 0, which is a valid choice, so it selects 0 and doesn't keep the
    // initial value: without "blendType" an emitter gets 0, not 2, while "blendType" 7 leaves 2.
    const int v = readInt(e, name);
    if (v >= 0 && v <= last) field = v;
}

bool readText(const TiXmlElement* e, const char* name, std::string& field) {
    const char* text = e->Attribute(name);
    if (!text) return false;
    field = text;
    return true;
}

// The first count child nodes of parent, which must all be elements.
bool countedElements(const TiXmlElement* parent, int count, std::vector<const TiXmlElement*>& out) {
    out.clear();
    const TiXmlNode* node = parent->FirstChild();
    for (int i = 0; i < count; ++i, node = node->NextSibling()) {
        // Comments and text are nodes too, so one among the first count children fails the whole
        // list; nodes after them aren't looked at.
        if (!node || !node->ToElement()) return false;
        out.push_back(node->ToElement());
    }
    return true;
}

}  // namespace

// Works in two stages: sections, required texts and collision lists are checked first, then the
// emitter is created and filled. A refusal therefore happens before any picture is loaded. The
// caller owns the result. system gives the offset of the collision points and becomes the
// emitter's owner; with null the offset is 0.
ParticleEmitter* ParticleEmitterLoader::parseEmitter(TiXmlElement* element, ParticleSystemAPI& api,
                                                     ParticleSystem* system) {
    if (!element) return nullptr;
    const TiXmlElement* general = element->FirstChildElement("GeneralSettings");
    const TiXmlElement* visual = element->FirstChildElement("VisualParams");
    const TiXmlElement* moving = element->FirstChildElement("MovingAandDynamic");
    const TiXmlElement* physics = element->FirstChildElement("GravityAndPhisic");
    if (!general || !visual || !moving || !physics) {
        ofLog(OF_WARNING, "particle emitter without one of its four sections skipped");
        return nullptr;
    }
    // the parts that must be there are checked before anything (pictures) is loaded
    if (!general->Attribute("name") || !visual->Attribute("respMaskName") || !visual->Attribute("spriteName")) {
        ofLog(OF_ERROR, "particle emitter without name, respMaskName or spriteName skipped");
        return nullptr;
    }
    const TiXmlElement* collisionList = physics->FirstChildElement("collisionList");
    if (!collisionList) {
        ofLog(OF_ERROR, "particle emitter without collisionList skipped");
        return nullptr;
    }
    // A size that is absent, zero or negative means no polygons, and the emitter is still
    // accepted.
    const int polygonCount = readInt(collisionList, "size");
    std::vector<const TiXmlElement*> polygons;
    if (polygonCount > kMaxPolygons) {
        ofLog(OF_ERROR, "particle emitter with %d collision polygons skipped", polygonCount);
        return nullptr;
    }
    if (polygonCount > 0 && !countedElements(collisionList, polygonCount, polygons)) {
        ofLog(OF_ERROR, "particle emitter counts more collision polygons than it holds; skipped");
        return nullptr;
    }
    std::vector<CollisionPolygon> lines;
    int pointTotal = 0;
    for (const TiXmlElement* polygon : polygons) {
        const int pointCount = readInt(polygon, "size");
        std::vector<const TiXmlElement*> points;
        // A single count adds at most 257, so the sum can't overflow: it is at most 256 before the
        // addition and 513 after it. Polygons of 200 and 100 points reach 300 and the emitter is
        // refused. This is tested before the children are walked, so a huge count costs nothing.
        if (pointCount > 0) pointTotal += pointCount > kMaxCollisionPoints ? kMaxCollisionPoints + 1 : pointCount;
        if (pointTotal > kMaxCollisionPoints) {
            ofLog(OF_ERROR, "particle emitter with more than %d collision points skipped", kMaxCollisionPoints);
            return nullptr;
        }
        if (pointCount > 0 && !countedElements(polygon, pointCount, points)) {
            ofLog(OF_ERROR, "particle collision polygon counts more points than it holds; skipped");
            return nullptr;
        }
        CollisionPolygon line;
        for (const TiXmlElement* point : points) {
            CollisionPoint p;
            p.fileX = readReal(point, "x");
            p.fileY = readReal(point, "y");
            p.x = p.fileX + (system ? system->x : 0.0f);
            p.y = p.fileY + (system ? system->y : 0.0f);
            line.points.push_back(p);
        }
        // A polygon without points is kept too. It makes collisionPolygons non-empty, which is
        // enough to send ParticleEmitter::update down its collision branch.
        lines.push_back(std::move(line));
    }

    std::unique_ptr<ParticleEmitter> e(new ParticleEmitter(system));
    readText(general, "name", e->name);
    // Only the upper end is limited. With 0 or a negative value no burst ever fits, so the emitter
    // stays without particles.
    e->maxParticles = readInt(general, "maxParticles");
    if (e->maxParticles > kMaxParticlesPerEmitter) {
        ofLog(OF_WARNING, "particle emitter %s: maxParticles %d held at %d", e->name.c_str(), e->maxParticles,
              kMaxParticlesPerEmitter);
        e->maxParticles = kMaxParticlesPerEmitter;
    }
    // From here on an absent number replaces the field's initial value with 0. For timeForGenerate
    // that means a burst is due on every update while emitting.
    e->timeForGenerate = readReal(general, "timeForGenerate");
    e->numGenerateParticle = readInt(general, "numGenerateParticle");
    e->minLifeTime = readReal(general, "minLifeTime");
    e->maxLifeTime = readReal(general, "maxLifeTime");

    // Must be read before loadSprite, which sets partType to 0 when there is no usable picture;
    // read afterwards, the file's value would undo that.
    readChoice(visual, "partType", 2, e->partType);
    e->posX = readReal(visual, "posX");
    e->posY = readReal(visual, "posY");
    e->startSize0 = readReal(visual, "startSize0");
    e->startSize1 = readReal(visual, "startSize1");
    e->endSize = readReal(visual, "endSize");
    readChoice(visual, "typeResp", 2, e->typeResp);
    e->quadRespSizeX = readReal(visual, "quadRespSizeX");
    e->quadRespSizeY = readReal(visual, "quadRespSizeY");
    e->sphereRespRad = readReal(visual, "sphereRespRad");
    std::string text;
    readText(visual, "respMaskName", text);
    // An empty name is allowed: the emitter then has no birth points and respMaskName stays empty.
    e->loadBirthMask(text, api);
    readText(visual, "spriteName", text);
    e->loadSprite(text, api);
    // Comes after loadSprite and replaces the frame count worked out there: a 256 by 64 strip
    // gives 4, but the number in the file is the one that stands.
    e->numAnimFrame = readInt(visual, "numAnimFrame");
    e->animSpeed = readReal(visual, "animSpeed");
    e->bRndStartFrame = readInt(visual, "bRndStartFrame") != 0;
    readChoice(visual, "blendType", 2, e->blendType);
    e->color1R = readReal(visual, "color1R");
    e->color1G = readReal(visual, "color1G");
    e->color1B = readReal(visual, "color1B");
    e->color1A = readReal(visual, "color1A");
    e->color2R = readReal(visual, "color2R");
    e->color2G = readReal(visual, "color2G");
    e->color2B = readReal(visual, "color2B");
    e->color2A = readReal(visual, "color2A");
    e->color3R = readReal(visual, "color3R");
    e->color3G = readReal(visual, "color3G");
    e->color3B = readReal(visual, "color3B");
    e->color3A = readReal(visual, "color3A");
    e->dtColor = readReal(visual, "dtColor");
    e->dtAlpha = readReal(visual, "dtAlpha");

    e->startAngleMove0 = readReal(moving, "startAngleMove0");
    e->startAngleMove1 = readReal(moving, "startAngleMove1");
    e->startSpeed0 = readReal(moving, "startSpeed0");
    e->startSpeed1 = readReal(moving, "startSpeed1");
    e->acceleration0 = readReal(moving, "acceleration0");
    e->acceleration1 = readReal(moving, "acceleration1");
    readChoice(moving, "posType", 1, e->posType);
    e->speedRotation = readReal(moving, "speedRotation");
    e->bRotateMoveVector = readInt(moving, "bRotateMoveVector") != 0;

    e->gravityForce = readReal(physics, "gravityForce");
    e->windDirX = readReal(physics, "windDirX");
    e->windDirY = readReal(physics, "windDirY");
    e->windForce = readReal(physics, "windForce");
    // The lines were built before the emitter existed, so that a bad list could be refused first;
    // they are moved in here, not copied.
    e->collisionPolygons = std::move(lines);
    e->bDestroyForCollision = readInt(physics, "bDestroyForCollision") != 0;
    return e.release();
}

// The path text is the cache key as it stands, so two spellings of one file are parsed and kept
// separately. A failed load leaves no entry, so the next call tries the file again.
ParticleSystem* ParticleEmitterLoader::load(const std::string& path, ParticleSystemAPI& api) {
    auto found = cache().find(path);
    if (found == cache().end()) {
        std::string text;
        if (!readWholeFile(path, text) || text.empty()) return nullptr;
        // Size and nesting are both tested before the parser runs, since its recursion grows with
        // the depth of the text.
        if (text.size() > kMaxFileBytes) {
            ofLog(OF_ERROR, "particle file %s is too large", path.c_str());
            return nullptr;
        }
        if (!nestingWithin(text, kMaxNesting)) {
            ofLog(OF_ERROR, "particle file %s is nested too deeply", path.c_str());
            return nullptr;
        }
        // Lives only in this block; the description keeps values copied out of the elements, not
        // pointers to them.
        TiXmlDocument document;
        if (!parseXmlText(text, &document)) return nullptr;
        TiXmlElement* root = document.RootElement();
        if (!root) return nullptr;
        ++gParseCount;

        std::unique_ptr<ParticleSystem> description(new ParticleSystem());
        description->mandatory = readInt(root, "mandatory") != 0;
        for (TiXmlNode* node = root->FirstChild(); node; node = node->NextSibling()) {
            TiXmlElement* child = node->ToElement();
            if (!child) break;  // a comment or text ends the list of emitters
            if (child->ValueStr() != "ParticleEmitter") continue;
            // Counts accepted emitters only, so one that parseEmitter refused doesn't use up a
            // place.
            if (static_cast<int>(description->emitters.size()) >= kMaxEmitters) {
                ofLog(OF_ERROR, "particle file %s: emitters beyond %d skipped", path.c_str(), kMaxEmitters);
                break;
            }
            ParticleEmitter* emitter = parseEmitter(child, api, description.get());
            if (!emitter) continue;
            for (CollisionPolygon& polygon : emitter->collisionPolygons) {
                for (CollisionPoint& p : polygon.points) {
                    // Worked out from the file's coordinates, not added to x, so the offset counts
                    // once: fileX 10 with the description at 5 gives 15 even though parseEmitter
                    // has already set 15.
                    p.x = p.fileX + description->x;
                    p.y = p.fileY + description->y;
                }
            }
            description->emitters.emplace_back(emitter);
        }
        // Reached only after the whole file has been read, so a description in the cache is
        // complete, though it may hold no emitters if all were skipped.
        found = cache().emplace(path, std::move(description)).first;
    }

    // Refers into the cache, so the cache must not be cleared until the instance is finished.
    const ParticleSystem& description = *found->second;
    ParticleSystem* instance = new ParticleSystem();
    instance->x = description.x;
    instance->y = description.y;
    // Each copy loads its sprite through the api of this call, while the mask's birth points come
    // from the description. The copies have no particles yet.
    for (const auto& emitter : description.emitters) instance->emitters.push_back(emitter->copyFor(instance, api));
    instance->mandatory = description.mandatory;
    return instance;
}

// The next load of any path reads and parses its file again, which also picks up changes made to
// it.
void ParticleEmitterLoader::clearCache() { cache().clear(); }

size_t ParticleEmitterLoader::cachedCount() { return cache().size(); }

long ParticleEmitterLoader::parseCount() { return gParseCount; }
