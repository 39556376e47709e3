#pragma once
// This title's entry, the last layer's (see gui/GuiRegistry.h for the entry files of the
// layers), and the whole program's: every layer's entry functions run in the order of
// tools/layers/layers.txt, lowest first. The build generates that table (LayerTable.cpp in the
// build folder) from layers.txt and the entry files it finds, src/<layer>/<Layer>Registry.h: it
// calls a layer's register<Layer>LayerClasses, install<Layer>LayerHooks and
// install<Layer>LayerModules where the file declares them. Each registration happens at most
// once per process; calling a function again changes nothing.
class Application;

// This title's classes: its game object ("current_game"), its achievement rules
// ("achievements_checker"), the landscape play widget, the cloud progress label
// ("CloudSyncProgressLabel") and the gold commodities ("gold", "gold200" ... "gold5000", one
// kind over the same keys).
void registerTitleLayerClasses();
// This title's own module: in a developer build the hidden code panel; otherwise none.
void installTitleLayerModules(Application& app);

// Every layer's classes, lowest layer first (the generated table).
void registerAllClasses();
// Every layer's process-wide hooks into the game model (the online services' social posts, the
// shop's reward box), lowest layer first (the generated table).
void installAllLayerHooks();
// Every layer's application modules, lowest layer first (the generated table): the order of
// their stage work, frames, commands and events; shutdown runs backwards.
void installAllLayerModules(Application& app);
