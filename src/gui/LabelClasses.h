#pragma once
// Registers the text widgets with the class factory: "Text" (Label), "PropertyText"
// (PropertyLabel) and "VersionWidget", and makes the application's image manager the source
// of the pictures inside texts. Run by registerGuiWidgetClasses; each registration happens
// once per process. ("ReactionPropertyText" is the game's: game/GameClasses.h.)
void registerLabelClasses();
