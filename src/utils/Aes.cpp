/*
 * Turns an AES key into a decryption schedule and uses it to decrypt single blocks or CBC data.
 * The lookup tables are computed at run time and shared by the whole process; aesSetKey builds
 * them before it expands a key. aesDecryptBlock reads those tables without checking them, so a
 * context has to come from a successful aesSetKey call. aesCbcDecrypt runs the block function over
 * its buffer and XORs each result with the preceding ciphertext block. State words hold their
 * bytes big-endian, so the top byte is the first in memory.
 */
#include "utils/Aes.h"

#include <cstring>
#include <mutex>

namespace {

uint8_t g_sbox[256];
uint8_t g_invSbox[256];
// Td0..Td3: InvSubBytes combined with InvMixColumns, one table per byte rotation.
uint32_t g_td[4][256];
std::once_flag g_tablesOnce;

// Doubles x in GF(2^8): a bit shifted out at the top is folded back as 0x1b, so 0x57 gives 0xae
// and 0xae gives 0x47.
uint8_t xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication in which XOR is the addition: a is doubled for each bit of b and
// added where that bit is set.
uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t result = 0;
    while (b) {
        if (b & 1) result ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return result;
}

uint32_t rotr8(uint32_t w) { return (w >> 8) | (w << 24); }

void buildTables() {
    // S-box from the multiplicative inverse in GF(2^8) followed by the affine transform.
    // p runs through all non-zero elements as powers of 3, q through their inverses.
    uint8_t p = 1, q = 1;
    // p and q stay inverse to each other. The first pass gives p = 0x03 and q = 0xf6, hence
    // g_sbox[0x03] = 0x7b. The loop ends when p has come round to 1, whose entry is written in
    // that last pass.
    do {
        p = static_cast<uint8_t>(p ^ xtime(p));  // p *= 3
        q ^= static_cast<uint8_t>(q << 1);       // q /= 3
        q ^= static_cast<uint8_t>(q << 2);
        q ^= static_cast<uint8_t>(q << 4);
        if (q & 0x80) q ^= 0x09;
        uint8_t x = static_cast<uint8_t>(q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^
                                         (q << 3 | q >> 5) ^ (q << 4 | q >> 4));
        g_sbox[p] = static_cast<uint8_t>(x ^ 0x63);
    } while (p != 1);
    // Zero has no inverse and p never reaches it, so its entry is set by hand.
    g_sbox[0] = 0x63;
    for (int i = 0; i < 256; ++i) g_invSbox[g_sbox[i]] = static_cast<uint8_t>(i);

    for (int i = 0; i < 256; ++i) {
        uint8_t s = g_invSbox[i];
        // For i = 0x7c, s is 1 and w is 0x0e090d0b, the plain column of multipliers.
        uint32_t w = (static_cast<uint32_t>(gmul(s, 0x0e)) << 24) |
                     (static_cast<uint32_t>(gmul(s, 0x09)) << 16) |
                     (static_cast<uint32_t>(gmul(s, 0x0d)) << 8) | gmul(s, 0x0b);
        g_td[0][i] = w;
        g_td[1][i] = rotr8(w);
        g_td[2][i] = rotr8(rotr8(w));
        g_td[3][i] = rotr8(rotr8(rotr8(w)));
    }
}

uint32_t subWord(uint32_t w) {
    return (static_cast<uint32_t>(g_sbox[w >> 24]) << 24) |
           (static_cast<uint32_t>(g_sbox[(w >> 16) & 0xff]) << 16) |
           (static_cast<uint32_t>(g_sbox[(w >> 8) & 0xff]) << 8) | g_sbox[w & 0xff];
}

// InvMixColumns of one column: the Td tables undo the S-box, so feed them S-box outputs.
uint32_t invMixColumn(uint32_t w) {
    return g_td[0][g_sbox[w >> 24]] ^ g_td[1][g_sbox[(w >> 16) & 0xff]] ^
           g_td[2][g_sbox[(w >> 8) & 0xff]] ^ g_td[3][g_sbox[w & 0xff]];
}

uint32_t loadBE(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void storeBE(unsigned char* p, uint32_t w) {
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

}  // namespace

int aesSetKey(int keyBits, const unsigned char* key, AesContext* ctx) {
    int rounds;
    switch (keyBits) {
        case 128: rounds = 10; break;
        case 192: rounds = 12; break;
        case 256: rounds = 14; break;
        default: return 1;
    }
    if (!key || !ctx) return 1;
    // Threads arriving during the first build wait here until the tables are complete; subWord and
    // invMixColumn below depend on them.
    std::call_once(g_tablesOnce, buildTables);

    const int nk = keyBits / 32;
    const int total = 4 * (rounds + 1);
    // Sized for the longest schedule: 4 * (14 + 1) words for a 256-bit key.
    uint32_t enc[60];
    for (int i = 0; i < nk; ++i) enc[i] = loadBE(key + 4 * i);
    uint32_t rcon = 0x01;
    for (int i = nk; i < total; ++i) {
        uint32_t t = enc[i - 1];
        if (i % nk == 0) {
            t = subWord((t << 8) | (t >> 24)) ^ (rcon << 24);
            rcon = xtime(static_cast<uint8_t>(rcon));
        } else if (nk > 6 && i % nk == 4) {
            // Reached only with a 256-bit key (nk = 8), first at i = 12.
            t = subWord(t);
        }
        enc[i] = enc[i - nk] ^ t;
    }

    ctx->rounds = rounds;
    // The first and last round keys swap places unmixed: with 10 rounds, enc[40..43] becomes
    // roundKeys[0..3].
    for (int j = 0; j < 4; ++j) {
        ctx->roundKeys[j] = enc[4 * rounds + j];
        ctx->roundKeys[4 * rounds + j] = enc[j];
    }
    // The table rounds mix the columns before the key is XORed in, so these keys must be mixed as
    // well.
    for (int r = 1; r < rounds; ++r)
        for (int j = 0; j < 4; ++j)
            ctx->roundKeys[4 * r + j] = invMixColumn(enc[4 * (rounds - r) + j]);
    std::memset(enc, 0, sizeof enc);
    return 0;
}

void aesDecryptBlock(const unsigned char* input, const AesContext* ctx, unsigned char* output) {
    const uint32_t* rk = ctx->roundKeys;
    uint32_t s0 = loadBE(input) ^ rk[0];
    uint32_t s1 = loadBE(input + 4) ^ rk[1];
    uint32_t s2 = loadBE(input + 8) ^ rk[2];
    uint32_t s3 = loadBE(input + 12) ^ rk[3];
    for (int r = 1; r < ctx->rounds; ++r) {
        rk += 4;
        uint32_t t0 = g_td[0][s0 >> 24] ^ g_td[1][(s3 >> 16) & 0xff] ^
                      g_td[2][(s2 >> 8) & 0xff] ^ g_td[3][s1 & 0xff] ^ rk[0];
        uint32_t t1 = g_td[0][s1 >> 24] ^ g_td[1][(s0 >> 16) & 0xff] ^
                      g_td[2][(s3 >> 8) & 0xff] ^ g_td[3][s2 & 0xff] ^ rk[1];
        uint32_t t2 = g_td[0][s2 >> 24] ^ g_td[1][(s1 >> 16) & 0xff] ^
                      g_td[2][(s0 >> 8) & 0xff] ^ g_td[3][s3 & 0xff] ^ rk[2];
        uint32_t t3 = g_td[0][s3 >> 24] ^ g_td[1][(s2 >> 16) & 0xff] ^
                      g_td[2][(s1 >> 8) & 0xff] ^ g_td[3][s0 & 0xff] ^ rk[3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    rk += 4;
    // The final round has no column mixing, so it uses the plain inverse S-box instead of g_td.
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((static_cast<uint32_t>(g_invSbox[a >> 24]) << 24) |
                (static_cast<uint32_t>(g_invSbox[(b >> 16) & 0xff]) << 16) |
                (static_cast<uint32_t>(g_invSbox[(c >> 8) & 0xff]) << 8) |
                g_invSbox[d & 0xff]) ^ k;
    };
    uint32_t o0 = last(s0, s3, s2, s1, rk[0]);
    uint32_t o1 = last(s1, s0, s3, s2, rk[1]);
    uint32_t o2 = last(s2, s1, s0, s3, rk[2]);
    uint32_t o3 = last(s3, s2, s1, s0, rk[3]);
    storeBE(output, o0);
    storeBE(output + 4, o1);
    storeBE(output + 8, o2);
    storeBE(output + 12, o3);
}

void aesCbcDecrypt(const AesContext* ctx, const unsigned char* iv, const unsigned char* input,
                   unsigned char* output, std::size_t length) {
    if (length == 0 || !input || !output) return;
    if (output != input) std::memmove(output, input, length);
    unsigned char previous[16];
    std::memcpy(previous, iv, 16);
    for (std::size_t offset = 0; offset + 16 <= length; offset += 16) {
        unsigned char cipher[16];
        // The ciphertext is saved first because decryption overwrites it in place, and the next
        // block still needs it for chaining.
        std::memcpy(cipher, output + offset, 16);
        aesDecryptBlock(cipher, ctx, output + offset);
        for (int k = 0; k < 16; ++k) output[offset + k] ^= previous[k];
        std::memcpy(previous, cipher, 16);
    }
}
