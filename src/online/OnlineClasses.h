#pragma once
// The class-factory registrations of the online services that the title's registrations call
// (title/TitleClasses.cpp; the remote-notification kinds, the banners' and the cloud's classes
// are registered by RemoteNotification.h, BannersModule.h and CloudManager.h). Each
// registration happens at most once per process; calling a function again changes nothing.

// The widgets of this layer used as layout tags: "DynamicImage".
void registerOnlineWidgetClasses();
// The social-network handler: "facebook".
void registerSocialHandlerClasses();
