/*
 * Draws the scene with OpenGL from shader variants chosen at compile time and one set of vertex,
 * index and instance buffers per mesh kind. Init has to succeed first, since both draw calls
 * return at once until ready_ is set. DrawMain fills the shadow map, culls the opaque instances
 * into visible_, draws them, adds blobs, ground lights and sky, refills visible_ with the
 * transparent instances, then resolves an offscreen target. visible_ and the instance buffers are
 * scratch shared by the passes, so their order matters, and a pass puts back the depth and blend
 * state the next one relies on.
 */
#include "frontend/desktop/Renderer.h"

#include "frontend/desktop/Gl.h"
#include "platform/engine/Log.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace tg::desktop {
namespace {

// Goes first in every source that is built here, because GLSL accepts #version only before any
// other statement. The defines of a variant and the shader body are appended after it.
std::string Header(bool gles) {
    // Precision qualifiers are accepted (and ignored) by desktop GLSL 3.30; a shadow sampler has no
    // default precision in GLSL ES.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

// Shared by both stages. The software rasteriser pays per pixel, so without a shadow map
// (medium, low) plain surfaces are lit per vertex and their pixels only add fog; walls are lit per
// vertex and draw their windows per pixel. Water, and everything under a shadow map, is lit per
// pixel.
constexpr const char* kMeshCommon = R"(
#define PER_VERTEX (SHADOW_TAPS == 0 && PATTERN != 2)
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uNight;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
vec3 skyAlong(vec3 dir) {
    float h = clamp(dir.y, 0.0, 1.0);
    return mix(uSkyHorizon, uSkyZenith, sqrt(h));
}
// Parts by their material: glass reflects the sky, lamps and lights glow.
void materialLook(float mat, float braking, vec3 n, vec3 view, inout vec3 albedo, inout vec3 glow) {
    if (mat > 0.5 && mat < 7.5 && abs(mat - 4.0) > 0.5 && abs(mat - 6.0) > 0.5) {
        if (mat < 1.5 || mat > 4.5) {
            // Glass (1) and shop glass (5): dark, with the sky in it; shop windows glow warm at night.
            albedo = mix(albedo, skyAlong(reflect(-view, n)), 0.3 * (1.0 - abs(n.y)));
            if (mat > 4.5 && mat < 5.5) glow += uNight * vec3(1.0, 0.78, 0.45) * 0.8;
        } else if (mat < 2.5) {
            glow += albedo * mix(0.3, 1.4, uNight);                // lamps and headlights
        } else {
            glow += albedo * max(braking * 1.3, uNight * 0.75);    // tail lights; bright braking
        }
    }
}
// Sky light from above, the ground's bounce from below, the sun as far as it reaches, and a faint
// fill from the viewer that keeps faces turned from the sun readable (the taxi's back).
vec3 lightAt(vec3 n, vec3 view, float sun) {
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return ambient + uLightColor * sun + vec3(0.15 * max(dot(n, view), 0.0));
}
)";

// Places a vertex as instance position + rotate(unit position * scale + offset), so the offset
// turns with the instance but does not stretch. With PER_VERTEX the light is worked out here and
// the pixel stage receives finished colours. The wall grid counts floors from the mesh's bottom:
// on a wall 30 m high with 3 m floors the top vertex gets (0.5 + 0.5) * 30 / 3 = 10, and a
// modelled wall starts its windows at 4.2 / 3 = 1.4 floors.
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
layout(location = 9) in vec4 iMaterial;  // pattern, braking, pattern scale, spare
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec4 vColor;  // lit and glowing when lit per vertex, else the albedo
out float vDepth;  // along the view: the fog's distance
#if !PER_VERTEX
out vec3 vWorld;
out vec3 vNormal;
out float vHeight;        // metres above the mesh's bottom
flat out vec4 vMaterial;  // pattern, braking, pattern scale, emissive
flat out float vMat;      // the vertex's material id
flat out float vSeed;
#endif
#if PER_VERTEX && PATTERN == 1
// A wall's three colours lit (wall, window frame, window glass); the pixels pick between them.
out vec4 vWall;
out vec3 vFrame;
out vec3 vGlass;
out vec2 vGrid;  // window columns along the wall, floors up it
flat out vec4 vCell;  // x: 0 no windows, 1 modelled wall, 2 plain box; y: the lowest floor with windows; zw: the wall's seed
#endif
#if PATTERN == 2
out vec3 vLocal;
flat out float vTiling;
#endif
#if SHADOW_TAPS > 0
out vec3 vShadow;
#endif
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 world = iPositionEmissive.xyz + rotate(iRotation, aPosition * iScale.xyz + aOffset);
    // Inverse scale keeps normals right on stretched boxes.
    vec3 n = normalize(rotate(iRotation, aNormal / max(iScale.xyz, vec3(0.0001))));
    vec4 color = vec4(mix(aColor.rgb, iColor.rgb * aColor.rgb, aColor.a), iColor.a);
    gl_Position = uViewProj * vec4(world, 1.0);
    vDepth = gl_Position.w;
#if PER_VERTEX
    vec3 view = normalize(uEye - world);
    vec3 albedo = color.rgb;
    vec3 glow = vec3(0.0);
    materialLook(aMaterial, iMaterial.y, n, view, albedo, glow);
    vec3 light = lightAt(n, view, max(dot(n, -uLightDir), 0.0));
    float e = iPositionEmissive.w;
#if PATTERN == 0
    vColor = vec4(mix(albedo * light, color.rgb, e) + glow, color.a);
#else
    vColor = color;
    light *= 1.0 - e;
    glow += color.rgb * e;
    vWall = vec4(albedo * light + glow, color.a);
    vFrame = vec3(0.86, 0.84, 0.8) * light + glow;
    vGlass = mix(vec3(0.12, 0.15, 0.2), skyAlong(reflect(-view, n)), 0.35) * light + glow;
    // A grid of windows from world position, varied per building by its seed; a modelled
    // building has its own shop fronts on the ground floor.
    bool modelled = abs(aMaterial - 4.0) < 0.5;
    float floorH = iMaterial.z > 0.0 ? iMaterial.z : 3.0;
    float seed = fract(sin(dot(floor(iPositionEmissive.xz), vec2(12.9898, 78.233))) * 43758.5453);
    vec2 t = normalize(vec2(-n.z, n.x) + vec2(1e-6, 0.0));
    vGrid = vec2(dot(world.xz, t) / (2.4 + seed * 1.2), ((aPosition.y + 0.5) * iScale.y + aOffset.y) / floorH);
    float kind = (modelled || iMaterial.x > 1.5) && abs(n.y) < 0.5 ? (modelled ? 1.0 : 2.0) : 0.0;
    vCell = vec4(kind, modelled ? 4.2 / floorH : -1e9, seed * 91.0, floor(dot(world.xz, n.xz) * 0.1));
#endif
#else
    vColor = color;
#endif
#if !PER_VERTEX
    vNormal = n;
    vWorld = world;
    vMaterial = vec4(iMaterial.xyz, iPositionEmissive.w);
    vMat = aMaterial;
    vHeight = (aPosition.y + 0.5) * iScale.y + aOffset.y;
    vSeed = fract(sin(dot(floor(iPositionEmissive.xz), vec2(12.9898, 78.233))) * 43758.5453);
#endif
#if PATTERN == 2
    vLocal = aPosition;
    vTiling = iScale.w;
#endif
#if SHADOW_TAPS > 0
    // A little along the normal: surfaces do not shadow themselves.
    vShadow = (uShadowMatrix * vec4(world + n * 0.06, 1.0)).xyz;
#endif
}
)";

// Holds three alternative main functions, and PATTERN and SHADOW_TAPS decide which one is
// compiled: fog alone, a wall choosing between its three lit colours, or full lighting per pixel.
// Its inputs have to be declared under the same conditions as the outputs of the vertex stage, or
// the program does not link. The fog curve rises fast and then levels off: halfway between the two
// fog distances, 0.5 * (2 - 0.5) gives 0.75 fog.
constexpr const char* kMeshFragment = R"(
in vec4 vColor;
in float vDepth;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
vec3 fogged(vec3 c) {
    float fog = clamp((vDepth - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColor, fog * (2.0 - fog));
}
#if PER_VERTEX && PATTERN == 0
void main() { fragColor = vec4(fogged(vColor.rgb), vColor.a); }
#elif PER_VERTEX && PATTERN == 1
in vec4 vWall;
in vec3 vFrame;
in vec3 vGlass;
in vec2 vGrid;
flat in vec4 vCell;
#if NIGHT
float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
#endif
void main() {
    vec2 cell = floor(vGrid);
    vec2 f = vGrid - cell;
    // Edges a pixel wide whatever the distance: a linear ramp over the grid's change per pixel.
    vec2 inv = 1.0 / max(fwidth(vGrid), vec2(0.0001));
    bool ground = cell.y < 1.0 && vCell.x > 1.5;
    vec2 lo = ground ? vec2(0.08, 0.06) : vec2(0.22, 0.3);
    vec2 hi = ground ? vec2(0.92, 0.8) : vec2(0.78, 0.82);
    float on = vCell.x > 0.5 && vGrid.y >= vCell.y ? 1.0 : 0.0;
    vec2 a = clamp((f - lo) * inv + 0.5, 0.0, 1.0) * clamp((hi - f) * inv + 0.5, 0.0, 1.0);
    vec2 b = clamp((f - lo + 0.05) * inv + 0.5, 0.0, 1.0) * clamp((hi + 0.05 - f) * inv + 0.5, 0.0, 1.0);
    float win = a.x * a.y * on;
    float frame = b.x * b.y * on * (1.0 - win);
    vec3 c = mix(mix(vWall.rgb, vFrame, frame * (ground ? 0.4 : 0.85)), vGlass, win);
#if NIGHT
    // At night a share of the windows are lit, each window by its own hash.
    float lit = step(hash2(cell + vCell.zw), ground ? 0.6 : 0.38);
    vec3 warm = mix(vec3(1.0, 0.78, 0.45), vec3(0.9, 0.92, 1.0), step(0.8, hash2(cell.yx + vCell.z / 91.0)));
    c += lit * win * warm * (0.75 + 0.25 * hash2(cell * 1.7));
#endif
    fragColor = vec4(fogged(c), vWall.a);
}
#else
in vec3 vWorld;
in vec3 vNormal;
in float vHeight;
flat in vec4 vMaterial;
flat in float vMat;
flat in float vSeed;
#if PATTERN == 2
in vec3 vLocal;
flat in float vTiling;
uniform float uTime;
#endif
#if SHADOW_TAPS > 0
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float sunShadow() {
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    // One filtered tap: a 2x2 compare, blended.
    float s = texture(uShadowMap, p);
#else
    // Four filtered taps (each a 2x2 compare): a softer edge a few texels wide.
    float o = uShadowTexel * 0.75;
    float s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z)));
