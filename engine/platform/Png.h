#pragma once
// PNG files of RgbaImage pictures, written and read with cairo. Cairo keeps
// premultiplied alpha, so a semi-transparent colour comes back within rounding
// of what was written (exactly when alpha is 255). Errors are returned, not
// logged: the caller knows what the picture was for.
#include "engine/platform/RgbaImage.h"
#include "engine/platform/Status.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace wl {

class Png {
public:
    // The PNG encoding of `image` (bytes in a string).
    static Result<std::string> Encode(const RgbaImage& image);
    // The picture held by the PNG bytes `bytes`.
    static Result<RgbaImage> Decode(std::string_view bytes);

    // Encodes `image` into `file`, atomically replacing an old file.
    static Status Write(const std::filesystem::path& file, const RgbaImage& image);
    static Result<RgbaImage> Read(const std::filesystem::path& file);
};

} // namespace wl
