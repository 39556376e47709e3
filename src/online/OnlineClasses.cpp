/*
 * Ties two online classes to the factory names by which they can be made.
 */
#include "online/OnlineClasses.h"

#include "gui/FactoryObject.h"
#include "online/DynamicImage.h"
#include "online/FaceBookHandler.h"

void registerOnlineWidgetClasses() { IM_REGISTER_CLASS("DynamicImage", DynamicImage); }

void registerSocialHandlerClasses() { IM_REGISTER_CLASS("facebook", FaceBookHandler); }
