#include "SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

namespace wl::desktop {
namespace {
constexpr int kMaxSide = 4096;

RsvgHandle* AsHandle(void* p) {
    return static_cast<RsvgHandle*>(p);
}

// Cairo keeps premultiplied ARGB in native 32-bit words; textures want straight RGBA bytes.
void Unpremultiply(const unsigned char* data, int stride, RasterImage& img) {
    for (int y = 0; y < img.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
        std::uint8_t* out = &img.rgba[static_cast<size_t>(y) * img.width * 4];
        for (int x = 0; x < img.width; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            auto un = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            out[0] = un((p >> 16) & 0xff);
            out[1] = un((p >> 8) & 0xff);
            out[2] = un(p & 0xff);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
}
} // namespace

void SvgDocument::HandleDeleter::operator()(void* handle) const {
    if (handle) g_object_unref(handle);
}

std::optional<SvgDocument> SvgDocument::Open(const std::string& file, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!h) {
        if (error) *error = file + ": " + (gerror ? gerror->message : "cannot read the file");
        if (gerror) g_error_free(gerror);
        return std::nullopt;
    }
    SvgDocument doc;
    doc.handle_.reset(h);
    doc.file_ = file;
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
        // No width and height: the viewBox, or the drawing's extent, gives the size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(h, nullptr, nullptr, nullptr, nullptr, &hasViewBox,
                                             &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            hgt = viewBox.height;
        } else {
            RsvgRectangle ink{}, logical{};
            if (rsvg_handle_get_geometry_for_element(h, nullptr, &ink, &logical, nullptr)) {
                w = logical.width;
                hgt = logical.height;
            }
        }
    }
    if (!(w > 0) || !(hgt > 0)) {
        if (error) *error = file + ": the picture has no size";
        return std::nullopt;
    }
    doc.width_ = w;
    doc.height_ = hgt;
    return doc;
}

std::optional<RasterImage> SvgDocument::Rasterise(int width, int height, std::string* error) const {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = file_ + ": cannot make a picture of that size";
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    // Stretched like an image over its rectangle, whatever the document's own aspect.
    cairo_scale(cr, width / width_, height / height_);
    const RsvgRectangle viewport{0, 0, width_, height_};
    GError* gerror = nullptr;
    const bool ok = rsvg_handle_render_document(AsHandle(handle_.get()), cr, &viewport, &gerror);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::optional<RasterImage> out;
    if (ok) {
        RasterImage img;
        img.width = width;
        img.height = height;
        img.rgba.resize(static_cast<size_t>(width) * height * 4);
        Unpremultiply(cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), img);
        out = std::move(img);
    } else if (error) {
        *error = file_ + ": " + (gerror ? gerror->message : "cannot draw the picture");
    }
    if (gerror) g_error_free(gerror);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace wl::desktop
