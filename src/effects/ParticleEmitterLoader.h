#pragma once
// Reads particle effect files (".ps") and keeps each parsed file as a description in one
// process-wide cache; every load answers a fresh instance made from the description.
//
// The file is XML. The root element (any name, optional integer "mandatory") holds one
// "ParticleEmitter" element per emitter, in order; elements of other names are skipped, and
// the first child that is not an element (a comment, text) ends the list. An emitter holds
// four sections, each a child element found by name: "GeneralSettings", "VisualParams",
// "MovingAandDynamic" and "GravityAndPhisic"; every setting is an attribute of its section,
// named as the field of ParticleEmitterSettings. Integers and reals read their leading number
// (none: 0; a real that is not finite: 0); an absent attribute reads 0. The choices
// "partType", "typeResp", "blendType" (0..2) and "posType" (0..1) keep the emitter's initial
// value when out of range. "name", "respMaskName" and "spriteName" must be present, and
// "GravityAndPhisic" must hold a "collisionList" whose integer "size" counts its polygons (the
// first child elements); each polygon's "size" counts its points (its first child elements),
// each with reals "x" and "y".
//
// An emitter that breaks these rules (a missing section, text or collision list, a count
// beyond the elements present, a comment among counted ones, too many polygons or collision
// points); emitters beyond the limit are left out is skipped with a log line; the others are still read.
//
// Pictures are named relative to the particle picture folder (see ParticleOFAPI). Main
// thread only; the cache has no lock.
#include <string>

class ParticleEmitter;
class ParticleSystem;
class ParticleSystemAPI;
class TiXmlElement;

class ParticleEmitterLoader {
public:
    // Limits on what one file may ask for.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    static constexpr int kMaxNesting = 32;
    static constexpr int kMaxEmitters = 16;
    static constexpr int kMaxParticlesPerEmitter = 10000;
    static constexpr int kMaxPolygons = 64;
    // collision points of all polygons of one emitter together
    static constexpr int kMaxCollisionPoints = 256;

    // A new system (the caller owns it) from the description of path, parsing the file on its
    // first use; null when it cannot be read or parsed (nothing is cached then).
    static ParticleSystem* load(const std::string& path, ParticleSystemAPI& api);
    // Deletes every cached description; systems handed out are not affected.
    static void clearCache();
    // Reads one "ParticleEmitter" element for system; null (logged) when it breaks the rules.
    static ParticleEmitter* parseEmitter(TiXmlElement* element, ParticleSystemAPI& api, ParticleSystem* system);

    // Descriptions in the cache, and how many files were parsed since the process started.
    static size_t cachedCount();
    static long parseCount();
};
