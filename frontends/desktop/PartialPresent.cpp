/*
 * Presents a frame by copying just its damaged rectangles from the GL back buffer to the X window,
 * without swapping buffers. For() tests the renderer, display and GL in turn and returns null with
 * a reason when one does not suit. An object therefore has its copy and getGeometry calls set,
 * while flush and getImage may be null and are tested before use. Drawing that SDL still has
 * queued is flushed before pixels are copied or read back.
 */
#include "PartialPresent.h"

#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

namespace wl::desktop {
namespace {
// The GLX calls, declared here so no GLX header is needed; SDL has loaded the GL
// library and finds them by name.
using QueryExtensionsString = const char* (*)(Display*, int);
using GetCurrentContext = void* (*)();
using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
using Flush = int (*)(Display*);
using GetString = const GLubyte* (*)(GLenum);
using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                            unsigned*, unsigned*);
using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);

constexpr std::string_view kExtension = "GLX_MESA_copy_sub_buffer";

// Compares whole words, since a plain substring search would also accept a longer extension name
// that contains this one. For "a bc" and the word "bc", "a" fails, two characters are dropped and
// the rest, having no space, is compared whole. A null list counts as empty.
bool HasWord(const char* list, std::string_view word) {
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == word) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

template <class F> F Find(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}
} // namespace

// The renderer, display and window are borrowed and must outlive this object; x11 is the one
// handle released by the destructor.
struct PartialPresent::Gl {
    SDL_Renderer* renderer = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    CopySubBuffer copy = nullptr;
    Flush flush = nullptr;
    GetImage getImage = nullptr;
    GetGeometry getGeometry = nullptr;
    void* x11 = nullptr; // the X library SDL loaded, for XFlush and XGetImage
};

PartialPresent::PartialPresent(std::unique_ptr<Gl> gl) : gl_(std::move(gl)) {}

// The flush, getImage and getGeometry pointers lead into this library, so none may be called after
// the unload.
PartialPresent::~PartialPresent() {
    if (gl_->x11) SDL_UnloadObject(gl_->x11);
}

std::unique_ptr<PartialPresent> PartialPresent::For(SDL_Window* window, SDL_Renderer* renderer,
                                                    std::string* why) {
    const auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return nullptr;
    };
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "opengl") != 0)
        return fail("the renderer is not SDL's OpenGL renderer");
    SDL_SysWMinfo wm;
    // SDL reads this version to know which layout of the struct the caller was built with, so it
    // must be set before the query.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return fail("the window is not on an X display");
    // The renderer's context is current once it has drawn; SDL_RenderFlush makes it so.
    SDL_RenderFlush(renderer);
    // A graphics card with vsync draws whole frames cheaply and shows them between
    // two refreshes, where copies could tear; GL drawn by the processor (whose
    // vsync on a virtual display waits for nothing) gains from drawing less.
    const auto glString = Find<GetString>("glGetString");
    const char* gpu = glString ? reinterpret_cast<const char*>(glString(GL_RENDERER)) : nullptr;
    // When the name cannot be read, the GL counts as hardware, and a renderer with vsync is then
    // turned down.
    const bool software = gpu && (std::strstr(gpu, "llvmpipe") || std::strstr(gpu, "softpipe") ||
                                  std::strstr(gpu, "swrast"));
    if ((info.flags & SDL_RENDERER_PRESENTVSYNC) && !software)
        return fail("the graphics card paces whole frames");
    const auto current = Find<GetCurrentContext>("glXGetCurrentContext");
    const auto query = Find<QueryExtensionsString>("glXQueryExtensionsString");
    // The GLX functions may be found even when the context was made another way, such as through
    // EGL; then no GLX context is current and the copy call could not work.
    if (!current || !query || !current()) return fail("the GL context is not a GLX one");
    Display* display = wm.info.x11.display;
    // Asked before looking up the function, because GLX may return an address even for a call the
    // driver does not support.
    if (!HasWord(query(display, DefaultScreen(display)), kExtension))
        return fail("the GL cannot copy parts of the back buffer");
    auto gl = std::make_unique<Gl>();
    gl->renderer = renderer;
    gl->display = display;
    gl->window = wm.info.x11.window;
    gl->copy = Find<CopySubBuffer>("glXCopySubBufferMESA");
    if (!gl->copy) return fail("the GL lacks glXCopySubBufferMESA");
    // The copies are X requests: sent at once rather than with the next event poll.
    gl->x11 = SDL_LoadObject("libX11.so.6");
    if (gl->x11) {
        gl->flush = reinterpret_cast<Flush>(SDL_LoadFunction(gl->x11, "XFlush"));
        gl->getImage = reinterpret_cast<GetImage>(SDL_LoadFunction(gl->x11, "XGetImage"));
        gl->getGeometry = reinterpret_cast<GetGeometry>(SDL_LoadFunction(gl->x11, "XGetGeometry"));
    }
    // Also catches a library that did not load, as the pointer is then still null. XFlush and
    // XGetImage are optional: Present skips the flush and ReadShown reports an error.
    if (!gl->getGeometry) return fail("the X library lacks XGetGeometry");
    return std::unique_ptr<PartialPresent>(new PartialPresent(std::move(gl)));
}

