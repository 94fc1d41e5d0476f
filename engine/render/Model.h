#pragma once
// A model: triangle meshes in a node hierarchy with flat materials, read from glTF 2.0 (.glb or
// .gltf). File (assets/models/<name>.json): {"gltf": "Robot.glb"} (a file next to it).
// glTF's right-handed frame is turned into ours on load (x is negated), so a model made facing
// +Z in glTF faces forward here too. A material's base-colour texture is read (embedded, or a file
// beside the model named plainly) and multiplies its colour; other textures are not used. A
// material named "Paint" takes the renderer's own material colour (skins).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace ms {

class Assets;

struct ModelVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};  // into the primitive's texture, (0, 0) its top-left
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, each index < vertices.size()
    Color color;
    Vec3 emissive{0};
    bool paint = false;                // takes the renderer's material colour
    std::shared_ptr<Texture> texture;  // base colour, or null; shared by the parts that use it
};

struct ModelNode {
    std::string name;
    int parent = -1;  // always an earlier node
    Mat4 local{1};
    int mesh = -1;  // index into meshes
};

class Model final : public Asset {
public:
    static constexpr const char* kKind = "model";
    // Limits that keep a hostile file from costing more than a real model could.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxVertices = 1u << 20;  // per model

    std::vector<ModelNode> nodes;  // parents before their children
    std::vector<std::vector<ModelPrimitive>> meshes;
    Vec3 boundsMin{0}, boundsMax{0};  // of every vertex, in the model's frame

    // Index of the first node of that name, or -1.
    int findNode(const std::string& name) const;
    // World matrices of every node (model frame), with an optional extra local rotation per node
    // (poses; empty for none, else one per node).
    void nodeMatrices(std::vector<Mat4>& out, const std::vector<Quat>* pose = nullptr) const;
    size_t vertexCount() const;

    // Parses glTF bytes (binary or JSON, told apart by the magic). External buffers are read
    // through `assets` from the models folder by plain name; with no `assets` they are an error.
    // On bad data returns null and adds the reason to `errors`; never throws for bad input.
    static std::shared_ptr<Model> fromGltf(const std::string& bytes, Assets* assets, std::vector<std::string>& errors);
    static std::shared_ptr<Model> fromJson(const nlohmann::json& j, Assets* assets, std::vector<std::string>& errors);
};

}  // namespace ms
