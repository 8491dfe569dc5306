// Finger and mouse drags that turn and lift the menu's show camera and turn the garage's turntable,
// and the flag that says a drag began on the menu's drag area.
//
// The three drag behaviours share one rule per frame (DragStep): more than one finger, or the frame
// right after there were, stops the turn without a jump; a hold of more than three frames drags by
// the frame's pointer movement; otherwise the last speed glides to rest.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <cstdint>
#include <vector>

namespace tg::presentation {

// ---- the shared rule ------------------------------------------------------------------------------

// The state each drag behaviour keeps under its own field names.
struct DragState {
    float& speed;      // the turn (or lift) per frame, in pointer-axis units
    float& holdTimer;  // frames the primary button has been held (dragged frames may count twice)
    int& lastTouch;    // the touch count of the last frame that had two or more, until it drops
};

struct DragInput {
    int touches = 0;        // fingers down
    bool held = false;      // primary button or first finger
    bool mayDrag = true;    // the behaviour's own condition (the drag-area flag)
    float movement = 0.0f;  // this frame's pointer movement on the behaviour's axis
    float dt = 0.0f;        // s, scaled
};

enum class DragPhase {
    Halted,   // several fingers: speed 0, nothing else this frame
    Dragged,  // speed = this frame's movement
    Glided,   // speed eased towards 0
};

// One frame of the rule. `doubleCount`: a dragged frame adds one more to the hold timer.
DragPhase DragStep(DragState s, const DragInput& in, float lerpSpeed, bool doubleCount);

// min(1, dt * rate), never negative: the share of the way a follow or glide covers this frame.
float EaseFraction(float rate, float dt);

// Keeps `v` within lo..hi the way the game's engine clamps: below lo gives lo, otherwise above hi
// gives hi (so a reversed range cannot misbehave).
float ClampFloat(float v, float lo, float hi);

// An angle brought into -360..360 (one turn removed as often as needed).
float WrapTurn(float degrees);

// The vertical drag's tilt after one frame at height `y`: unchanged between the thresholds; at or
// beyond one it changes by speed * rotationSpeed * -0.8 and is kept within -maximumTilt..1 at the
// top and 1..-minimumTilt at the bottom.
struct TiltLimits {
    float thresholdTop = 0, thresholdBottom = 0;
    float minimumTilt = -30, maximumTilt = 30;
};
float NextTilt(float rotationY, float y, float speed, float rotationSpeed, const TiltLimits& limits);

// ---- components -----------------------------------------------------------------------------------

// Turns its target about the world's vertical axis by horizontal drags on the drag area.
class My_Cam_Hori_Movement : public Component {
    TG_COMPONENT(My_Cam_Hori_Movement)
   public:
    static void Describe(ClassBuilder<My_Cam_Hori_Movement>& c);

    Ref<GameObject> target;      // the object to turn
    float rotationSpeed = 1.0f;  // degrees per axis unit
    float lerpSpeed = 5.0f;      // 1/s, how fast a fling comes to rest
    float speed = 0.0f;
    float holdTimer = 0.0f;
    float xAxis = 0.0f;  // the last dragged frame's "Mouse X"
    int lastTouch = 0;

    // Update: every frame while enabled.
    void Update() override;
};

// Lifts its target between two heights by vertical drags on the drag area, and keeps a tilt angle
// for the heights beyond the thresholds. The tilt is kept, not applied: the show camera already
// looks at its car from whatever height it is lifted to.
class My_Cam_Vert_Movement : public Component {
    TG_COMPONENT(My_Cam_Vert_Movement)
   public:
    static void Describe(ClassBuilder<My_Cam_Vert_Movement>& c);

    Ref<GameObject> target;  // the object to move up and down
    float cameraTopLimit = 5.0f, cameraBottomLimit = 1.0f;  // m, world height
    float thresholdTop = 4.0f, thresholdBottom = 1.5f;      // m, where the tilt starts
    float moveSpeed = 0.05f;     // m per axis unit
    float rotationSpeed = 1.0f;  // tilt degrees per axis unit
    float lerpSpeed = 5.0f;      // 1/s
    float minimumTilt = -30.0f;  // degrees
    float maximumTilt = 30.0f;   // degrees
    float speed = 0.0f;
    float holdTimer = 0.0f;
    float yaxis = 0.0f;  // the last dragged frame's "Mouse Y"
    float rotationY = 0.0f;
    int lastTouch = 0;

    // Update: every frame while enabled.
    void Update() override;
};

// The garage turntable: turns the taxi on display by any horizontal drag and keeps the running
// angle under "xangle".
class camhorizantal : public Component {
    TG_COMPONENT(camhorizantal)
   public:
    static void Describe(ClassBuilder<camhorizantal>& c);

    std::vector<Ref<GameObject>> target;  // one turntable per garage taxi, by `gerage.taxi`
    float rotationSpeed = 1.0f;           // degrees per axis unit
    float lerpSpeed = 5.0f;               // 1/s
    float speed = 0.0f;
    float holdTimer = 0.0f;
    float xAxis = 0.0f;
    int lastTouch = 0;

    // Update: every frame while enabled (the garage switches it off for a moment after closing).
    void Update() override;

   private:
    bool warnedIndex_ = false;
};

// The drag area of the menu's 3D view: `isdrag` is set while a drag that began on this object's
// screen rect is held, and cleared when it ends.
class My_Drag : public Component {
    TG_COMPONENT(My_Drag)
   public:
    static void Describe(ClassBuilder<My_Drag>& c);

    static inline Ref<My_Drag> instance;
    static inline bool isdrag = false;

    // Awake: publishes the instance.
    void Awake() override;
    // OnEnable: a press already held began before the area was there: it does not count.
    void OnEnable() override;
    // Update: every frame while enabled: a new press is looked at once, a release clears the flag.
    void Update() override;
    // OnDisable: a hidden area ends its drag.
    void OnDisable() override;
    void OnDestroy() override;

   private:
    bool wasDown_ = false;
    uint64_t seenPress_ = 0;
};

}  // namespace tg::presentation

using tg::presentation::camhorizantal;
using tg::presentation::My_Cam_Hori_Movement;
using tg::presentation::My_Cam_Vert_Movement;
using tg::presentation::My_Drag;
