#pragma once
// The screens' entry (see gui/GuiRegistry.h for the entry files of the layers and their
// order): their class-factory registrations and their application module. Each registration
// happens at most once per process; calling a function again changes nothing.

class Application;

// Every class of this layer: the teaser scenes' widgets (TeaserWidgets.h), the menus', play
// menus', progress and shop pages' widgets, the mini shop (MiniShopWidgets.h), the tutorial
// conditions (TutorialConditions.h), then the pages.
void registerScreensLayerClasses();
// The screens module (installScreensModule), after the play field's.
void installScreensLayerModules(Application& app);

// The main menu's widgets and pages.
void registerMenuWidgetClasses();
void registerMenuLayoutClasses();
// The screens' widgets that the play pages' layouts use (the reset button's animation, the
// play menu's widgets, the tutorial arrow) and the pages of the options, language, PIN, credits,
// teaser and first hint, with the play menu's pages.
void registerScreenWidgetClasses();
void registerScreenLayoutClasses();
// "EpisodeButton", "EpisodeControl", "Badge", "QuestProgressBadge" and the start-up single
// "EpisodeBadge".
void registerPlayMenuWidgetClasses();
// "PlayMenu", "PlayMenuLandscape", "PuzzlesMenu", "QuestsMenu", "TreeMainGame".
void registerPlayMenuLayoutClasses();
// The next-episode control, the condition, drag-reset and progress widgets.
void registerProgressWidgetClasses();
// The mini-games page "MiniGamesMenu".
void registerMiniGamesLayoutClasses();
// The shop page's classes: the page "LayoutShop", its widgets ("AdditionalControll",
// "WidgetArrange", "SynergyWidget", "SaleInAppWidget", "InappTimer", "ShowStarterKit",
// "StarterKitTimer") and the shop entries "ShopItem", "SPentagramItem" and "InAppWidget".
void registerShopScreenClasses();
