// The taxi door's sounds, played by the door animation's events.
#pragma once
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

namespace tg::presentation {

class Sound : public Component {
    TG_COMPONENT(Sound)
   public:
    static void Describe(ClassBuilder<Sound>& c);

    Ref<AudioSource> doorOpenAudioSource;   // each plays when it is switched on
    Ref<AudioSource> doorCloseAudioSource;

    void DoorOpen();
    void DoorClose();

   private:
    static void Restart(AudioSource* source);
};

}  // namespace tg::presentation

using tg::presentation::Sound;
