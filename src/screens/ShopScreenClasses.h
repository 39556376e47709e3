#pragma once
// Registers the shop page's classes with the class factory: the page "LayoutShop", its
// widgets ("AdditionalControll", "WidgetArrange", "SynergyWidget", "SaleInAppWidget",
// "InappTimer", "ShowStarterKit", "StarterKitTimer") and the shop entries "ShopItem",
// "SPentagramItem" and "InAppWidget". Calling it again changes nothing.
void registerShopScreenClasses();
