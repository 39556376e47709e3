#pragma once
// The program's top: what equips an Application with the layers above it. Every program that
// makes an Application (the game, the tests, the tools) calls useTitleModules once at its
// start, on the main thread, before the first Application is made.
class Application;

// The module installer: registers every layer's classes, then adds every layer's modules,
// lowest layer first (title/TitleRegistry.h), which is the order of their stage work, frames,
// commands and events (shutdown runs backwards): the game's (its model, commands and
// services), the online services' (the promotion, video ads, statistics, banners,
// notifications and cloud saves), the shop's (purchases, automatic actions, bonus checker,
// offers), the play field's (its pictures and boxes), the screens' (the starter kit), and in a
// developer build the hidden code panel.
void installTitleModules(Application& app);
// Installs every layer's hooks into the game model (the online services' social posts, the
// shop's reward box) for the whole process, and sets installTitleModules as the installer every
// new Application runs first.
void useTitleModules();