#endif
    // Fade out towards the map's border instead of a hard line where it ends.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s, clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}
#else
float sunShadow() { return 1.0; }
#endif
float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
    vec3 n = normalize(vNormal);
    vec3 view = normalize(uEye - vWorld);
    vec3 albedo = vColor.rgb;
    float alpha = vColor.a;
    vec3 glow = vec3(0.0);
    float gloss = 0.0;
#if PATTERN == 1
    // A wall asks for the grid by its vertices' material, a plain box by its instance.
    bool modelled = abs(vMat - 4.0) < 0.5;
    // A modelled building has its own shop fronts on the ground floor.
    if ((modelled || vMaterial.x > 1.5) && abs(n.y) < 0.5 && !(modelled && vHeight < 4.2)) {
        // A facade: a grid of windows from world position, varied per building by its seed.
        float floorH = vMaterial.z > 0.0 ? vMaterial.z : 3.0;
        vec2 t = normalize(vec2(-n.z, n.x));
        float u = dot(vWorld.xz, t) / (2.4 + vSeed * 1.2);
        float v = vHeight / floorH;
        vec2 cell = floor(vec2(u, v));
        vec2 f = fract(vec2(u, v));
        vec2 fw = max(fwidth(vec2(u, v)), vec2(0.0001));
        bool ground = cell.y < 1.0 && !modelled;
        vec2 lo = ground ? vec2(0.08, 0.06) : vec2(0.22, 0.3);
        vec2 hi = ground ? vec2(0.92, 0.8) : vec2(0.78, 0.82);
        vec2 inside = smoothstep(lo - fw, lo + fw, f) * (1.0 - smoothstep(hi - fw, hi + fw, f));
        float win = inside.x * inside.y;
        vec2 frameLo = lo - vec2(0.05), frameHi = hi + vec2(0.05);
        vec2 framed = smoothstep(frameLo - fw, frameLo + fw, f) * (1.0 - smoothstep(frameHi - fw, frameHi + fw, f));
        float frame = framed.x * framed.y * (1.0 - win);
        albedo = mix(albedo, vec3(0.86, 0.84, 0.8), frame * (ground ? 0.4 : 0.85));
        albedo = mix(albedo, mix(vec3(0.12, 0.15, 0.2), skyAlong(reflect(-view, n)), 0.35), win);
        gloss = win;
        // At night a share of the windows are lit, each window by its own hash.
        float lit = step(hash2(cell + vec2(vSeed * 91.0, floor(dot(vWorld.xz, vec2(n.x, n.z)) * 0.1))), ground ? 0.6 : 0.38);
        vec3 warm = mix(vec3(1.0, 0.78, 0.45), vec3(0.9, 0.92, 1.0), step(0.8, hash2(cell.yx + vSeed)));
        glow += uNight * lit * win * warm * (0.75 + 0.25 * hash2(cell * 1.7));
    }
#elif PATTERN == 2
    if (vMaterial.x > 2.5 || abs(vMat - 6.0) < 0.5) {
        // Water: moving waves tilt the normal; the sky shows in it more at grazing angles.
        vec2 p = vWorld.xz;
        float t = uTime;
        vec2 g = vec2(cos(p.x * 0.7 + t * 1.3) * 0.7 + cos((p.x + p.y) * 1.3 + t * 2.1) * 0.4,
                      cos(p.y * 0.9 - t * 1.1) * 0.7 + cos((p.x - p.y) * 1.7 + t * 1.7) * 0.35);
        n = normalize(vec3(g.x * 0.12, 1.0, g.y * 0.12));
        float fres = 0.08 + 0.92 * pow(1.0 - max(dot(n, view), 0.0), 5.0);
        vec3 r = reflect(-view, n);
        albedo = mix(albedo, skyAlong(r), clamp(fres * 1.3, 0.0, 0.85));
        float glint = pow(max(dot(r, -uLightDir), 0.0), 80.0);
        glow += uLightColor * glint * (1.0 - uNight * 0.5) * 1.5;
        alpha = mix(alpha, 1.0, fres);
    } else if (vTiling > 0.0) {
        // Soft ripples repeated `vTiling` times across each face.
        vec3 p = vLocal * vTiling * 6.2831853;
        float r = sin(p.x + 0.7 * sin(p.z)) * sin(p.z + 0.7 * sin(p.y + p.x));
        albedo *= 0.9 + 0.1 * r;
    }
#endif
    materialLook(vMat, vMaterial.y, n, view, albedo, glow);
    float ndotl = dot(n, -uLightDir);
    // Faces turned from the sun need no look into the shadow map.
    float shadow = ndotl > 0.0 ? sunShadow() : 0.0;
    vec3 lit = albedo * lightAt(n, view, max(ndotl, 0.0) * shadow);
#if PATTERN == 1
    lit += gloss * uLightColor * pow(max(dot(reflect(uLightDir, n), view), 0.0), 40.0) * shadow;
#endif
    vec3 c = mix(lit, vColor.rgb, vMaterial.w) + glow;
    fragColor = vec4(fogged(c), alpha);
}
#endif
)";

// The sky: its gradient and glows are smooth, so a grid of vertices over the screen carries them
// and the pixels add only the sun's (or the moon's) disc when it is in view, and the stars.
constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;  // camera basis, scaled by the half extents of the view at distance 1
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
out vec3 vDir;
out vec3 vColor;
void main() {
    // SKY_COLUMNS x SKY_ROWS quads of two triangles each, from the vertex's number alone.
    int quad = gl_VertexID / 6;
    int corner = gl_VertexID - quad * 6;
    float cx = (corner == 1 || corner == 2 || corner == 4) ? 1.0 : 0.0;
    float cy = (corner == 2 || corner == 4 || corner == 5) ? 1.0 : 0.0;
    int row = quad / SKY_COLUMNS;
    vec2 p = vec2((float(quad - row * SKY_COLUMNS) + cx) / float(SKY_COLUMNS), (float(row) + cy) / float(SKY_ROWS)) * 2.0 - 1.0;
    // Linear in screen space, so interpolation gives every pixel its exact view ray.
    vDir = uForward + p.x * uRight + p.y * uUp;
    vec3 dir = normalize(vDir);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
#if NIGHT
    // The city's glow low over the horizon and the moon's halo.
    c += vec3(0.30, 0.20, 0.16) * exp(-abs(h) * 14.0) + vec3(0.08, 0.09, 0.14) * pow(s, 30.0);
#else
    c += vec3(1.0, 0.95, 0.8) * pow(s, 12.0) * 0.25;
#endif
    vColor = c;
    // On the far plane: drawn after the city, only where nothing else is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Adds what is too sharp for the vertex grid. The sun's edge runs from a cosine of 0.9985 to
// 0.9990, about 3.1 to 2.6 degrees from its centre. Stars come from hashing the view direction in
// cells: a hash above 0.9975 lights roughly one cell in 400, and they fade out towards the
// horizon. DISC is 0 or 1, so at night without a disc the moon's term is multiplied away.
constexpr const char* kSkyFragment = R"(
in vec3 vDir;
in vec3 vColor;
uniform vec3 uSunDir;
out vec4 fragColor;
#if NIGHT
float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif
void main() {
    vec3 c = vColor;
#if NIGHT || DISC
    vec3 dir = normalize(vDir);
    float s = dot(dir, uSunDir);
#endif
#if NIGHT
    // The moon and the stars.
    c += vec3(0.85, 0.88, 1.0) * smoothstep(0.9990, 0.9993, s) * float(DISC);
    float r = hash(floor(dir * 240.0));
    c += vec3(0.9) * step(0.9975, r) * smoothstep(0.02, 0.2, dir.y);
#elif DISC
    c += vec3(1.0, 0.95, 0.8) * smoothstep(0.9985, 0.9990, s) * 2.0;
#endif
    fragColor = vec4(c, 1.0);
}
)";

