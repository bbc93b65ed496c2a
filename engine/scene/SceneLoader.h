#pragma once
// Builds objects from scene and prefab files (JSON, comments allowed).
//
// An object:   {"name": "Tool", "tag": "", "active": true,
//               "position": [x, y, z], "rotation": degrees, "scale": [x, y, z],
//               "components": [{"type": "ItemDragScript", "enabled": true, "draggingSpeed": 10}],
//               "children": [ ...objects... ]}
// A prefab instance: {"prefab": "HoldTool", "name": "Sponge", "position": [...],
//               "overrides": {"": {"HoldItemOverItem": {"progressTime": 2}},
//                             "Look/Active": {"active": false, "Image": {"sprite": "sponge"}}},
//               "components": [...added to the root...], "children": [...added below the root...]}
// A scene file: {"objects": [ ...objects... ]}; a prefab file: one object.
// References are paths: in a scene file from the scene's top level ("Canvas/TopLimit"); in a
// prefab file relative to the prefab's root ("." is the root itself, "/A/B" names a scene path).
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

struct LoadIssue {
    std::string file;
    std::string objectPath;
    std::string field; // "Type.field", or empty
    std::string message;
    std::string ToString() const;
};

class SceneLoader {
public:
    explicit SceneLoader(World& world);

    // Builds a scene from file text (in build mode: no callbacks) and returns its
    // top-level objects. On any issue nothing is kept and false is returned.
    bool BuildScene(std::string_view fileLabel, std::string_view text,
                    std::vector<GameObject*>& roots, std::vector<LoadIssue>& issues);
    // The same from a parsed scene file (SceneDocuments keeps them).
    bool BuildParsedScene(std::string_view fileLabel, const nlohmann::json& document,
                          std::vector<GameObject*>& roots, std::vector<LoadIssue>& issues);
    // Builds one prefab (by name, from assets/prefabs) under `parent`, inactive callbacks
    // deferred to the caller's EndBuild. Returns nullptr on issues.
    GameObject* BuildPrefab(std::string_view prefabName, GameObject* parent,
                            std::vector<LoadIssue>& issues);

    // Reads and checks a scene or prefab file in a scratch world.
    static std::vector<LoadIssue> CheckSceneText(std::string_view fileLabel, std::string_view text);
    // Builds a scene from file text in a scratch world of its own, without
    // running it, and lets `inspect` look at it when it built without issues.
    // Then the scratch world goes (with its objects' destruction callbacks) and
    // the world current before is current again. Returns the load issues.
    static std::vector<LoadIssue> InspectScene(std::string_view fileLabel, std::string_view text,
                                               const std::function<void(World&)>& inspect);
    static std::vector<LoadIssue> CheckPrefab(std::string_view prefabName);

    // Object keys added by other engine parts (the user-interface rectangle).
    using ObjectKeyHandler =
        std::function<void(GameObject&, const nlohmann::json&, std::vector<std::string>& errors)>;
    static void RegisterObjectKey(std::string key, ObjectKeyHandler handler);

    // Where prefab files are read from (assets/prefabs by default); tests may add prefab text.
    static void RegisterPrefabText(std::string name, std::string text);
    static void ClearRegisteredPrefabs();

private:
    struct PendingField;
    struct Context;
    GameObject* BuildObject(Context& ctx, const nlohmann::json& j, GameObject* parent,
                            GameObject* base, const std::string& file, int depth);
    void ApplyObjectProps(Context& ctx, GameObject& o, const nlohmann::json& j,
                          const std::string& file);
    void QueueComponentFields(Context& ctx, GameObject& o, Component& c,
                              const nlohmann::json& fields, GameObject* base,
                              const std::string& file, bool skipReserved);
    void ApplyOverrides(Context& ctx, GameObject& root, const nlohmann::json& overrides,
                        GameObject* base, const std::string& file);
    void ResolveFields(Context& ctx);
    struct LoadedPrefab;
    const LoadedPrefab* LoadPrefabJson(Context& ctx, std::string_view name, const std::string& file,
                                       const GameObject* at);

    World& world_;
};

} // namespace wl
