/*
 * Converts between RGBA pictures with straight alpha and PNG bytes, using Cairo for the format
 * itself. Cairo's pixels are premultiplied 32-bit words, so Encode multiplies the colours by alpha
 * and Decode divides them back, which can shift translucent colours slightly. Write and Read add
 * the file handling around these two. Failures come back as results with a message.
 */
#include "engine/platform/Png.h"

#include "engine/platform/AtomicFile.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace wl {
namespace {

// Cairo's limit on either side of an image surface.
constexpr int kMaxSide = 32767;

// Works for failed surfaces as well: Cairo returns an error surface instead of null, and
// destroying it is allowed.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

std::string CairoError(cairo_status_t status) {
    return cairo_status_to_string(status);
}

// The product is computed as int, so it does not overflow 8 bits. Colour 200 at alpha 128 gives
// (25600 + 127) / 255 = 100.
std::uint8_t Premultiply(std::uint8_t colour, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// Reverses Premultiply up to rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199, where the
// picture had 200. At alpha 0 the colour is already lost, and returning 0 avoids dividing by zero.
// The cap matters when a colour exceeds its alpha: 200 at alpha 100 would give 510.
std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    const int straight = (colour * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

// The part not read yet. It is only a view, so the caller's bytes must stay alive while Cairo
// reads.
struct ReadCursor {
    std::string_view bytes;
};

// Cairo needs exactly `length` bytes per call, so a short remainder is an error. This is how a
// cut-off file makes Decode fail.
cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->bytes.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes.data(), length);
    cursor->bytes.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Result<std::string> Png::Encode(const RgbaImage& image) {
    using R = Result<std::string>;
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide)
        return R::Failure("cannot encode a " + std::to_string(image.width) + " x " +
                          std::to_string(image.height) + " picture as PNG");
    // Widened before multiplying: the largest picture needs 32767 x 32767 x 4 = 4294705156 bytes,
    // more than a 32-bit int holds.
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // The loop below reads four bytes for each pixel, so a buffer of another size is refused
    // before it starts.
    if (image.pixels.size() != expected)
        return R::Failure("cannot encode the picture as PNG: it has " +
                          std::to_string(image.pixels.size()) + " bytes of pixels, " +
                          std::to_string(image.width) + " x " + std::to_string(image.height) +
                          " needs " + std::to_string(expected));

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
    if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        return R::Failure("cannot encode the picture as PNG: " + CairoError(status));

    // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty afterwards
    // so that it notices the change.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.height; ++y) {
        // Rows are stepped by Cairo's stride in bytes, which may be more than four times the
        // width. The offset is widened because it can pass the int range in large pictures.
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            // For example, the bytes 200, 100, 0, 128 become the word 0x80643200: alpha 128, then
            // the premultiplied 100, 50 and 0.
            const std::uint8_t a = p[3];
            // ARGB32 is one native-endian 32-bit word per pixel, premultiplied.
            row[x] = (std::uint32_t{a} << 24) | (std::uint32_t{Premultiply(p[0], a)} << 16) |
                     (std::uint32_t{Premultiply(p[1], a)} << 8) | Premultiply(p[2], a);
        }
    }
    cairo_surface_mark_dirty(surface.get());

    std::string bytes;
    if (const auto status = cairo_surface_write_to_png_stream(surface.get(), WriteChunk, &bytes);
        status != CAIRO_STATUS_SUCCESS)
        return R::Failure("cannot encode the picture as PNG: " + CairoError(status));
    return R::Success(std::move(bytes));
}

Result<RgbaImage> Png::Decode(std::string_view bytes) {
    using R = Result<RgbaImage>;
    ReadCursor cursor{bytes};
    // The stream is read to its end or to an error within this call, so a cursor on the stack is
    // enough.
    Surface loaded(cairo_image_surface_create_from_png_stream(ReadChunk, &cursor));
    if (const auto status = cairo_surface_status(loaded.get()); status != CAIRO_STATUS_SUCCESS)
        return R::Failure("not a readable PNG picture: " + CairoError(status));

    const int width = cairo_image_surface_get_width(loaded.get());
    const int height = cairo_image_surface_get_height(loaded.get());

    // Cairo hands back whichever format suits the file (opaque pictures come
    // as RGB24, for example); drawing it onto an ARGB32 surface gives one
    // layout to read.
    Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (const auto status = cairo_surface_status(argb.get()); status != CAIRO_STATUS_SUCCESS)
        return R::Failure("cannot read the PNG picture: " + CairoError(status));
    cairo_t* cr = cairo_create(argb.get());
    // SOURCE copies the pixels, alpha included, instead of blending them over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, loaded.get(), 0, 0);
    cairo_paint(cr);
    // Errors stay on the context, so one check covers the drawing calls above. It must be read
    // before the context is destroyed.
    const auto drawn = cairo_status(cr);
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS)
        return R::Failure("cannot read the PNG picture: " + CairoError(drawn));
    cairo_surface_flush(argb.get());

    RgbaImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    const int stride = cairo_image_surface_get_stride(argb.get());
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // The shifts mirror those in Encode, and each cast to 8 bits drops the channels above
            // the wanted one.
            const std::uint32_t word = row[x];
            const auto a = static_cast<std::uint8_t>(word >> 24);
            std::uint8_t* p = image.At(x, y);
            p[0] = Unpremultiply(static_cast<std::uint8_t>(word >> 16), a);
            p[1] = Unpremultiply(static_cast<std::uint8_t>(word >> 8), a);
            p[2] = Unpremultiply(static_cast<std::uint8_t>(word), a);
            p[3] = a;
        }
    }
    return R::Success(std::move(image));
}

// Encoding comes first, so a picture that cannot be encoded leaves the file untouched.
Status Png::Write(const std::filesystem::path& file, const RgbaImage& image) {
    const Result<std::string> encoded = Encode(image);
    if (!encoded.ok) return encoded;
    const Status written = AtomicFile::Write(file, encoded.value);
    if (!written.ok) return Status::Failure("cannot write the PNG file: " + written.error);
    return written;
}

Result<RgbaImage> Png::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<RgbaImage>::Failure("cannot open the PNG file " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until the end of this statement, which covers the view Decode
    // reads from. The result owns its own pixels.
    Result<RgbaImage> decoded = Decode(bytes.str());
    // Decode knows only the bytes, so the path is added to its message here.
    if (!decoded.ok) decoded.error = file.string() + ": " + decoded.error;
    return decoded;
}

} // namespace wl
