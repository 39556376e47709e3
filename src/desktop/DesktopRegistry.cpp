/*
 * Hands the desktop layer's class registration on to WinSplash, its sole entry.
 */
#include "desktop/DesktopRegistry.h"

#include "desktop/WinSplash.h"

void registerDesktopLayerClasses() { WinSplash::registerClass(); }
