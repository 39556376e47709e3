// Decoding into the pixel record (files and memory, every bitmap depth, 16-bit and float
// pictures), name completion, shrinking, and the load statuses without a GL context.
#include "graphics/ofImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TempDir.h"

using namespace imagefixtures;

namespace {

// Channels are held as plain ints from 0 to 255. A grey pixel carries the same value in r, g and
// b, so one set of checks serves every depth.
struct Px {
    int r, g, b, a;
};

// the pixel at (x, y) counted from the top-left, alpha 255 when the record has none
Px pixelAt(ofImage& img, int x, int y) {
    // The row offset comes from the record's own rowBytes, so y = 0 is the first stored row.
    // Nothing is bounds-checked: the coordinates must lie inside the picture, and the pixels must
    // still be held, which is not so after a load that frees them.
    const ofPixels& p = img.getPixelsRecord();
    const unsigned char* d = p.pixels + (size_t)y * p.rowBytes() + (size_t)x * p.bytesPerPixel;
    if (p.bytesPerPixel == 1) return {d[0], d[0], d[0], 255};
    return {d[0], d[1], d[2], p.bytesPerPixel == 4 ? d[3] : 255};
}

}  // namespace

TEST(ofImage, CompletesNamesWithoutAnExtension) {
    // Only a dot after the last slash counts as an extension. So "dir.old/title" gains ".png",
    // while "dir/title.old" is left alone even though ".old" is no picture type. A name ending in
    // a slash has an empty last part and becomes "a/b/.png".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"title", "title.png"},
        {"ui/button", "ui/button.png"},
        {"dir.old/title", "dir.old/title.png"},
        {"dir/title.old", "dir/title.old"},
        {"pic.jpg", "pic.jpg"},
        {"a/b/", "a/b/.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(ofImage::completeFileName(c.in), c.out) << c.in;
}

TEST(ofImage, LoadImageFindsThePngOfANameWithoutExtension) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(4, 3, 24, {255, 0, 0, 255}), dir.file("title.png")));
    ofImage img;
    // With texture use left on, a load without a GL context ends in OF_IMAGE_NO_CONTEXT even
    // though decoding worked. Switching it off before the load is what lets these tests expect
    // OF_IMAGE_LOADED.
    img.setUseTexture(false);
    EXPECT_EQ(img.loadImage(dir.file("title")), OF_IMAGE_LOADED);
    EXPECT_EQ(img.getWidth(), 4);
    EXPECT_EQ(img.getHeight(), 3);
}

TEST(ofImage, ShrunkSizeRoundsUp) {
    // 101 / 2 is 50.5 and gives 51, and 100 / 1.5 is about 66.7 and gives 67. 1 / 8 still gives 1,
    // so a tiny picture never shrinks to nothing. Exact quotients such as 50 / 2 stay as they are.
    const struct {
        int size;
        float shrink;
        int out;
    } cases[] = {{101, 2, 51}, {50, 2, 25}, {100, 1.5f, 67}, {64, 4, 16}, {1, 8, 1}, {7, 1, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ofImage::shrunkSize(c.size, c.shrink), c.out) << c.size << " / " << c.shrink;
}

TEST(ofImage, ShrinkingByTwoGives51By25AndKeepsTheColour) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(101, 50, 32, {10, 200, 30, 255}), dir.file("big.png")));
    ofImage img;
    img.setUseTexture(false);
    ASSERT_EQ(img.loadImageScaled(dir.file("big.png"), 2.0f, false), OF_IMAGE_LOADED);
    EXPECT_EQ(img.getWidth(), 51);
    EXPECT_EQ(img.getHeight(), 25);
    EXPECT_EQ(img.getPixelsRecord().width, 51);
    // The sample is taken near the middle of the 51 x 25 result, away from the borders. The
    // tolerance of 2 leaves room for rounding in the resampling filter.
    const Px p = pixelAt(img, 25, 12);
    EXPECT_NEAR(p.r, 10, 2);
    EXPECT_NEAR(p.g, 200, 2);
    EXPECT_NEAR(p.b, 30, 2);
}