// Depth only: the fragment shader writes nothing.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iPositionEmissive;
layout(location = 4) in vec4 iRotation;
layout(location = 5) in vec4 iScale;
uniform mat4 uViewProj;
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    gl_Position = uViewProj * vec4(iPositionEmissive.xyz + rotate(iRotation, aPosition * iScale.xyz), 1.0);
}
)";

// Link compiles both stages, and OpenGL ES refuses to link a program that lacks a fragment shader,
// so the empty one is needed. Depth is written by the fixed part of the pipeline.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Light on the ground: one quad per decal, multiplied onto what is already there.
constexpr const char* kDecalVertex = R"(
layout(location = 0) in vec4 iCentreKind;
layout(location = 1) in vec4 iAxisSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vUv;
flat out float vKind;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) - 1.0;  // the strip's corners
    vec2 along = iAxisSize.xy, across = vec2(-along.y, along.x);
    vec2 p = iCentreKind.xz + along * corner.y * iAxisSize.z * 0.5 + across * corner.x * iAxisSize.w * 0.5;
    vUv = corner;
    vKind = iCentreKind.w;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p.x, iCentreKind.y, p.y, 1.0);
}
)";

// Computes a strength k from the decal's kind and its -1 to 1 coordinates, and leaves it to the
// blend function to add or darken. The kind is a float, so it is compared with halfway values.
// Midway along a beam v is 0.5: the half width is mix(0.25, 1, 0.5) = 0.625 and the distance
// factor is 0.5 * 0.5 = 0.25. Every shape reaches 0 at the quad's sides, so no square edge shows.
constexpr const char* kDecalFragment = R"(
in vec2 vUv;
flat in float vKind;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float k;
    if (vKind > 2.5) {
        // A soft blob of shade under a car (where no shadow map is drawn).
        float r = length(vUv);
        k = 1.0 - smoothstep(0.35, 1.0, r);
    } else if (vKind < 0.5) {
        // A headlight beam: from the car (v = -1) widening ahead, fading with distance.
        float v = vUv.y * 0.5 + 0.5;
        float w = mix(0.25, 1.0, v);
        k = (1.0 - smoothstep(w * 0.6, w, abs(vUv.x))) * smoothstep(0.0, 0.08, v) * (1.0 - v) * (1.0 - v);
    } else {
        float r = length(vUv);
        k = 1.0 - smoothstep(0.0, 1.0, r);
        k *= k;
    }
    fragColor = vec4(vColor.rgb * k, 1.0);
}
)";

