#pragma once
// The online services' entry (see gui/GuiRegistry.h for the entry files of the layers and
// their order): their class-factory registrations, the game model's hooks they install and
// their application modules. Each registration happens at most once per process; calling a
// function again changes nothing.

class Application;

// Every class of this layer: the widgets, the social handler, the remote-notification kinds
// (RemoteNotification.h), the banners' and the catalogue's screens (BannersModule.h) and the
// cloud's control (CloudManager.h).
void registerOnlineLayerClasses();
// The game model's social posts and connection (installOnlineHooks), for the whole process.
void installOnlineLayerHooks();
// The modules, in this order: the promotion (OnlineModule.h), the video advertisement, the
// statistics, the banners, the notification services and the cloud saves.
void installOnlineLayerModules(Application& app);

// The widgets of this layer used as layout tags: "DynamicImage".
void registerOnlineWidgetClasses();
// The social-network handler: "facebook".
void registerSocialHandlerClasses();
