#pragma once
// The 3D view: every enabled mesh renderer seen by the active camera, lit by the scene's first
// directional light, a ground grid, particle systems as billboards, and the minimap's top-down
// view. OpenGL 3.3 core through libepoxy.
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/desktop/Primitives.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace ms {
class Minimap;
}

namespace ms::app {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;   // pixels, origin bottom-left
};

struct RenderStats {
    int meshes = 0;
    int particles = 0;
    int particleSystems = 0;
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and builds the meshes; false with the reason on failure.
    bool init(std::string& error);

    // Clears to the camera's background and draws the scene as the active camera sees it.
    void drawScene(Engine& engine, Viewport vp);
    // The minimap's top-down view of the scene into `vp` (a corner of the screen).
    void drawMinimap(Engine& engine, const Minimap& map, Viewport vp);

    const RenderStats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct LightSetup {
        Vec3 direction{0.3f, -1, 0.5f};   // towards which the light travels
        Vec3 color{1, 1, 1};
    };
    void drawMeshes(Engine& engine, const Mat4& view, const Mat4& proj, const Vec3& eye, const Color& fog,
                    float fogDistance);
    void drawGrid(const Mat4& viewProj, const Vec3& eye);
    void drawParticles(Engine& engine, const Mat4& view, const Mat4& proj);
    LightSetup light() const;

    GLuint litProgram_ = 0, lineProgram_ = 0, particleProgram_ = 0;
    GpuMesh meshes_[5];
    GLuint gridVao_ = 0, gridVbo_ = 0;
    GLsizei gridCount_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    std::vector<float> particleData_;
    RenderStats stats_;
};

// The view matrix looking straight down at `center` with `yaw` degrees at the top of the map,
// as the engine's cameras build them (right-handed view of the left-handed world).
Mat4 topDownView(const Vec3& center, float yaw, float height);

}  // namespace ms::app
