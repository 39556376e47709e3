#pragma once
// The class-factory registrations of the game layer (game logic, shop, online pictures; see
// gui/ClassRegistrations.h for the order of the layers). Each registration happens at most
// once per process; calling a function again changes nothing.

// The widgets of this layer used as layout tags: "DynamicImage", "HintDialog",
// "StaticHintItem", "Notification", "ReactionPropertyText". Also installs the shop's answer
// to the layouts' "$offers.doWeHaveOffers".
void registerGameWidgetClasses();
// Game conditions of episodes and achievements.
void registerConditionClasses();
// The social-network handler.
void registerSocialHandlerClasses();
// Game kinds of the game-package list: "Game", "main".
void registerGameClasses();
// Commodities and the commodity bonus handler.
void registerCommodityClasses();
