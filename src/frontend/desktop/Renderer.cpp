#include "frontend/desktop/Renderer.h"

#include "frontend/desktop/Gl.h"
#include "platform/engine/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace tg::desktop {
namespace {

std::string Header(bool gles) {
    // Precision qualifiers are accepted (and ignored) by desktop GLSL 3.30.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;  // rgb, a: how much the instance's colour paints it
layout(location = 3) in vec4 iPositionEmissive;
layout(location = 4) in vec4 iRotation;
layout(location = 5) in vec4 iScale;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 aOffset;  // metres, after the scale
layout(location = 8) in float aMaterial;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmissive;
out vec3 vLocal;
out float vTiling;
out float vMaterial;
out float vHeight;
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 world = iPositionEmissive.xyz + rotate(iRotation, aPosition * iScale.xyz + aOffset);
    // Inverse scale keeps normals right on stretched boxes.
    vNormal = rotate(iRotation, aNormal / max(iScale.xyz, vec3(0.0001)));
    vWorld = world;
    vColor = vec4(mix(aColor.rgb, iColor.rgb * aColor.rgb, aColor.a), iColor.a);
    vMaterial = aMaterial;
    vHeight = (aPosition.y + 0.5) * iScale.y + aOffset.y;
    vEmissive = iPositionEmissive.w;
    vLocal = aPosition;
    vTiling = iScale.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmissive;
in vec3 vLocal;
in float vTiling;
in float vMaterial;
in float vHeight;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float d = length(toEye);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // A faint fill from the viewer keeps faces turned from the sun readable.
    float fill = 0.15 * max(dot(n, toEye / max(d, 0.001)), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse + vec3(fill));
    vec3 c = mix(lit, vColor.rgb, vEmissive);
    // Materials (see Meshes.h): glass takes a little of the sky; lamps glow.
    bool night = uSkyAmbient.b < 0.4;
    if (abs(vMaterial - 1.0) < 0.5) c = mix(c, uSkyAmbient * 0.8, 0.35 * (1.0 - abs(n.y)));
    else if (vMaterial > 1.5 && vMaterial < 3.5) c = mix(c, vColor.rgb, night ? 1.0 : 0.4);
    else if (abs(vMaterial - 5.0) < 0.5) c = night ? vec3(1.0, 0.82, 0.52) : mix(c, uSkyAmbient * 0.7, 0.3);
    else if (abs(vMaterial - 4.0) < 0.5 && vHeight > 4.4 && abs(n.y) < 0.5) {
        // Facades: a window grid from the world position, floors 3.2 m and bays 3 m; at night a
        // share of the windows is lit, by a hash of the window.
        bool alongZ = abs(n.x) > abs(n.z);
        vec2 cell = vec2((alongZ ? vWorld.z : vWorld.x) / 3.0, (vHeight - 4.4) / 3.2);
        vec2 f = fract(cell);
        float win = step(0.24, f.x) * step(f.x, 0.76) * step(0.2, f.y) * step(f.y, 0.78);
        float frame = step(0.18, f.x) * step(f.x, 0.82) * step(0.14, f.y) * step(f.y, 0.84) - win;
        vec3 id = vec3(floor(cell), floor(alongZ ? vWorld.x : vWorld.z));
        float h = fract(sin(dot(id, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
        vec3 glass = night ? (h > 0.58 ? vec3(1.0, 0.8, 0.48) * (0.75 + 0.25 * h) : vec3(0.04, 0.05, 0.08))
                           : mix(vec3(0.16, 0.21, 0.28) * (ambient + uLightColor * diffuse), uSkyAmbient * 0.75, 0.35);
        c = mix(c, c * 1.3 + 0.06, frame);
        c = mix(c, glass, win);
    }
    if (vTiling > 0.0) {
        // A textured material: soft ripples repeated `vTiling` times across each face.
        vec3 p = vLocal * vTiling * 6.2831853;
        float r = sin(p.x + 0.7 * sin(p.z)) * sin(p.z + 0.7 * sin(p.y + p.x));
        c *= 0.9 + 0.1 * r;
    }
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * (2.0 - fog)), vColor.a);
}
)";

constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;  // camera basis, scaled by the half extents of the view at distance 1
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Linear in screen space, so interpolation gives every pixel its exact view ray.
    vDir = uForward + p.x * uRight + p.y * uUp;
    // On the far plane: drawn after the city, only where nothing else is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform float uNight;
out vec4 fragColor;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec3 dir = normalize(vDir);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    if (uNight > 0.5) {
        // The moon, and stars above the horizon.
        c += vec3(0.85, 0.88, 1.0) * smoothstep(0.9990, 0.9993, s);
        float r = hash(floor(dir * 240.0));
        c += vec3(0.9) * step(0.9975, r) * smoothstep(0.02, 0.2, h);
    } else {
        c += vec3(1.0, 0.95, 0.8) * (smoothstep(0.9985, 0.9990, s) * 2.0 + pow(s, 12.0) * 0.25);
    }
    fragColor = vec4(c, 1.0);
}
)";

