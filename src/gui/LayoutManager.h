#pragma once
// Knows every page by name and owns the created ones.
//
// The list of pages comes from "layouts.xml" in the folder of the chosen screen aspect:
//
//   <Layouts aspect="landscape">
//       <Layout name="MainMenu" class="LayoutMainMenu" xml="main_menu.xml"/>
//   </Layouts>
//
// "aspect" defaults to "landscape"; "class" defaults to "Layout" (also used for an unknown
// class or one that is not a page); an entry without a name is skipped; of two entries of one
// name the first counts. stand_in="1" marks a page that only stands in for a screen not built
// yet (an empty page with a way back): screens leave out what would only lead there.
//
// Pages are created on the first getLayout and cached with a use count: getLayout raises it,
// releaseLayout lowers it (never below 0) and a page whose count reached 0 stays cached for
// reuse until purgeUnused or purgeAllExcept deletes it. findLayout answers only pages in use.
// A page's layout file is loaded at its first preparation, not at creation.
//
// The manager subscribes to no event. Main thread only.
#include <map>
#include <string>

#include "core/EventListener.h"

class Layout;

class LayoutManager : public EventListener {
public:
    struct LayoutInfo {
        std::string className;
        std::string xmlFile;
        bool standIn = false;
    };
    struct CachedLayout {
        Layout* layout = nullptr;  // owned
        int useCount = 0;
    };

    LayoutManager() = default;
    // Deletes every cached page directly, whatever its use count.
    ~LayoutManager() override;

    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // Reads the list file (resolved through the application's aspect folder) and adds its
    // entries; a missing or unreadable file, or one without a "Layouts" root, adds nothing.
    void loadLayouts(const std::string& fileName);
    // Adds an entry unless the name is empty or already known.
    void addLayoutInfo(const std::string& className, const std::string& name, const std::string& xmlFile,
                       bool standIn = false);
    // Whether the list holds the name; whether it holds it as a stand-in.
    bool hasLayout(const std::string& name) const { return layoutInfos_.count(name) != 0; }
    bool isStandIn(const std::string& name) const;

    // The cached page (reused even at count 0) or a new one; its use count goes up by one.
    // Null for a name the list does not hold.
    Layout* getLayout(const std::string& name);
    // The cached page when its use count is above 0; nothing is created or counted.
    Layout* findLayout(const std::string& name) const;
    // Lowers the use count of a cached page when it is above 0; the page stays cached.
    void releaseLayout(const std::string& name);
    // Deletes the cached pages whose use count is 0.
    void purgeUnused();
    // Deletes every cached page but `keep`, whatever its use count.
    void purgeAllExcept(Layout* keep);
    // Both purges, when they delete a page, also empty the application's queue of widgets
    // waiting to be restored, which may hold the deleted pages.

    // True when the list's "aspect" is "landscape"; false until a list was read.
    bool isLandscape() const { return landscape_; }
    // The use count of a cached page; -1 when the name is not cached.
    int useCount(const std::string& name) const;
    const std::map<std::string, LayoutInfo>& getLayoutInfos() const { return layoutInfos_; }
    const std::map<std::string, CachedLayout>& getCache() const { return cache_; }

    // The manager hears no event.
    bool onEvent(Event* event) override;

protected:
    // A new page for a known name, named after it, with its layout file scheduled.
    Layout* createLayout(const std::string& name);

    std::map<std::string, LayoutInfo> layoutInfos_;
    std::map<std::string, CachedLayout> cache_;
    bool landscape_ = false;
};
