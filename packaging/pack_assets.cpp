// Copies the assets folder into the folder that is installed and packaged,
// smaller: JSON without comments or spaces (keys in their order), SVG without
// comments, the XML declaration or spaces between elements, with colours in
// their short form, path data with the fewest separators (every number
// written as in the source) and the attributes neighbouring shapes share
// written once on a group. Documentation (*.md) stays behind; other files
// are copied as they are. Every packed sprite is rendered beside its source;
// one whose pixels differ in any way is shipped as its source text instead.
//
//   wardlark-pack-assets SOURCE_DIR OUT_DIR
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// Comments are allowed in the game's JSON; the packed text holds none.
std::optional<std::string> PackJson(const std::string& text) {
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) return std::nullopt;
    return doc.dump();
}

// "#aabbcc" -> "#abc"; any other value is kept.
std::string ShortColour(const std::string& value) {
    if (value.size() != 7 || value[0] != '#') return value;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return value;
    if (value[1] != value[2] || value[3] != value[4] || value[5] != value[6]) return value;
    return std::string{'#', value[1], value[3], value[5]};
}

// Path data with the fewest separators: each number keeps its own text, a
// command letter is dropped where the data would repeat it anyway (the same
// command again, or a line after a move), and a space stands between two
// numbers only where the second would otherwise run into the first. Returns
// nothing for data it does not follow.
std::optional<std::string> PackPath(const std::string& d) {
    auto separator = [&](size_t at) {
        return std::isspace(static_cast<unsigned char>(d[at])) || d[at] == ',';
    };
    std::string out;
    char repeated = 0;    // the command more numbers would go to
    std::string previous; // the last number written, if a number was last
    size_t i = 0;
    while (i < d.size()) {
        if (separator(i)) {
            ++i;
            continue;
        }
        const char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
            if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c)) return std::nullopt;
            ++i;
            size_t next = i;
            while (next < d.size() && separator(next))
                ++next;
            const bool numberFollows =
                next < d.size() && (std::isdigit(static_cast<unsigned char>(d[next])) ||
                                    d[next] == '-' || d[next] == '+' || d[next] == '.');
            if (c != repeated || previous.empty() || !numberFollows || c == 'Z' || c == 'z') {
                out += c;
                previous.clear();
            }
            repeated = c == 'M' ? 'L' : c == 'm' ? 'l' : c;
            continue;
        }
        // A number: sign, digits with at most one point, exponent.
        const size_t start = i;
        if (d[i] == '+' || d[i] == '-') ++i;
        bool digits = false, point = false;
        while (i < d.size() &&
               (std::isdigit(static_cast<unsigned char>(d[i])) || (d[i] == '.' && !point))) {
            if (d[i] == '.')
                point = true;
            else
                digits = true;
            ++i;
        }
        if (!digits) return std::nullopt;
        if (i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
            ++i;
            if (i < d.size() && (d[i] == '+' || d[i] == '-')) ++i;
            const size_t exponent = i;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i])))
                ++i;
            if (i == exponent) return std::nullopt;
        }
        const std::string number = d.substr(start, i - start);
        if (!previous.empty()) {
            // "-" always starts a new number, and "." does after a number
            // that has its point already; an arc's flags keep their spaces.
            const bool plainPoint = previous.find('.') != std::string::npos &&
                                    previous.find_first_of("eE") == std::string::npos;
            const bool startsNew = number[0] == '-' || (number[0] == '.' && plainPoint);
            if (!startsNew || repeated == 'A' || repeated == 'a') out += ' ';
        }
        out += number;
        previous = number;
    }
    return out;
}

// Attributes whose values are colours.
bool IsColourAttribute(const char* name) {
    return !std::strcmp(name, "fill") || !std::strcmp(name, "stroke") ||
           !std::strcmp(name, "stop-color") || !std::strcmp(name, "flood-color") ||
           !std::strcmp(name, "lighting-color");
}

// Inherited presentation attributes: written once on a group, they reach each
// of its children exactly as when written on the child.
bool IsInherited(const char* name) {
    static const char* const kNames[] = {
        "fill",           "fill-opacity",     "fill-rule",        "stroke",
        "stroke-width",   "stroke-linecap",   "stroke-linejoin",  "stroke-miterlimit",
        "stroke-opacity", "stroke-dasharray", "stroke-dashoffset"};
    for (const char* n : kNames)
        if (!std::strcmp(name, n)) return true;
    return false;
}

