#include "app/desktop/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/Culling.h"
#include "app/desktop/Shaders.h"
#include "engine/kits/Minimap.h"
#include "engine/render/Environment.h"
#include "engine/render/ParticleSystem.h"

namespace ms::app {

namespace {

// Vertices of every lit mesh: position, normal, colour, glow, how much the renderer's own
// material colour replaces the colour (1 for primitive shapes and "Paint" parts), and where the
// model's own texture is read.
struct LitVertex {
    float position[3], normal[3], color[3], emissive[3], paint, uv[2];
};

// Elevations (degrees) of the dome's rings above its lowest one: close together near the
// horizon, where the colour changes fastest. The first is where the colour below the horizon
// has become the ground's.
constexpr float kSkyRings[] = {-9.594f, -6, -3, -1.5f, 0,  1,     2,  3.5f, 5,  7.5f,
                               10,      14, 19, 25,    32, 38.7f, 50, 65,   80, 90};
constexpr int kSkySegments = 32;

// A source is compiled after the platform's preamble and a variant's `defines`.
GLuint compile(GLenum kind, const char* src, std::string& error, const std::string& defines) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {kShaderPreamble, defines.c_str(), src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint linkShaders(const char* vs, const char* fs, std::string& error, const std::string& defines) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error, defines);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, defines);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

GLint loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

}  // namespace

Mat4 topDownView(const Vec3& center, float yaw, float height) {
    const float a = glm::radians(yaw);
    const Vec3 r(std::cos(a), 0, -std::sin(a));  // map right
    const Vec3 u(std::sin(a), 0, std::cos(a));   // map up: the facing at `yaw`
    const Vec3 b(0, 1, 0);                       // towards the viewer above
    const Vec3 eye = center + Vec3(0, height, 0);
    Mat4 v(1);
    v[0][0] = r.x;
    v[1][0] = r.y;
    v[2][0] = r.z;
    v[0][1] = u.x;
    v[1][1] = u.y;
    v[2][1] = u.z;
    v[0][2] = b.x;
    v[1][2] = b.y;
    v[2][2] = b.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = -glm::dot(b, eye);
    return v;
}

Renderer::~Renderer() {
    auto freeMesh = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh& m : meshes_) freeMesh(m);
    for (auto& [k, gm] : models_)
        for (auto& parts : gm.meshes)
            for (GpuMesh& m : parts) freeMesh(m);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    for (GLuint b : {skyVbo_, skyEbo_})
        if (b) glDeleteBuffers(1, &b);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    for (GLuint f : {shadowFbo_, settledFbo_})
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint t : {shadowTex_, settledTex_})
        if (t) glDeleteTextures(1, &t);
    for (auto& [k, p] : litPrograms_)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {depthProgram_, skyProgram_, plainSkyProgram_, particleProgram_})
        if (p) glDeleteProgram(p);
}

namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowRadius = 32;  // metres around the view's focus that cast and take shadows
constexpr float kShadowStep = 2;     // metres the map's focus moves by: its settled layer holds between steps

void uploadLit(GLuint& vao, GLuint& vbo, GLuint& ebo, const std::vector<LitVertex>& v,
               const std::vector<uint32_t>& idx) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LitVertex)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(LitVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, emissive)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, paint)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(LitVertex, uv)));
    glBindVertexArray(0);
}

// A kShadowSize² depth texture and its framebuffer; `compared` makes it a shadow sampler's.
bool makeDepthTarget(GLuint& tex, GLuint& fbo, bool compared) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 16 bits hold the 300 m deep map to 5 mm, far finer than its bias, and halve the frame's copy.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compared ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compared ? GL_LINEAR : GL_NEAREST);
    if (compared) {
        // Beyond the map's edges its edge texels, which casters never cover: lit. (Cheaper than a
        // border colour, which a software rasteriser tests for at every lookup.)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return ok;
}

}  // namespace

