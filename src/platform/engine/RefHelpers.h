// Null-safe helpers for references read from scene data, which may be empty.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <string>

namespace tg {

inline void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
inline void SetText(const Ref<Text>& t, std::string s) {
    if (Text* x = t.get()) x->text = std::move(s);
}
inline void SetInteractable(const Ref<Button>& b, bool on) {
    if (Button* x = b.get()) x->interactable = on;
}
inline void ShowButton(const Ref<Button>& b, bool on) {
    if (Button* x = b.get()) x->gameObject()->SetActive(on);
}

}  // namespace tg
