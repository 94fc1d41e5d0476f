#pragma once
// The 3D view: a sky with its horizon and sun, every enabled mesh renderer (models and primitive
// shapes) seen by the active camera, lit by the sun with a shadow map, textured in world space
// (materials) or on their own coordinates (models), fogged into the sky's horizon, particle
// systems as billboards, and the minimap's top-down view. OpenGL 3.3 core through libepoxy.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/Gl.h"

#include "app/desktop/Primitives.h"
#include "app/desktop/ShadowLayer.h"
#include "engine/core/Engine.h"
#include "engine/core/HolderList.h"
#include "engine/render/RenderSystem.h"

namespace ms {
class Minimap;
class ParticleSystem;
}  // namespace ms

namespace ms::app {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
    bool operator==(const Viewport&) const = default;
};

// What lights the view and colours its sky: the active Environment's sun, sky, ambient light and
// fog when the scene has one; else the first directional light, a sky made from the camera's
// background and fog at the camera's far plane. An environment's fog reaches at least twice the
// camera's height.
struct SceneLook {
    Vec3 sunDirection{0.3f, -1, 0.5f};  // towards which the light travels, never from below the horizon
    Vec3 sunColor{1, 1, 1};
    Vec3 zenith, horizon, ground;
    Vec3 ambient{0.16f};
    float fogDistance = 260;
    // What keeps a night sky's world readable: the rim light on models, and how much more
    // ambient light the player's surroundings get (both 0 under a lit sky).
    Vec3 rim{0};
    float nearFill = 0;
};
SceneLook sceneLook(const Camera& camera);

struct RenderStats {
    int meshes = 0;     // items drawn in the main view
    int culled = 0;     // items outside the view, not drawn
    int drawCalls = 0;  // of the main view
    int shadowCasters = 0;
    int settledCasters = 0;    // of those, drawn from the settled layer
    int shadowLayerDraws = 0;  // 1 when the settled layer was drawn again this frame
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

    // Draws the scene as the active camera sees it, with its sky behind. `covered` are the
    // pixels (rects in the framebuffer) that the frame paints over opaquely afterwards: the
    // widgets' opaque images and the minimap. Nothing is shaded there.
    void drawScene(Engine& engine, Viewport vp, const std::vector<Viewport>& covered = {});
    // The minimap's top-down view of the scene into `vp` of a framebuffer with a depth buffer of
    // the map's own (its layer).
    void drawMinimap(Engine& engine, const Minimap& map, Viewport vp);

    const RenderStats& stats() const { return stats_; }

