// The game's own models, generated in code (see Meshes.h for the unit-box convention).
#pragma once
#include "frontend/desktop/Meshes.h"

namespace tg::desktop::models {

// Car `index` (0 .. kCarModels - 1, the order of the game's car list): its whole body.
MeshData Car(int index);
// A tyre on a five-spoke rim, axle along X.
MeshData Wheel();
// The taxi's roof sign with its lettering.
MeshData TaxiSign();

}  // namespace tg::desktop::models
