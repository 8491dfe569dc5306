#include "presentation/Sound.h"

namespace tg::presentation {

void Sound::Describe(ClassBuilder<Sound>& c) {
    c.Field("doorOpenAudioSource", &Sound::doorOpenAudioSource);
    c.Field("doorCloseAudioSource", &Sound::doorCloseAudioSource);
    c.Op("DoorOpen", &Sound::DoorOpen);
    c.Op("DoorClose", &Sound::DoorClose);
}

// Off and on again: a source that plays when switched on starts its sound over.
void Sound::Restart(AudioSource* source) {
    if (!source) return;
    source->SetEnabled(false);
    source->SetEnabled(true);
}

void Sound::DoorOpen() { Restart(doorOpenAudioSource.get()); }

void Sound::DoorClose() { Restart(doorCloseAudioSource.get()); }

}  // namespace tg::presentation
