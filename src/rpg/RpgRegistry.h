#pragma once
// The mini game's entry: its class-factory registrations (see gui/GuiRegistry.h for the entry
// files of the layers and their order). Each registration happens at most once per process;
// calling a function again changes nothing.

// Everything below.
void registerRpgLayerClasses();

// The mini game's widget, layer and object classes.
void registerRpgClasses();
// The mini game's tutorial steps (RPGTutorialCondition.cpp).
void registerRpgTutorialClasses();
