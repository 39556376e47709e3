#pragma once
// The shop's entry (see gui/GuiRegistry.h for the entry files of the layers and their order):
// its class-factory registrations, the game model's hook it installs and its application
// module. Each registration happens at most once per process; calling a function again changes
// nothing.

class Application;

// Every class of this layer (registerShopWidgetClasses).
void registerShopLayerClasses();
// The game model's reward box (installShopHooks), for the whole process.
void installShopLayerHooks();
// The shop module (installShopModule), after the game's.
void installShopLayerModules(Application& app);

// The shop's classes used as layout tags and bonus kinds: "MessageBoxFortune" and "Fortune"
// (one class), "ChestButton", "FirstVisitBonus", "BonusList", "bonus_install",
// "bonus_subscribe". Also installs the offers' answer to the layouts' "$offers.doWeHaveOffers".
void registerShopWidgetClasses();