bool Renderer::init(std::string& error) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    softwareRaster_ = renderer.find("llvmpipe") != std::string::npos ||
                      renderer.find("softpipe") != std::string::npos || renderer.find("swrast") != std::string::npos;
    // The variants every level draws with, built now so that a broken driver shows at once.
    for (unsigned f : {0u, unsigned(kShadows), kShadows | kPlanarTexture, kShadows | kModelTexture, unsigned(kGlow),
                       unsigned(kMapShapes)}) {
        if (!litProgram(f)) {
            error = litError_;
            return false;
        }
    }
    depthProgram_ = linkShaders(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!depthProgram_) return false;
    skyProgram_ = linkShaders(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (skyProgram_)
        plainSkyProgram_ = linkShaders(shaders::kSkyVertex, shaders::kSkyFragment, error, "#define NO_SUN\n");
    if (!plainSkyProgram_) return false;
    particleProgram_ = linkShaders(shaders::kParticleVertex, shaders::kParticleFragment, error);
    if (!particleProgram_) return false;

    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Plane};
    for (PrimitiveShape s : shapes) {
        MeshData data = makePrimitive(s);
        std::vector<LitVertex> v;
        v.reserve(data.vertices.size());
        for (const MeshVertex& mv : data.vertices)
            v.push_back({{mv.position.x, mv.position.y, mv.position.z},
                         {mv.normal.x, mv.normal.y, mv.normal.z},
                         {1, 1, 1},
                         {0, 0, 0},
                         1,
                         {0, 0}});
        GpuMesh& m = meshes_[static_cast<int>(s)];
        uploadLit(m.vao, m.vbo, m.ebo, v, data.indices);
        m.count = static_cast<GLsizei>(data.indices.size());
    }

    {
        // The dome: the lowest ring (moved by the shader), then the fixed rings up to the zenith, and
        // last the point straight down, which closes the dome under its lowest ring.
        std::vector<float> v;
        std::vector<uint32_t> idx;
        const int rings = 1 + static_cast<int>(std::size(kSkyRings));
        for (int r = 0; r < rings; ++r) {
            const float e = glm::radians(r == 0 ? 0.f : kSkyRings[r - 1]);
            for (int k = 0; k < kSkySegments; ++k) {
                const float a = 2 * glm::pi<float>() * static_cast<float>(k) / kSkySegments;
                v.insert(v.end(),
                         {std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e), r == 0 ? 1.f : 0.f});
            }
        }
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < kSkySegments; ++k) {
                const auto a = static_cast<uint32_t>(r * kSkySegments + k);
                const auto b = static_cast<uint32_t>(r * kSkySegments + (k + 1) % kSkySegments);
                idx.insert(idx.end(), {a, b, a + kSkySegments, b, b + kSkySegments, a + kSkySegments});
            }
        const auto nadir = static_cast<uint32_t>(rings * kSkySegments);
        v.insert(v.end(), {0, -1, 0, 0});
        for (int k = 0; k < kSkySegments; ++k)
            idx.insert(idx.end(), {static_cast<uint32_t>((k + 1) % kSkySegments), static_cast<uint32_t>(k), nadir});
        glGenVertexArrays(1, &skyVao_);
        glBindVertexArray(skyVao_);
        glGenBuffers(1, &skyVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &skyEbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glBindVertexArray(0);
        skyCount_ = static_cast<GLsizei>(idx.size());
        skyDirs_ = std::move(v);
        skyTriangles_ = std::move(idx);
    }

    // The sun's shadow map: a depth texture compared in the shader (hardware PCF where there is
    // one), and the layer of settled casters that is copied into it each frame.
    if (!makeDepthTarget(shadowTex_, shadowFbo_, true) || !makeDepthTarget(settledTex_, settledFbo_, false)) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while building the meshes";
        return false;
    }
    return true;
}

SceneLook sceneLook(const Camera& camera) {
    SceneLook look;
    const Environment* env = Environment::active();
    const Light* sun = env && env->sun && env->sun->isActiveAndEnabled() ? env->sun.get() : nullptr;
    if (!sun)
        for (const Light* li : Light::all())
            if (li->isActiveAndEnabled() && li->type == LightType::Directional) {
                sun = li;
                break;
            }
    if (sun) {
        look.sunDirection = sun->transform()->forward();
        look.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    }
    if (glm::length(look.sunDirection) < 1e-4f) look.sunDirection = Vec3(0.3f, -1, 0.5f);
    look.sunDirection = glm::normalize(look.sunDirection);
    // A sun at or below the horizon would light the ground from underneath.
    if (look.sunDirection.y > -0.15f)
        look.sunDirection = glm::normalize(Vec3(look.sunDirection.x, -0.15f, look.sunDirection.z));
    auto rgb = [](const Color& c) { return Vec3(c.r, c.g, c.b); };
    look.fogDistance = std::clamp(camera.farClipPlane, 20.f, 260.f);
    if (env) {
        look.zenith = rgb(env->skyZenith);
        look.horizon = rgb(env->skyHorizon);
        look.ground = rgb(env->skyGround);
        look.ambient = rgb(env->ambient);
        // Under a night sky the world would sink into black: the moon lights it from all round,
        // the player's surroundings get more of that light, and models a moonlit rim.
        const float sky = std::max({look.zenith.x, look.zenith.y, look.zenith.z});
        const float night = 1 - glm::smoothstep(0.04f, 0.14f, sky);
        look.ambient += night * Vec3(0.13f, 0.14f, 0.19f);
        look.rim = night * Vec3(0.6f, 0.66f, 0.9f);
        look.nearFill = night * 1.3f;
        // The fog lies low: from high above (a climbing jet, the overview) the ground shows through.
        if (env->fogDistance > 0)
            look.fogDistance = std::max({env->fogDistance, 1.f, 2 * camera.transform()->position().y});
        return look;
    }
    // A dark background (a night or city scene) gives a dark sky.
    const Vec3 b = rgb(camera.backgroundColor);
    look.zenith = b * 0.75f;
    look.horizon =
        glm::mix(b, Vec3(0.92f, 0.90f, 0.86f), 0.45f * (0.35f + 0.65f * std::min(1.f, glm::length(b) * 1.4f)));
    look.ground = glm::mix(look.horizon, Vec3(0.35f, 0.32f, 0.28f) * std::min(1.f, glm::length(b) * 1.6f), 0.5f);
    return look;
}

