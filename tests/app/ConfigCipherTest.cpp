#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/ConfigCipher.h"
#include "app/SharedSecret.h"

namespace {

// The test's own key; the program's key is a setting that never appears in the source.
const std::string kTestKey = "Test-Key-16chars";

// Enciphers like the tool that made the stored values: zero-pad to whole blocks, AES-128-CBC
// with a zero vector, Base64. Done with OpenSSL, independently of the code under test.
std::string encipher(const std::string& plain, const std::string& key) {
    std::string padded = plain;
    padded.resize((plain.size() + 15) / 16 * 16, '\0');
    std::vector<unsigned char> out(padded.size() + 16);
    unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()), iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int len = 0, tail = 0;
    EVP_EncryptUpdate(ctx, out.data(), &len, reinterpret_cast<const unsigned char*>(padded.data()),
                      int(padded.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + len, &tail);
    EVP_CIPHER_CTX_free(ctx);
    std::vector<unsigned char> b64(4 * ((len + tail + 2) / 3) + 1);
    int written = EVP_EncodeBlock(b64.data(), out.data(), len + tail);
    return std::string(reinterpret_cast<char*>(b64.data()), std::size_t(written));
}

class ScopedSecret {
public:
    explicit ScopedSecret(const char* value) {
        if (value)
            ::setenv(kSharedSecretVariable, value, 1);
        else
            ::unsetenv(kSharedSecretVariable);
    }
    ~ScopedSecret() { ::unsetenv(kSharedSecretVariable); }
};

}  // namespace

TEST(Config, GetDecodedStringDeciphersWithTheSharedSecret) {
    ScopedSecret secret(kTestKey.c_str());
    const std::string plain =
        "https://cloud.example/saves?sv=2012-02-12&sig=QWxsIHdvcmsgYW5kIG5vIHBsYXk%3D";
    Config config;
    config.setDefaultString("social_net_cloud_sas_TesselHalvernDebugSaves", encipher(plain, kTestKey));
    EXPECT_EQ(config.getDecodedString("social_net_cloud_sas_TesselHalvernDebugSaves"), plain);
    EXPECT_EQ(config.getDecodedString("missing"), "");
}

TEST(ConfigCipher, DecipherCases) {
    const std::string sixteen = "exactly16bytes!!";
    EXPECT_EQ(decipherConfigValueWithKey(encipher(sixteen, kTestKey), kTestKey), sixteen);
    EXPECT_EQ(decipherConfigValueWithKey(encipher("short", kTestKey), kTestKey), "short");
    EXPECT_EQ(decipherConfigValueWithKey("", kTestKey), "");

    // Another key gives something else, never the plain text.
    EXPECT_NE(decipherConfigValueWithKey(encipher(sixteen, kTestKey), "Other-Key-16char"), sixteen);

    // Decoding stops at the first byte outside the Base64 alphabet: what follows is ignored.
    std::string value = encipher(sixteen, kTestKey);
    EXPECT_EQ(decipherConfigValueWithKey(value + "!!!!garbage", kTestKey), sixteen);

    // A key that is no AES key size gives the empty text.
    EXPECT_EQ(decipherConfigValueWithKey(value, "short key"), "");
}

TEST(ConfigCipher, MissingSecretGivesTheEmptyText) {
    ScopedSecret secret(nullptr);
    EXPECT_EQ(sharedSecret(), "");
    EXPECT_EQ(decipherConfigValue(encipher("hidden", kTestKey)), "");
}
