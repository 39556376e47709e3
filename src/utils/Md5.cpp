/*
 * Computes MD5 digests of byte streams that may arrive in pieces. update() gathers input in a
 * 64-byte block and runs transform() on each full one, which folds the block into the four state
 * words. finalize() sends the padding and the message length through that same path, then writes
 * the state out as the digest, which hexDigest() turns into text. A context handles one message:
 * after finalize(), further updates have no effect.
 */
#include "utils/Md5.h"

#include <cstring>

namespace {

// c must lie in 1..31, because shifting a 32-bit value by 32 is undefined; kShift holds 4 to 23.
inline uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

}  // namespace

Md5Context::Md5Context() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5Context::transform(const unsigned char* block) {
    uint32_t x[16];
    // Words are assembled low byte first whatever the machine's byte order: 01 02 03 04 becomes
    // 0x04030201. The casts keep a high byte from being shifted into the sign bit of an int.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // Each quarter of the 64 steps mixes with its own function f and visits all 16 words in its
    // own order g: step 16 takes word 81 % 16 = 1, step 17 word 6, step 32 word 5, step 49 word 7.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5Context::update(const void* bytes, std::size_t length) {
    if (finalized_ || !bytes) return;
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    // The low count word is enough to find the fill of the block: after 3 bytes it holds 24 bits,
    // and 24 >> 3 is 3.
    std::size_t used = (bitCount_[0] >> 3) & 63;
    uint64_t bits = (static_cast<uint64_t>(bitCount_[1]) << 32 | bitCount_[0]) +
                    (static_cast<uint64_t>(length) << 3);
    bitCount_[0] = static_cast<uint32_t>(bits);
    bitCount_[1] = static_cast<uint32_t>(bits >> 32);
    while (length > 0) {
        std::size_t take = 64 - used;
        if (take > length) take = length;
        std::memcpy(buffer_ + used, in, take);
        used += take;
        in += take;
        length -= take;
        if (used == 64) {
            transform(buffer_);
            used = 0;
        }
    }
}

void Md5Context::finalize() {
    if (finalized_) return;
    // The length is saved before padding, since the update() calls below advance bitCount_ too.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<unsigned char>(bitCount_[0] >> (8 * i));
        lengthBytes[4 + i] = static_cast<unsigned char>(bitCount_[1] >> (8 * i));
    }
    std::size_t used = (bitCount_[0] >> 3) & 63;
    // Padding stops 8 bytes short of a block end, leaving room for the length. With 3 bytes used
    // it is 53 (3 + 53 + 8 = 64); with 56 used it is 64, spilling into a second block (56 + 64 + 8
    // = 128).
    std::size_t padding = used < 56 ? 56 - used : 120 - used;
    unsigned char pad[64] = {0x80};
    update(pad, padding);
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) digest_[4 * i + k] = static_cast<unsigned char>(state_[i] >> (8 * k));
    std::memset(buffer_, 0, sizeof buffer_);
    bitCount_[0] = bitCount_[1] = 0;
    // Set last, because update() ignores its input once this is true and the padding would be
    // lost.
    finalized_ = true;
}

std::string Md5Context::hexDigest() const {
    if (!finalized_) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest_) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string md5Hex(const std::string& text) {
    Md5Context ctx;
    ctx.update(text.data(), text.size());
    ctx.finalize();
    return ctx.hexDigest();
}
