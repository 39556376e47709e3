#pragma once
// The desktop layer's entry: its class-factory registrations (see gui/GuiRegistry.h for the
// entry files of the layers and their order). Each registration happens at most once per
// process.

// The splash page "WinSplash" (WinSplash::registerClass).
void registerDesktopLayerClasses();