unsigned Compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const std::string& vs, const std::string& fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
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
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (error) *error = std::string("shader link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void Uniform(int loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

void SortByDistance(std::vector<Instance>& v, const Vec3& eye, bool nearFirst) {
    auto d2 = [&](const Instance& i) {
        float dx = i.position[0] - eye.x, dy = i.position[1] - eye.y, dz = i.position[2] - eye.z;
        return dx * dx + dy * dy + dz * dz;
    };
    std::sort(v.begin(), v.end(), [&](const Instance& a, const Instance& b) { return nearFirst ? d2(a) < d2(b) : d2(a) > d2(b); });
}

}  // namespace

SkyColors SkyColorsFor(Sky sky) {
    if (sky == Sky::Night) return {{0.01f, 0.02f, 0.07f}, {0.07f, 0.09f, 0.17f}, {0.04f, 0.05f, 0.07f}};
    return {{0.26f, 0.50f, 0.88f}, {0.72f, 0.83f, 0.93f}, {0.55f, 0.60f, 0.62f}};
}

std::string Renderer::MeshVertexSource(bool gles) { return Header(gles) + kMeshVertex; }
std::string Renderer::MeshFragmentSource(bool gles) { return Header(gles) + kMeshFragment; }
std::string Renderer::SkyVertexSource(bool gles) { return Header(gles) + kSkyVertex; }
std::string Renderer::SkyFragmentSource(bool gles) { return Header(gles) + kSkyFragment; }

Renderer::~Renderer() { Shutdown(); }

void Renderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint bufs[3] = {m.vbo, m.ibo, m.instances};
        glDeleteBuffers(3, bufs);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
}

bool Renderer::Init(std::string* error, bool gles) {
    meshProgram_ = Link(MeshVertexSource(gles), MeshFragmentSource(gles), error);
    if (!meshProgram_) return false;
    skyProgram_ = Link(SkyVertexSource(gles), SkyFragmentSource(gles), error);
    if (!skyProgram_) return false;
    auto loc = [&](unsigned prog, const char* name) { return glGetUniformLocation(prog, name); };
    uViewProj_ = loc(meshProgram_, "uViewProj");
    uEye_ = loc(meshProgram_, "uEye");
    uLightDir_ = loc(meshProgram_, "uLightDir");
    uLightColor_ = loc(meshProgram_, "uLightColor");
    uSkyAmbient_ = loc(meshProgram_, "uSkyAmbient");
    uGroundAmbient_ = loc(meshProgram_, "uGroundAmbient");
    uFogColor_ = loc(meshProgram_, "uFogColor");
    uFog_ = loc(meshProgram_, "uFog");
    uSkyForward_ = loc(skyProgram_, "uForward");
    uSkyRight_ = loc(skyProgram_, "uRight");
    uSkyUp_ = loc(skyProgram_, "uUp");
    uZenith_ = loc(skyProgram_, "uZenith");
    uHorizon_ = loc(skyProgram_, "uHorizon");
    uGround_ = loc(skyProgram_, "uGround");
    uSunDir_ = loc(skyProgram_, "uSunDir");
    uNight_ = loc(skyProgram_, "uNight");

    for (int k = 0; k < kMeshKinds; ++k) {
        MeshData data = BuildMesh(static_cast<MeshKind>(k));
        MeshBuffers& m = meshes_[static_cast<size_t>(k)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glGenBuffers(1, &m.instances);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, offset)));
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, material)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<int>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(3 + a);
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(a * 16));
            glVertexAttribDivisor(3 + a, 1);
        }
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao_);
    ready_ = true;
    return true;
}

