/*
 * Registers the application layer's widgets with the class factory; the layer's entry just
 * forwards there.
 */
#include "app/AppRegistry.h"

#include "app/ProfileController.h"
#include "app/UserName.h"
#include "core/FactoryObject.h"

void registerAppLayerClasses() { registerAppWidgetClasses(); }

void registerAppWidgetClasses() {
    IM_REGISTER_CLASS("ProfileController", ProfileController);
    IM_REGISTER_CLASS("UserName", UserName);
}
