#pragma once
// The program's top: what equips an Application with the layers above it. Every program that
// makes an Application (the game, the tests, the tools) calls useTitleModules once at its
// start, on the main thread, before the first Application is made.
class Application;

// The module installer: registers the start-up classes and every class (title/TitleClasses.h),
// then adds the modules in this order, which is the order of their stage work, frames, commands
// and events (shutdown runs backwards): the game's (its model, commands and services), the
// online services' (the promotion), the shop's (purchases, automatic actions, bonus checker,
// offers), the play field's (its pictures and boxes), the screens' (the starter kit), then the
// online services' video ads, statistics, banners, notifications and cloud saves, and in a
// developer build the hidden code panel.
void installTitleModules(Application& app);
// Installs the game model's hooks into the online services and the shop (its social posts and
// its reward box) for the whole process, and sets installTitleModules as the installer every
// new Application runs first.
void useTitleModules();
