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

MeshData BuildingModel(int model);
MeshData RoadModel(bool green);
MeshData LaneDashesModel();
MeshData BlockModel();
MeshData ParkModel();
MeshData CrownModel(int variant);
MeshData RailingModel();

// Figure poses: the walk cycle's frames 0 .. kWalkFrames - 1, then these.
inline constexpr int kWalkFrames = 8, kPersonStand = 8, kPersonWave = 9, kPersonDown = 10;
MeshData PersonModel(int frame);
MeshData HeadModel();
MeshData DoorModel();

MeshData TurntableModel();
MeshData ShowroomFloorModel();
MeshData ShowroomWallModel();
MeshData CoinModel();
MeshData StageLampModel();

// Far stand-ins: a building's walls with their window grid; a car as two boxes.
MeshData BuildingFarModel();
MeshData CarFarModel();

}  // namespace tg::desktop::models