TEST(ofImage, InvalidShrinkFactorsLeaveTheSize) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(9, 5, 24, {1, 2, 3, 255}), dir.file("p.png")));
    // Zero and negative factors are ignored rather than reported: the load still succeeds at the
    // full width of 9, just as it does with the neutral factor 1.
    for (float shrink : {0.0f, -2.0f, 1.0f}) {
        ofImage img;
        img.setUseTexture(false);
        ASSERT_EQ(img.loadImageScaled(dir.file("p.png"), shrink, false), OF_IMAGE_LOADED);
        EXPECT_EQ(img.getWidth(), 9) << shrink;
    }
}

// Every bitmap depth ends as 8-bit grey, 24-bit or 32-bit colour with red first.
TEST(ofImage, DecodesEveryBitmapDepthInRedGreenBlueOrder) {
    TempDir dir;
    struct Case {
        const char* name;
        FIBITMAP* bmp;
        int bpp;
        GLenum format;
        int type;
        Px expect;
    };
    // an 8-bit picture with a colour palette becomes 24-bit
    FIBITMAP* paletted = FreeImage_Allocate(3, 2, 8);
    // Index 7 is made pure blue and every pixel is set to 7. Passing the indices through as grey
    // would give a dark 7,7,7 instead of 0,0,255, so the test tells a palette lookup from a raw
    // copy.
    RGBQUAD* pal = FreeImage_GetPalette(paletted);
    pal[7].rgbRed = 0, pal[7].rgbGreen = 0, pal[7].rgbBlue = 255;
    for (int y = 0; y < 2; ++y) memset(FreeImage_GetScanLine(paletted, y), 7, 3);
    // a 16-bit (5-6-5) bitmap becomes 24-bit
    FIBITMAP* red24 = solidBitmap(3, 2, 24, {255, 0, 0, 255});
    FIBITMAP* rgb565 = FreeImage_ConvertTo16Bits565(red24);
    // The conversion returns a new bitmap, so the 24-bit source is still owned here and has to be
    // released separately.
    FreeImage_Unload(red24);
    Case cases[] = {
        {"red24", solidBitmap(3, 2, 24, {255, 0, 0, 255}), 24, GL_RGB, 1, {255, 0, 0, 255}},
        {"rgba32", solidBitmap(3, 2, 32, {255, 0, 0, 128}), 32, GL_RGBA, 2, {255, 0, 0, 128}},
        {"grey8", solidBitmap(3, 2, 8, {77, 0, 0, 0}), 8, GL_LUMINANCE, 0, {77, 77, 77, 255}},
        {"palette8", paletted, 24, GL_RGB, 1, {0, 0, 255, 255}},
        {"rgb565", rgb565, 24, GL_RGB, 1, {255, 0, 0, 255}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".png");
        if (c.bpp == 24 && std::string(c.name) == "rgb565") {
            // PNG has no 5-6-5 layout; BMP keeps it
            const std::string bmpPath = dir.file("rgb565.bmp");
            ASSERT_TRUE(FreeImage_Save(FIF_BMP, c.bmp, bmpPath.c_str(), 0));
            // FreeImage_Save leaves the bitmap with its caller, so this branch unloads it itself
            // before moving on to the next case.
            FreeImage_Unload(c.bmp);
            ofImage img;
            img.setUseTexture(false);
            ASSERT_EQ(img.loadImage(bmpPath), OF_IMAGE_LOADED);
            EXPECT_EQ(img.getBitsPerPixel(), 24);
            const Px p = pixelAt(img, 1, 1);
            // Red has five bits in 5-6-5, so full red is 31. Widened by a shift it becomes 31 * 8
            // = 248, widened by scaling it becomes 255, and either is accepted.
            EXPECT_GE(p.r, 248);
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
            continue;
        }
        ASSERT_TRUE(savePng(c.bmp, path));
        ofImage img;
        img.setUseTexture(false);
        ASSERT_EQ(img.loadImage(path), OF_IMAGE_LOADED);
        const ofPixels& rec = img.getPixelsRecord();
        // The depth, the GL format and the type number must agree: 8 bits with GL_LUMINANCE and 0,
        // 24 bits with GL_RGB and 1, 32 bits with GL_RGBA and 2. The palette case starts at 8 bits
        // and must arrive as 24.
        EXPECT_EQ(rec.bitsPerPixel, c.bpp);
        EXPECT_EQ(rec.glDataType, c.format);
        EXPECT_EQ(img.getType(), c.type);
        EXPECT_FALSE(rec.bCompressed);
        const Px p = pixelAt(img, 2, 1);
        EXPECT_EQ(p.r, c.expect.r);
        EXPECT_EQ(p.g, c.expect.g);
        EXPECT_EQ(p.b, c.expect.b);
        EXPECT_EQ(p.a, c.expect.a);
    }
}

