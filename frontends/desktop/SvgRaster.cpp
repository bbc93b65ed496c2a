#include "SvgRaster.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace wl::desktop {
namespace {
constexpr int kMaxSide = 4096;
constexpr const char* kLibrary = "librsvg-2.so.2";

// The SVG library and the few functions of it (and of the GLib it brings) used here. It
// is loaded when first needed rather than with the program: with its thirty-odd
// libraries it would add several milliseconds to every start, before main, on the
// thread that opens the window; loaded ahead (PreloadSvgLibrary) it arrives on another.
struct Library {
    decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) dimensions = nullptr;
    decltype(&rsvg_handle_get_geometry_for_element) geometry = nullptr;
    decltype(&rsvg_handle_render_document) render = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    std::string error; // why it could not be loaded; empty when it was
};

template <typename F> bool Resolve(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const Library& Svg() {
    static Library lib;
    static std::once_flag once;
    std::call_once(once, [] {
        void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            lib.error = std::string("cannot load ") + kLibrary + ": " + (why ? why : "not found");
            return;
        }
        if (!Resolve(h, "rsvg_handle_new_from_file", lib.newFromFile) ||
            !Resolve(h, "rsvg_handle_get_intrinsic_size_in_pixels", lib.sizeInPixels) ||
            !Resolve(h, "rsvg_handle_get_intrinsic_dimensions", lib.dimensions) ||
            !Resolve(h, "rsvg_handle_get_geometry_for_element", lib.geometry) ||
            !Resolve(h, "rsvg_handle_render_document", lib.render) ||
            !Resolve(h, "g_object_unref", lib.unref) || !Resolve(h, "g_error_free", lib.freeError))
            lib.error = std::string(kLibrary) + " lacks a function this program uses";
    });
    return lib;
}

RsvgHandle* AsHandle(void* p) {
    return static_cast<RsvgHandle*>(p);
}

// Cairo keeps premultiplied ARGB in native 32-bit words; textures want straight RGBA
// bytes. Converted in place: each word is read before its four bytes are written.
void Unpremultiply(RasterImage& img) {
    std::uint8_t* px = img.rgba.data();
    const std::size_t pixels = static_cast<std::size_t>(img.width) * img.height;
    for (std::size_t i = 0; i < pixels; ++i, px += 4) {
        std::uint32_t p;
        std::memcpy(&p, px, 4);
        const std::uint32_t a = p >> 24;
        // Most pixels of a picture are opaque or clear: no division for those (the
        // general formula gives the same bytes for them).
        if (a == 255) {
            px[0] = static_cast<std::uint8_t>(p >> 16);
            px[1] = static_cast<std::uint8_t>(p >> 8);
            px[2] = static_cast<std::uint8_t>(p);
            px[3] = 255;
            continue;
        }
        if (a == 0) {
            px[0] = px[1] = px[2] = px[3] = 0;
            continue;
        }
        auto un = [a](std::uint32_t c) {
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        };
        px[0] = un((p >> 16) & 0xff);
        px[1] = un((p >> 8) & 0xff);
        px[2] = un(p & 0xff);
        px[3] = static_cast<std::uint8_t>(a);
    }
}
} // namespace

void PreloadSvgLibrary() {
    // Joined at exit, so the process never ends in the middle of loading it.
    static std::jthread loader([] { Svg(); });
}

void SvgDocument::HandleDeleter::operator()(void* handle) const {
    if (handle) Svg().unref(handle);
}

std::optional<SvgDocument> SvgDocument::Open(const std::string& file, std::string* error) {
    const Library& svg = Svg();
    if (!svg.error.empty()) {
        if (error) *error = file + ": " + svg.error;
        return std::nullopt;
    }
    GError* gerror = nullptr;
    RsvgHandle* h = svg.newFromFile(file.c_str(), &gerror);
    if (!h) {
        if (error) *error = file + ": " + (gerror ? gerror->message : "cannot read the file");
        if (gerror) svg.freeError(gerror);
        return std::nullopt;
    }
    SvgDocument doc;
    doc.handle_.reset(h);
    doc.file_ = file;
    gdouble w = 0, hgt = 0;
    if (!svg.sizeInPixels(h, &w, &hgt)) {
        // No width and height: the viewBox, or the drawing's extent, gives the size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        svg.dimensions(h, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            hgt = viewBox.height;
        } else {
            RsvgRectangle ink{}, logical{};
            if (svg.geometry(h, nullptr, &ink, &logical, nullptr)) {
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
    RasterImage img;
    if (!RasteriseInto(img, width, height, error)) return std::nullopt;
    return img;
}

bool SvgDocument::RasteriseInto(RasterImage& img, int width, int height, std::string* error) const {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // Drawn straight into the image's pixels (zeroed, as a new cairo surface is): no second
    // buffer to fill, copy and free.
    img.width = width;
    img.height = height;
    img.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    const int stride = width * 4;
    cairo_surface_t* surface = nullptr;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) == stride)
        surface = cairo_image_surface_create_for_data(img.rgba.data(), CAIRO_FORMAT_ARGB32, width,
                                                      height, stride);
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = file_ + ": cannot make a picture of that size";
        if (surface) cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // Stretched like an image over its rectangle, whatever the document's own aspect.
    cairo_scale(cr, width / width_, height / height_);
    const RsvgRectangle viewport{0, 0, width_, height_};
    GError* gerror = nullptr;
    const bool ok = Svg().render(AsHandle(handle_.get()), cr, &viewport, &gerror);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (ok)
        Unpremultiply(img);
    else if (error)
        *error = file_ + ": " + (gerror ? gerror->message : "cannot draw the picture");
    if (gerror) Svg().freeError(gerror);
    return ok;
}

} // namespace wl::desktop
