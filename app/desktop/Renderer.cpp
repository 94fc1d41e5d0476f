#include "app/desktop/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ParticleSystem.h"
#include "engine/services/Minimap.h"

namespace ms::app {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDistance;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // sky above, warm ground below: shapes stay readable on their unlit side
    vec3 ambient = mix(vec3(0.30, 0.28, 0.26), vec3(0.42, 0.46, 0.52), n.y * 0.5 + 0.5);
    vec3 c = uColor.rgb * (ambient + diffuse * uLightColor * 0.7);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uLightDir);
    c += pow(max(dot(n, h), 0.0), 32.0) * 0.12 * uLightColor;
    float f = smoothstep(0.45, 1.0, length(uEye - vWorld) / uFogDistance);
    fragColor = vec4(mix(c, uFogColor, f), uColor.a);
}
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uOffset;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vWorld = aPos + uOffset;
    vColor = aColor;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uEye;
uniform float uFade;
out vec4 fragColor;
void main() {
    float d = length(vWorld.xz - uEye.xz);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(uFade * 0.5, uFade, d)));
}
)";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    if (r2 > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r2 * r2));
}
)";

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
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

GLuint link(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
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

GLint loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

}  // namespace

Mat4 topDownView(const Vec3& center, float yaw, float height) {
    const float a = glm::radians(yaw);
    const Vec3 r(std::cos(a), 0, -std::sin(a));   // map right
    const Vec3 u(std::sin(a), 0, std::cos(a));    // map up: the facing at `yaw`
    const Vec3 b(0, 1, 0);                        // towards the viewer above
    const Vec3 eye = center + Vec3(0, height, 0);
    Mat4 v(1);
    v[0][0] = r.x; v[1][0] = r.y; v[2][0] = r.z;
    v[0][1] = u.x; v[1][1] = u.y; v[2][1] = u.z;
    v[0][2] = b.x; v[1][2] = b.y; v[2][2] = b.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = -glm::dot(b, eye);
    return v;
}

