#pragma once
// The registration functions that fill the class factory (FactoryObject.h) with the
// framework's classes. The Application constructor calls, in this order:
// registerWidgetClasses (which also runs the condition, remote-notification and
// social-handler registrations), registerGameClasses, registerLayoutClasses,
// registerEffectorClasses, registerCommodityClasses, registerLayoutSwitchAnimations.
// Each registration inside them happens at most once per process; calling a function again
// changes nothing. A class joins its function when the class itself is added.

void registerWidgetClasses();
void registerTutorialConditionClasses();
void registerConditionClasses();
void registerRemoteNotificationClasses();
void registerSocialHandlerClasses();
void registerGameClasses();
void registerLayoutClasses();
void registerEffectorClasses();
void registerCommodityClasses();
void registerLayoutSwitchAnimations();
