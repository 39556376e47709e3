#pragma once
// The game layer's entry: its class-factory registrations (see gui/GuiRegistry.h for the
// entry files of the layers and their order), and its application module. Each registration
// happens at most once per process; calling a function again changes nothing.

class Application;

// Everything below: the widgets, the game kinds, the conditions and the commodities.
void registerGameLayerClasses();
// The game module (installGameModule): the first module of every application.
void installGameLayerModules(Application& app);

// The widgets of this layer used as layout tags: "HintDialog", "StaticHintItem",
// "Notification", "ReactionPropertyText".
void registerGameWidgetClasses();
// Game conditions of episodes and achievements.
void registerConditionClasses();
// Game kinds of the game-package list: "Game", "main".
void registerGameClasses();
// Commodities.
void registerCommodityClasses();
