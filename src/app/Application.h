#pragma once
// The one game-application object: owner of the game-wide managers, and the service through
// which the lower layers reach paths, settings and the last pointer position.
//
// Created once on the main thread by the platform application's set-up and published with
// setInstance; the widget framework reaches it through Application::instance(), which may be
// null (callers then use neutral answers).
//
// Paths (none touches the file system):
//   resourcePath(name)  resourceRoot + ("/" unless name is empty or starts with "/" or "\")
//                       + name
//   documentPath(name)  joinPath(documentRoot, name)
//   aspectPath(name)    resourcePath("aspect" / aspectFolder / name)
//   imagePath(name, v)  resourcePath("resolution" / variant folder / name); empty while there
//                       is no image manager
#include <memory>
#include <string>

#include "ofTypes.h"

class Config;
class FontManager;
class ImageManager;
class MusicManager;
class MessageLists;
class SoundTable;

class Application {
public:
    // Registers the framework's classes with the class factory (widgets, games, pages,
    // effectors, commodities, page transitions, in that order).
    Application();
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The published application; null before set-up published one.
    static Application* instance();
    static void setInstance(Application* application);

    // --- paths --------------------------------------------------------------------------
    // Store the path without its trailing "/" characters.
    void setDocumentRoot(const std::string& path);
    void setResourceRoot(const std::string& path);
    const std::string& getDocumentRoot() const { return documentRoot; }
    const std::string& getResourceRoot() const { return resourceRoot; }
    // The folder name of the chosen screen aspect ("1366x768").
    void setAspectFolder(const std::string& folder) { aspectFolder = folder; }
    const std::string& getAspectFolder() const { return aspectFolder; }

    std::string resourcePath(const std::string& name) const;
    std::string documentPath(const std::string& name) const;
    std::string aspectPath(const std::string& name) const;
    std::string imagePath(const std::string& name, int variant) const;

    // --- services -----------------------------------------------------------------------
    // The image cache; null until set-up created it. The application owns it and hands it
    // imagePath for resolving names inside the chosen resolution folder.
    ImageManager* getImageManager() const { return imageManager.get(); }
    void setImageManager(std::unique_ptr<ImageManager> manager);

    // The fonts by name; null until set-up created the manager. The application owns it.
    FontManager* getFontManager() const { return fontManager.get(); }
    void setFontManager(std::unique_ptr<FontManager> manager);

    // The configuration store; null until set-up created it. The application owns it.
    Config* getConfig() const { return config.get(); }
    void setConfig(std::unique_ptr<Config> store);

    // The music manager; null until set-up created one. Not owned here yet.
    MusicManager* getMusicManager() const { return musicManager; }
    void setMusicManager(MusicManager* manager) { musicManager = manager; }
    // The named lists of JSON texts that screens hand to each other and buttons append to.
    MessageLists& getMessageLists() { return *messageLists; }
    // The sound-effect table (empty until the sound list is loaded into it); its
    // soundsEnabled flag switches the effects of widgets on and off.
    SoundTable* getSoundTable() const { return soundTable.get(); }

    // Logical position of the last touch-down, move, touch-up or pointer move.
    const ofPoint& getLastTouch() const { return lastTouch; }
    void setLastTouch(const ofPoint& point) { lastTouch = point; }

private:
    std::unique_ptr<ImageManager> imageManager;
    std::unique_ptr<FontManager> fontManager;
    std::unique_ptr<Config> config;
    MusicManager* musicManager = nullptr;
    std::unique_ptr<MessageLists> messageLists;
    std::unique_ptr<SoundTable> soundTable;
    std::string documentRoot;
    std::string resourceRoot;
    std::string aspectFolder;
    ofPoint lastTouch;
};
