/*
 * Checks MD5 digests of known texts, then checks that hashing a text piece by piece ends in the
 * same digest as one md5Hex call. The second test uses the one-call result as its reference, so it
 * leans on the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "utils/Md5.h"

TEST(Md5, Rfc1321Suite) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseUpdatesAcrossBlockBoundariesGiveTheSameDigest) {
    std::string text;
    // The product passes 255 at i = 37 (259 is stored as byte 3), so the text covers every byte
    // value, zero included.
    for (int i = 0; i < 1000; ++i) text += static_cast<char>(i * 7);
    std::string whole = md5Hex(text);
    // Apart from 1, no step divides 1000, so the last piece is shorter.
    for (size_t step : {size_t(1), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65)}) {
        Md5Context ctx;
        EXPECT_EQ(ctx.hexDigest(), "") << "no digest before finalizing";
        for (size_t i = 0; i < text.size(); i += step)
            ctx.update(text.data() + i, std::min(step, text.size() - i));
        ctx.finalize();
        EXPECT_EQ(ctx.hexDigest(), whole) << step;
    }
}