void Renderer::DrawSky(const SceneSnapshot& scene, const CameraView& cam, float aspect) {
    SkyColors sky = SkyColorsFor(scene.sky);
    const float ty = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    glUseProgram(skyProgram_);
    Uniform(uSkyForward_, Forward(cam.rotation));
    Uniform(uSkyRight_, Right(cam.rotation) * ty * aspect);
    Uniform(uSkyUp_, Up(cam.rotation) * ty);
    Uniform(uZenith_, sky.zenith);
    Uniform(uHorizon_, sky.horizon);
    Uniform(uGround_, sky.ground);
    Uniform(uSunDir_, -scene.lightDirection);
    glUniform1f(uNight_, scene.sky == Sky::Night ? 1.0f : 0.0f);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::DrawInstances(const SceneSnapshot& scene, const CameraView& cam, float aspect, bool fog,
                             bool transparentPass, bool details) {
    glm::mat4 vp = ProjectionMatrix(cam, aspect) * ViewMatrix(cam);
    Frustum frustum(vp);
    SkyColors sky = SkyColorsFor(scene.sky);
    const bool night = scene.sky == Sky::Night;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    Uniform(uEye_, cam.eye);
    Uniform(uLightDir_, scene.lightDirection);
    float li = scene.lightIntensity;
    // A soft sun over a bright sky fill: faces turned from the sun still read (a chase camera
    // often looks into it).
    Uniform(uLightColor_, Vec3(scene.lightColor.r, scene.lightColor.g, scene.lightColor.b) * li * 0.6f);
    Uniform(uSkyAmbient_, night ? Vec3(0.20f, 0.22f, 0.32f) : Vec3(0.60f, 0.62f, 0.68f));
    Uniform(uGroundAmbient_, night ? Vec3(0.10f, 0.10f, 0.12f) : Vec3(0.38f, 0.36f, 0.34f));
    Uniform(uFogColor_, sky.horizon);
    float farClip = std::max(cam.farClip, 1.0f);
    if (fog) glUniform2f(uFog_, farClip * 0.35f, farClip);
    else glUniform2f(uFog_, 1e9f, 2e9f);
    const auto& sets = transparentPass ? scene.transparent : scene.opaque;
    auto draw = [&](std::vector<Instance>& set, MeshKind shown) {
        // Near things first: the depth test then throws away most hidden pixels before shading.
        // Transparent ones far to near, so they blend over each other correctly.
        SortByDistance(set, cam.eye, !transparentPass);
        MeshBuffers& m = meshes_[static_cast<size_t>(shown)];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        // Orphan then fill: the driver never waits for the previous draw from this buffer.
        // A wheel's face often lies flush with the body's side: it wins that tie instead of
        // flickering through it.
        const bool wheel = shown == MeshKind::Wheel;
        if (wheel) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -2.0f);
        }
        auto bytes = static_cast<GLsizeiptr>(set.size() * sizeof(Instance));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, set.data());
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(set.size()));
        if (wheel) glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats_.drawCalls;
        stats_.instancesDrawn += set.size();
    };
    for (size_t k = 0; k < sets.size(); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        const MeshKind shown = details ? kind : MinimapMesh(kind);
        if (shown == MeshKind::Count) continue;
        Cull(sets[k], frustum, cam.eye, cam.orthographic ? 1e9f : farClip, visible_);
        if (visible_.empty()) continue;
        // Far instances take their kind's stand-in (fewer vertices, which llvmpipe shades on the
        // calling thread).
        far_.clear();
        const FarMesh lod = details && !cam.orthographic ? FarMeshOf(kind) : FarMesh{1e9f, kind};
        if (lod.mesh != kind) {
            const float d2 = lod.distance * lod.distance;
            auto near = std::partition(visible_.begin(), visible_.end(), [&](const Instance& i) {
                const float dx = i.position[0] - cam.eye.x, dy = i.position[1] - cam.eye.y, dz = i.position[2] - cam.eye.z;
                return dx * dx + dy * dy + dz * dz <= d2;
            });
            if (lod.mesh != MeshKind::Count) far_.assign(near, visible_.end());
            visible_.erase(near, visible_.end());
        }
        if (!visible_.empty()) draw(visible_, shown);
        if (!far_.empty()) draw(far_, lod.mesh);
    }
}

void Renderer::DrawMain(const SceneSnapshot& scene, const Viewport& vp) {
    stats_ = {};
    if (!ready_ || vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene.main) return;
    float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
    // The view matrix mirrors z, so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    DrawInstances(scene, *scene.main, aspect, true, false, true);
    // The sky last among the opaque things: the depth test skips every pixel the city covers.
    if (!scene.main->orthographic) DrawSky(scene, *scene.main, aspect);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawInstances(scene, *scene.main, aspect, true, true, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::DrawMinimap(const SceneSnapshot& scene, const Viewport& vp) {
    if (!ready_ || !scene.minimap || vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glClearColor(0.16f, 0.20f, 0.17f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Only what reads from above at that size: ground, roads, blocks, buildings, car bodies.
    DrawInstances(scene, *scene.minimap, aspect, false, false, false);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace tg::desktop
