/*
 * Turns page names into pages through two maps: layoutInfos_ says how to build a page, and cache_
 * holds the built one with its use count. loadLayouts fills the first map; getLayout fills the
 * second on demand. releaseLayout only lowers the count, and deletion is left to the purges and
 * the destructor. A page fetched twice therefore needs two releases before purgeUnused may delete
 * it.
 */
#include "gui/LayoutManager.h"

#include <tinyxml.h>

#include "gui/GuiServices.h"
#include "gui/Layout.h"
#include "utils/XmlUtils.h"

namespace {

// The application's page controller may hold deleted pages, or their children, in its queue
// of widgets to restore: a purge that deleted any empties that queue.
void forgetQueuedLoads() {
    GuiServices::get().clearLoadQueue();
}

}  // namespace

LayoutManager::~LayoutManager() {
    for (auto& entry : cache_) delete entry.second.layout;
    cache_.clear();
    layoutInfos_.clear();
}

void LayoutManager::loadLayouts(const std::string& fileName) {
    std::string path = GuiServices::get().aspectPath(fileName);
    TiXmlDocument document;
    if (!loadXmlFile(&document, path)) return;
    TiXmlElement* root = document.FirstChildElement("Layouts");
    if (!root) return;
    // The comparison is exact, and a root without the attribute counts as landscape. Reading a
    // further list overwrites this flag, while its entries are added to those already known.
    landscape_ = getXmlAttribute(root, "aspect", "landscape") == "landscape";
    for (TiXmlElement* element = root->FirstChildElement("Layout"); element;
         element = element->NextSiblingElement("Layout")) {
        addLayoutInfo(getXmlAttribute(element, "class", "Layout"), getXmlAttribute(element, "name", ""),
                      getXmlAttribute(element, "xml", ""), getXmlAttribute(element, "stand_in", "0") == "1");
    }
}

void LayoutManager::addLayoutInfo(const std::string& className, const std::string& name,
                                  const std::string& xmlFile, bool standIn) {
    // The count test lets the first entry of a name win, across several lists as well as within
    // one.
    if (name.empty() || layoutInfos_.count(name)) return;
    layoutInfos_[name] = LayoutInfo{className, xmlFile, standIn};
}

bool LayoutManager::isStandIn(const std::string& name) const {
    std::map<std::string, LayoutInfo>::const_iterator info = layoutInfos_.find(name);
    return info != layoutInfos_.end() && info->second.standIn;
}

Layout* LayoutManager::createLayout(const std::string& name) {
    std::map<std::string, LayoutInfo>::const_iterator info = layoutInfos_.find(name);
    if (info == layoutInfos_.end()) return nullptr;
    // The leading :: selects the factory function; without it the call would resolve to this
    // member and look the class name up as a page name.
    Layout* layout = ::createLayout(info->second.className);
    if (!layout) layout = new Layout();
    layout->setLayoutName(name);
    layout->setName(name);
    layout->setXmlFile(info->second.xmlFile);
    return layout;
}

// Two calls followed by one release leave the count at 1. After a second release it is 0:
// findLayout then returns null, yet another getLayout hands out the same page with count 1.
Layout* LayoutManager::getLayout(const std::string& name) {
    std::map<std::string, CachedLayout>::iterator it = cache_.find(name);
    if (it != cache_.end()) {
        ++it->second.useCount;
        return it->second.layout;
    }
    Layout* layout = createLayout(name);
    if (!layout) return nullptr;
    // The cache entry is made only after creation succeeded, so an unknown name leaves no null
    // page behind.
    CachedLayout& entry = cache_[name];
    entry.layout = layout;
    entry.useCount = 1;
    return layout;
}

Layout* LayoutManager::findLayout(const std::string& name) const {
    std::map<std::string, CachedLayout>::const_iterator it = cache_.find(name);
    if (it == cache_.end() || it->second.useCount == 0) return nullptr;
    return it->second.layout;
}

void LayoutManager::releaseLayout(const std::string& name) {
    std::map<std::string, CachedLayout>::iterator it = cache_.find(name);
    // A surplus release stops at 0; a negative count would never match the == 0 test in
    // purgeUnused.
    if (it != cache_.end() && it->second.useCount > 0) --it->second.useCount;
}

void LayoutManager::purgeUnused() {
    bool deleted = false;
    for (std::map<std::string, CachedLayout>::iterator it = cache_.begin(); it != cache_.end();) {
        if (it->second.useCount == 0) {
            Widget::destroy(it->second.layout);
            // erase returns the next entry; advancing the erased iterator instead would be
            // undefined.
            it = cache_.erase(it);
            deleted = true;
        } else {
            ++it;
        }
    }
    if (deleted) forgetQueuedLoads();
}

// Pages in use are deleted too, so pointers obtained from getLayout, other than `keep`, are
// invalid afterwards. The kept page retains its count, and a null `keep` empties the cache.
void LayoutManager::purgeAllExcept(Layout* keep) {
    bool deleted = false;
    for (std::map<std::string, CachedLayout>::iterator it = cache_.begin(); it != cache_.end();) {
        if (it->second.layout != keep) {
            Widget::destroy(it->second.layout);
            it = cache_.erase(it);
            deleted = true;
        } else {
            ++it;
        }
    }
    if (deleted) forgetQueuedLoads();
}

int LayoutManager::useCount(const std::string& name) const {
    std::map<std::string, CachedLayout>::const_iterator it = cache_.find(name);
    return it == cache_.end() ? -1 : it->second.useCount;
}

bool LayoutManager::onEvent(Event*) { return false; }