void PartialPresent::Present(const DamageRegion& region) {
    SDL_RenderFlush(gl_->renderer);
    int width = 0, height = 0;
    // The height turns each rectangle over: in a picture 1280 high, y 100 and h 50 give 1280 - 100
    // - 50 = 1130, the rectangle's lower edge counted from the bottom.
    SDL_GetRendererOutputSize(gl_->renderer, &width, &height);
    // GL counts rows from the bottom.
    for (const SDL_Rect& r : region)
        gl_->copy(gl_->display, gl_->window, r.x, height - r.y - r.h, r.w, r.h);
    if (gl_->flush) gl_->flush(gl_->display);
}

// Asks the X server for the window's size now, which may already differ from the size SDL knows
// until it handles the resize event. A failed query counts as not fitting.
bool PartialPresent::Fits(int width, int height) const {
    ::Window root = 0;
    int x = 0, y = 0;
    // Xlib writes through each of these pointers, so the unused results need a place too.
    unsigned w = 0, h = 0, border = 0, depth = 0;
    return gl_->getGeometry(gl_->display, gl_->window, &root, &x, &y, &w, &h, &border, &depth) &&
           static_cast<int>(w) == width && static_cast<int>(h) == height;
}

// `out` is replaced only when the pixels can be converted; on failure it keeps its old picture.
bool PartialPresent::ReadShown(RgbaImage& out, std::string* error) {
    SDL_RenderFlush(gl_->renderer);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(gl_->renderer, &width, &height);
    // The X server's own copy of the window: what the screen shows.
    XImage* image = gl_->getImage && width > 0 && height > 0
                        ? gl_->getImage(gl_->display, gl_->window, 0, 0, width, height,
                                        ~0UL /* all planes */, ZPixmap)
                        : nullptr;
    if (!image) {
        if (error) *error = "cannot read the window's pixels from the X display";
        return false;
    }
    // The shifts below depend on this layout, with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7.
    const bool ok = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                    image->green_mask == 0xff00 && image->blue_mask == 0xff;
    if (ok) {
        out = RgbaImage(width, height);
        for (int y = 0; y < height; ++y) {
            // Rows are found by bytes_per_line, as X may pad them beyond width * 4 bytes.
            const auto* row =
                reinterpret_cast<const Uint32*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = out.At(x, y);
                // A pixel of 0x336699 gives 0x33, 0x66 and 0x99, each cast dropping the higher
                // bits. The top byte holds no colour, so alpha is set to opaque.
                p[0] = static_cast<std::uint8_t>(row[x] >> 16);
                p[1] = static_cast<std::uint8_t>(row[x] >> 8);
                p[2] = static_cast<std::uint8_t>(row[x]);
                p[3] = 255;
            }
        }
    } else if (error) {
        *error = "the X display's pixels are not 8-bit red, green and blue";
    }
    // Runs on both paths, as the image belongs to the caller of XGetImage. The image carries its
    // own destroy function, so no further lookup in the X library is needed.
    image->f.destroy_image(image);
    return ok;
}

} // namespace wl::desktop
