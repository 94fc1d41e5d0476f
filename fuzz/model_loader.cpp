// The glTF model loader (binary .glb and JSON .gltf, with their embedded pictures) and the
// picture decoder of textures.
// Inputs starting with "glTF" or "{" go to the model loader, anything else to the pictures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Model.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    if (bytes.rfind("glTF", 0) == 0 || bytes.rfind("{", 0) == 0) {
        auto m = ms::Model::fromGltf(bytes, nullptr, errors);
        if (!m) return 0;
        // A model that loads must be safe to draw the way the renderer does.
        for (size_t i = 0; i < m->nodes.size(); ++i) {
            const auto& n = m->nodes[i];
            if (n.parent >= static_cast<int>(i)) __builtin_trap();
            if (n.mesh >= static_cast<int>(m->meshes.size())) __builtin_trap();
        }
        for (auto& mesh : m->meshes)
            for (auto& p : mesh) {
                for (uint32_t idx : p.indices)
                    if (idx >= p.vertices.size()) __builtin_trap();
                if (p.texture && p.texture->rgba.size() !=
                                     static_cast<size_t>(p.texture->width) * static_cast<size_t>(p.texture->height) * 4)
                    __builtin_trap();
            }
        std::vector<ms::Mat4> world;
        m->nodeMatrices(world);
    } else {
        auto t = ms::Texture::fromImage(bytes, errors);
        if (t && t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) __builtin_trap();
    }
    return 0;
}
