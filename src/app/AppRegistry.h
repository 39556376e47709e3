#pragma once
// The application layer's entry: its class-factory registrations (see gui/GuiRegistry.h for
// the entry files of the layers and their order). Each registration happens at most once per
// process.

// Everything below.
void registerAppLayerClasses();

// The widgets of this layer used as layout tags: "ProfileController", "UserName".
void registerAppWidgetClasses();
