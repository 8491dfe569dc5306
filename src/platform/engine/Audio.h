// Sound model: sources the front end plays and the global listener volume.
#pragma once
#include "platform/engine/Component.h"

#include <string>

namespace tg {

class AudioSource : public Component {
    TG_COMPONENT(AudioSource)
    static void Describe(ClassBuilder<AudioSource>& c) {
        c.Field("clip", &AudioSource::clip);
        c.Field("volume", &AudioSource::volume);
        c.Field("loop", &AudioSource::loop);
        c.Field("mute", &AudioSource::mute);
        c.Field("playOnAwake", &AudioSource::playOnAwake);
        c.Field("isPlaying", &AudioSource::isPlaying);
        c.Field("playCount", &AudioSource::playCount);
        c.Op("Play", &AudioSource::Play);
        c.Op("Stop", &AudioSource::Stop);
    }
    std::string clip;   // a cue name of content/audio.json
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // plays each time the source is switched on
    bool isPlaying = false;
    int playCount = 0;  // times Play or PlayOneShot ran
    std::string lastOneShot;
    void Play() {
        isPlaying = true;
        ++playCount;
    }
    void Stop() { isPlaying = false; }
    void Pause() { isPlaying = false; }
    void PlayOneShot(const std::string& cue) {
        lastOneShot = cue;
        ++playCount;
    }
    // OnEnable: a source that plays on awake starts its sound over whenever it is switched on
    // (the component or its object).
    void OnEnable() override {
        if (playOnAwake) Play();
    }
};

class AudioListener : public Component {
    TG_COMPONENT(AudioListener)
    static void Describe(ClassBuilder<AudioListener>& c) { c.Static("volume", &AudioListener::volume); }
    static inline float volume = 1.0f;  // the global listener volume, 0..1
    static inline bool pause = false;
};

}  // namespace tg
