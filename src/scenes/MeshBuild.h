// Small helpers for building the scenes' 3D parts out of the renderer's primitive meshes.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <string>

namespace tg::scenes {

// The name of car `index`'s body model (the order of the game's car list; beyond the ten models
// they repeat).
inline std::string CarModel(int index) { return "car_" + std::to_string(((index % 10) + 10) % 10); }

// The name of a building's model: neighbours (consecutive in the city's list) differ.
inline std::string BuildingModel(size_t index) { return "building_" + std::to_string(index % 4); }

// Adds a primitive mesh ("cube", "sphere", ...) of `size` metres to `o`.
inline MeshRenderer* Mesh(GameObject* o, const char* mesh, const Vec3& size, const Color& color, bool emissive = false) {
    auto* m = o->AddComponent<MeshRenderer>();
    m->mesh = mesh;
    m->size = size;
    m->color = color;
    m->emissive = emissive;
    return m;
}

// A new child of `parent` at `localPos` drawn as one primitive mesh.
inline GameObject* Part(World& w, const std::string& name, GameObject* parent, const char* mesh, const Vec3& localPos, const Vec3& size,
                        const Color& color, bool emissive = false) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().localPosition = localPos;
    Mesh(o, mesh, size, color, emissive);
    return o;
}

}  // namespace tg::scenes
