// Flat-shaded low-poly modelling on the CPU: faces get their own vertices and normals, so every
// facet catches the light on its own (the look we want, and the vertex count is cheap).
#pragma once
#include "frontend/desktop/Meshes.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <initializer_list>
#include <vector>

namespace tg::desktop::models {

using V3 = glm::vec3;

// How a face is coloured: rgb, paint weight (1: tinted by the instance's colour), material.
struct Look {
    float r = 1, g = 1, b = 1;
    float paint = 1;
    float material = material::kPlain;
};
inline Look Paint(float shade = 1.0f) { return {shade, shade, shade, 1, material::kPlain}; }
inline Look Fixed(float r, float g, float b, float mat = material::kPlain) { return {r, g, b, 0, mat}; }

class ModelBuilder {
   public:
    // Metres added to every vertex emitted from now on (see MeshVertex::offset).
    void SetOffset(const V3& metres) { offset_ = metres; }

    // A triangle facing away from `inside` (the order of the corners does not matter).
    void Tri(V3 a, V3 b, V3 c, const V3& inside, const Look& look);
    // A planar (or nearly) quad a b c d around its edge, facing away from `inside`.
    void Quad(const V3& a, const V3& b, const V3& c, const V3& d, const V3& inside, const Look& look);
    // A convex polygon, fanned from its centre.
    void Polygon(const std::vector<V3>& ring, const V3& inside, const Look& look);
    // A six-faced solid from its corners: bottom ring b0..b3 then top ring t0..t3 (t_i above b_i).
    void Hexa(const std::array<V3, 8>& c, const Look& look);
    // An axis-aligned box with its edges chamfered by `bevel` (same units as the box).
    void Box(const V3& centre, const V3& size, const Look& look, float bevel = 0);
    // An axis-aligned box whose corners mix unit coordinates and metres per axis: corner = unit +
    // metres, taken from lo for the low side and hi for the high side.
    void MixedBox(const V3& unitLo, const V3& metresLo, const V3& unitHi, const V3& metresHi, const Look& look);
    // A quad split by cuts along u (a->b) and v (a->d) into cells; cells listed in `special`
    // (index u + v * (uCuts + 1)) take `inner`, the others `outer`. Window frames and glass in one
    // plane, so nothing fights for depth.
    void FramedQuad(const V3& a, const V3& b, const V3& c, const V3& d, const V3& inside, const std::vector<float>& uCuts,
                    const std::vector<float>& vCuts, std::initializer_list<int> special, const Look& outer, const Look& inner);
    // A surface of revolution about the axis `axis` (0 x, 1 y, 2 z) through the origin from
    // (radius, height) points, facing away from `inside`; caps are left to the caller.
    void Revolve(const std::vector<std::array<float, 2>>& profile, int slices, int axis, const V3& inside, const Look& look);
    // A low-poly icosphere (subdivided once) of radius 0.5 at `centre`, squashed by `scale`.
    void Icosphere(const V3& centre, const V3& scale, const Look& look, int subdivisions = 1, float jitter = 0);

    MeshData Take() { return std::move(m_); }
    const MeshData& data() const { return m_; }

   private:
    uint16_t Vertex(const V3& p, const V3& n, const Look& look);
    MeshData m_;
    V3 offset_{0, 0, 0};
};

}  // namespace tg::desktop::models
