#pragma once
// Registers the widget classes of the framework's core with the class factory: "Widget",
// "ClipWidget" (a plain Widget) and "RectWidget". Run by registerWidgetClasses; each
// registration happens once per process.
void registerCoreWidgetClasses();
