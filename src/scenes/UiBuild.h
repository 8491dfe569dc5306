// Small helpers for building screen-space UI in scene builders.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <string>

namespace tg::scenes::ui {

// The menu screens' shared colours.
inline constexpr Color kMenuPanel{0.07f, 0.09f, 0.14f, 0.96f};
inline constexpr Color kGreen{0.2f, 0.7f, 0.3f, 1};     // play, confirm
inline constexpr Color kVideo{0.85f, 0.35f, 0.75f, 1};  // offers paid with a rewarded video
inline constexpr Color kGold{1, 0.8f, 0.1f, 1};

// A canvas root object.
GameObject* Canvas(World& w, const std::string& name, int sortingOrder = 0);
// An object with a rect and a background image (alpha 0 for an invisible container).
GameObject* Panel(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
                  Color color = {0, 0, 0, 0});
Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, const std::string& anchor, Vec3 offset,
            Vec3 size, int fontSize = 24, Color color = {1, 1, 1, 1});
// A button whose click calls `op` on `target` (with an optional fixed argument).
Button* MakeButton(World& w, GameObject* parent, const std::string& name, const std::string& label, const std::string& anchor,
                   Vec3 offset, Vec3 size, Component* target, const std::string& op, Arg arg = Arg::None(),
                   Color color = {0.95f, 0.75f, 0.1f, 1});
// A horizontal bar drawn by fill amount, starting empty.
Image* Bar(World& w, GameObject* parent, const std::string& name, const std::string& anchor, Vec3 offset, Vec3 size,
           Color color = {0.2f, 0.8f, 0.3f, 1});

}  // namespace tg::scenes::ui
