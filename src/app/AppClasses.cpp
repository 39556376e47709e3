/*
 * Makes the application layer's two widgets available to the class factory by tag name.
 */
#include "app/AppClasses.h"

#include "app/ProfileController.h"
#include "app/UserName.h"
#include "gui/FactoryObject.h"

void registerAppWidgetClasses() {
    IM_REGISTER_CLASS("ProfileController", ProfileController);
    IM_REGISTER_CLASS("UserName", UserName);
}
