/*
 * Exercises PNG encoding and decoding with a small known picture and with cairo as an independent
 * reader and writer. Sample sets its pixels through SetPixel, and ExpectNear compares channels
 * with room for rounding. RgbaImage is used here with plain RGBA bytes, top row first, whereas
 * cairo keeps 32-bit pixels with the colour multiplied by alpha. The tests therefore watch both
 * the colour conversion and the order of the rows.
 */
#include "engine/platform/Png.h"

#include "PlatformTestSupport.h"

#include <cairo.h>

#include <cstdlib>

namespace wl {
namespace {

// Stores the bytes in the order r, g, b, a, with the colour not multiplied by alpha. The position
// must lie inside the picture.
void SetPixel(RgbaImage& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a) {
    std::uint8_t* p = image.At(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// A 3 x 2 picture: opaque colours on top, a semi-transparent and a see-through
// pixel below.
RgbaImage Sample() {
    RgbaImage image(3, 2);
    SetPixel(image, 0, 0, 255, 0, 0, 255);
    SetPixel(image, 1, 0, 0, 255, 0, 255);
    // Three unequal values, so that swapped channels would show.
    SetPixel(image, 2, 0, 12, 34, 56, 255);
    SetPixel(image, 0, 1, 0, 0, 255, 255);
    // The hard case for rounding: 200 x 128 / 255 is stored as 100, and 100 x 255 / 128 gives
    // about 199.2 on the way back. Hence the tolerance of 1 where this pixel is compared.
    SetPixel(image, 1, 1, 200, 100, 50, 128);
    SetPixel(image, 2, 1, 0, 0, 0, 0);
    return image;
}

// Both sides must hold four channels. The difference is taken in int, so it can be negative, and
// the tolerance itself still passes. The int conversion in the message prints a number where a
// byte would print as a character.
void ExpectNear(const std::uint8_t* actual, std::vector<int> expected, int tolerance) {
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_LE(std::abs(actual[channel] - expected[static_cast<std::size_t>(channel)]),
                  tolerance)
            << "channel " << channel << " is " << int(actual[channel]) << ", expected "
            << expected[static_cast<std::size_t>(channel)];
}

TEST(Png, WrittenFileReadsBackAsThePicture) {
    test::TempFolder folder;
    const std::filesystem::path file = folder / "shot.png";
    const RgbaImage image = Sample();
    ASSERT_TRUE(Png::Write(file, image).ok);
    // The eight bytes of the PNG signature, checked apart from Read so that the file is a PNG for
    // other programs too.
    EXPECT_EQ(test::ReadText(file).substr(0, 8), "\x89PNG\r\n\x1a\n");

    const Result<RgbaImage> read = Png::Read(file);
    ASSERT_TRUE(read.ok) << read.error;
    // The size checks stop the test on failure, because At would otherwise be asked for pixels
    // outside a smaller picture.
    ASSERT_EQ(read.value.width, 3);
    ASSERT_EQ(read.value.height, 2);
    for (int x = 0; x < 3; ++x) // opaque pixels are exact
        EXPECT_EQ(std::vector<std::uint8_t>(read.value.At(x, 0), read.value.At(x, 0) + 4),
                  std::vector<std::uint8_t>(image.At(x, 0), image.At(x, 0) + 4));
    ExpectNear(read.value.At(0, 1), {0, 0, 255, 255}, 0);
    ExpectNear(read.value.At(1, 1), {200, 100, 50, 128}, 1); // premultiplied on the way
    // Only alpha is compared: multiplying by an alpha of 0 wipes out the colour, so it cannot be
    // recovered.
    EXPECT_EQ(read.value.At(2, 1)[3], 0);
}

TEST(Png, TopRowComesFirstInTheFile) {
    // Read with cairo itself, so a flip in both directions could not hide.
    test::TempFolder folder;
    const std::filesystem::path file = folder / "shot.png";
    ASSERT_TRUE(Png::Write(file, Sample()).ok);
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    // Cairo asks for a flush before its pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows lie stride bytes apart, which may be more than 4 x width, so the row offset is added in
    // bytes before the cast. A pixel is then one native 32-bit value with alpha in the top byte.
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u); // red, top left
    // Same column as the check above but the other row, so a picture written upside down would
    // swap the two colours.
    EXPECT_EQ(pixel(0, 1), 0xFF0000FFu); // blue, bottom left
    cairo_surface_destroy(surface);
}

TEST(Png, OpaquePngWithoutAlphaReadsAsOpaque) {
    // Cairo writes an RGB24 surface as a PNG without an alpha channel.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1.0, 0.5, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo may deliver the file in several pieces, so each is appended to the string
            // passed as closure.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);

    const Result<RgbaImage> decoded = Png::Decode(bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // Half intensity is 127.5 of 255 and may be stored as 127 or 128, hence the tolerance. Alpha
    // must be filled in as 255, since the file has none.
    ExpectNear(decoded.value.At(1, 1), {255, 128, 0, 255}, 1);
}

TEST(Png, BadInputIsAnErrorNotACrash) {
    const Result<std::string> encoded = Png::Encode(Sample());
    ASSERT_TRUE(encoded.ok);

    // The last two cases come from a real encoding, so they begin correctly and fail only because
    // the rest is gone.
    const std::vector<std::pair<std::string, std::string>> notPictures = {
        {"empty", ""},
        {"text", "hello, not a picture"},
        {"truncated", encoded.value.substr(0, encoded.value.size() / 2)},
        {"signature only", encoded.value.substr(0, 8)},
    };
    for (const auto& [what, bytes] : notPictures) {
        SCOPED_TRACE(what);
        const Result<RgbaImage> decoded = Png::Decode(bytes);
        EXPECT_FALSE(decoded.ok);
        EXPECT_FALSE(decoded.error.empty());
    }

    RgbaImage wrongSize = Sample();
    // Leaves the buffer one element short of what width and height call for. Encode must compare
    // the two, or it would read past the end.
    wrongSize.pixels.pop_back();
    EXPECT_FALSE(Png::Encode(wrongSize).ok);
    EXPECT_FALSE(Png::Encode(RgbaImage()).ok);
    EXPECT_FALSE(Png::Read("/no/such/picture.png").ok);
}

} // namespace
} // namespace wl