// Leaves a pixel alone when the contrast around it is below 12.5% of the brightest neighbour, with
// a floor of 0.0312: at a brightest luma of 0.8 the limit is 0.1. Otherwise it samples along the
// edge, at most 8 texels per axis. The wide average b is dropped for the narrow a when its luma
// leaves the local range, which means it reached across a different edge.
constexpr const char* kFxaaFragment = R"(
uniform sampler2D uImage;
uniform vec2 uTexel;
in vec2 vUv;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // FXAA in its compact form: blur along the edge where the local contrast is high.
    vec3 rgbM = texture(uImage, vUv).rgb;
    vec3 rgbNW = texture(uImage, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 rgbNE = texture(uImage, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 rgbSW = texture(uImage, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 rgbSE = texture(uImage, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    float lM = luma(rgbM), lNW = luma(rgbNW), lNE = luma(rgbNE), lSW = luma(rgbSW), lSE = luma(rgbSE);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColor = vec4(rgbM, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uImage, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uImage, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uImage, vUv - dir * 0.5).rgb + texture(uImage, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// One triangle covers the screen without a vertex buffer. Vertex numbers 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), so the corners land at (-1,-1), (3,-1) and (-1,3), and the visible part
// has vUv from 0 to 1. A single triangle has no diagonal seam where pixels would be shaded twice.
constexpr const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Returns the shader's name, or 0 after a failed compile, which is no valid name in GL. The caller
// owns the result and has to delete it; on failure the shader is deleted here and the driver's log
// is put into error, if one was passed.
unsigned Compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // A null length array tells GL that the string ends at its NUL. GL copies the text, so src
    // need not outlive the call.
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

// Builds a program from two complete sources and returns 0 if either stage or the link fails, with
// the reason in error when that is not null. Nothing stays allocated on a failing path, and the
// caller owns the program otherwise.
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
    // Deleting an attached shader just marks it: GL keeps it until the program goes, so the
    // program can be deleted alone later. Doing it before the status check covers the success and
    // the failure path at once.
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

// A program linked on its first use (its sources are only built then); one that is refused is
// logged once and not tried again.
template <class Program, class Sources>
bool LinkOnce(Program& p, const char* kind, int variant, Sources sources, std::string* error) {
    // The id and the failed flag give three states: linked, refused, and not tried yet. A call
    // after a refusal returns false without building sources and without touching error, so the
    // message reaches just the caller of the first attempt. Zeroing the struct, as Shutdown does,
    // makes the variant linkable again.
    if (p.id) return true;
    if (p.failed) return false;
    std::string why;
    const auto [vs, fs] = sources();
    p.id = Link(vs, fs, &why);
    if (p.id) return true;
    p.failed = true;
    log::Warn("{} shader variant {} unavailable: {}", kind, variant, why);
    if (error) *error = why;
    return false;
}

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, hence the cast from a number.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void Uniform(int loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// The squared distance is enough for ordering and for comparing with a squared limit, and it saves
// a square root for each instance. It is measured to the instance's position, not to its nearest
// surface.
float Distance2(const Instance& i, const Vec3& eye) {
    float dx = i.position[0] - eye.x, dy = i.position[1] - eye.y, dz = i.position[2] - eye.z;
    return dx * dx + dy * dy + dz * dz;
}

// Orders one list in place, so the order holds within a kind and pattern class, not between lists.
// Opaque lists pass nearFirst as true, transparent ones as false. Instances at equal distance may
// come out in either order.
void SortByDistance(std::vector<Instance>& v, const Vec3& eye, bool nearFirst) {
    std::sort(v.begin(), v.end(), [&](const Instance& a, const Instance& b) {
        return nearFirst ? Distance2(a, eye) < Distance2(b, eye) : Distance2(a, eye) > Distance2(b, eye);
    });
}

// Which program variant draws an instance: plain, facade, or water (and ripples).
int PatternClass(const Instance& i) {
    // The pattern travels as a float because the instance is uploaded as plain vec4 attributes, so
    // it is cut to an integer before it becomes the enum. The result has to match the PATTERN
    // values in the mesh shaders: 0 plain, 1 walls, 2 water and ripples.
    const auto p = static_cast<Pattern>(static_cast<int>(i.pattern));
    // Ripples are drawn per pixel, with the water.
    return p == Pattern::Facade ? 1 : p == Pattern::Water || p == Pattern::Ripples ? 2 : 0;
}

// The order layers are drawn in, near the eye to under everything: what stands on the ground (0),
// the streets and blocks on it (1), then plain boxes (2), mostly the ground itself, walls and water.
int DrawLayer(MeshKind k) {
    // DrawVisible loops over exactly the layers 0 to 2, so a value outside that range would never
    // be drawn. A mesh kind not named here, such as a car or a building, falls into layer 0 and is
    // drawn first.
    switch (k) {
        case MeshKind::RoadGreen:
        case MeshKind::RoadRed:
        case MeshKind::LaneDashes:
        case MeshKind::Block:
        case MeshKind::Park: return 1;
        case MeshKind::Cube:
        case MeshKind::Plane: return 2;
        default: return 0;
    }
}

// What a decal kind looks like: size and colour.
struct DecalLook {
    float length, width;
    float color[3];
};
// Indexed by the LightSpot kind, so the rows have to stay in the order of that enum and of the
// kind tests in the decal shader. The sizes are in metres, length along the axis and width across
// it.
constexpr DecalLook kDecalLooks[3] = {
    {14.0f, 7.0f, {0.42f, 0.40f, 0.33f}},  // headlight beam
    {2.6f, 3.0f, {0.30f, 0.03f, 0.02f}},   // tail glow
    {11.0f, 11.0f, {0.45f, 0.32f, 0.16f}},  // lamp pool
};

// The view a sun shadow map needs: the light's view and an orthographic box around `centre`.
glm::mat4 SunViewProjection(const Vec3& lightDir, const Vec3& centre, float halfSize, int texels) {
    // Builds the light's own axes: f along the light, r and u across it. When the light is nearly
    // vertical the usual up vector is almost parallel to f and their cross product shrinks towards
    // zero, so z takes over as up beyond |f.y| = 0.99.
    Vec3 f = glm::normalize(lightDir);
    Vec3 up = std::abs(f.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Vec3 r = glm::normalize(glm::cross(up, f));
    Vec3 u = glm::cross(f, r);
    // Whole texels only: the map does not crawl along edges as the camera moves.
    const float texel = 2.0f * halfSize / static_cast<float>(std::max(texels, 1));
    // Moves the centre in whole texel steps along the map's two axes. With halfSize 50 and 2048
    // texels a texel is 100 / 2048 = 0.0488 m, so a centre at 10.02 along r becomes 205 texels, or
    // 10.01. The depth axis needs no rounding, as it has no texels.
    float cr = std::floor(glm::dot(r, centre) / texel) * texel;
    float cu = std::floor(glm::dot(u, centre) / texel) * texel;
    float cf = glm::dot(f, centre);
    // GLM matrices are indexed by column first, so v[1][0] is row 0 of column 1. The first three
    // columns hold the axes as rows, and the fourth moves the centre to the origin. The z row is
    // -f, so a point 10 m nearer the light than the centre gets z = +10, which the projection
    // turns into a smaller depth.
    glm::mat4 v(1.0f);
    v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
    v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
    v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
    v[3][0] = -cr;
    v[3][1] = -cu;
    v[3][2] = cf;
    // Depth from 150 m towards the sun to 150 m beyond the centre: tall buildings still cast.
    return glm::ortho(-halfSize, halfSize, -halfSize, halfSize, -150.0f, 150.0f) * v;
}

}  // namespace

// Describes where a kind throws light, in the unit coordinates of its mesh plus an offset in
// metres that is not scaled. The lists are static, so the returned reference stays valid and no
// call allocates. On a road 10 m wide the lamp's pool is centred at 0.5 * 10 - 1.6 = 3.4 m from
// the middle.
const std::vector<LightSpot>& GroundLightSpots(MeshKind kind) {
    // A car body's unit box: lamps on the nose (+z) and tail (-z); the road about a quarter of the
    // body's height below its bottom.
    static const std::vector<LightSpot> car{{{0.0f, -0.1f, 0.5f}, {0.0f, 1.0f}, LightSpot::HeadlightBeam, -0.75f, {0, 0, 0}},
                                            {{0.0f, -0.1f, -0.5f}, {0.0f, -1.0f}, LightSpot::TailGlow, -0.75f, {0, 0, 0}}};
    // A road's two street lamps: at its edges a quarter along, their light reaching back over it.
    static const std::vector<LightSpot> road{
        {{0.5f, 0.5f, 0.25f}, {0.0f, 0.0f}, LightSpot::LampPool, 0.5f, {-kRoadLampReach, 0, 0}},
        {{-0.5f, 0.5f, -0.25f}, {0.0f, 0.0f}, LightSpot::LampPool, 0.5f, {kRoadLampReach, 0, 0}}};
    static const std::vector<LightSpot> none;
    if (kind == MeshKind::RoadGreen || kind == MeshKind::RoadRed) return road;
    // The car models are consecutive enumerators starting at Car0, so one subtraction gives the
    // model's number. Kinds before Car0 come out negative and those after the last model reach
    // kCarModels or more, and both get the empty list.
    const int c = static_cast<int>(kind) - static_cast<int>(MeshKind::Car0);
    return c >= 0 && c < kCarModels ? car : none;
}

// The match is exact and case-sensitive: anything but the three names QualityName gives back, an
// empty string included, returns no value and leaves the decision to the caller.
std::optional<Quality> ParseQuality(std::string_view name) {
    if (name == "low") return Quality::Low;
    if (name == "medium") return Quality::Medium;
    if (name == "high") return Quality::High;
    return std::nullopt;
}

const char* QualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "low";
        case Quality::Medium: return "medium";
        case Quality::High: return "high";
    }
    // Reached just when q holds a value outside the enum. The switch has no default, so a compiler
    // with that warning enabled points here when a new quality is added.
    return "medium";
}

// Starts from the defaults of RenderSettings and overrides what differs, so a field that a case
// does not mention, like the detail distance for High, keeps the default declared with the struct.
// A shadowSize of 0 switches the shadow pass off in DrawMain.
RenderSettings RenderSettings::For(Quality q) {
    RenderSettings s;
    switch (q) {
        case Quality::Low:
            s.shadowSize = 0;
            s.antiAlias = AntiAlias::None;
            s.blobShadows = false;
            s.detailDistance = 120;
            break;
        case Quality::Medium:
            // Measured on llvmpipe: a full-screen anti-aliasing pass costs about as much as the
            // whole city, and looking into a shadow map from every pixel a third of it; the
            // default keeps soft blobs under the cars instead and no anti-aliasing.
            s.shadowSize = 0;
            s.shadowTaps = 1;
            s.shadowRange = 50;
            s.antiAlias = AntiAlias::None;
            s.detailDistance = 220;
            break;
        case Quality::High:
            // FXAA: as cheap as MSAA x4 here and without its 30 MB of samples.
            s.shadowSize = 2048;
            s.shadowTaps = 4;
            s.shadowRange = 100;
            s.antiAlias = AntiAlias::Fxaa;
            break;
    }
    return s;
}

// Returns false while it is still collecting and true from the deciding frame on, after which
// further times are ignored. The first kWarmUp frames are counted but not measured. The quality
// moves at most one step from where it began, for example from Medium to Low but not from High to
// Low.
bool QualityPicker::Add(double seconds) {
    if (decided_) return true;
    if (++seen_ <= kWarmUp) return false;
    // A time that is not a number would break the ordering std::sort needs, so it is dropped here
    // together with negative ones. A dropped frame does not count towards kSamples; the decision
    // just comes later.
    if (std::isfinite(seconds) && seconds >= 0) samples_.push_back(seconds);
    if (static_cast<int>(samples_.size()) < kSamples) return false;
    std::sort(samples_.begin(), samples_.end());
    // The median ignores a few outliers that would pull an average up: of 10, 11, 12, 13 and 90 ms
    // it takes the middle one, 12. With an even number of samples this is the upper of the two
    // middle ones.
    const double median = samples_[samples_.size() / 2];
    if (median > kSlow && quality_ != Quality::Low) quality_ = quality_ == Quality::High ? Quality::Medium : Quality::Low;
    else if (median < kFast && quality_ != Quality::High) quality_ = quality_ == Quality::Low ? Quality::Medium : Quality::High;
    decided_ = true;
    return true;
}

// Turns each visible instance with light spots into ground decals, then keeps at most limit of
// them, nearest to the eye. The output vector is emptied first and its memory reused. Taking the
// spot lookup as a parameter keeps this free of GL calls, so it can run without a context.
void GatherGroundLights(const std::array<std::vector<Instance>, kMeshKinds>& visible, LightSpotsFor spotsFor, const Vec3& eye,
                        size_t limit, std::vector<GroundLight>& out) {
    out.clear();
    if (!spotsFor || limit == 0) return;
    for (int k = 0; k < kMeshKinds; ++k) {
        const auto& spots = spotsFor(static_cast<MeshKind>(k));
        if (spots.empty()) continue;
        for (const Instance& in : visible[static_cast<size_t>(k)]) {
            // Instances store the quaternion as x, y, z, w, the order the shader reads, while the
            // GLM constructor takes w first.
            const Quat q(in.rotation[3], in.rotation[0], in.rotation[1], in.rotation[2]);
            const Vec3 base(in.position[0], in.position[1], in.position[2]);
            const Vec3 scale(in.scale[0], in.scale[1], in.scale[2]);
            for (const LightSpot& s : spots) {
                // The decal lies 3 cm above the road so that it does not fight with its surface.
                // For a car at y = 0.6 with a lower body 0.8 m high, 0.6 - 0.75 * 0.8 + 0.03 gives
                // 0.03.
                const float ground = in.position[1] + s.groundY * in.scale[1] + 0.03f;
                const auto kind = static_cast<size_t>(std::min<int>(s.kind, 2));
                const DecalLook& look = kDecalLooks[kind];
                // The spot is scaled with the body first and the offset in metres is added
                // afterwards, both before the rotation, in the same order the mesh vertex shader
                // uses. That keeps the light at the lamp on any size of instance.
                Vec3 at = base + q * (scale * Vec3(s.at[0], s.at[1], s.at[2]) + Vec3(s.offset[0], s.offset[1], s.offset[2]));
                Vec3 dir = q * Vec3(s.dir[0], 0.0f, s.dir[1]);
                glm::vec2 axis(dir.x, dir.z);
                // The axis is flattened to the ground plane. A lamp pool has no direction and a
                // tilted body may leave almost none, and normalizing a zero vector would yield
                // NaN, so a fixed axis is used then.
                axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : glm::vec2(0, 1);
                GroundLight g{};
                // A beam starts at the lamp and runs ahead; glows and pools sit centred.
                const float push = kind == LightSpot::HeadlightBeam ? look.length * 0.5f : kind == LightSpot::TailGlow ? 0.6f : 0.0f;
                // The quad is centred on g.centre, so a beam 14 m long is pushed forward by 7 m
                // and its near edge falls on the lamp. A tail glow moves 0.6 m along its own
                // direction, which points away from the car's back.
                g.centre[0] = at.x + axis.x * push;
                g.centre[1] = ground;
                g.centre[2] = at.z + axis.y * push;
                g.kind = static_cast<float>(kind);
                g.axis[0] = axis.x, g.axis[1] = axis.y;
                g.size[0] = look.length, g.size[1] = look.width;
                for (int c = 0; c < 3; ++c) g.color[c] = look.color[c];
                g.color[3] = 1.0f;
                out.push_back(g);
            }
        }
    }
    if (out.size() > limit) {
        auto d2 = [&](const GroundLight& g) {
            float dx = g.centre[0] - eye.x, dz = g.centre[2] - eye.z;
            return dx * dx + dz * dz;
        };
        // Partitions the list so that the nearest limit entries come first, in no particular order
        // among themselves. That is cheaper than a full sort, and the order does not matter
        // because the lights are added together. Height is left out of the distance.
        std::nth_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(limit), out.end(),
                         [&](const GroundLight& a, const GroundLight& b) { return d2(a) < d2(b); });
        out.resize(limit);
    }
}

// The horizon colour has a second job: SetMeshUniforms also uses it as the fog colour, so distant
// things fade into the sky behind them. Changing it here changes both.
SkyColors SkyColorsFor(Sky sky) {
    if (sky == Sky::Night) return {{0.01f, 0.02f, 0.08f}, {0.09f, 0.11f, 0.22f}, {0.04f, 0.05f, 0.07f}};
    return {{0.26f, 0.50f, 0.88f}, {0.72f, 0.83f, 0.93f}, {0.55f, 0.60f, 0.62f}};
}

namespace {
// Unpacks a variant number, which DrawVisible packs as (night * classes + pattern) * 3 + filter.
// With three pattern classes, 5 is a wall by day with four taps (5 / 3 % 3 = 1, 5 % 3 = 2), and 12
// is a wall at night without a shadow map. Packing and unpacking have to change together.
std::string VariantDefines(int variant) {
    return "#define PATTERN " + std::to_string(variant / 3 % Renderer::kPatternClasses) + "\n#define SHADOW_TAPS " +
           std::to_string(std::array{0, 1, 4}[variant % 3]) + "\n#define NIGHT " + std::to_string(variant / (3 * Renderer::kPatternClasses)) + "\n";
}
}  // namespace

// Both stages are built from the same defines and the same common block, so their varyings and
// shared uniforms agree for every variant. The defines come before the common block because
// PER_VERTEX is computed from them.
std::string Renderer::MeshVertexSource(bool gles, int variant) { return Header(gles) + VariantDefines(variant) + kMeshCommon + kMeshVertex; }
std::string Renderer::MeshFragmentSource(bool gles, int variant) { return Header(gles) + VariantDefines(variant) + kMeshCommon + kMeshFragment; }
namespace {
// Packs two switches: variant / 2 is night and variant % 2 is the disc, so 3 is a night sky with
// the moon in view. The grid size goes into the shader from the same constants DrawSky uses for
// its vertex count.
std::string SkyDefines(int variant) {
    return "#define SKY_COLUMNS " + std::to_string(Renderer::kSkyColumns) + "\n#define SKY_ROWS " + std::to_string(Renderer::kSkyRows) + "\n#define NIGHT " +
           std::to_string(variant / 2) + "\n#define DISC " + std::to_string(variant % 2) + "\n";
}
}  // namespace
std::string Renderer::SkyVertexSource(bool gles, int variant) { return Header(gles) + SkyDefines(variant) + kSkyVertex; }
std::string Renderer::SkyFragmentSource(bool gles, int variant) { return Header(gles) + SkyDefines(variant) + kSkyFragment; }

Renderer::~Renderer() { Shutdown(); }

// The sample count tells which kind of object the colour name is: a renderbuffer above 0, a
// texture at 0. GL numbers the two separately, so the wrong delete call could hit an unrelated
// object. Resetting the struct makes a second call harmless.
void Renderer::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) {
        if (t.samples > 0) glDeleteRenderbuffers(1, &t.color);
        else glDeleteTextures(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// Does nothing unless Init finished, so calling it by hand and again from the destructor is fine.
// The GL context has to be current, as every delete call goes to it, so the context must outlive
// the renderer or Shutdown must be called before it goes.
void Renderer::Shutdown() {
    if (!ready_) return;
    ready_ = false;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint bufs[3] = {m.vbo, m.ibo, m.instances};
        glDeleteBuffers(3, bufs);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &decalVao_);
    glDeleteBuffers(1, &decalBuffer_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    FreeTarget(scene_);
    FreeTarget(resolve_);
    for (MeshProgram& m : programs_)
        if (m.id) glDeleteProgram(m.id);
    // Clears ids, uniform locations and failed flags together, so a later Init links again from
    // scratch instead of trusting names that belonged to deleted programs.
    programs_ = {};
    for (SkyProgram& p : skyPrograms_)
        if (p.id) glDeleteProgram(p.id);
    skyPrograms_ = {};
    for (unsigned p : {shadowProgram_, decalProgram_, fxaaProgram_}) glDeleteProgram(p);
}

// Returns the linked program for a variant, linking it on first use, or null when the number is
// out of range or the driver refused it. The pointer refers to an entry of programs_ and stays
// usable until Shutdown.
const Renderer::MeshProgram* Renderer::MeshProgramFor(int variant, std::string* error) {
    // Only walls look different at night: the other night variants are the day ones.
    const int pattern = variant / 3 % kPatternClasses;
    // Dropping the night part lets day and night share one entry: plain at night, 9, becomes 0
    // with three pattern classes. Plain and water shaders take the night through the uNight
    // uniform instead.
    if (pattern != 1) variant %= 3 * kPatternClasses;
    if (variant < 0 || variant >= kVariants) return nullptr;
    MeshProgram& m = programs_[static_cast<size_t>(variant)];
    // Remembered before linking, because afterwards the id is set either way. Uniform locations
    // are asked for once, right after the link, since the lookup goes by name.
    const bool fresh = !m.id;
    if (!LinkOnce(m, "mesh", variant, [&] { return std::pair(MeshVertexSource(gles_, variant), MeshFragmentSource(gles_, variant)); }, error))
        return nullptr;
    if (!fresh) return &m;
    // A variant that does not use a uniform yields location -1, and GL ignores uniform calls for
    // -1. That is why SetMeshUniforms can set the same list for every variant.
    auto loc = [&](const char* name) { return glGetUniformLocation(m.id, name); };
    m.viewProj = loc("uViewProj");
    m.eye = loc("uEye");
    m.lightDir = loc("uLightDir");
    m.lightColor = loc("uLightColor");
    m.skyAmbient = loc("uSkyAmbient");
    m.groundAmbient = loc("uGroundAmbient");
    m.fogColor = loc("uFogColor");
    m.fog = loc("uFog");
    m.shadowMatrix = loc("uShadowMatrix");
    m.shadowMap = loc("uShadowMap");
    m.shadowTexel = loc("uShadowTexel");
    m.night = loc("uNight");
    m.time = loc("uTime");
    m.skyZenith = loc("uSkyZenith");
    m.skyHorizon = loc("uSkyHorizon");
    return &m;
}

// Works like MeshProgramFor, with its own table: link on first use, fetch the locations once, and
// return null for a bad number or a refused variant, in which case DrawSky leaves the background
// at the clear colour.
const Renderer::SkyProgram* Renderer::SkyProgramFor(int variant, std::string* error) {
    if (variant < 0 || variant >= kSkyVariants) return nullptr;
    SkyProgram& p = skyPrograms_[static_cast<size_t>(variant)];
    const bool fresh = !p.id;
    if (!LinkOnce(p, "sky", variant, [&] { return std::pair(SkyVertexSource(gles_, variant), SkyFragmentSource(gles_, variant)); }, error))
        return nullptr;
    if (!fresh) return &p;
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.forward = loc("uForward");
    p.right = loc("uRight");
    p.up = loc("uUp");
    p.zenith = loc("uZenith");
    p.horizon = loc("uHorizon");
    p.ground = loc("uGround");
    p.sunDir = loc("uSunDir");
    return &p;
}

// Forces all lazily linked programs to be built and stops at the first that fails. Night variants
// of plain and water map to entries already linked by day, so they return at once.
bool Renderer::LinkEveryVariant(std::string* error) {
    for (int v = 0; v < kVariants; ++v)
        if (!MeshProgramFor(v, error)) return false;
    for (int v = 0; v < kSkyVariants; ++v)
        if (!SkyProgramFor(v, error)) return false;
    return true;
}

// Needs a current GL context. It links the default programs, uploads every mesh and sets up the
// vertex arrays; on a failing shader it returns false with the reason in error and leaves ready_
// false, so the draw calls stay inactive.
bool Renderer::Init(std::string* error, bool gles) {
    gles_ = gles;
    const std::string h = Header(gles);
    auto loc = [&](unsigned prog, const char* name) { return glGetUniformLocation(prog, name); };
    // One program per surface pattern, shadow filter and day or night: the software rasteriser
    // would otherwise pay for every branch on every pixel. Each is linked when first drawn with
    // (a compiled program holds memory); the default's are linked here, so a broken shader shows now.
    for (int v : {0, 3, 6}) {
        if (!MeshProgramFor(v, error)) return false;
    }
    if (!SkyProgramFor(0, error)) return false;
    shadowProgram_ = Link(h + kShadowVertex, h + kShadowFragment, error);
    if (!shadowProgram_) return false;
    decalProgram_ = Link(h + kDecalVertex, h + kDecalFragment, error);
    if (!decalProgram_) return false;
    fxaaProgram_ = Link(h + kFullscreenVertex, h + kFxaaFragment, error);
    if (!fxaaProgram_) return false;
    uShadowViewProj_ = loc(shadowProgram_, "uViewProj");
    uDecalViewProj_ = loc(decalProgram_, "uViewProj");
    uFxaaImage_ = loc(fxaaProgram_, "uImage");
    uFxaaTexel_ = loc(fxaaProgram_, "uTexel");

    // Each kind gets its own vertex array holding the static mesh and a separate buffer for
    // instances, which the draw passes refill. The array remembers which buffer each attribute
    // reads, so a draw just has to bind it.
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
        // The attribute numbers have to match the layout(location) lines of the mesh vertex
        // shader. The shadow shader uses the same vertex arrays and simply reads fewer of them.
        auto vertexAttr = [](GLuint index, GLint count, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offset));
        };
        vertexAttr(0, 3, offsetof(MeshVertex, position));
        vertexAttr(1, 3, offsetof(MeshVertex, normal));
        vertexAttr(2, 4, offsetof(MeshVertex, color));
        vertexAttr(7, 3, offsetof(MeshVertex, offset));
        vertexAttr(8, 1, offsetof(MeshVertex, material));
        // Walls and water have their own programs: a kind with any draws with that one.
        int cls = 0;
        for (const MeshVertex& v : data.vertices) {
            if (v.material == material::kFacade) cls = std::max(cls, 1);
            if (v.material == material::kWater) cls = 2;
        }
        // The class belongs to the whole kind, since an instanced draw uses one program for all of
        // its triangles. Taking the highest class works because the higher programs still draw
        // plain vertices, while the plain one has no window grid or waves.
        kindClass_[static_cast<size_t>(k)] = cls;
        // The element buffer binding is part of the vertex array, so it has to be made while m.vao
        // is bound. The array buffer binding is not, which is why later code binds m.instances
        // again before filling it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<int>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        // Instance attributes: 3..6, and the fifth vec4 at 9 (7 and 8 are the vertex's).
        for (GLuint a = 0; a < 5; ++a) {
            // The first four vec4 of an Instance go to locations 3 to 6 and the fifth to 9. They
            // are read at byte offsets 0, 16, 32, 48 and 64, so the struct has to keep its floats
            // in this order. A divisor of 1 advances them once per instance instead of once per
            // vertex.
            const GLuint at = a < 4 ? 3 + a : 9;
            glEnableVertexAttribArray(at);
            glVertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), Offset(a * 16));
            glVertexAttribDivisor(at, 1);
        }
    }
    glGenVertexArrays(1, &decalVao_);
    glGenBuffers(1, &decalBuffer_);
    glBindVertexArray(decalVao_);
    glBindBuffer(GL_ARRAY_BUFFER, decalBuffer_);
    // A decal has no vertex data: the shader makes its four corners from the vertex number, and
    // the three vec4 of a GroundLight (centre and kind, axis and size, colour) advance once per
    // decal.
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GroundLight), Offset(a * 16));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    // Core profile GL refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. This empty one serves the sky and the full-screen triangle.
    glGenVertexArrays(1, &emptyVao_);
    ready_ = true;
    return true;
}