const Renderer::GpuModel& Renderer::gpuModel(const RenderItem& it) {
    auto found = models_.find(it.model);
    if (found != models_.end()) return found->second;
    GpuModel& gm = models_[it.model];
    gm.keep = it.renderer ? it.renderer->model : nullptr;
    for (const auto& prims : it.model->meshes) {
        // One draw for the untextured parts of a mesh, and one for each texture it uses.
        std::vector<const Texture*> groups;
        for (const ModelPrimitive& p : prims)
            if (std::find(groups.begin(), groups.end(), p.texture.get()) == groups.end())
                groups.push_back(p.texture.get());
        std::vector<GpuMesh> parts;
        for (const Texture* group : groups) {
            std::vector<LitVertex> v;
            std::vector<uint32_t> idx;
            const std::shared_ptr<Texture>* texture = nullptr;
            GpuMesh m;
            bool painted = false, plain = false;
            for (const ModelPrimitive& p : prims) {
                if (p.texture.get() != group) continue;
                texture = &p.texture;
                (p.paint ? painted : plain) = true;
                if (p.emissive != Vec3(0)) m.glows = true;
                const auto base = static_cast<uint32_t>(v.size());
                for (const ModelVertex& mv : p.vertices)
                    v.push_back({{mv.position.x, mv.position.y, mv.position.z},
                                 {mv.normal.x, mv.normal.y, mv.normal.z},
                                 {p.color.r, p.color.g, p.color.b},
                                 {p.emissive.x, p.emissive.y, p.emissive.z},
                                 p.paint ? 1.f : 0.f,
                                 {mv.uv.x, mv.uv.y}});
                for (uint32_t i : p.indices) idx.push_back(base + i);
            }
            if (idx.empty()) continue;
            m.paint = !painted ? GpuMesh::kNoPaint : plain ? GpuMesh::kSomePaint : GpuMesh::kAllPaint;
            uploadLit(m.vao, m.vbo, m.ebo, v, idx);
            m.count = static_cast<GLsizei>(idx.size());
            if (group) m.texture = uploadTexture(*texture);
            parts.push_back(m);
        }
        gm.meshes.push_back(std::move(parts));
    }
    return gm;
}

RenderItem Renderer::mapFootprint(const RenderItem& it) {
    const Model& m = *it.model;
    // Worked out on the processor alone: uploading the model here would change the bindings
    // that the map's draws keep track of.
    auto found = mapColors_.find(&m);
    if (found == mapColors_.end()) {
        MapColor mc;
        Vec3 plainSum(0);
        size_t plainCount = 0, paintCount = 0;
        for (const auto& prims : m.meshes)
            for (const ModelPrimitive& p : prims) {
                if (p.paint) {
                    paintCount += p.vertices.size();
                } else {
                    plainSum += Vec3(p.color.r, p.color.g, p.color.b) * static_cast<float>(p.vertices.size());
                    plainCount += p.vertices.size();
                }
            }
        if (plainCount) mc.plain = plainSum / static_cast<float>(plainCount);
        if (plainCount + paintCount) mc.paintShare = static_cast<float>(paintCount) / (plainCount + paintCount);
        mc.keep = it.renderer ? it.renderer->model : nullptr;
        found = mapColors_.emplace(&m, mc).first;
    }
    const MapColor& gm = found->second;
    RenderItem box = it;
    box.model = nullptr;
    box.pose = nullptr;
    box.shape = PrimitiveShape::Box;
    box.world = glm::scale(glm::translate(it.world, (m.boundsMin + m.boundsMax) * 0.5f),
                           glm::max(m.boundsMax - m.boundsMin, Vec3(0.05f)));
    const Vec3 c = glm::mix(gm.plain, Vec3(it.color.r, it.color.g, it.color.b), gm.paintShare);
    box.color = Color{c.x, c.y, c.z, it.color.a};
    return box;
}

