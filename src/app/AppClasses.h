#pragma once
// The class-factory registrations of the application layer (see gui/ClassRegistrations.h for
// the order of the layers). Each registration happens at most once per process.

// The widgets of this layer used as layout tags: "ProfileController", "UserName".
void registerAppWidgetClasses();