void Renderer::SetQuality(Quality q) {
    quality_ = q;
    settings_ = RenderSettings::For(q);
    // Choosing a quality ends a running automatic pick, so a measurement cannot overrule the
    // choice some frames later.
    picker_.reset();
}

void Renderer::PickQualityAutomatically() {
    SetQuality(Quality::Medium);
    // Has to follow SetQuality, which clears the picker. DrawMain then feeds it frame times until
    // it decides.
    picker_.emplace(Quality::Medium);
}

// Makes the depth texture and its framebuffer, or keeps them when the size is unchanged. It leaves
// the default framebuffer bound. On failure it returns false and records size 0, and DrawMain then
// falls back to drawing without the map.
bool Renderer::EnsureShadowMap(int size) {
    if (shadowSize_ == size && shadowTex_) return true;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what a sampler2DShadow reads: each lookup returns 1 where the given depth
    // is at most the stored one, meaning lit. Together with linear filtering it blends the results
    // of the four nearest texels rather than their depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so drawing to and reading from colour are both
    // switched off; some drivers report it as incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = ok ? size : 0;
    if (!ok) log::Warn("shadow map of {} texels unavailable: shadows off", size);
    return ok;
}

// Keeps a target whose size and samples still match and rebuilds it otherwise, for example after a
// window resize. A colour texture has to come with samples 0 and a renderbuffer with more than 0,
// because FreeTarget tells them apart by that number. The default framebuffer is bound on return
// from a rebuild.
bool Renderer::EnsureTarget(Target& t, int width, int height, int samples, bool colorTexture) {
    if (t.fbo && t.width == width && t.height == height && t.samples == samples) return true;
    FreeTarget(t);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (colorTexture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // Recorded before the completeness check, so that FreeTarget below finds the right sample
    // count when the target has to be thrown away.
    t.width = width, t.height = height, t.samples = samples;
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        FreeTarget(t);
        log::Warn("offscreen target {}x{} ({} samples) unavailable: no anti-aliasing", width, height, samples);
    }
    return ok;
}

