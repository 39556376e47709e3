#pragma once
// What the widgets and effects ask of the layers above them, through small interfaces this
// layer owns and the upper layers install (as the XML helpers reach the device and the text
// store through src/utils/ResourceAccess.h):
//
//   GuiServices     the application: the last pointer position, paths, the image and font
//                   managers, the sound effects, the settings, the message lists, the current
//                   page, the exit question, the music and the keyboard flag. Installed while
//                   an application is published.
//   DeviceServices  the platform device: named queries, the version, the clipboard, reading
//                   resource files and making vertex buffers. Installed while a device is
//                   published.
//   TextSource      the localised texts. Installed while a text store is published.
//   SoundEffects    playing sound effects and voices (the sound table implements it).
//
// Each has installed(), which may be null (the upper layer is not there), and get(), which
// answers the installed object or a neutral one whose every answer is empty, zero, false or
// null and whose every action does nothing, so that widgets work without an application (in
// tests, tools). The installer keeps ownership; install(nullptr) removes it. Installing and
// reading are thread-safe; what the objects answer is the installer's concern.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ofSoundPlayer.h"
#include "ofTypes.h"

class FontManager;
class ImageManager;
class Layout;
class VertexBuffer;

class SoundEffects {
public:
    // Each plays one variant of the name unless its kind of sound is switched off; the
    // channel, or 0.
    virtual ofSoundChannel playIfEnabled(const std::string& name, bool loop) = 0;
    virtual ofSoundChannel playVoiceIfEnabled(const std::string& name) = 0;

protected:
    ~SoundEffects() = default;
};

class GuiServices {
public:
    virtual ~GuiServices() = default;

    static GuiServices* installed();
    static GuiServices& get();
    static void install(GuiServices* services);

    // Logical position of the last touch-down, move, touch-up or pointer move.
    virtual ofPoint lastTouch() const { return ofPoint(); }

    // --- paths (the neutral answers: the name itself; imagePath: empty) ------------------------
    virtual std::string resourceRoot() const { return std::string(); }
    virtual std::string resourcePath(const std::string& name) const { return name; }
    virtual std::string aspectPath(const std::string& name) const { return name; }
    virtual std::string imagePath(const std::string& name, int variant) const { return std::string(); }
    // The name's path in the first picture-resolution folder that holds the file (a window
    // shape with few pictures of its own falls back to the other folders, as its images do);
    // the first folder's path when none does.
    std::string heldImagePath(const std::string& name) const;

    // --- managers (null while there is none) ----------------------------------------------------
    virtual ImageManager* imageManager() const { return nullptr; }
    virtual FontManager* fontManager() const { return nullptr; }
    virtual SoundEffects* soundEffects() const { return nullptr; }

    // --- settings ----------------------------------------------------------------------------
    // Whether a settings store exists; its value of a key (empty when missing); its keys that
    // start with the prefix, appended to out.
    virtual bool hasConfig() const { return false; }
    virtual std::string configString(const std::string& key) const { return std::string(); }
    virtual void collectConfigKeys(const std::string& prefix, std::vector<std::string>& out) const {}

    // --- the named message lists ---------------------------------------------------------------
    virtual void addMessage(const std::string& list, const std::string& text) {}
    // Takes the first text of the list that `wanted` accepts; false (out untouched) when none.
    virtual bool popFirstMessage(const std::string& list, const std::function<bool(const std::string&)>& wanted,
                                 std::string& out) {
        return false;
    }

    // --- pages ---------------------------------------------------------------------------------
    virtual Layout* currentLayout() const { return nullptr; }
    virtual std::string currentLayoutName() const { return std::string(); }
    // Asks whether to quit.
    virtual void askExitQuestion() {}
    // True once the application has finished loading.
    virtual bool isLoaded() const { return false; }
    // Forgets the pages queued for loading by the page controller.
    virtual void clearLoadQueue() {}
    // A text field that has the keyboard says so (letter keys are then no shortcuts).
    virtual void setKeyboardTaken(bool taken) {}

    // --- music ---------------------------------------------------------------------------------
    // The name of the playing play list; false when there is no music manager.
    virtual bool currentPlayList(std::string& name) const { return false; }
    virtual void setPlayList(const std::string& name) {}
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    static DeviceServices* installed();
    static DeviceServices& get();
    static void install(DeviceServices* services);

    // The answer of a named query ("getVersion", "hasInApp", ...); empty when unknown.
    virtual std::string query(const std::string& name) { return std::string(); }
    virtual std::string version() { return std::string(); }
    virtual std::string clipboardText() { return std::string(); }
    virtual void setClipboardText(const std::string& text) {}
    // Appends the file's bytes to out; false when it cannot be read.
    virtual bool readResourceFile(const std::string& path, std::string& out) { return false; }
    // A new vertex buffer owned by the caller; null when none can be made.
    virtual VertexBuffer* createVertexBuffer(uint32_t count) { return nullptr; }
};

class TextSource {
public:
    virtual ~TextSource() = default;

    static TextSource* installed();
    static void install(TextSource* source);

    // The localised text of a key; a missing key gives the key itself, or the empty text with
    // emptyIfMissing.
    virtual std::string getString(const std::string& key, bool emptyIfMissing) const = 0;
};
