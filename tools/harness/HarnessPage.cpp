/*
 * Keeps a map from page names to factories and builds a page only when one is asked for by name,
 * so listing the names constructs nothing. The built-in pages do not register themselves:
 * registerBuiltinHarnessPages has to run before their names can be found or listed. Each creation
 * gives a fresh page, owned by the caller.
 */
#include "HarnessPage.h"

#include <map>

#include "AnimationsPage.h"
#include "ButtonsPage.h"
#include "DemoPage.h"
#include "DemoScenePage.h"
#include "ElementsPage.h"
#include "GreetingPage.h"
#include "PentagramPage.h"
#include "GroupsPage.h"
#include "HintsPage.h"
#include "KeyframesPage.h"
#include "LayoutsPage.h"
#include "ScrollPage.h"
#include "SkeletonPage.h"
#include "TeaserPage.h"
#include "ParticlesPage.h"
#include "PostFxPage.h"
#include "TexturePage.h"
#include "TogglesPage.h"
#include "WidgetsPage.h"

namespace {
// A static inside the function is constructed on the first call, so a registration made from
// another file's static initialiser works whatever the initialisation order. It is returned by
// reference, so all the functions here share one map.
std::map<std::string, HarnessPageFactory>& registry() {
    static std::map<std::string, HarnessPageFactory> pages;
    return pages;
}
}  // namespace

void registerHarnessPage(const std::string& name, HarnessPageFactory factory) {
    // Indexing adds a missing entry and the assignment overwrites an existing one; insert or
    // emplace would keep the old factory instead.
    registry()[name] = std::move(factory);
}

std::unique_ptr<HarnessPage> createHarnessPage(const std::string& name) {
    auto it = registry().find(name);
    // An empty std::function can be registered too, and calling one throws, so it counts as not
    // found.
    if (it == registry().end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> harnessPageNames() {
    std::vector<std::string> names;
    // std::map iterates in key order, so no sort is needed: "pentagram" is registered before
    // "particles" below but is listed after it.
    for (const auto& entry : registry()) names.push_back(entry.first);
    return names;
}

// A new page needs its include above and a line here. Each lambda's pointer is converted to a
// HarnessPage pointer by the factory type, and the base's virtual destructor makes deleting
// through it correct. Calling this twice only replaces the entries with equal ones, but it also
// overwrites a custom page registered earlier under one of these names.
void registerBuiltinHarnessPages() {
    registerHarnessPage("animations", [] { return std::make_unique<AnimationsPage>(); });
    registerHarnessPage("buttons", [] { return std::make_unique<ButtonsPage>(); });
    registerHarnessPage("demo", [] { return std::make_unique<DemoPage>(); });
    registerHarnessPage("elements", [] { return std::make_unique<ElementsPage>(); });
    registerHarnessPage("greeting", [] { return std::make_unique<GreetingPage>(); });
    registerHarnessPage("groups", [] { return std::make_unique<GroupsPage>(); });
    registerHarnessPage("hints", [] { return std::make_unique<HintsPage>(); });
    registerHarnessPage("keyframes", [] { return std::make_unique<KeyframesPage>(); });
    registerHarnessPage("layouts", [] { return std::make_unique<LayoutsPage>(); });
    registerHarnessPage("pentagram", [] { return std::make_unique<PentagramPage>(); });
    registerHarnessPage("particles", [] { return std::make_unique<ParticlesPage>(); });
    registerHarnessPage("postfx", [] { return std::make_unique<PostFxPage>(); });
    registerHarnessPage("scene", [] { return std::make_unique<DemoScenePage>(); });
    registerHarnessPage("scroll", [] { return std::make_unique<ScrollPage>(); });
    registerHarnessPage("skeleton", [] { return std::make_unique<SkeletonPage>(); });
    registerHarnessPage("teaser", [] { return std::make_unique<TeaserPage>(); });
    registerHarnessPage("texture", [] { return std::make_unique<TexturePage>(); });
    registerHarnessPage("toggles", [] { return std::make_unique<TogglesPage>(); });
    registerHarnessPage("widgets", [] { return std::make_unique<WidgetsPage>(); });
}
