// Components of an earlier level layout: they only read and write scene values and stored keys,
// and nothing of the current level depends on them. A scene that carries `GameManager` overrides
// the player's chosen mode with its own.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace tg::gameplay {

class GameManager : public Component {
    TG_COMPONENT(GameManager)
   public:
    static void Describe(ClassBuilder<GameManager>& c);

    int mode = 0;
    int mode1lvl = 0;
    int mode2lvl = 0;
    int mode3lvl = 0;
    static inline bool win = false;
    static inline bool loose = false;  // set by playerManager; nothing reads it

    // Start: once, before the first frame: writes the scene's mode and levels to the store.
    void Start() override;
};

class levels_positions : public Component {
    TG_COMPONENT(levels_positions)
   public:
    static void Describe(ClassBuilder<levels_positions>& c);
    static inline Ref<levels_positions> instance;

    std::vector<Ref<GameObject>> startpositionsM1, startpositionsM2, startpositionsM3;  // start poses, by level
    std::vector<Ref<GameObject>> levelsMode1, levelsMode2, levelsMode3;              // level objects, by level
    std::vector<Ref<GameObject>> Cars;                                                // the player vehicles

    // Awake: when created: publishes `instance` and activates the stored level of the stored mode.
    void Awake() override;
    // Start: places the selected car at that level's start.
    void Start() override;
    void OnDestroy() override;
};

class playerManager : public Component {
    TG_COMPONENT(playerManager)
   public:
    static void Describe(ClassBuilder<playerManager>&) {}

    // Trigger and collision callbacks, after the frame's physics steps.
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace tg::gameplay

using tg::gameplay::GameManager;
using tg::gameplay::levels_positions;
using tg::gameplay::playerManager;
