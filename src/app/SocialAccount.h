#pragma once
// What the social-network layer keeps and where it talks to.
//
// Addresses: settings of "config.txt" that the remote configuration may not change
// (isSocialAddressKey); while one is unset its built-in HTTPS address is used. The login
// time-out is a setting too ("social_login_timeout", seconds, 300 when unset).
//
// The login (access token and user id) never goes into "config.txt": it is kept enciphered
// with the settings cipher (app/ConfigCipher.h) in "social_login.dat" of the player's
// writable folder, mode 0600, replaced atomically. Without a published application (or
// without the shared secret) it lives in memory only. Nothing here logs the token or the id.
//
// The application's client secret is a setting outside the data: the environment variable
// QZ_SOCIAL_CLIENT_SECRET. It goes only into form bodies, only when set, and is never logged.
#include <string>

class SocialAccount {
public:
    static constexpr const char* kAppPageKey = "social_post_link";            // the game's page
    static constexpr const char* kPictureServerKey = "social_banner_base_url";  // element pictures
    static constexpr const char* kOpenGraphServerKey = "social_open_graph_url";  // Open Graph objects
    static constexpr const char* kGraphBaseKey = "social_graph_url";            // Graph API, ends "/"
    static constexpr const char* kDialogKey = "social_login_dialog_url";        // OAuth dialog
    static constexpr const char* kTokenExchangeKey = "social_token_url";        // code exchange
    static constexpr const char* kLoginTimeoutKey = "social_login_timeout";     // seconds
    static constexpr const char* kAppIdKey = "social_net_facebook_account_id";
    static constexpr const char* kLastLogoutKey = "facebook_last_logout";
    static constexpr const char* kClientSecretVariable = "QZ_SOCIAL_CLIENT_SECRET";
    static constexpr const char* kLoginFile = "social_login.dat";
    static constexpr unsigned kDefaultLoginTimeoutSeconds = 300;

    // The setting's value, or its built-in address when it is unset.
    static std::string address(const char* key);
    // Whether the key is one of the addresses above (the remote configuration leaves them).
    static bool isSocialAddressKey(const std::string& key);
    static unsigned loginTimeoutSeconds();
    // A setting of "config.txt" (empty without an application).
    static std::string setting(const char* key);
    static void setSetting(const char* key, const std::string& value);

    // The client secret, or the empty text when QZ_SOCIAL_CLIENT_SECRET is not set.
    static std::string clientSecret();

    // The stored login; empty texts when logged out.
    static std::string token();
    static std::string userId();
    static void setToken(const std::string& token);
    static void setUserId(const std::string& userId);
    // Whether a text can be a token or an id: 1 to 4096 visible ASCII characters.
    static bool isUsableCredential(const std::string& text);
    // Forgets the in-memory copy (the file, when there is one, is read again).
    static void forgetCachedLogin();
};