Renderer::~Renderer() {
    for (GpuMesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
    if (gridVao_) glDeleteVertexArrays(1, &gridVao_);
    if (gridVbo_) glDeleteBuffers(1, &gridVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    for (GLuint p : {litProgram_, lineProgram_, particleProgram_})
        if (p) glDeleteProgram(p);
}

bool Renderer::init(std::string& error) {
    litProgram_ = link(kLitVertex, kLitFragment, error);
    if (!litProgram_) return false;
    lineProgram_ = link(kLineVertex, kLineFragment, error);
    if (!lineProgram_) return false;
    particleProgram_ = link(kParticleVertex, kParticleFragment, error);
    if (!particleProgram_) return false;

    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                     PrimitiveShape::Cylinder, PrimitiveShape::Plane};
    for (PrimitiveShape s : shapes) {
        MeshData data = makePrimitive(s);
        GpuMesh& m = meshes_[static_cast<int>(s)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(data.indices.size());
    }

    // The grid: 1 m lines across 200 m, every tenth stronger; moved with the camera in 10 m steps
    // so that it never ends in view.
    std::vector<float> grid;
    const int half = 100;
    for (int i = -half; i <= half; ++i) {
        const float a = (i % 10 == 0) ? 0.35f : 0.14f;
        const float c = 0.05f;
        auto line = [&](Vec3 p, Vec3 q) {
            for (Vec3 v : {p, q}) grid.insert(grid.end(), {v.x, v.y, v.z, c, c, c, a});
        };
        const float f = static_cast<float>(i);
        line({f, 0.01f, -half}, {f, 0.01f, half});
        line({-half, 0.01f, f}, {half, 0.01f, f});
    }
    glGenVertexArrays(1, &gridVao_);
    glBindVertexArray(gridVao_);
    glGenBuffers(1, &gridVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    gridCount_ = static_cast<GLsizei>(grid.size() / 7);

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

Renderer::LightSetup Renderer::light() const {
    LightSetup l;
    for (const Light* li : Light::all()) {
        if (!li->isActiveAndEnabled() || li->type != LightType::Directional) continue;
        l.direction = glm::normalize(li->transform()->forward());
        l.color = Vec3(li->color.r, li->color.g, li->color.b) * li->intensity;
        break;
    }
    if (glm::length(l.direction) < 1e-4f) l.direction = glm::normalize(Vec3(0.3f, -1, 0.5f));
    l.direction = glm::normalize(l.direction);
    return l;
}

void Renderer::drawScene(Engine& engine, Viewport vp) {
    stats_ = {};
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);
    Camera* cam = RenderSystem::of(engine).activeCamera();
    if (!cam || vp.width <= 0 || vp.height <= 0) {
        glClearColor(0.05f, 0.05f, 0.06f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Color bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Vec2 size(static_cast<float>(vp.width), static_cast<float>(vp.height));
    const Mat4 view = cam->viewMatrix();
    const Mat4 proj = cam->projectionMatrix(cam->aspectFor(size));
    const Vec3 eye = cam->transform()->position();
    drawMeshes(engine, view, proj, eye, bg, std::min(cam->farClipPlane, 400.f));
    drawGrid(proj * view, eye);
    drawParticles(engine, view, proj);
}

void Renderer::drawMeshes(Engine& engine, const Mat4& view, const Mat4& proj, const Vec3& eye, const Color& fog,
                          float fogDistance) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Winding flips between the left-handed world and the right-handed view; draw both sides
    // rather than depend on it.
    glDisable(GL_CULL_FACE);
    glUseProgram(litProgram_);
    const Mat4 viewProj = proj * view;
    const LightSetup l = light();
    glUniformMatrix4fv(loc(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(litProgram_, "uLightDir"), 1, glm::value_ptr(l.direction));
    glUniform3fv(loc(litProgram_, "uLightColor"), 1, glm::value_ptr(l.color));
    glUniform3fv(loc(litProgram_, "uEye"), 1, glm::value_ptr(eye));
    glUniform3f(loc(litProgram_, "uFogColor"), fog.r, fog.g, fog.b);
    glUniform1f(loc(litProgram_, "uFogDistance"), std::max(fogDistance, 1.f));
    const GLint modelLoc = loc(litProgram_, "uModel"), normalLoc = loc(litProgram_, "uNormalMat"),
                colorLoc = loc(litProgram_, "uColor");

    std::vector<RenderItem> items = RenderSystem::of(engine).renderItems();
    std::vector<std::pair<float, const RenderItem*>> transparent;
    auto draw = [&](const RenderItem& it) {
        const glm::mat3 m3(it.world);
        if (std::fabs(glm::determinant(m3)) < 1e-12f) return;   // scaled to nothing
        const glm::mat3 normal = glm::transpose(glm::inverse(m3));
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(it.world));
        glUniformMatrix3fv(normalLoc, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(colorLoc, it.color.r, it.color.g, it.color.b, it.color.a);
        const GpuMesh& mesh = meshes_[static_cast<int>(it.shape)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.meshes;
    };
    glDisable(GL_BLEND);
    for (const RenderItem& it : items) {
        if (it.color.a <= 0) continue;
        if (it.color.a < 1) {
            Vec4 p = view * it.world[3];
            transparent.push_back({p.z, &it});
            continue;
        }
        draw(it);
    }
    if (!transparent.empty()) {
        // farthest first (view space looks down -z)
        std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first < b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [z, it] : transparent) draw(*it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void Renderer::drawGrid(const Mat4& viewProj, const Vec3& eye) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(lineProgram_);
    const Vec3 offset(std::round(eye.x / 10) * 10, 0, std::round(eye.z / 10) * 10);
    glUniformMatrix4fv(loc(lineProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc(lineProgram_, "uOffset"), 1, glm::value_ptr(offset));
    glUniform3fv(loc(lineProgram_, "uEye"), 1, glm::value_ptr(eye));
    glUniform1f(loc(lineProgram_, "uFade"), 60.f);
    glBindVertexArray(gridVao_);
    glDrawArrays(GL_LINES, 0, gridCount_);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawParticles(Engine& engine, const Mat4& view, const Mat4& proj) {
    particleData_.clear();
    // Billboards face the camera: its right and up in world space are the view matrix's rows.
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    for (ParticleSystem* ps : engine.findObjectsOfType<ParticleSystem>()) {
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
                particleData_.insert(particleData_.end(),
                                     {c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, p.color.r, p.color.g, p.color.b, alpha});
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
    const Color bg{0.08f, 0.10f, 0.12f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float height = 500;
    const float half = std::max(map.viewSize, 1.f) * 0.5f;
    const float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
    const Vec3 center = map.viewCenter();
    const Mat4 view = topDownView(center, map.viewYaw(), height);
    const Mat4 proj = glm::ortho(-half * aspect, half * aspect, -half, half, 0.1f, 2 * height);
    const int meshes = stats_.meshes;
    drawMeshes(engine, view, proj, center + Vec3(0, height, 0), bg, 4 * height);
    stats_.meshes = meshes;   // the frame's count is the main view's
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace ms::app
