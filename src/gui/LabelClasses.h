#pragma once
// Registers the text widgets with the class factory: "Text" (Label), "PropertyText"
// (PropertyLabel), "ReactionPropertyText" (ReactionPropertyLabel) and "VersionWidget", and
// makes the application's image manager the source of the pictures inside texts. Run by
// registerWidgetClasses; each registration happens once per process.
void registerLabelClasses();
