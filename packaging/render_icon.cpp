// Renders the game's icon from its own SVG art at one size: layers of sprites,
// each cropped to a square of the document, drawn into a rounded square with
// the art's outline colour. Run at build time for every icon size.
//
//   wardlark-render-icon SIZE OUT.png LAYER...
//   LAYER = FILE.svg@X,Y,SIDE   (the square of the document drawn to fill the icon)
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr double kCornerRadius = 0.22; // of the icon's side
constexpr double kMargin = 0.03;       // room for the outline, of the side
constexpr double kOutline = 0.035;     // of the side
// The outline colour every sprite of the game shares (#3b2752).
constexpr double kOutlineRgb[3] = {0x3b / 255.0, 0x27 / 255.0, 0x52 / 255.0};

struct Layer {
    std::string file;
    double x = 0, y = 0, side = 0;
};

bool ParseLayer(const std::string& text, Layer& layer) {
    const size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    layer.file = text.substr(0, at);
    return std::sscanf(text.c_str() + at + 1, "%lf,%lf,%lf", &layer.x, &layer.y, &layer.side) ==
               3 &&
           layer.side > 0;
}

void RoundedSquare(cairo_t* cr, double x, double y, double side, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + side - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + side - radius, y + side - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + side - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws the square (x, y, side) of the document `file` over the area (0, 0, size).
bool DrawLayer(cairo_t* cr, const Layer& layer, double size) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(layer.file.c_str(), &error);
    if (!handle) {
        std::fprintf(stderr, "wardlark-render-icon: %s: %s\n", layer.file.c_str(),
                     error ? error->message : "cannot read");
        if (error) g_error_free(error);
        return false;
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    const double docWidth = hasViewBox ? viewBox.width : width.length;
    const double docHeight = hasViewBox ? viewBox.height : height.length;
    const double scale = size / layer.side;
    const RsvgRectangle place{-layer.x * scale, -layer.y * scale, docWidth * scale,
                              docHeight * scale};
    const bool ok = rsvg_handle_render_document(handle, cr, &place, &error);
    if (!ok) {
        std::fprintf(stderr, "wardlark-render-icon: %s: %s\n", layer.file.c_str(),
                     error ? error->message : "cannot draw");
        if (error) g_error_free(error);
    }
    g_object_unref(handle);
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: wardlark-render-icon SIZE OUT.png FILE.svg@X,Y,SIDE...\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 2048) {
        std::fprintf(stderr, "wardlark-render-icon: bad size %s\n", argv[1]);
        return 2;
    }
    std::vector<Layer> layers;
    for (int i = 3; i < argc; ++i) {
        Layer layer;
        if (!ParseLayer(argv[i], layer)) {
            std::fprintf(stderr, "wardlark-render-icon: bad layer %s (FILE.svg@X,Y,SIDE)\n",
                         argv[i]);
            return 2;
        }
        layers.push_back(layer);
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double margin = std::round(size * kMargin);
    const double inner = size - 2 * margin;
    const double radius = inner * kCornerRadius;
    bool ok = true;

    cairo_save(cr);
    RoundedSquare(cr, margin, margin, inner, radius);
    cairo_clip(cr);
    cairo_translate(cr, margin, margin);
    for (const Layer& layer : layers)
        ok = DrawLayer(cr, layer, inner) && ok;
    cairo_restore(cr);

    RoundedSquare(cr, margin, margin, inner, radius);
    cairo_set_source_rgb(cr, kOutlineRgb[0], kOutlineRgb[1], kOutlineRgb[2]);
    cairo_set_line_width(cr, std::max(1.0, size * kOutline));
    cairo_stroke(cr);

    cairo_surface_flush(surface);
    if (ok && cairo_surface_write_to_png(surface, argv[2]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "wardlark-render-icon: cannot write %s\n", argv[2]);
        ok = false;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}
