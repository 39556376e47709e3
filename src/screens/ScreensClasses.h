#pragma once
// Registers the menu widgets and pages of this folder with the class factory.
void registerMenuWidgetClasses();
void registerMenuLayoutClasses();