TEST(ofImage, RowsComeTopDown) {
    TempDir dir;
    ASSERT_TRUE(savePng(bandedBitmap(2, 2, {{255, 0, 0, 255}, {0, 0, 255, 255}}),
                        dir.file("bands.png")));
    ofImage img;
    img.setUseTexture(false);
    ASSERT_EQ(img.loadImage(dir.file("bands.png")), OF_IMAGE_LOADED);
    // FreeImage stores the bottom row first, so the rows have to be reversed on their way into the
    // record. Without that, row 0 would be the blue band and its red channel would read 0.
    EXPECT_EQ(pixelAt(img, 0, 0).r, 255);
    EXPECT_EQ(pixelAt(img, 0, 1).b, 255);
}

// 16 bits per channel and floating-point pictures are shown, not passed on as raw bits.
TEST(ofImage, SixteenBitAndFloatPicturesDecodeToVisible32BitPixels) {
    TempDir dir;
    struct Case {
        const char* name;
        FIBITMAP* bmp;
        FREE_IMAGE_FORMAT fif;
        Px expect;
    };
    FIBITMAP* rgbf = FreeImage_AllocateT(FIT_RGBF, 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) ((FIRGBF*)FreeImage_GetScanLine(rgbf, y))[x] = {1.0f, 0.5f, 0.0f};
    // The expected values are the wide channels scaled to 8 bits: 65535 gives 255, 51400 / 257
    // gives 200, and both 32768 and the float 0.5 land at about 127.5. That half step is why the
    // checks below allow a difference of 1. The float picture goes through PFM because PNG cannot
    // hold floating-point channels.
    Case cases[] = {
        {"rgb16", solid16(FIT_RGB16, 2, 2, 65535, 0, 32768, 0), FIF_PNG, {255, 0, 128, 255}},
        {"rgba16", solid16(FIT_RGBA16, 2, 2, 0, 65535, 0, 32768), FIF_PNG, {0, 255, 0, 128}},
        {"grey16", solid16(FIT_UINT16, 2, 2, 51400, 0, 0, 0), FIF_PNG, {200, 200, 200, 255}},
        {"rgbf", rgbf, FIF_PFM, {255, 128, 0, 255}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + (c.fif == FIF_PNG ? ".png" : ".pfm"));
        ASSERT_TRUE(FreeImage_Save(c.fif, c.bmp, path.c_str(), 0));
        // This must follow the save above, because encode unloads the bitmap it is given.
        const std::vector<char> bytes = encode(c.bmp, c.fif);
        for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
            SCOPED_TRACE(fromMemory ? "memory" : "file");
            ofImage img;
            img.setUseTexture(false);
            const int status = fromMemory ? img.loadImageFromMemory(c.name, bytes)
                                          : img.loadImage(path);
            ASSERT_EQ(status, OF_IMAGE_LOADED);
            const ofPixels& rec = img.getPixelsRecord();
            EXPECT_EQ(rec.bitsPerPixel, 32);
            EXPECT_EQ(rec.glDataType, (GLenum)GL_RGBA);
            EXPECT_FALSE(rec.bCompressed);
            const Px p = pixelAt(img, 1, 1);
            EXPECT_NEAR(p.r, c.expect.r, 1);
            EXPECT_NEAR(p.g, c.expect.g, 1);
            EXPECT_NEAR(p.b, c.expect.b, 1);
            EXPECT_NEAR(p.a, c.expect.a, 1);
        }
    }
}

