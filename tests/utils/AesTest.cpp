/*
 * Checks AES decryption against published vectors and at its edges. Each test has aesSetKey expand
 * a key into an AesContext and then passes that context to aesCbcDecrypt or aesDecryptBlock; the
 * last test checks only the key setup. Keys, ciphertexts and expected plaintexts are written as
 * hex text and turned into bytes by one helper. The CBC tests run each input both into a separate
 * buffer and in place, since the two must agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "utils/Aes.h"

namespace {

// Turns each pair of digits into one byte, so "2b7e" gives 0x2b, 0x7e. A single digit left at the
// end is dropped, and std::stoi throws when a pair does not start with a hex digit.
std::vector<unsigned char> hex(const std::string& text) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// NIST SP 800-38A, F.2.2 / F.2.4 / F.2.6 (CBC decryption), one table row per key size.
const char kIv[] = "000102030405060708090a0b0c0d0e0f";
// Four blocks of 16 bytes, shared by all three key sizes; only the key and the ciphertext differ
// between the table rows.
const char kPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
struct CbcVector {
    int bits;
    const char* key;
    const char* cipher;
};
const CbcVector kVectors[] = {
    {128, "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

}  // namespace

TEST(Aes, CbcDecryptsTheNistVectorsInPlaceAndIntoAnotherBuffer) {
    for (const CbcVector& v : kVectors) {
        SCOPED_TRACE(v.bits);
        AesContext ctx;
        // The key bytes are a temporary that is gone after this statement, so the context must
        // hold its own expanded key for the calls below.
        ASSERT_EQ(aesSetKey(v.bits, hex(v.key).data(), &ctx), 0);
        auto cipher = hex(v.cipher);
        auto iv = hex(kIv);

        // The 0xAA filling makes bytes that the decryption fails to write show up as a mismatch.
        std::vector<unsigned char> out(cipher.size(), 0xAA);
        aesCbcDecrypt(&ctx, iv.data(), cipher.data(), out.data(), cipher.size());
        EXPECT_EQ(out, hex(kPlain));
        EXPECT_EQ(cipher, hex(v.cipher)) << "a separate output must leave the input alone";

        // In CBC each ciphertext block is also XORed into the next plaintext block, so working in
        // place succeeds only if a block is kept before it is overwritten. The same iv buffer
        // serves both calls, so this one also relies on the first having left it unchanged.
        std::vector<unsigned char> inPlace = cipher;
        aesCbcDecrypt(&ctx, iv.data(), inPlace.data(), inPlace.data(), inPlace.size());
        EXPECT_EQ(inPlace, hex(kPlain));
    }
}

TEST(Aes, SingleBlockMatchesTheFirstCbcBlockWithoutChaining) {
    // FIPS-197 appendix C.1: AES-128 on 00112233... with key 000102...0f.
    AesContext ctx;
    ASSERT_EQ(aesSetKey(128, hex("000102030405060708090a0b0c0d0e0f").data(), &ctx), 0);
    auto cipher = hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    unsigned char out[16];
    // There is no IV here and nothing is XORed in afterwards: the output is the bare block
    // decryption. Note the argument order, with the input first and the context second.
    aesDecryptBlock(cipher.data(), &ctx, out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 16), hex("00112233445566778899aabbccddeeff"));
}

// Only full blocks are decrypted; the bytes after them must reach the output unchanged, in a
// separate buffer as well as in place.
TEST(Aes, PartialTrailingBlockIsLeftAsCiphertext) {
    AesContext ctx;
    ASSERT_EQ(aesSetKey(128, hex(kVectors[0].key).data(), &ctx), 0);
    auto iv = hex(kIv);
    auto cipher = hex(kVectors[0].cipher);
    auto plain = hex(kPlain);
    // Lengths below 16 hold no full block, so all their bytes stay ciphertext. 20 gives one block
    // and 4 bytes over, 47 gives two blocks and 15 over.
    for (size_t length : {size_t(0), size_t(5), size_t(15), size_t(20), size_t(47)}) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> in(cipher.begin(), cipher.begin() + length);
        std::vector<unsigned char> separate(length, 0);
        aesCbcDecrypt(&ctx, iv.data(), in.data(), separate.data(), length);
        std::vector<unsigned char> inPlace = in;
        aesCbcDecrypt(&ctx, iv.data(), inPlace.data(), inPlace.data(), length);
        EXPECT_EQ(separate, inPlace);
        size_t whole = length / 16 * 16;
        for (size_t i = 0; i < length; ++i) {
            // For length 20, whole is 16: bytes 0 to 15 are compared with the plaintext and bytes
            // 16 to 19 with the ciphertext.
            unsigned char expected = i < whole ? plain[i] : cipher[i];
            ASSERT_EQ(separate[i], expected) << "byte " << i;
        }
    }
}

// An unsupported size returns 1 and must leave the round count and the round keys of an earlier
// successful setup as they were, so the context stays usable. 129 is there to catch a check that
// rounds to a supported size.
TEST(Aes, RejectsOtherKeySizesAndKeepsTheContext) {
    AesContext ctx;
    unsigned char key[32] = {};
    ASSERT_EQ(aesSetKey(128, key, &ctx), 0);
    AesContext before = ctx;
    for (int bits : {0, 64, 129, 160, 512}) {
        EXPECT_EQ(aesSetKey(bits, key, &ctx), 1) << bits;
        EXPECT_EQ(ctx.rounds, before.rounds);
        EXPECT_EQ(0, std::memcmp(ctx.roundKeys, before.roundKeys, sizeof ctx.roundKeys));
    }
}