// Fills the pixels still at the far plane, so it has to run after the opaque scene and with its
// depth buffer intact. It changes the depth function, depth writes and culling and sets them back,
// since the transparent pass comes next.
void Renderer::DrawSky(const SceneSnapshot& scene, const CameraView& cam, float aspect) {
    SkyColors sky = SkyColorsFor(scene.sky);
    // The tangent of half the vertical angle is the half height of the view at distance 1; times
    // the aspect it is the half width. The clamp keeps the tangent finite and above zero for
    // angles of 0 or 180 degrees.
    const float ty = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The disc only when the sun (or moon) is near the view: its pixels cost on every frame.
    const Vec3 toSun = -scene.lightDirection;
    // The cosine of the angle from the view's centre to a corner. At 60 degrees and 16:9, ty is
    // 0.577 and this is 0.647, about 50 degrees. Subtracting 0.05 widens that to about 53 degrees,
    // so the disc's edge does not pop in at a corner.
    const float cosHalfDiagonal = 1.0f / std::sqrt(1.0f + ty * ty * (1.0f + aspect * aspect));
    const bool disc = glm::dot(glm::normalize(Forward(cam.rotation)), glm::normalize(toSun)) > cosHalfDiagonal - 0.05f;
    const SkyProgram* program = SkyProgramFor((scene.sky == Sky::Night ? 2 : 0) + (disc ? 1 : 0), nullptr);
    if (!program) return;
    const SkyProgram& p = *program;
    glUseProgram(p.id);
    Uniform(p.forward, Forward(cam.rotation));
    Uniform(p.right, Right(cam.rotation) * ty * aspect);
    Uniform(p.up, Up(cam.rotation) * ty);
    Uniform(p.zenith, sky.zenith);
    Uniform(p.horizon, sky.horizon);
    Uniform(p.ground, sky.ground);
    Uniform(p.sunDir, toSun);
    // The sky is placed at depth 1, the value the buffer is cleared to. GL_LESS would reject it
    // everywhere; with GL_LEQUAL it passes exactly where nothing nearer was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The grid's triangles run counter-clockwise on screen, while DrawMain has set clockwise as
    // the front, so back-face culling would drop them all.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6 * kSkyColumns * kSkyRows);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::CullAll(const SceneSnapshot& scene, const CameraView& cam, float aspect, bool transparent, bool details) {
    glm::mat4 vp = ProjectionMatrix(cam, aspect) * ViewMatrix(cam);
    Frustum frustum(vp);
    // An orthographic camera looks from above, where distance from the eye says nothing about
    // importance, so its reach is set beyond any scene. The frustum still cuts away what is
    // outside the view.
    const float farClip = cam.orthographic ? 1e9f : std::max(cam.farClip, 1.0f);
    const auto& sets = transparent ? scene.transparent : scene.opaque;
    for (auto& byPattern : visible_)
        for (auto& v : byPattern) v.clear();
    auto keep = [&](const Instance& i, MeshKind shown) {
        const auto s = static_cast<size_t>(shown);
        // The mesh and the instance can each ask for a special program and the higher class wins:
        // a plain box with the facade pattern goes to 1, and a mesh with water in it stays in 2
        // whatever its pattern. The class is that of the mesh really drawn, not of the one it
        // replaces.
        visible_[s][static_cast<size_t>(std::max(kindClass_[s], PatternClass(i)))].push_back(i);
    };
    for (size_t k = 0; k < sets.size(); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        // The minimap draws a plain stand-in for a detailed model (or nothing).
        const MeshKind shown = details ? kind : MinimapMesh(kind);
        if (shown == MeshKind::Count) continue;
        const bool box = kind == MeshKind::Cube || kind == MeshKind::Plane;
        // Cubes and planes make up the ground, so they run to the far clip while detailed models
        // stop earlier. On Low with a far clip of 300 m, a tree disappears past 120 m but the
        // ground under it continues to 300.
        const float reach = box || cam.orthographic ? farClip : std::min(farClip, settings_.detailDistance);
        Cull(sets[k], frustum, cam.eye, reach, culled_);
        // Far instances take their kind's stand-in (fewer vertices, which llvmpipe shades on the
        // calling thread); a stand-in of Count is not drawn that far.
        const FarMesh lod = details && !cam.orthographic ? FarMeshOf(kind) : FarMesh{1e9f, kind};
        const float d2 = lod.distance * lod.distance;
        for (const Instance& i : culled_) {
            const float dx = i.position[0] - cam.eye.x, dy = i.position[1] - cam.eye.y, dz = i.position[2] - cam.eye.z;
            if (lod.mesh == kind || dx * dx + dy * dy + dz * dz <= d2) keep(i, shown);
            else if (lod.mesh != MeshKind::Count) keep(i, lod.mesh);
        }
    }
    // Near things first: the depth test then throws away most hidden pixels before shading.
    // Transparent ones far to near, so they blend over each other correctly.
    for (auto& byPattern : visible_)
        for (auto& v : byPattern) SortByDistance(v, cam.eye, !transparent);
}