TEST(ofImage, DecodesFromMemory) {
    const std::vector<char> png = encode(solidBitmap(5, 4, 24, {255, 0, 0, 255}));
    ofImage img;
    img.setUseTexture(false);
    ASSERT_EQ(img.loadImageFromMemory("mem", png), OF_IMAGE_LOADED);
    // The name passed along with memory bytes is kept as given; no ".png" is added to it.
    EXPECT_EQ(img.getFileName(), "mem");
    EXPECT_EQ(img.getWidth(), 5);
    const Px p = pixelAt(img, 4, 3);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

TEST(ofImage, UndecodableInputGivesStatusOneAndNoSize) {
    TempDir dir;
    dir.write("junk.png", "this is not a picture");
    std::vector<char> png = encode(solidBitmap(5, 4, 24, {255, 0, 0, 255}));
    png.resize(png.size() / 2);  // cut off in the middle of the data
    // The array copies png, so the truncation has to come first. The three inputs are no bytes at
    // all, two bytes that match no format, and a picture that starts properly but ends early.
    const std::vector<char> cases[] = {{}, {'x', 'y'}, png};
    for (const auto& bytes : cases) {
        ofImage img;
        img.setUseTexture(false);
        EXPECT_EQ(img.loadImageFromMemory("m", bytes), OF_IMAGE_DECODE_FAILED);
        EXPECT_FALSE(img.isLoaded());
        EXPECT_EQ(img.getWidth(), 0);
    }
    for (const char* name : {"junk.png", "missing.png", "missing"}) {
        // Texture use stays on here, yet the status is the decode failure and not the missing
        // context: a failed decode returns before the texture step is reached.
        ofImage img;
        EXPECT_EQ(img.loadImage(dir.file(name)), OF_IMAGE_DECODE_FAILED) << name;
        EXPECT_EQ(img.getWidth(), 0);
        EXPECT_EQ(img.getHeight(), 0);
    }
}

// Without a GL context the pixels are decoded and kept; a later load does not decode again.
TEST(ofImage, WithoutAContextTheTextureFailsWithStatusThreeAndThePixelsStay) {
    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(6, 2, 24, {255, 0, 0, 255}), dir.file("a.png")));
    ofImage img;
    // The true asks for the pixels to be freed after the upload. Since no upload happens they are
    // kept, so a later load where a context is current can still create the texture from them.
    EXPECT_EQ(img.loadImage(dir.file("a.png"), true), OF_IMAGE_NO_CONTEXT);
    EXPECT_TRUE(img.isLoaded());
    ASSERT_NE(img.getPixels(), nullptr);
    EXPECT_FALSE(img.getTextureReference().isAllocated());
    // the file is gone: a second call can only succeed in getting this far from the pixels
    std::remove(dir.file("a.png").c_str());
    EXPECT_EQ(img.loadImage(dir.file("a.png"), true), OF_IMAGE_NO_CONTEXT);
    EXPECT_NE(img.getPixels(), nullptr);
}

TEST(ofImage, FreeAfterUploadDropsThePixelsButKeepsTheSize) {
    const std::vector<char> png = encode(solidBitmap(7, 3, 32, {1, 2, 3, 4}));
    ofImage img;
    img.setUseTexture(false);
    // With texture use off there is no upload to wait for, so the free request takes effect at
    // once. This differs from a failed upload, which keeps the pixels. Width and depth are still
    // reported although the record is no longer allocated.
    ASSERT_EQ(img.loadImageFromMemory("m", png, true), OF_IMAGE_LOADED);
    EXPECT_EQ(img.getPixels(), nullptr);
    EXPECT_FALSE(img.getPixelsRecord().bAllocated);
    EXPECT_EQ(img.getWidth(), 7);
    EXPECT_EQ(img.getBitsPerPixel(), 32);
}

TEST(ofImage, ClearResetsEverything) {
    const std::vector<char> png = encode(solidBitmap(7, 3, 24, {1, 2, 3, 4}));
    ofImage img;
    img.setUseTexture(false);
    ASSERT_EQ(img.loadImageFromMemory("m", png, false), OF_IMAGE_LOADED);
    img.clear();
    EXPECT_FALSE(img.isLoaded());
    // Clearing also turns texture use back on, its default. That is why the reload below has to
    // switch it off again; otherwise it would end in OF_IMAGE_NO_CONTEXT.
    EXPECT_TRUE(img.isUsingTexture());
    EXPECT_EQ(img.getPixels(), nullptr);
    EXPECT_EQ(img.getWidth(), 0);
    EXPECT_EQ(img.getType(), OF_IMAGE_UNDEFINED);
    EXPECT_EQ(img.getFileName(), "");
    // and loads again
    img.setUseTexture(false);
    EXPECT_EQ(img.loadImageFromMemory("m", png, false), OF_IMAGE_LOADED);
}