// A plain shape: nothing else can refer to it (no id), so it takes its
// inherited attributes from its parent only.
bool IsPlainShape(pugi::xml_node node) {
    static const char* const kShapes[] = {"path", "circle",   "ellipse", "rect",
                                          "line", "polyline", "polygon"};
    if (node.type() != pugi::node_element || node.attribute("id")) return false;
    for (const char* n : kShapes)
        if (!std::strcmp(node.name(), n)) return true;
    return false;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes InheritedOf(pugi::xml_node node) {
    Attributes out;
    for (pugi::xml_attribute a : node.attributes())
        if (IsInherited(a.name())) out.emplace_back(a.name(), a.value());
    return out;
}

Attributes Common(const Attributes& a, const Attributes& b) {
    Attributes out;
    for (const auto& x : a)
        for (const auto& y : b)
            if (x == y) out.push_back(x);
    return out;
}

size_t Length(const Attributes& attributes) {
    size_t n = 0;
    for (const auto& [name, value] : attributes)
        n += name.size() + value.size() + 4; // ` n="v"`
    return n;
}

// Runs of neighbouring plain shapes that share inherited attributes go into
// a group that carries them once, where that is shorter.
void GroupShapes(pugi::xml_node parent) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : parent.children())
        children.push_back(child);
    size_t i = 0;
    while (i < children.size()) {
        if (!IsPlainShape(children[i])) {
            ++i;
            continue;
        }
        Attributes common = InheritedOf(children[i]);
        size_t bestEnd = i + 1;
        long bestSaving = 0;
        Attributes best;
        for (size_t j = i + 1; j < children.size() && IsPlainShape(children[j]); ++j) {
            common = Common(common, InheritedOf(children[j]));
            if (common.empty()) break;
            const long saving = static_cast<long>(Length(common) * (j - i)) -
                                static_cast<long>(std::strlen("<g></g>"));
            if (saving > bestSaving) {
                bestSaving = saving;
                bestEnd = j + 1;
                best = common;
            }
        }
        if (bestSaving <= 0) {
            ++i;
            continue;
        }
        pugi::xml_node group = parent.insert_child_before("g", children[i]);
        for (const auto& [name, value] : best)
            group.append_attribute(name.c_str()) = value.c_str();
        for (size_t k = i; k < bestEnd; ++k) {
            for (const auto& attribute : best)
                children[k].remove_attribute(attribute.first.c_str());
            group.append_move(children[k]);
        }
        i = bestEnd;
    }
}

void PackSvgNode(pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes()) {
        if (IsColourAttribute(a.name())) {
            a.set_value(ShortColour(a.value()).c_str());
        } else if (!std::strcmp(a.name(), "d")) {
            if (auto packed = PackPath(a.value())) a.set_value(packed->c_str());
        }
    }
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) PackSvgNode(child);
    if (std::strcmp(node.name(), "defs") && std::strcmp(node.name(), "clipPath") &&
        std::strcmp(node.name(), "mask") && std::strcmp(node.name(), "pattern") &&
        std::strcmp(node.name(), "marker") && std::strcmp(node.name(), "symbol"))
        GroupShapes(node);
}

std::optional<std::string> PackSvg(const std::string& text, bool full) {
    pugi::xml_document doc;
    // Comments, the declaration and spaces between elements are not read.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default)) return std::nullopt;
    if (full) PackSvgNode(doc.document_element());
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// The SVG drawn at its own size times `scale`; nothing when it cannot be drawn.
std::optional<std::vector<unsigned char>> RenderAt(const std::string& svg, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 ||
        height < 1) {
        width = height = 256;
    }
    width *= scale;
    height *= scale;
    const int w = std::max(1, static_cast<int>(width + 0.5));
    const int h = std::max(1, static_cast<int>(height + 0.5));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle place{0, 0, width, height};
    const bool ok = rsvg_handle_render_document(handle, cr, &place, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::optional<std::vector<unsigned char>> pixels;
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        pixels.emplace(data,
                       data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) * h);
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return pixels;
}

// The SVG drawn at its own size and at an uneven smaller one, as the window
// draws sprites at whatever size the screen asks for.
std::optional<std::vector<unsigned char>> Render(const std::string& svg) {
    auto pixels = RenderAt(svg, 1.0);
    const auto smaller = RenderAt(svg, 0.37);
    if (!pixels || !smaller) return std::nullopt;
    pixels->insert(pixels->end(), smaller->begin(), smaller->end());
    return pixels;
}

// The smallest packed form that draws exactly as the source does.
std::string PackSprite(const std::string& text, const fs::path& name, int& kept) {
    const auto source = Render(text);
    if (!source) {
        ++kept;
        return text;
    }
    for (bool full : {true, false}) {
        const auto packed = PackSvg(text, full);
        if (packed && packed->size() < text.size() && Render(*packed) == source) return *packed;
    }
    std::fprintf(stderr,
                 "wardlark-pack-assets: %s is shipped as it is (packed, it draws differently)\n",
                 name.string().c_str());
    ++kept;
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: wardlark-pack-assets SOURCE_DIR OUT_DIR\n", stderr);
        return 2;
    }
    const fs::path from = argv[1], to = argv[2];
    std::error_code error;
    fs::remove_all(to, error);
    uintmax_t before = 0, after = 0;
    int files = 0, kept = 0;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = fs::relative(entry.path(), from);
        const fs::path target = to / relative;
        if (entry.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (ext == ".md") continue;
        const auto text = ReadFile(entry.path());
        if (!text) {
            std::fprintf(stderr, "wardlark-pack-assets: cannot read %s\n", entry.path().c_str());
            return 1;
        }
        std::string out = *text;
        if (ext == ".json") {
            const auto packed = PackJson(*text);
            if (!packed) {
                std::fprintf(stderr, "wardlark-pack-assets: %s is not valid JSON\n",
                             entry.path().c_str());
                return 1;
            }
            out = *packed;
        } else if (ext == ".svg") {
            out = PackSprite(*text, relative, kept);
        }
        fs::create_directories(target.parent_path());
        if (!WriteFile(target, out)) {
            std::fprintf(stderr, "wardlark-pack-assets: cannot write %s\n", target.c_str());
            return 1;
        }
        before += text->size();
        after += out.size();
        ++files;
    }
    std::printf(
        "wardlark-pack-assets: %d files, %ju bytes packed to %ju (%d sprites as they were)\n",
        files, before, after, kept);
    return 0;
}
