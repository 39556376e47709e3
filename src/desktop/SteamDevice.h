#pragma once
// The device the game creates: the desktop device for the game as sold through the Steam
// store. It keeps the save files and a few other writable files Base64-encoded on disk,
// takes its localised prices from the configuration value "steam_prices", reports its own
// version, opens the store's recommendation page as the "rate game" action and switches off
// mail, Google+, the system share and local notifications.
#include <string>
#include <vector>

#include "desktop/WinDevice.h"

class SteamDevice : public WinDevice {
public:
    // The store's recommendation page of this game.
    static const char* const kRecommendPage;
    // The error text of a purchase that cannot be made.
    static const char* const kPurchaseUnavailableText;

    SteamDevice();
    ~SteamDevice() override;

    // The writable files kept Base64-encoded, by base name (compared exactly).
    const std::vector<std::string>& getEncodedFileNames() const { return encodedFileNames_; }
    bool isEncodedFile(const std::string& path) const override;

    std::string getVersion() override;
    bool canSendMail() override;
    // Clears `out`, reads the file and, for an encoded file, replaces the content by its
    // decoding (exactly the decoded bytes; white space in the Base64 text, such as the line
    // break an editor adds, is skipped). An encoded file whose text is not wholly Base64
    // (isWholeBase64) cannot be read: false, `out` empty.
    bool readFile(const std::string& path, std::string& out) override;
    // An empty text gives an empty file; an encoded file gets the Base64 text.
    bool writeFile(const std::string& path, const std::string& text) override;
    bool hasInApp() override;
    void retrievePriceList(PriceList& products, Mutex* lock, CompletionCallback completion) override;
    int32_t isPriceListRetrived() override;
    void retrievePurchases(std::vector<std::string>& products, std::vector<std::string>& purchases, Mutex* lock,
                           PurchasesCallback completion) override;
    // No store is reachable: while "steam_inapp_enable" is on the desktop device's emulated
    // store asks the player; otherwise a given callback hears (product, "", 0,
    // kPurchaseUnavailableText) at once.
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override;
    void rateGame() override;
    bool hasGooglePlusSupport() override;
    bool hasSystemShareSupport() override;
    bool hasLocalNotifications() override;

private:
    bool pricesRetrieved_ = false;
    std::vector<std::string> encodedFileNames_;
};