TEST(ofImage, PixelRecordRefusesSizesOutOfRange) {
    ofPixels p;
    // A refused size leaves the record as it was, unallocated and with a null pointer, and an
    // empty side is refused like an oversized one.
    EXPECT_FALSE(p.allocate(ofPixels::kMaxSide + 1, 1, 32));
    EXPECT_FALSE(p.allocate(10000, 10000, 32));
    EXPECT_FALSE(p.allocate(0, 5, 24));
    EXPECT_FALSE(p.bAllocated);
    EXPECT_EQ(p.pixels, nullptr);
    ASSERT_TRUE(p.allocate(3, 3, 24));
    unsigned char* first = p.pixels;
    EXPECT_TRUE(p.allocate(3, 3, 24));
    EXPECT_EQ(p.pixels, first);  // same size: reused
    // 3 x 3 pixels at 3 bytes make 27, so record rows are packed. FreeImage would pad each 9-byte
    // row to 12.
    EXPECT_EQ(p.byteCount(), 27u);
}

// A few bytes declaring a huge picture are refused from the header, with a log line naming
// the size, before anything is allocated or decoded; so is a format that cannot tell its
// size first. The same bytes from memory are refused the same way.
TEST(ofImage, OversizedHeadersAreRefusedBeforeDecoding) {
    TempDir dir;
    struct Case {
        const char* file;
        // A std::string can hold zero bytes. The GIF entry has to pass its length of 13, because a
        // bare literal would be cut at its first zero, after 10 bytes.
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"tall.bmp", bmpDeclaring(4096, 16384), "image too large (4096x16384)"},
        {"square.png", pngDeclaring(8192, 8192), "image too large (8192x8192)"},
        {"wide.png", pngDeclaring(8193, 1), "image too large (8193x1)"},
        {"anim.gif", std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00", 13),
         "image format cannot give its size before decoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write(c.file, c.bytes);
        ofImage fromFile;
        fromFile.setUseTexture(false);
        testing::internal::CaptureStdout();
        const int fileStatus = fromFile.loadImage(dir.file(c.file));
        // The log is collected before the second load because googletest allows only one stdout
        // capture at a time.
        const std::string fileLog = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fileStatus, OF_IMAGE_DECODE_FAILED);
        EXPECT_FALSE(fromFile.getPixelsRecord().bAllocated);
        EXPECT_NE(fileLog.find(c.logged), std::string::npos) << fileLog;

        ofImage fromMemory;
        fromMemory.setUseTexture(false);
        testing::internal::CaptureStdout();
        const int memoryStatus =
            fromMemory.loadImageFromMemory("m", std::vector<char>(c.bytes.begin(), c.bytes.end()));
        const std::string memoryLog = testing::internal::GetCapturedStdout();
        EXPECT_EQ(memoryStatus, OF_IMAGE_DECODE_FAILED);
        EXPECT_NE(memoryLog.find(c.logged), std::string::npos) << memoryLog;
    }
}

