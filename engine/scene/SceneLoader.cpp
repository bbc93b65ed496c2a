/*
 * Builds game objects from scene and prefab JSON in two passes. BuildObject walks the tree,
 * creates the objects, expands prefabs, applies object properties at once and queues component
 * fields in a Context; ResolveFields then reads the queued values, when the objects their paths
 * may name exist. Problems are gathered as issues and the walk goes on, but a single new issue
 * makes the build destroy what it created. Registered object keys and prefab texts are shared by
 * all loaders.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/JsonSafe.h"
#include "engine/scene/SceneDocuments.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace wl {
namespace {
using json = nlohmann::json;

// The map is created on first use, so a key can be registered even during static initialisation of
// another source file.
std::unordered_map<std::string, SceneLoader::ObjectKeyHandler>& ObjectKeys() {
    static std::unordered_map<std::string, SceneLoader::ObjectKeyHandler> keys;
    return keys;
}
// Prefab texts given in code, each parsed on its first use and kept.
struct PrefabText {
    std::string text;
    std::optional<SceneDocuments::Parsed> parsed;
};
std::unordered_map<std::string, PrefabText>& PrefabTexts() {
    static std::unordered_map<std::string, PrefabText> texts;
    return texts;
}

// What a key of an object in a scene file is; found with one lookup, since
// every key of every loaded object is looked at twice.
enum class Key { Name, Tag, Active, Position, Rotation, Scale, Structure, Other };

// Structure keys are those BuildObject handles itself, plus "comment", which has no effect.
// Listing them here keeps them from being reported as unknown.
Key KeyOf(const std::string& key) {
    static const std::unordered_map<std::string_view, Key> kKeys = {{"name", Key::Name},
                                                                    {"tag", Key::Tag},
                                                                    {"active", Key::Active},
                                                                    {"position", Key::Position},
                                                                    {"rotation", Key::Rotation},
                                                                    {"scale", Key::Scale},
                                                                    {"components", Key::Structure},
                                                                    {"children", Key::Structure},
                                                                    {"prefab", Key::Structure},
                                                                    {"overrides", Key::Structure},
                                                                    {"comment", Key::Structure}};
    const auto it = kKeys.find(key);
    return it == kKeys.end() ? Key::Other : it->second;
}

// A key that sets something on the object itself (its name, transform, or a
// key other engine parts added).
bool IsObjectProp(const std::string& key) {
    const Key k = KeyOf(key);
    // Inside an override a structure key such as "children" is therefore taken for a component
    // name and reported when no such component exists.
    if (k == Key::Structure) return false;
    return k != Key::Other || ObjectKeys().count(key) > 0;
}

// Reads two or three numbers, with `defaultZ` standing in for a missing z: [3, 4] becomes (3, 4,
// 0) as a position and (3, 4, 1) as a scale. A lone 2 becomes (2, 2, 2). A non-finite number gives
// false after `out` was already written; the issue the caller then reports fails the whole build.
bool ReadVec(const json& j, Vec3& out, float defaultZ) {
    if (j.is_number()) { // a single number scales uniformly
        const float v = JsonFloat(j);
        out = {v, v, v};
        return std::isfinite(v);
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const auto& e : j)
        if (!e.is_number()) return false;
    out = {JsonFloat(j[0]), JsonFloat(j[1]), j.size() == 3 ? JsonFloat(j[2]) : defaultZ};
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// Counts prefabs opened inside one another, not object levels: BuildObject raises `depth` only
// when it expands a prefab. Sixteen nested expansions pass and the seventeenth is refused.
constexpr int kMaxPrefabDepth = 16;
// Objects nested deeper than this are refused: the builder recurses once per
// level, and no scene of the game comes near it.
constexpr int kMaxNesting = 256;

} // namespace

// Empty parts are left out. With all parts present a line reads like "a.json: object 'Canvas':
// tag: expected a string".
std::string LoadIssue::ToString() const {
    std::string s = file;
    if (!objectPath.empty()) s += ": object '" + objectPath + "'";
    if (!field.empty()) s += ": " + field;
    return s + ": " + message;
}

// A field value waiting for the whole scene to exist (references resolve
// against it). The value and the file label point into the documents the
// build holds, so queueing a field copies nothing.
struct SceneLoader::PendingField {
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    const json* value = nullptr;
    Ref<GameObject> base; // prefab root the path is relative to; empty for scene paths
    bool sceneRelative = true;
    const std::string* file = nullptr;
};

struct SceneLoader::LoadedPrefab {
    std::shared_ptr<const json> document; // kept alive until the fields are read
    std::string file;                     // "prefabs/<name>.json"
};

// The state of one build, made anew by each BuildParsedScene or BuildPrefab call.
struct SceneLoader::Context {
    // The caller's list, which may already hold entries; a build therefore judges itself by how
    // much the list grew.
    std::vector<LoadIssue>& issues;
    std::vector<PendingField> fields;
    std::vector<GameObject*> sceneRoots;
    // Queued fields point at the labels and documents held here. An unordered_map does not move
    // its elements when it grows, so those pointers survive later insertions; erasing an entry
    // before ResolveFields would break them.
    std::unordered_map<std::string, LoadedPrefab> prefabCache;
    // Names of the prefabs being expanded right now, innermost last; used to refuse a prefab that
    // contains itself.
    std::vector<std::string> prefabStack;
    int nesting = 0; // objects open on the builder's stack
    void Issue(const std::string& file, const std::string& path, const std::string& field,
               const std::string& message) {
        issues.push_back({file, path, field, message});
    }
};

namespace {
// Finds the object a field's path names. With a base, a path without a leading '/' is searched
// below that prefab root; any other path starts at the scene roots.
class PathResolver : public FieldContext {
public:
    PathResolver(const std::vector<GameObject*>& roots, GameObject* base)
        : roots_(roots), base_(base) {}
    GameObject* ResolvePath(const std::string& rawPath) override {
        std::string_view path = rawPath;
        if (base_ && !path.empty() && path.front() != '/') {
            // With a base, "." is the prefab root itself, and "./Icon" means the same as "Icon".
            if (path == ".") return base_;
            if (path.substr(0, 2) == "./") path.remove_prefix(2);
            Transform* t = base_->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        // The first part picks the root and the rest is searched below it: "/Canvas/Panel/Ok"
        // splits into "Canvas" and "Panel/Ok".
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        // Roots may share a name, so a root that matches but lacks the rest of the path does not
        // end the search; the first one holding the full path wins.
        for (GameObject* r : roots_) {
            if (r->name != first) continue;
            Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
            if (t) return &t->gameObject();
        }
        return nullptr;
    }

private:
    const std::vector<GameObject*>& roots_;
    GameObject* base_;
};
} // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {}

// Registering a key again replaces its handler. Built-in keys are tested first, so a handler
// registered for "name", say, is never called.
void SceneLoader::RegisterObjectKey(std::string key, ObjectKeyHandler handler) {
    ObjectKeys()[std::move(key)] = std::move(handler);
}
// Replacing a text also drops its parsed form, so the next load parses the new text.
void SceneLoader::RegisterPrefabText(std::string name, std::string text) {
    PrefabTexts()[std::move(name)] = {std::move(text), std::nullopt};
}
void SceneLoader::ClearRegisteredPrefabs() {
    PrefabTexts().clear();
}

// Looks in this build's cache, then among the registered texts, then on disk, so a registered text
// hides a file of the same name. Name problems are reported against the file that asked, content
// problems against the prefab's own label. Failures are not cached, so each use of a missing
// prefab gets its own issue.
const SceneLoader::LoadedPrefab* SceneLoader::LoadPrefabJson(Context& ctx, std::string_view name,
                                                             const std::string& file,
                                                             const GameObject* at) {
    const std::string key(name);
    if (auto it = ctx.prefabCache.find(key); it != ctx.prefabCache.end()) return &it->second;
    SceneDocuments::Parsed parsed;
    if (auto it = PrefabTexts().find(key); it != PrefabTexts().end()) {
        if (!it->second.parsed) it->second.parsed = SceneDocuments::Text(it->second.text);
        parsed = *it->second.parsed;
    } else {
        // The name becomes part of a file path, so an empty name, a leading '/' and any ".." are
        // refused. A subfolder is fine: "ui/button" reads prefabs/ui/button.json.
        if (key.empty() || key.find("..") != std::string::npos || key.front() == '/') {
            ctx.Issue(file, at ? at->Path() : "", "", "bad prefab name '" + key + "'");
            return nullptr;
        }
        parsed = SceneDocuments::File(AssetCatalog::AssetsRoot() + "/prefabs/" + key + ".json");
        if (parsed.missing) {
            ctx.Issue(file, at ? at->Path() : "", "", "unknown prefab '" + key + "'");
            return nullptr;
        }
    }
    const std::string label = "prefabs/" + key + ".json";
    if (!parsed.document) {
        ctx.Issue(label, "", "", "not valid JSON: " + parsed.error);
        return nullptr;
    }
    if (!parsed.document->is_object()) {
        ctx.Issue(label, "", "", "a prefab file holds one object");
        return nullptr;
    }
    // The cache entry shares ownership of the document, so the values queued from it stay valid
    // even if SceneDocuments drops or rereads the file during the build.
    return &ctx.prefabCache.emplace(key, LoadedPrefab{std::move(parsed.document), label})
                .first->second;
}

// Sets the object's own properties straight away. Unknown keys are passed over here, because
// BuildObject reports them. The keys come in sorted order, as nlohmann's json stores them, so
// their order in the file makes no difference.
void SceneLoader::ApplyObjectProps(Context& ctx, GameObject& o, const json& j,
                                   const std::string& file) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        auto bad = [&](const char* expected) {
            ctx.Issue(file, o.Path(), key,
                      std::string("expected ") + expected + ", got " + BriefJson(v));
        };
        const Key kind = KeyOf(key);
        if (kind == Key::Structure) continue;
        if (kind == Key::Name) {
            if (v.is_string())
                o.name = v.get_ref<const std::string&>();
            else
                bad("a string");
        } else if (kind == Key::Tag) {
            if (v.is_string())
                o.tag = v.get_ref<const std::string&>();
            else
                bad("a string");
        } else if (kind == Key::Active) {
            if (v.is_boolean())
                o.SetActive(v.get<bool>());
            else
                bad("true or false");
        } else if (kind == Key::Position) {
            if (!ReadVec(v, o.transform().localPosition, 0)) bad("[x, y, z]");
        } else if (kind == Key::Rotation) {
            if (v.is_number() && std::isfinite(JsonFloat(v)))
                o.transform().localRotation = JsonFloat(v);
            else
                bad("degrees");
        } else if (kind == Key::Scale) {
            if (!ReadVec(v, o.transform().localScale, 1)) bad("[x, y, z]");
        } else if (auto h = ObjectKeys().find(key); h != ObjectKeys().end()) {
            // Handlers supply only the message; the file, the object path and the key are added
            // here.
            std::vector<std::string> errors;
            h->second(o, v, errors);
            for (auto& e : errors)
                ctx.Issue(file, o.Path(), key, e);
        }
    }
}

// Checks the field names now and leaves the values for ResolveFields. `skipReserved` is true for
// an entry of a "components" list, where "type" and "enabled" belong to the entry and the caller
// has dealt with them. It is false for overrides, where "enabled" is applied here and "type" is
// looked up like any other field.
void SceneLoader::QueueComponentFields(Context& ctx, GameObject& o, Component& c,
                                       const json& fields, GameObject* base,
                                       const std::string& file, bool skipReserved) {
    if (!fields.is_object()) {
        ctx.Issue(file, o.Path(), c.type().name, "expected an object of field values");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (skipReserved && (it.key() == "type" || it.key() == "enabled")) continue;
        if (it.key() == "enabled") {
            if (it.value().is_boolean())
                c.SetEnabled(it.value().get<bool>());
            else
                ctx.Issue(file, o.Path(), c.type().name + ".enabled", "expected true or false");
            continue;
        }
        const FieldInfo* f = c.type().FindField(it.key());
        if (!f) {
            ctx.Issue(file, o.Path(), c.type().name + "." + it.key(), "unknown field");
            continue;
        }
        // A null base marks the field's paths as scene paths. `fields` and `file` must outlive
        // ResolveFields, since only their addresses are stored.
        ctx.fields.push_back(
            {Ref<Component>(&c), f, &it.value(), Ref<GameObject>(base), base == nullptr, &file});
    }
}

// Changes objects inside a finished prefab instance. The keys are paths below `root`, with "" or
// "." for the root itself. Under {"Label": {"active": false, "Text": {"size": 20}}} "active" is an
// object property and "Text" names a component. Field paths resolve against the caller's `base`,
// not against `root`.
void SceneLoader::ApplyOverrides(Context& ctx, GameObject& root, const json& overrides,
                                 GameObject* base, const std::string& file) {
    if (!overrides.is_object()) {
        ctx.Issue(file, root.Path(), "overrides", "expected an object keyed by path");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        Transform* t = it.key().empty() || it.key() == "." ? &root.transform()
                                                           : root.transform().Find(it.key());
        if (!t) {
            ctx.Issue(file, root.Path(), "overrides",
                      "no object '" + it.key() + "' inside the prefab");
            continue;
        }
        GameObject& target = t->gameObject();
        const json& changes = it.value();
        if (!changes.is_object()) {
            ctx.Issue(file, target.Path(), "overrides", "expected an object");
            continue;
        }
        // Object properties are read before this iteration ends, so a temporary copy is enough.
        // Component fields are read much later and are therefore queued from `changes` itself,
        // never from this copy.
        json props = json::object();
        for (auto c = changes.begin(); c != changes.end(); ++c) {
            if (IsObjectProp(c.key())) {
                props[c.key()] = c.value();
                continue;
            }
            // The loop does not stop at a match, so with several components of one type the last
            // one takes the override.
            Component* comp = nullptr;
            for (auto& cp : target.components())
                if (cp->type().name == c.key()) comp = cp.get();
            if (!comp) {
                ctx.Issue(file, target.Path(), c.key(),
                          "the object has no such component to override");
                continue;
            }
            QueueComponentFields(ctx, target, *comp, c.value(), base, file, false);
        }
        ApplyObjectProps(ctx, target, props, file);
    }
}

// Builds one object with its subtree and returns it, or reports an issue and returns null. For a
// prefab instance the prefab is built first and the keys of `j` are then applied on top, so the
// instance's own name or position wins and its components and children are added to the prefab's.
// `base` is the prefab root for field paths, null for scene paths.
GameObject* SceneLoader::BuildObject(Context& ctx, const json& j, GameObject* parent,
                                     GameObject* base, const std::string& file, int depth) {
    // The parent's path is built only for an error line: building it for every
    // object costs time by the square of the nesting.
    const auto where = [parent] { return parent ? parent->Path() : std::string(); };
    if (!j.is_object()) {
        ctx.Issue(file, where(), "", "expected an object, got " + BriefJson(j));
        return nullptr;
    }
    if (depth > kMaxPrefabDepth) {
        ctx.Issue(file, where(), "", "prefabs nested too deeply");
        return nullptr;
    }
    if (ctx.nesting >= kMaxNesting) {
        ctx.Issue(file, where(), "",
                  "objects nested more than " + std::to_string(kMaxNesting) + " deep");
        return nullptr;
    }
    // Lowers the count again on every way out, including the early returns below.
    struct Nested {
        int& n;
        explicit Nested(int& count) : n(count) { ++n; }
        ~Nested() { --n; }
    } nested(ctx.nesting);
    GameObject* o = nullptr;
    if (auto p = j.find("prefab"); p != j.end()) {
        if (!p->is_string()) {
            ctx.Issue(file, where(), "prefab", "expected a prefab name");
            return nullptr;
        }
        const std::string name = p->get<std::string>();
        // Only prefabs still open count. A that contains B that contains A is refused, while the
        // same prefab used twice side by side is allowed.
        for (const auto& open : ctx.prefabStack)
            if (open == name) {
                ctx.Issue(file, where(), "prefab", "prefab '" + name + "' contains itself");
                return nullptr;
            }
        const LoadedPrefab* prefab = LoadPrefabJson(ctx, name, file, parent);
        if (!prefab) return nullptr;
        ctx.prefabStack.push_back(name);
        // The base starts as null because paths written in the prefab must not resolve against the
        // file that uses it.
        o = BuildObject(ctx, *prefab->document, parent, nullptr, prefab->file, depth + 1);
        ctx.prefabStack.pop_back();
        if (!o) return nullptr;
    } else {
        // The name "GameObject" stays when the file gives none.
        o = world_.CreateObject("GameObject", parent);
        // Fields written in a prefab file resolve relative to the prefab's root.
        const bool prefabRoot =
            !ctx.prefabStack.empty() && base == nullptr && file.rfind("prefabs/", 0) == 0;
        // From here down the components and children get this object as their base.
        if (prefabRoot) base = o;
    }

    ApplyObjectProps(ctx, *o, j, file);
    // An unknown key is reported, but the building goes on, so one load can show several mistakes.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (KeyOf(k) != Key::Other || ObjectKeys().count(k) > 0) continue;
        ctx.Issue(file, o->Path(), k, "unknown key");
    }

    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) {
            ctx.Issue(file, o->Path(), "components", "expected a list");
        } else {
            for (const json& cj : *comps) {
                // `type` is dereferenced only after the tests below have shown that the entry is
                // an object and has the key.
                const auto type = cj.is_object() ? cj.find("type") : cj.end();
                if (!cj.is_object() || type == cj.end() || !type->is_string()) {
                    ctx.Issue(file, o->Path(), "components", "each component needs a \"type\"");
                    continue;
                }
                const ComponentType* ct = ComponentRegistry::Get().Find(type->get<std::string>());
                if (!ct) {
                    ctx.Issue(file, o->Path(), type->get<std::string>(), "unknown component type");
                    continue;
                }
                Component* c = o->AddComponent(*ct);
                if (auto en = cj.find("enabled"); en != cj.end()) {
                    if (en->is_boolean())
                        c->SetEnabled(en->get<bool>());
                    else
                        ctx.Issue(file, o->Path(), ct->name + ".enabled", "expected true or false");
                }
                // The type and the enabled flag were handled just above, so they are skipped here.
                QueueComponentFields(ctx, *o, *c, cj, base, file, true);
            }
        }
    }
    // A child that fails leaves its issue and its siblings are still built. `depth` is passed on
    // unchanged, as plain children are limited by the nesting count instead.
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array())
            ctx.Issue(file, o->Path(), "children", "expected a list");
        else
            for (const json& cj : *kids)
                BuildObject(ctx, cj, o, base, file, depth);
    }
    // Overrides come last for two reasons: their paths can reach the children added above, and
    // their fields are queued behind the prefab's own. ResolveFields reads in queue order, so the
    // override's value is the one that remains.
    if (auto ov = j.find("overrides"); ov != j.end()) ApplyOverrides(ctx, *o, *ov, base, file);
    return o;
}

// The second pass, run after the whole tree stands, so a field of the first object can name the
// last one.
void SceneLoader::ResolveFields(Context& ctx) {
    for (PendingField& p : ctx.fields) {
        Component* c = p.component.get();
        // A component that no longer exists by now is passed over.
        if (!c) continue;
        GameObject* base = p.sceneRelative ? nullptr : p.base.get();
        PathResolver resolver(ctx.sceneRoots, base);
        try {
            // A value that cannot be read becomes an issue, and the remaining fields are still
            // read.
            p.field->read(*c, *p.value, resolver);
        } catch (const FieldError& e) {
            ctx.Issue(*p.file, c->gameObject().Path(), c->type().name + "." + p.field->name,
                      e.message);
        }
    }
    ctx.fields.clear();
}

bool SceneLoader::BuildScene(std::string_view fileLabel, std::string_view text,
                             std::vector<GameObject*>& roots, std::vector<LoadIssue>& issues) {
    // Queued fields point into this document, so it has to live until BuildParsedScene returns.
    const SceneDocuments::Parsed parsed = SceneDocuments::Text(text);
    if (!parsed.document) {
        issues.push_back({std::string(fileLabel), "", "", "not valid JSON: " + parsed.error});
        return false;
    }
    return BuildParsedScene(fileLabel, *parsed.document, roots, issues);
}

bool SceneLoader::BuildParsedScene(std::string_view fileLabel, const nlohmann::json& doc,
                                   std::vector<GameObject*>& roots,
                                   std::vector<LoadIssue>& issues) {
    // Queued fields keep the address of this copy for their error lines, so it must stay in place
    // until ResolveFields is done.
    const std::string file(fileLabel);
    const size_t before = issues.size();
    const auto objects = doc.is_object() ? doc.find("objects") : doc.end();
    if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
        issues.push_back({file, "", "", "a scene file holds {\"objects\": [...]}"});
        return false;
    }
    Context ctx{issues, {}, {}, {}, {}};
    // Eight fields per root object is only a starting size; the list grows when more are queued.
    ctx.fields.reserve(objects->size() * 8);
    world_.BeginBuild();
    for (const json& oj : *objects)
        if (GameObject* o = BuildObject(ctx, oj, nullptr, nullptr, file, 0))
            ctx.sceneRoots.push_back(o);
    ResolveFields(ctx);
    // One new issue fails the scene even when all its objects were created. The roots are then
    // destroyed and the caller gets an empty list.
    const bool ok = issues.size() == before;
    if (!ok)
        for (GameObject* r : ctx.sceneRoots)
            world_.DestroyNow(*r);
    world_.EndBuild({}); // activation is the caller's (after the old scene is gone)
    roots = ok ? ctx.sceneRoots : std::vector<GameObject*>{};
    return ok;
}

// Builds a prefab as if a scene held a single instance of it, so top-level and nested prefabs take
// the same path through BuildObject. On any new issue the object is destroyed and null is
// returned.
GameObject* SceneLoader::BuildPrefab(std::string_view prefabName, GameObject* parent,
                                     std::vector<LoadIssue>& issues) {
    const size_t before = issues.size();
    Context ctx{issues, {}, {}, {}, {}};
    world_.BeginBuild();
    const json instance = {{"prefab", std::string(prefabName)}};
    const std::string file = "prefabs/" + std::string(prefabName) + ".json";
    GameObject* o = BuildObject(ctx, instance, parent, nullptr, file, 0);
    // The prefab is the only root here, so a path starting with '/' is searched in the prefab
    // alone, not in the running scene.
    if (o) ctx.sceneRoots.push_back(o);
    ResolveFields(ctx);
    if (issues.size() != before) {
        if (o) world_.DestroyNow(*o);
        world_.EndBuild({});
        return nullptr;
    }
    // `o` is not null here, since each failure in BuildObject leaves an issue. Unlike a scene's
    // roots, the new object is handed to EndBuild at once.
    world_.EndBuild({o});
    return o;
}

std::vector<LoadIssue> SceneLoader::CheckSceneText(std::string_view fileLabel,
                                                   std::string_view text) {
    return InspectScene(fileLabel, text, [](World&) {});
}

// Builds the scene in a scratch world of its own and calls `inspect` only when the build had no
// issues. The objects are destroyed before that world goes; after a failed build `roots` is empty
// and the loop does nothing.
std::vector<LoadIssue> SceneLoader::InspectScene(std::string_view fileLabel, std::string_view text,
                                                 const std::function<void(World&)>& inspect) {
    World* previous = World::Current();
    std::vector<LoadIssue> issues;
    {
        World scratch;
        SceneLoader loader(scratch);
        std::vector<GameObject*> roots;
        if (loader.BuildScene(fileLabel, text, roots, issues)) inspect(scratch);
        for (GameObject* r : roots)
            scratch.DestroyNow(*r);
    }
    // This follows the scope above, so the world that was current before is current again once the
    // scratch world is gone.
    if (previous) previous->MakeCurrent();
    return issues;
}

std::vector<LoadIssue> SceneLoader::CheckPrefab(std::string_view prefabName) {
    // The name "button" becomes {"objects": [{"prefab": "button"}]}, which goes through the same
    // checks as a scene's text.
    json scene = {{"objects", json::array({json{{"prefab", std::string(prefabName)}}})}};
    auto issues = CheckSceneText("prefabs/" + std::string(prefabName) + ".json", scene.dump());
    // A path from the scene's root ("/Canvas/...") names an object of the scene the
    // prefab is placed in; it is checked with that scene, not with the prefab alone.
    std::erase_if(issues, [](const LoadIssue& issue) {
        // The match depends on the wording of the message, so the two must change together. A
        // missing relative path such as 'Panel/Ok' has no leading slash and remains an issue.
        return issue.message.find("no object at path '/") != std::string::npos;
    });
    return issues;
}

} // namespace wl