GLuint Renderer::gpuTexture(const Material* m) {
    if (!m || !m->texture) return 0;
    return uploadTexture(m->texture);
}

GLuint Renderer::uploadTexture(const std::shared_ptr<Texture>& texture) {
    const Texture* t = texture.get();
    if (!t || t->rgba.empty()) return 0;
    auto found = textures_.find(t);
    if (found != textures_.end()) return found->second.id;
    GpuTexture& g = textures_[t];
    g.keep = texture;
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    setTextureFilter(detail_.smoothTextures);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return g.id;
}

template <class Fn> void Renderer::forEachPart(const RenderItem& it, Fn&& fn) {
    if (!it.model) {
        fn(meshes_[static_cast<int>(it.shape)], it.world);
        return;
    }
    const GpuModel& gm = gpuModel(it);
    it.model->nodeMatrices(nodeScratch_, it.pose);
    for (size_t i = 0; i < it.model->nodes.size(); ++i) {
        const int mesh = it.model->nodes[i].mesh;
        if (mesh < 0 || static_cast<size_t>(mesh) >= gm.meshes.size()) continue;
        for (const GpuMesh& part : gm.meshes[static_cast<size_t>(mesh)]) fn(part, it.world * nodeScratch_[i]);
    }
}

Renderer::Detail Renderer::detailFor(int quality, bool softwareRaster) {
    Detail d;
    d.smoothTextures = quality >= 1;
    d.shadows = quality >= 2;
    // On a software rasteriser the four-texel lookups of soft edges cost about a tenth of the frame.
    d.softShadows = quality >= (softwareRaster ? 4 : 3);
    return d;
}

void Renderer::setTextureFilter(bool smooth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
}

