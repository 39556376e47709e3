#pragma once
// Registers the next-episode control, the condition, drag-reset and progress widgets and the
// mini-games page with the class factory.
void registerProgressWidgetClasses();
void registerMiniGamesLayoutClasses();