TEST(ofImage, SizeCapFitsTheGamesPicturesAndHeadersAreReadWithoutDecoding) {
    // The cases pin down two limits: a side of at most 8192, and an area of at most 16,777,216
    // pixels, which is both 4096 x 4096 and 8192 x 2048. One more row (8192 x 2049) or column
    // (4097 x 4096) goes over the area, and 8193 x 16 fails on its side alone.
    struct Case {
        long long w, h;
        bool allowed;
    } cases[] = {{2732, 1536, true}, {4096, 4096, true}, {8192, 2048, true},
                 {8192, 2049, false}, {8193, 16, false}, {4097, 4096, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ofPixels::sizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;

    TempDir dir;
    ASSERT_TRUE(savePng(solidBitmap(30, 12, 24, {9, 9, 9, 255}), dir.file("real.png")));
    dir.write("huge.png", pngDeclaring(8192, 8192));
    int w = 0, h = 0;
    EXPECT_TRUE(ofImage::readImageSize(dir.file("real"), &w, &h));  // name completed to .png
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 12);
    // The size query reports what the header declares without applying the cap, so it succeeds for
    // a picture that a load would refuse.
    EXPECT_TRUE(ofImage::readImageSize(dir.file("huge.png"), &w, &h));
    EXPECT_EQ(w, 8192);
    EXPECT_FALSE(ofImage::readImageSize(dir.file("missing.png"), &w, &h));
}

// Packed rows are turned top-down and into red-green-blue order inside the decoded bitmap;
// padded rows (a width whose row is not a multiple of four bytes) are copied. Both give the
// same pixels, for odd and even heights, every depth, from memory and after a resize.
TEST(ofImage, DecodedInPlaceOrCopiedThePixelsAreTheSame) {
    for (int bpp : {8, 24, 32}) {
        // Width 4 gives packed rows at every depth. Width 5 gives 5 bytes padded to 8 at 8 bits
        // and 15 padded to 16 at 24 bits, but stays packed at 32 bits (20 bytes). Both routes are
        // therefore exercised.
        for (int w : {4, 5}) {
            // Height 1 has nothing to swap, 2 swaps one pair, and 3 leaves a middle row that must
            // keep its place while its colour bytes are still reordered.
            for (int h : {1, 2, 3}) {
                SCOPED_TRACE(std::to_string(bpp) + " bits " + std::to_string(w) + "x" +
                             std::to_string(h));
                FIBITMAP* src = FreeImage_Allocate(w, h, bpp);
                if (bpp == 8) {
                    RGBQUAD* pal = FreeImage_GetPalette(src);
                    // The grey ramp makes each index equal its brightness, so the picture counts
                    // as grey and stays at 8 bits. With a colour palette it would be expanded to
                    // 24.
                    for (int i = 0; i < 256; ++i)
                        pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = (BYTE)i;
                }
                const int bytes = bpp / 8;
                // byte k of pixel (x, row-from-top y) holds a value unique to all three
                auto value = [&](int x, int y, int k) { return (BYTE)(y * 64 + x * 8 + k + 1); };
                // The largest value is 2 * 64 + 4 * 8 + 3 + 1 = 164, so it fits a byte. Values
                // stay distinct while x is below 8 and k below 8, and y must stay below 4; larger
                // test sizes would need another formula.
                for (int y = 0; y < h; ++y) {
                    BYTE* line = FreeImage_GetScanLine(src, h - 1 - y);
                    for (int x = 0; x < w; ++x) {
                        if (bytes == 1) {
                            line[x] = value(x, y, 0);
                            continue;
                        }
                        // The FI_RGBA constants give the library's own byte positions, which
                        // depend on the platform. The record is checked with k = 0, 1, 2 as red,
                        // green, blue, so a missing swap shows up as a mismatch.
                        line[x * bytes + FI_RGBA_RED] = value(x, y, 0);
                        line[x * bytes + FI_RGBA_GREEN] = value(x, y, 1);
                        line[x * bytes + FI_RGBA_BLUE] = value(x, y, 2);
                        if (bytes == 4) line[x * bytes + FI_RGBA_ALPHA] = value(x, y, 3);
                    }
                }
                const std::vector<char> png = encode(src);  // unloads src
                ofImage img;
                img.setUseTexture(false);
                ASSERT_EQ(img.loadImageFromMemory("m", png), OF_IMAGE_LOADED);
                const ofPixels& p = img.getPixelsRecord();
                ASSERT_EQ(p.bitsPerPixel, bpp);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int k = 0; k < bytes; ++k)
                            ASSERT_EQ(p.pixels[(size_t)y * p.rowBytes() + x * bytes + k],
                                      value(x, y, k))
                                << x << "," << y << " byte " << k;
            }
        }
    }
    // a resize result is taken over the same way and can be freed and reloaded
    const std::vector<char> png = encode(solidBitmap(8, 6, 24, {10, 20, 30, 255}));
    ofImage img;
    img.setUseTexture(false);
    // 8 x 6 halves to 4 x 3, whose 12-byte rows are already packed.
    ASSERT_EQ(img.loadMemoryScaled("m", png, 2.0f, false), OF_IMAGE_LOADED);
    EXPECT_EQ(img.getPixelsRecord().width, 4);
    const Px c = pixelAt(img, 1, 1);
    EXPECT_NEAR(c.r, 10, 1);
    EXPECT_NEAR(c.b, 30, 1);
    // Clearing releases the resized pixels; the reload that follows shows the image can take over
    // a new bitmap afterwards.
    img.clear();
    img.setUseTexture(false);
    EXPECT_EQ(img.loadImageFromMemory("m", png), OF_IMAGE_LOADED);
}
