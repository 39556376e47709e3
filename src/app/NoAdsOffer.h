#pragma once
// The no-ads product ("inappNoAds"): whether its offer is shown (never, on this platform) and
// the note that its goods were delivered.

// Whether the no-ads offer is to be shown; false.
bool isNoAdsInappVisible();
// Sets "ad_inapp_bought" and dispatches "no_ads_bought" (no sender, no data); true.
bool markNoAdsBought();
