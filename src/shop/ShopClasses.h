#pragma once
// The class-factory registrations of the shop that the title's registrations call
// (title/TitleClasses.cpp). Each registration happens at most once per process; calling the
// function again changes nothing.

// The shop's classes used as layout tags and bonus kinds: "MessageBoxFortune" and "Fortune"
// (one class), "ChestButton", "FirstVisitBonus", "BonusList", "bonus_install",
// "bonus_subscribe". Also installs the offers' answer to the layouts' "$offers.doWeHaveOffers".
void registerShopWidgetClasses();
