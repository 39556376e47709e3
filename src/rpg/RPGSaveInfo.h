#pragma once
// The mini game's save file "rpg_save.xml" in the writable folder, held in memory:
//
//   <root version="1.0" lvl="/rpg/lvl_forest_01.xml" time="1767225600">
//       <seed>12</seed> <game>...</game> <layers>...</layers> <hero>...</hero>
//   </root>
//
// The world writes "seed", "game", "layers" and "hero"; the main object rewrites "game" alone.
// "time" is the wall-clock second up to which the saved world is current: the world stamps it
// whenever it writes (its time away was replayed and its play is in the file), the main
// object's rewrite of "game" keeps it, and the next replay of the time away starts there.
// The text goes through the device (which keeps this file Base64-encoded and replaces it
// atomically). A file larger than kMaxFileBytes (checked before it is read; such a file is
// moved aside, not copied), no regular file, unreadable, empty or malformed does not
// load; when it exists it is kept aside (a copy next to it) before anything may overwrite it,
// and when no copy can be made no save replaces it. A save of a newer version of the game than
// kVersion (compared as the cloud compares versions) is not read either: it is kept aside the
// same way and the player is told ("MESSAGEBOX_RPG_NEWER_VERSION").
//
// Main thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

namespace rpg {

class RPGSaveInfo {
public:
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // The version this game writes and the newest it reads.
    static constexpr const char* kVersion = "1.0";

    virtual ~RPGSaveInfo() = default;

    // The file's path in the writable folder.
    static std::string path();
    // Reads and parses the file; true when the document has a root element.
    bool load();
    // Writes the document (version "1.0", lvl) when it has a root element and the file in
    // its place may be replaced; true when written.
    bool save();
    // An empty document with a new root element "root"; not loaded.
    void clear();

    TiXmlElement* root() { return document.RootElement(); }
    bool isLoaded() const { return loaded; }

    std::string version = "1.0";
    std::string lvl;
    // The root's "time" as last read (0: absent or no number); written when above 0.
    int64_t time = 0;
    TiXmlDocument document;
    bool loaded = false;

private:
    // Reads and parses the file into `into`; false on any failure. `newer` is set when the
    // file is a save of a newer version, `tooLarge` when it is larger than kMaxFileBytes.
    static bool readFile(TiXmlDocument& into, bool* newer = nullptr, bool* tooLarge = nullptr);
    static bool isNewerSave(const TiXmlDocument& document);
    // Whether the file in place may be replaced: it is absent or good, or a bad one was kept
    // aside.
    bool mayReplace();

    bool keptAside_ = false;
};

}  // namespace rpg