    // What the engine's quality level asks of the picture, from "Very Low" (0) up: smooth
    // (filtered) textures from 1, the sun's shadows from 2, soft shadow edges from 3 ("High"), or
    // from 4 ("Very High") on a software rasteriser.
    struct Detail {
        bool smoothTextures = true, shadows = true, softShadows = true;
    };
    static Detail detailFor(int quality, bool softwareRaster);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        GLuint texture = 0;                                                // a model part's own base-colour texture
        bool glows = false;                                                // some vertices have a glow of their own
        enum Paint { kNoPaint, kAllPaint, kSomePaint } paint = kAllPaint;  // which vertices take the material
    };
    struct LightSetup {
        Vec3 direction{0.3f, -1, 0.5f};  // towards which the light travels
        Vec3 color{1, 1, 1};
    };
    struct SkySetup {
        Vec3 zenith, horizon, ground;
        Vec3 ambient{0.16f};
        Vec3 rim{0};
        float nearFill = 0;
    };
    struct GpuModel {
        std::shared_ptr<const Model> keep;         // a cached model is never freed under us
        std::vector<std::vector<GpuMesh>> meshes;  // per model mesh: its parts, one per texture
    };
    struct GpuTexture {
        std::shared_ptr<const Texture> keep;
        GLuint id = 0;
    };
    struct Pass {
        Mat4 view, proj;
        Vec3 eye;
        SkySetup sky;
        float fogDistance = 400;
        bool shadows = false;
        bool map = false;  // the minimap's flat shapes
    };
    // What a lit draw needs; each combination is a shader variant of its own.
    enum LitFeature : unsigned {
        kPlanarTexture = 1,
        kModelTexture = 2,
        kShadows = 4,
        kGlow = 8,
        kMapShapes = 16,
        kPartGlow = 32,
        kSomePaint = 64
    };
    struct LitProgram {
        GLuint id = 0;
        GLint model = -1, normalMat = -1, color = -1, alpha = -1, emission = -1, texTransform = -1;
        GLint rim = -1, objectSpace = -1;
        int modelDraw = -1;       // whether the last draw's uniforms were a model's (-1: none yet)
        unsigned passSerial = 0;  // the pass whose uniforms it holds
    };
    void applyQuality(int quality);
    static void setTextureFilter(bool smooth);  // of the bound texture
    LitProgram* litProgram(unsigned features);
    void setPassUniforms(LitProgram& p, const Pass& pass);
    void drawMeshes(const std::vector<RenderItem>& items, const Pass& pass);
    void drawShadowMap(const std::vector<RenderItem>& items, const Vec3& eye, const Vec3& forward);
    void drawSky(const Pass& pass);
    // Orders the dome's triangles: those the sun's glow cannot reach first, then the rest.
    void sortSkyAroundSun(const Vec3& sunDir, Vec2 skirt);
    // The sky's colour looking along `dir` (unit), without the sun.
    static Vec3 skyColor(const SkySetup& sky, const Vec3& dir);
    void drawParticles(Engine& engine, const Mat4& view, const Mat4& proj);
    // Calls `fn(mesh, world)` for every part of an item: its shape, or each posed node of its model.
    template <class Fn> void forEachPart(const RenderItem& it, Fn&& fn);
    const GpuModel& gpuModel(const RenderItem& it);
    // A model's item as the minimap draws it: a box round the model's frame, in its mean colour.
    RenderItem mapFootprint(const RenderItem& it);
    GLuint gpuTexture(const Material* m);
    GLuint uploadTexture(const std::shared_ptr<Texture>& texture);
    LightSetup light_;  // the main view's sun, also lighting the minimap

    std::unordered_map<unsigned, LitProgram> litPrograms_;
    std::string litError_;  // why the last variant failed to build
    unsigned passSerial_ = 0;
    GLuint depthProgram_ = 0, skyProgram_ = 0, plainSkyProgram_ = 0, particleProgram_ = 0;
    GpuMesh meshes_[5];
    GLuint skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
    GLsizei skyCount_ = 0, skyPlainCount_ = 0;  // the dome's indices, of them drawn without the sun
    std::vector<float> skyDirs_;                // the dome's corners (direction, lowest ring or not)
    std::vector<uint32_t> skyTriangles_;        // in the order they were built
    Vec3 skySun_{0};                            // the sun the dome's indices are ordered for
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    ShadowLayer shadowLayer_;  // which casters the settled layer holds
    std::vector<const RenderItem*> casterScratch_;
    GLuint settledFbo_ = 0, settledTex_ = 0;
    Mat4 lightViewProj_{1};
    std::unordered_map<const Model*, GpuModel> models_;
    struct MapColor {
        Vec3 plain{1};         // the mean colour of a model's unpainted vertices
        float paintShare = 0;  // of its vertices, those that take the material colour
        std::shared_ptr<const Model> keep;
    };
    std::unordered_map<const Model*, MapColor> mapColors_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<Mat4> nodeScratch_;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    HolderList<ParticleSystem> particleHolders_;
    std::vector<float> particleData_;
    RenderStats stats_;
    int quality_ = -1;             // the quality level the textures are set up for
    bool softwareRaster_ = false;  // Mesa's llvmpipe and the like: every pixel is paid on the processor
    Detail detail_;
    // The depth range and test of the frame being drawn, and the value a clear leaves behind it.
    struct FrameDepth {
        double nearValue = 0, farValue = 1;
        GLenum test = GL_LEQUAL;
        double cleared = 1;
    };
    void useFrameDepth();
    static void useDefaultDepth();
    FrameDepth depth_;
    bool depthTurn_ = false;  // this frame draws in the upper half of the depth range
    bool depthHeld_ = false;  // the depth buffer holds nothing but the last frame's half
    Viewport heldView_;
    GLuint target_ = 0, heldTarget_ = 0;  // the framebuffer the scene is drawn into, and the last one
};

// The view matrix looking straight down at `center` with `yaw` degrees at the top of the map,
// as the engine's cameras build them (right-handed view of the left-handed world).
Mat4 topDownView(const Vec3& center, float yaw, float height);

}  // namespace ms::app