void Renderer::applyQuality(int quality) {
    const Detail d = detailFor(quality, softwareRaster_);
    const bool retune =
        quality_ < 0 || d.smoothTextures != detail_.smoothTextures || d.softShadows != detail_.softShadows;
    detail_ = d;
    quality_ = quality;
    if (!retune) return;
    for (auto& [key, t] : textures_) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        setTextureFilter(d.smoothTextures);
    }
    // Soft edges: the comparison's linear filter blends four texels.
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, d.softShadows ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, d.softShadows ? GL_LINEAR : GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::drawScene(Engine& engine, Viewport vp, const std::vector<Viewport>& covered) {
    stats_ = {};
    // The window's framebuffer, or the one a render scale below 1 draws the scene into.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    target_ = static_cast<GLuint>(target);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);
    Camera* cam = RenderSystem::of(engine).activeCamera();
    if (!cam || vp.width <= 0 || vp.height <= 0) {
        glClearColor(0.05f, 0.05f, 0.06f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        depthHeld_ = false;
        return;
    }
    const Vec2 size(static_cast<float>(vp.width), static_cast<float>(vp.height));
    Pass pass;
    pass.view = cam->viewMatrix();
    pass.proj = cam->projectionMatrix(cam->aspectFor(size));
    pass.eye = cam->transform()->position();
    const SceneLook look = sceneLook(*cam);
    light_ = {look.sunDirection, look.sunColor};
    pass.sky = {look.zenith, look.horizon, look.ground, look.ambient, look.rim, look.nearFill};
    pass.fogDistance = look.fogDistance;
    applyQuality(RenderSystem::of(engine).qualityLevel());
    pass.shadows = detail_.shadows;

    const std::vector<RenderItem> items = RenderSystem::of(engine).renderItems();
    if (pass.shadows) drawShadowMap(items, pass.eye, cam->transform()->forward());
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // A perspective view's sky covers every pixel that nothing else does, and clearing a frame's
    // colour costs a software rasteriser about a tenth of it. An orthographic view looks one way
    // only and has the sky's colour that way.
    const bool perspective = pass.proj[3][3] == 0;
    if (!perspective) {
        const Vec3 clear = skyColor(pass.sky, cam->transform()->forward());
        glClearColor(clear.x, clear.y, clear.z, 1);
    }
    // So does clearing its depth. There, frames take turns at the two halves of the depth range,
    // each with its near end away from the other half: all the last frame left lies behind all
    // this one draws, as if cleared. The sky writes its depth, so every pixel holds this frame's.
    // (Where the depth buffer may not outlive a swap, as on tiled GPUs, clearing is cheap anyway.)
    const bool turns = softwareRaster_ && perspective;
    const bool held = turns && depthHeld_ && vp == heldView_ && target_ == heldTarget_;
    depthTurn_ = turns && !depthTurn_;
    depth_ = !turns ? FrameDepth{} : depthTurn_ ? FrameDepth{1, 0.5, GL_GEQUAL, 0} : FrameDepth{0, 0.5, GL_LEQUAL, 1};
    useFrameDepth();
    const GLbitfield clear = (perspective ? 0 : GL_COLOR_BUFFER_BIT) | (held ? 0 : GL_DEPTH_BUFFER_BIT);
    if (clear) glClear(clear);
    if (!covered.empty()) {
        // The near end of the frame's depth hides the covered pixels from all the frame draws
        // (the sky too); being of this frame's half, they lie behind the next one as well.
        glEnable(GL_SCISSOR_TEST);
        glClearDepth(depth_.nearValue);
        for (const Viewport& c : covered) {
            if (c.width <= 0 || c.height <= 0) continue;
            glScissor(c.x, c.y, c.width, c.height);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glClearDepth(depth_.cleared);
        glDisable(GL_SCISSOR_TEST);
    }
    drawMeshes(items, pass);
    drawParticles(engine, pass.view, pass.proj);
    depthHeld_ = turns;
    heldView_ = vp;
    heldTarget_ = target_;
    useDefaultDepth();
}

void Renderer::useFrameDepth() {
    glDepthRange(depth_.nearValue, depth_.farValue);
    glDepthFunc(depth_.test);
    glClearDepth(depth_.cleared);
}

void Renderer::useDefaultDepth() {
    glDepthRange(0, 1);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1);
}

void Renderer::drawShadowMap(const std::vector<RenderItem>& items, const Vec3& eye, const Vec3& forward) {
    const LightSetup& l = light_;
    // Centred ahead of the camera, where the player looks; snapped to whole steps so that shadow
    // edges hold still while the camera moves and the settled layer stays valid between steps.
    Vec3 flat(forward.x, 0, forward.z);
    if (glm::length(flat) > 1e-3f) flat = glm::normalize(flat);
    Vec3 focus(eye.x + flat.x * kShadowRadius * 0.5f, 0, eye.z + flat.z * kShadowRadius * 0.5f);
    const Vec3 up = std::fabs(l.direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0), l.direction, up);
    Vec3 f = Vec3(view * Vec4(focus, 1));
    f = glm::floor(f / kShadowStep) * kShadowStep;
    view = glm::translate(Mat4(1), -f) * view;
    const Mat4 proj = glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, -150.f, 150.f);
    lightViewProj_ = proj * view;

    const Frustum reach(lightViewProj_);
    casterScratch_.clear();
    for (const RenderItem& it : items) {
        if (!it.castShadows || it.color.a < 0.5f || (it.material && it.material->emission > 0)) continue;
        if (it.shape == PrimitiveShape::Plane && !it.model) continue;  // flat ground shades nothing
        if (reach.mayShow(worldBounds(it))) casterScratch_.push_back(&it);
    }
    const bool redrawLayer = shadowLayer_.update(casterScratch_, lightViewProj_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(loc(depthProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    const GLint modelLoc = loc(depthProgram_, "uModel");
    GLuint vao = 0;
    auto drawCaster = [&](const RenderItem& it) {
        forEachPart(it, [&](const GpuMesh& mesh, const Mat4& world) {
            glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(world));
            if (mesh.vao != vao) glBindVertexArray(vao = mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        });
    };
    // Casters leave the map's outermost texels at the far depth, which the lookups clamp to.
    glScissor(1, 1, kShadowSize - 2, kShadowSize - 2);
    if (redrawLayer) {
        glBindFramebuffer(GL_FRAMEBUFFER, settledFbo_);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < casterScratch_.size(); ++i)
            if (shadowLayer_.inLayer(i)) drawCaster(*casterScratch_[i]);
        ++stats_.shadowLayerDraws;
    }

    // The frame's map: the settled layer, edges and all, and the moving casters over it.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, settledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glEnable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < casterScratch_.size(); ++i)
        if (!shadowLayer_.inLayer(i)) drawCaster(*casterScratch_[i]);
    glDisable(GL_SCISSOR_TEST);
    stats_.shadowCasters = static_cast<int>(casterScratch_.size());
    stats_.settledCasters = shadowLayer_.layerSize();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
}

Vec3 Renderer::skyColor(const SkySetup& sky, const Vec3& dir) {
    const float up = dir.y;
    if (up > 0) return glm::mix(sky.horizon, sky.zenith, std::pow(std::min(up * 1.6f, 1.f), 0.6f));
    return glm::mix(sky.horizon, sky.ground, std::min(-up * 6.f, 1.f));
}

void Renderer::drawSky(const Pass& pass) {
    // An orthographic view looks one way only: its sky is the colour it was cleared to.
    if (pass.proj[3][3] != 0) return;
    // The dome lies on the far plane: clamped there, none of it is clipped away by rounding.
    setDepthClamp(true);
    const LightSetup& l = light_;
    const Vec3 sunDir = -l.direction;
    // The lowest ring goes down as far as the sun's glow still shows (a low sun's reaches below
    // the horizon), and no further: below it is ground colour, cleared, not drawn.
    const float sunElevation = glm::degrees(std::asin(std::clamp(sunDir.y, -1.f, 1.f)));
    const float skirt =
        glm::radians(std::clamp(std::min(kSkyRings[0] - 1, sunElevation - 40), -89.f, kSkyRings[0] - 1));
    const Vec2 skirtCs(std::cos(skirt), std::sin(skirt));
    if (sunDir != skySun_) sortSkyAroundSun(sunDir, skirtCs);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth_.test);
    glDepthMask(GL_TRUE);  // the far plane's depth where nothing else is
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    const Mat4 viewRot = pass.proj * Mat4(glm::mat3(pass.view));
    // The triangles the sun's glow reaches are drawn with it, the rest with the gradient alone.
    const struct {
        GLuint program;
        GLsizei first, count;
    } parts[] = {{plainSkyProgram_, 0, skyPlainCount_}, {skyProgram_, skyPlainCount_, skyCount_ - skyPlainCount_}};
    for (const auto& part : parts) {
        if (part.count == 0) continue;
        const GLuint p = part.program;
        glUseProgram(p);
        glUniformMatrix4fv(loc(p, "uViewRot"), 1, GL_FALSE, glm::value_ptr(viewRot));
        glUniform3fv(loc(p, "uSkyZenith"), 1, glm::value_ptr(pass.sky.zenith));
        glUniform3fv(loc(p, "uSkyHorizon"), 1, glm::value_ptr(pass.sky.horizon));
        glUniform3fv(loc(p, "uSkyGround"), 1, glm::value_ptr(pass.sky.ground));
        glUniform2f(loc(p, "uSkirt"), skirtCs.x, skirtCs.y);
        glUniform3fv(loc(p, "uSunDir"), 1, glm::value_ptr(sunDir));
        glUniform3fv(loc(p, "uSunColor"), 1, glm::value_ptr(l.color));
        glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(part.first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    setDepthClamp(false);
}

void Renderer::sortSkyAroundSun(const Vec3& sunDir, Vec2 skirt) {
    // The glow is under half a colour level beyond 48 degrees from the sun; a triangle's inside
    // lies within 20 degrees of one of its corners.
    const float reach = std::cos(glm::radians(48.f + 20.f));
    std::vector<uint32_t> plain, lit;
    for (size_t i = 0; i + 2 < skyTriangles_.size(); i += 3) {
        float nearest = -1;
        for (size_t c = 0; c < 3; ++c) {
            const float* d = &skyDirs_[4 * skyTriangles_[i + c]];
            const Vec3 dir = d[3] > 0.5f ? Vec3(d[0] * skirt.x, skirt.y, d[2] * skirt.x) : Vec3(d[0], d[1], d[2]);
            nearest = std::max(nearest, glm::dot(glm::normalize(dir), sunDir));
        }
        std::vector<uint32_t>& to = nearest > reach ? lit : plain;
        to.insert(to.end(), &skyTriangles_[i], &skyTriangles_[i] + 3);
    }
    skyPlainCount_ = static_cast<GLsizei>(plain.size());
    plain.insert(plain.end(), lit.begin(), lit.end());
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(plain.size() * sizeof(uint32_t)), plain.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    skySun_ = sunDir;
}

Renderer::LitProgram* Renderer::litProgram(unsigned features) {
    auto found = litPrograms_.find(features);
    if (found != litPrograms_.end()) return found->second.id ? &found->second : nullptr;
    LitProgram& p = litPrograms_[features];
    if (features & kMapShapes) {
        p.id = linkShaders(shaders::kMapVertex, shaders::kMapFragment, litError_);
    } else {
        std::string defines;
        if (features & kPlanarTexture) defines += "#define PLANAR\n";
        if (features & kModelTexture) defines += "#define MODEL_TEXTURE\n";
        if (features & kShadows) defines += "#define SHADOWS\n";
        if (features & kGlow) defines += "#define GLOW\n";
        if (features & kPartGlow) defines += "#define PART_GLOW\n";
        if (features & kSomePaint) defines += "#define SOME_PAINT\n";
        p.id = linkShaders(shaders::kLitVertex, shaders::kLitFragment, litError_, defines);
    }
    if (!p.id) return nullptr;
    p.model = loc(p.id, "uModel");
    p.normalMat = loc(p.id, "uNormalMat");
    p.color = loc(p.id, "uColor");
    p.alpha = loc(p.id, "uAlpha");
    p.emission = loc(p.id, "uEmission");
    p.texTransform = loc(p.id, "uTexTransform");
    p.rim = loc(p.id, "uRim");
    p.objectSpace = loc(p.id, "uObjectSpace");
    glUseProgram(p.id);
    glUniform1i(loc(p.id, "uTexture"), 0);
    glUniform1i(loc(p.id, "uShadowMap"), 1);
    glUniform1i(loc(p.id, "uModelTexture"), 2);
    glUseProgram(0);
    return &p;
}

void Renderer::setPassUniforms(LitProgram& p, const Pass& pass) {
    if (p.passSerial == passSerial_) return;
    p.passSerial = passSerial_;
    const Mat4 viewProj = pass.proj * pass.view;
    const LightSetup& l = light_;
    const float fog = std::max(pass.fogDistance, 1.f);
    glUniformMatrix4fv(loc(p.id, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(p.id, "uLightDir"), 1, glm::value_ptr(l.direction));
    glUniform3fv(loc(p.id, "uLightColor"), 1, glm::value_ptr(l.color));
    glUniform3fv(loc(p.id, "uEye"), 1, glm::value_ptr(pass.eye));
    glUniform3fv(loc(p.id, "uSkyZenith"), 1, glm::value_ptr(pass.sky.zenith));
    glUniform3fv(loc(p.id, "uSkyGround"), 1, glm::value_ptr(pass.sky.ground));
    glUniform3fv(loc(p.id, "uAmbient"), 1, glm::value_ptr(pass.sky.ambient));
    glUniform3fv(loc(p.id, "uFogColor"), 1, glm::value_ptr(pass.sky.horizon));
    glUniform1f(loc(p.id, "uFogScale"), 1.2f / (fog * fog));
    glUniform1f(loc(p.id, "uNearFill"), pass.sky.nearFill);
    p.modelDraw = -1;
    glUniformMatrix4fv(loc(p.id, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
}

void Renderer::drawMeshes(const std::vector<RenderItem>& items, const Pass& pass) {
    ++passSerial_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth_.test);
    glCullFace(GL_BACK);
    if (pass.shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    glActiveTexture(GL_TEXTURE0);
    const Frustum frustum(pass.proj * pass.view);

    // Only what changes from one draw to the next is sent.
    GLuint program = 0, vao = 0, planar = 0, modelTexture = 0;
    GLenum frontFace = 0;
    bool culling = false;
    glDisable(GL_CULL_FACE);
    auto setCulling = [&](bool on) {
        if (on == culling) return;
        culling = on;
        if (on) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    };

    RenderItem footprint;
    auto draw = [&](const RenderItem& item, bool opaque) {
        // The map shows a model as its footprint: a box round its frame in its average colour.
        const RenderItem& it = pass.map && item.model ? (footprint = mapFootprint(item)) : item;
        const Material* mat = it.material;
        const GLuint tex = pass.map ? 0 : gpuTexture(mat);
        const bool glow = mat && mat->emission > 0;
        // Closed shapes show only their outsides; planes and see-through things both sides.
        setCulling(opaque && (it.model || it.shape != PrimitiveShape::Plane));
        forEachPart(it, [&](const GpuMesh& mesh, const Mat4& world) {
            const glm::mat3 m3(world);
            const float det = glm::determinant(m3);
            if (std::fabs(det) < 1e-12f) return;  // scaled to nothing
            unsigned features = kMapShapes;
            if (!pass.map) {
                features = glow ? unsigned(kGlow) : (pass.shadows ? unsigned(kShadows) : 0u);
                if (tex && mesh.paint != GpuMesh::kNoPaint) features |= kPlanarTexture;
                if (tex && mesh.paint == GpuMesh::kSomePaint) features |= kSomePaint;
                if (mesh.texture) features |= kModelTexture;
                if (mesh.glows && !glow) features |= kPartGlow;
            }
            LitProgram* p = litProgram(features);
            if (!p) return;
            if (p->id != program) {
                glUseProgram(program = p->id);
                setPassUniforms(*p, pass);
            }
            glUniform4f(p->color, it.color.r, it.color.g, it.color.b, it.color.a);
            if (const int model = it.model ? 1 : 0; model != p->modelDraw) {
                p->modelDraw = model;
                const Vec3 rim = model ? pass.sky.rim : Vec3(0);
                glUniform3fv(p->rim, 1, glm::value_ptr(rim));
                glUniform1f(p->objectSpace, static_cast<float>(model));
            }
            glUniform1f(p->alpha, it.color.a);
            if (glow) glUniform1f(p->emission, mat->emission);
            if (tex) {
                if (tex != planar) glBindTexture(GL_TEXTURE_2D, planar = tex);
                const float tile = std::max(mat->texture->tile, 1e-3f);
                glUniform4f(p->texTransform, mat->mainTextureScale.x / tile, mat->mainTextureScale.y / tile,
                            mat->mainTextureOffset.x, mat->mainTextureOffset.y);
            }
            if (mesh.texture && mesh.texture != modelTexture) {
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, modelTexture = mesh.texture);
                glActiveTexture(GL_TEXTURE0);
            }
            // Outsides wind counter-clockwise in the world, which the view's mirror turns clockwise
            // on screen; a mirroring scale turns them back.
            const GLenum face = det > 0 ? GL_CW : GL_CCW;
            if (face != frontFace) glFrontFace(frontFace = face);
            const glm::mat3 normal = glm::transpose(glm::inverse(m3));
            glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(world));
            glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(normal));
            if (mesh.vao != vao) glBindVertexArray(vao = mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
            if (!pass.map) ++stats_.drawCalls;
        });
        if (!pass.map) ++stats_.meshes;
    };

    glDisable(GL_BLEND);
    const std::vector<size_t> order = opaqueDrawOrder(items, pass.view, frustum);
    for (size_t i : order) draw(items[i], true);
    if (!pass.map) {
        // The sky after the opaque meshes, so that only the pixels nothing covers are shaded, and
        // before the see-through ones, which show it behind them.
        drawSky(pass);
        program = vao = 0;
        culling = false;  // the sky leaves culling off
    }

    std::vector<std::pair<float, const RenderItem*>> transparent;
    for (const RenderItem& it : items) {
        if (it.color.a <= 0) continue;
        const bool shows = frustum.mayShow(worldBounds(it));
        if (!shows && !pass.map) ++stats_.culled;
        if (shows && it.color.a < 1) transparent.push_back({(pass.view * it.world[3]).z, &it});
    }
    if (!transparent.empty()) {
        // farthest first (view space looks down -z)
        std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first < b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [z, it] : transparent) draw(*it, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::drawParticles(Engine& engine, const Mat4& view, const Mat4& proj) {
    particleData_.clear();
    // Billboards face the camera: its right and up in world space are the view matrix's rows.
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    for (ParticleSystem* ps : activeComponentsOf(particleHolders_, engine)) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        ++stats_.particleSystems;
        for (const Particle& p : ps->particles()) {
            const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 0.f;
            const float alpha = p.color.a * (1 - life * life);
            const float h = p.size * 0.5f;
            const Vec3 c[4] = {p.position + (-right - up) * h, p.position + (right - up) * h,
                               p.position + (right + up) * h, p.position + (-right + up) * h};
            const Vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i : {0, 1, 2, 0, 2, 3})
                particleData_.insert(particleData_.end(), {c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, p.color.r,
                                                           p.color.g, p.color.b, alpha});
            ++stats_.particles;
        }
    }
    if (particleData_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(particleProgram_);
    const Mat4 viewProj = proj * view;
    glUniformMatrix4fv(loc(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleData_.size() / 9));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawMinimap(Engine& engine, const Minimap& map, Viewport vp) {
    if (vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    // The map has a depth buffer of its own (it is drawn into its own layer): the whole range,
    // cleared, whatever turn the scene's depth halves are at.
    const FrameDepth sceneDepth = depth_;
    depth_ = FrameDepth{};
    useFrameDepth();
    const Color bg{0.08f, 0.10f, 0.12f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float height = 500;
    const float half = std::max(map.viewSize, 1.f) * 0.5f;
    const float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
    const Vec3 center = map.viewCenter();
    Pass pass;
    pass.view = topDownView(center, map.viewYaw(), height);
    pass.proj = glm::ortho(-half * aspect, half * aspect, -half, half, 0.1f, 2 * height);
    pass.eye = center + Vec3(0, height, 0);
    pass.sky = {Vec3(0.5f), Vec3(bg.r, bg.g, bg.b), Vec3(0.4f)};
    pass.fogDistance = 4 * height;
    pass.shadows = false;
    pass.map = true;
    const RenderStats keep = stats_;
    drawMeshes(RenderSystem::of(engine).renderItems(), pass);
    stats_ = keep;  // the frame's count is the main view's
    glDisable(GL_SCISSOR_TEST);
    depth_ = sceneDepth;
    useDefaultDepth();
}

}  // namespace ms::app
