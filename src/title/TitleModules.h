#pragma once
// The program's top: what equips an Application with the layers above it. Every program that
// makes an Application (the game, the tests, the tools) calls useTitleModules once at its
// start, on the main thread, before the first Application is made.
class Application;

// The module installer: registers the start-up classes, this title's classes and then every layer's
// (title/TitleClasses.h), then adds the
// game's module (its model, commands and services) and the play field's (its pictures and
// boxes).
void installTitleModules(Application& app);
// Sets installTitleModules as the installer every new Application runs first.
void useTitleModules();