// Binds the program and sets everything that is the same for all its instances. It runs again for
// each layer and pattern, since uniforms belong to a program and another one may have been bound
// in between.
void Renderer::SetMeshUniforms(const MeshProgram& m, const SceneSnapshot& scene, const CameraView& cam, const glm::mat4& vp,
                               bool fog, bool shadows) {
    SkyColors sky = SkyColorsFor(scene.sky);
    const bool night = scene.sky == Sky::Night;
    glUseProgram(m.id);
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    Uniform(m.eye, cam.eye);
    Uniform(m.lightDir, scene.lightDirection);
    const float li = scene.lightIntensity;
    // By day a warm sun over a bright sky fill (faces turned from the sun still read: a chase camera
    // often looks into it); by night a faint blue moon, whatever the level's light says.
    const Vec3 sun = night ? Vec3(0.16f, 0.19f, 0.3f) : Vec3(scene.lightColor.r, scene.lightColor.g, scene.lightColor.b) * li * 0.75f;
    Uniform(m.lightColor, sun);
    Uniform(m.skyAmbient, night ? Vec3(0.17f, 0.19f, 0.31f) : Vec3(0.50f, 0.55f, 0.64f));
    Uniform(m.groundAmbient, night ? Vec3(0.06f, 0.06f, 0.08f) : Vec3(0.36f, 0.33f, 0.30f));
    Uniform(m.fogColor, sky.horizon);
    Uniform(m.skyZenith, sky.zenith);
    Uniform(m.skyHorizon, sky.horizon);
    glUniform1f(m.night, night ? 1.0f : 0.0f);
    // The clock wraps each hour so that it stays small: just below 3600 a float still resolves
    // about 0.00024 s, whereas after days the waves would move in visible steps.
    glUniform1f(m.time, static_cast<float>(std::fmod(scene.time, 3600.0)));
    const float farClip = std::max(cam.farClip, 1.0f);
    // With a far clip of 300 m the fog starts at 105 m and is complete at 300, so things are
    // already the horizon's colour when the clip plane cuts them. Without fog both distances are
    // put out of reach instead of needing another shader variant.
    if (fog) glUniform2f(m.fog, farClip * 0.35f, farClip);
    else glUniform2f(m.fog, 1e9f, 2e9f);
    if (shadows) {
        glUniform1f(m.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
        glUniformMatrix4fv(m.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // The sampler holds the number of the texture unit, not the texture's name, so it is 0 to
        // match GL_TEXTURE0 above.
        glUniform1i(m.shadowMap, 0);
    }
}

// Draws what CullAll left in visible_, grouped by layer and then by pattern class so that the
// program changes rarely. The caller sets blending, depth writes and culling, so the opaque,
// transparent and minimap passes can share it.
void Renderer::DrawVisible(const SceneSnapshot& scene, const CameraView& cam, const glm::mat4& vp, bool fog, bool shadows) {
    // The index into the tap counts 0, 1 and 4 of VariantDefines, not the count itself: four taps
    // become 2.
    const int filter = shadows ? (settings_.shadowTaps >= 4 ? 2 : 1) : 0;
    // What stands on the ground first, the ground last: the depth test then skips the ground's
    // pixels behind cars, walls and streets before they are shaded.
    for (int layer = 0; layer < 3; ++layer)
    for (int pattern = 0; pattern < kPatternClasses; ++pattern) {
        bool any = false;
        for (size_t k = 0; k < visible_.size(); ++k)
            any = any || (DrawLayer(static_cast<MeshKind>(k)) == layer && !visible_[k][static_cast<size_t>(pattern)].empty());
        // Looking first avoids binding a program for nothing, and also linking one: a variant
        // whose layer and pattern are empty is not compiled until something needs it.
        if (!any) continue;
        const int night = scene.sky == Sky::Night ? 1 : 0;
        const MeshProgram* program = MeshProgramFor((night * kPatternClasses + pattern) * 3 + filter, nullptr);
        // A refused variant costs just its own instances for this layer and pattern; the rest of
        // the frame is still drawn.
        if (!program) continue;
        SetMeshUniforms(*program, scene, cam, vp, fog, shadows);
        for (size_t k = 0; k < visible_.size(); ++k) {
            const auto& v = visible_[k][static_cast<size_t>(pattern)];
            if (v.empty() || DrawLayer(static_cast<MeshKind>(k)) != layer) continue;
            MeshBuffers& m = meshes_[k];
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.instances);
            // A wheel's face often lies flush with the body's side: it wins that tie instead of
            // flickering through it.
            const bool wheel = static_cast<MeshKind>(k) == MeshKind::Wheel;
            if (wheel) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Negative values pull the depth towards the eye, more so on faces seen at a
                // slant. The colour position does not move. It is switched off after the draw so
                // the next kind is not shifted.
                glPolygonOffset(-1.0f, -2.0f);
            }
            // Orphan then fill: the driver never waits for the previous draw from this buffer.
            auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(Instance));
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(v.size()));
            if (wheel) glDisable(GL_POLYGON_OFFSET_FILL);
            ++stats_.drawCalls;
            stats_.instancesDrawn += v.size();
            stats_.triangles += v.size() * static_cast<size_t>(m.indexCount / 3);
        }
    }
}

// Renders the scene's depth as seen from the light and stores the matrix the mesh shaders use to
// look it up. It returns false if the map is off or cannot be made. It changes the framebuffer,
// viewport and culling, so DrawMain calls it before setting those for the view.
bool Renderer::DrawShadowMap(const SceneSnapshot& scene, const CameraView& cam) {
    const int size = settings_.shadowSize;
    if (size <= 0 || !EnsureShadowMap(size)) return false;
    // Only what the chase camera sees near: a square ahead of the eye, on the ground.
    const float half = settings_.shadowRange * 0.5f;
    Vec3 fwd = Forward(cam.rotation);
    glm::vec2 flat(fwd.x, fwd.z);
    // The view direction is flattened to the ground. A camera looking straight down leaves nothing
    // to normalize, so a fixed direction is used for it.
    flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : glm::vec2(0, 1);
    // Shifts the square ahead, as little behind the camera can be seen. With a range of 100 m,
    // half is 50 and the centre lies 35 m in front of the eye.
    const Vec3 centre(cam.eye.x + flat.x * half * 0.7f, 0.0f, cam.eye.z + flat.y * half * 0.7f);
    const glm::mat4 lightVp = SunViewProjection(scene.lightDirection, centre, half, size);
    // Clip space runs from -1 to 1 and texture space from 0 to 1, so each axis is halved and moved
    // by 0.5. The constructor takes columns, which puts the shift in the last four numbers.
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
    shadowMatrix_ = bias * lightVp;
    Frustum frustum(lightVp);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a face cast a shadow, so an open mesh or one seen from behind by the light
    // still blocks it. DrawMain switches culling on again before the view is drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Positive values push the stored depth away from the light, so a lit surface does not find
    // itself slightly behind its own entry and turn striped. The shader's small shift along the
    // normal works towards the same end.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, glm::value_ptr(lightVp));
    // Goes through the scene's own opaque lists with the light's frustum instead of using
    // visible_, so something outside the camera's view can still throw its shadow into it.
    for (size_t k = 0; k < scene.opaque.size(); ++k) {
        casters_.clear();
        for (const Instance& i : scene.opaque[k]) {
            // Flat things (ground, roads, paint) cast nothing that shows; unlit ones are markers.
            if (i.scale[1] < 0.15f || i.emissive > 0.5f) continue;
            glm::vec3 c(i.position[0], i.position[1], i.position[2]);
            // Half the diagonal of the scaled unit box, the radius of a sphere around it in any
            // rotation. A scale of 2 x 1 x 4 gives 0.5 * sqrt(21), about 2.29 m.
            float radius = 0.5f * glm::length(glm::vec3(i.scale[0], i.scale[1], i.scale[2]));
            if (frustum.SphereVisible(c, radius)) casters_.push_back(i);
        }
        if (casters_.empty()) continue;
        MeshBuffers& m = meshes_[k];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        auto bytes = static_cast<GLsizeiptr>(casters_.size() * sizeof(Instance));
        // The same instance buffers are filled again in the colour pass. Asking for fresh storage
        // first lets the driver keep the old contents for the draw already queued.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, casters_.data());
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(casters_.size()));
        ++stats_.drawCalls;
        stats_.shadowCasters += casters_.size();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Reads visible_ as the opaque CullAll left it, so it has to run before the transparent one. It
// also expects DrawMain to have set the view matrix of the decal program, and it does nothing by
// day.
void Renderer::DrawGroundLights(const SceneSnapshot& scene, const CameraView& cam) {
    if (scene.sky != Sky::Night) return;
    for (size_t k = 0; k < visible_.size(); ++k) {
        lightSources_[k].clear();
        if (GroundLightSpots(static_cast<MeshKind>(k)).empty()) continue;
        // GatherGroundLights wants one list per kind, so the pattern classes of a kind are joined.
        // Kinds without spots are left out before any copying, and their lists stay empty.
        for (const auto& v : visible_[k]) lightSources_[k].insert(lightSources_[k].end(), v.begin(), v.end());
    }
    GatherGroundLights(lightSources_, &GroundLightSpots, cam.eye, 400, groundLights_);
    stats_.groundLights = groundLights_.size();
    if (groundLights_.empty()) return;
    glUseProgram(decalProgram_);
    glBindVertexArray(decalVao_);
    glBindBuffer(GL_ARRAY_BUFFER, decalBuffer_);
    auto bytes = static_cast<GLsizeiptr>(groundLights_.size() * sizeof(GroundLight));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, groundLights_.data());
    // Added on top: at night what it falls on is too dark for the light to be a multiple of it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Decals are tested against the scene but write no depth, so overlapping lights do not cut
    // each other off and the sky pass still sees the scene's own depth.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the decals nearer in depth on top of their 3 cm of height, which far away is too
    // little for the depth buffer to tell from the road.
    glPolygonOffset(-2.0f, -4.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(groundLights_.size()));
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawBlobShadows(const SceneSnapshot& scene) {
    blobs_.clear();
    const float strength = scene.sky == Sky::Night ? 0.35f : 0.6f;
    for (int c = 0; c < kCarModels; ++c) {
        for (const auto& v : visible_[static_cast<size_t>(static_cast<int>(MeshKind::Car0) + c)]) {
            for (const Instance& in : v) {
                const Quat q(in.rotation[3], in.rotation[0], in.rotation[1], in.rotation[2]);
                const Vec3 f = q * Vec3(0, 0, 1);
                glm::vec2 axis(f.x, f.z);
                axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : glm::vec2(0, 1);
                GroundLight g{};
                g.centre[0] = in.position[0];
                // The same ground height as for a car's light spots: three quarters of the body's
                // height below its centre, plus 3 cm.
                g.centre[1] = in.position[1] - 0.75f * in.scale[1] + 0.03f;
                g.centre[2] = in.position[2];
                // Above the three light kinds, so the decal shader takes its blob branch, which
                // tests for more than 2.5.
                g.kind = 3;
                g.axis[0] = axis.x, g.axis[1] = axis.y;
                // The blob reaches past the body on all sides: a car 4.5 m long and 1.8 m wide
                // gets 5.85 x 2.88 m. The length follows the car's z axis, which is also the
                // decal's axis.
                g.size[0] = in.scale[2] * 1.3f, g.size[1] = in.scale[0] * 1.6f;
                g.color[0] = g.color[1] = g.color[2] = strength;
                g.color[3] = 1;
                blobs_.push_back(g);
            }
        }
    }
    if (blobs_.empty()) return;
    glUseProgram(decalProgram_);
    glBindVertexArray(decalVao_);
    glBindBuffer(GL_ARRAY_BUFFER, decalBuffer_);
    auto bytes = static_cast<GLsizeiptr>(blobs_.size() * sizeof(GroundLight));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, blobs_.data());
    // Darkens what is under it: dst * (1 - shade).
    glEnable(GL_BLEND);
    // The decal's own colour is not added, it just scales what is there: a strength of 0.6 leaves
    // 40% of the road's colour in the middle of the blob, and 0.35 at night leaves 65%.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs_.size()));
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the whole 3D view into the viewport of the drawable and leaves the default framebuffer
// bound for whatever comes next. An empty scene still clears, because the camera is checked later,
// while a zero-sized viewport returns before the aspect is divided.
void Renderer::DrawMain(const SceneSnapshot& scene, const Viewport& vp) {
    // Reset ahead of the early return, so a skipped frame reports zeros instead of the last
    // frame's counts. The minimap does not reset them and adds its draws.
    stats_ = {};
    if (!ready_ || vp.width <= 0 || vp.height <= 0) return;
    // Frames are timed just while the picker is undecided, and just when a perspective camera
    // shows a scene of more than 200 instances; a nearly empty one would make any machine look
    // fast.
    const bool timing = picker_ && !picker_->decided() && scene.main && !scene.main->orthographic && scene.instanceCount() > 200;
    std::chrono::steady_clock::time_point t0;
    if (timing) {
        // Waits for work queued earlier, so that it is not charged to this frame.
        glFinish();
        t0 = std::chrono::steady_clock::now();
    }
    const bool perspective = scene.main && !scene.main->orthographic;
    // The moon casts nothing worth its cost: at night the lights carry the look.
    bool shadows = scene.main && perspective && settings_.shadowSize > 0 && scene.sky == Sky::Day;
    // A map that cannot be made turns shadows off for the rest of this frame: the shaders then use
    // the variant without taps, and the blobs under the cars step in if the settings allow them.
    if (shadows) shadows = DrawShadowMap(scene, *scene.main);

    // Anti-aliasing draws the view offscreen first, then resolves onto the drawable.
    Target* target = nullptr;
    if (settings_.antiAlias == AntiAlias::Msaa4 && EnsureTarget(scene_, vp.width, vp.height, 4, false)) target = &scene_;
    else if (settings_.antiAlias == AntiAlias::Fxaa && EnsureTarget(resolve_, vp.width, vp.height, 0, true)) target = &resolve_;
    // Binds the target even if it is the default one, since making the shadow map or an offscreen
    // target has changed the binding. An offscreen target matches the viewport's size, so it is
    // drawn from its own corner, and the viewport's position comes in at the resolve.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->fbo : 0);
    if (target) glViewport(0, 0, vp.width, vp.height);
    else glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear obeys the scissor rectangle but not the viewport, so a scissor left on would clear
    // just a part of the target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene.main) {
        const CameraView& cam = *scene.main;
        float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
        const glm::mat4 viewProj = ProjectionMatrix(cam, aspect) * ViewMatrix(cam);
        // The view matrix mirrors z, so outward faces wind clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        CullAll(scene, cam, aspect, false, true);
        DrawVisible(scene, cam, viewProj, true, shadows);
        if (perspective) {
            glUseProgram(decalProgram_);
            // Set once for both decal passes below, which share the program and do not set the
            // matrix themselves.
            glUniformMatrix4fv(uDecalViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
            if (!shadows && settings_.blobShadows) DrawBlobShadows(scene);
            DrawGroundLights(scene, cam);
            // The sky last among the opaque things: the depth test skips every pixel the city covers.
            DrawSky(scene, cam, aspect);
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent things are still hidden by what is in front of them, as the depth test stays
        // on, but they leave no depth that would hide others drawn after them.
        glDepthMask(GL_FALSE);
        // From here visible_ holds the transparent instances. The opaque lists the blobs and
        // lights needed are gone.
        CullAll(scene, cam, aspect, true, true);
        DrawVisible(scene, cam, viewProj, true, shadows);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (target == &scene_) {
        // The blit averages the samples of each pixel while copying to the viewport's place on the
        // drawable. Source and destination have the same size, as a multisampled blit must not
        // scale.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, vp.width, vp.height, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (target == &resolve_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(vp.x, vp.y, vp.width, vp.height);
        // The full-screen triangle has to reach every pixel, so the tests that could reject it are
        // off. Its winding is counter-clockwise, which culling with clockwise fronts would remove.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(fxaaProgram_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, resolve_.color);
        glUniform1i(uFxaaImage_, 0);
        glUniform2f(uFxaaTexel_, 1.0f / static_cast<float>(vp.width), 1.0f / static_cast<float>(vp.height));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        // The depth of the 3D view is not needed after this (the UI draws without it).
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
    if (timing) {
        // GL calls return before the work is done, so without this wait the time would cover
        // little more than issuing the commands.
        glFinish();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (picker_->Add(s)) {
            // The quality is passed by value, so it is already copied when SetQuality destroys the
            // picker. With the picker gone, later frames are no longer timed.
            SetQuality(picker_->quality());
            log::Info("graphics quality {} (picked from the first frames)", QualityName(quality_));
        }
    }
}

// Draws the map over a corner of the finished view, into the framebuffer that is bound, which
// after DrawMain is the default one. It sets neither blending nor depth writes and expects them
// off and on, as DrawMain leaves them.
void Renderer::DrawMinimap(const SceneSnapshot& scene, const Viewport& vp) {
    if (!ready_ || !scene.minimap || vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    // The clears below would wipe the whole drawable without this rectangle. Depth has to be
    // cleared as well, or what the main view left there would hide parts of the map.
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glClearColor(0.16f, 0.20f, 0.17f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    // Only what reads from above at that size: ground, roads, blocks, buildings, car bodies.
    const CameraView& cam = *scene.minimap;
    CullAll(scene, cam, aspect, false, false);
    DrawVisible(scene, cam, ProjectionMatrix(cam, aspect) * ViewMatrix(cam), false, false);
    // Switched off again so that later clears and draws are not limited to the map's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace tg::desktop
