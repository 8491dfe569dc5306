// The game's sound through SDL audio, synthesised: no sample files. Every playing AudioSource of
// the scene is heard under the listener volume (AudioListener::volume), its cue chosen from its clip
// name; the taxi's engine hums with its speed. When no audio device opens (no sound card) SDL's
// dummy driver takes over and the game runs silently.
#pragma once
#include "platform/engine/Handle.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tg {
class World;
}

namespace tg::desktop {

enum class Cue { Engine, Horn, Coin, Door, Music, Chime, Click, Crash, Phone, Ambience };

// Which synthesised cue a clip name sounds like ("Coins", "car_horn", "doorOpen", "bgm_2", ...).
// Loops with an unknown name are music; one-shots with an unknown name are a short click.
Cue CueForClip(std::string_view clip, bool loop);

// One voice of the mixer, advanced sample by sample.
struct Voice {
    Cue cue = Cue::Click;
    double t = 0;       // seconds since it started
    double phase = 0;   // oscillator phase, cycles
    float volume = 1;   // 0..1, before the listener volume
    float pitch = 1;
    float engineHz = 40;  // Engine: the current pitch
    bool loop = false;
    bool done = false;
    uint32_t noise = 0x12345u;
    float lp = 0;  // low-pass state of the noisy cues
    // Adds this voice into `out` (interleaved stereo) at `rate`; sets `done` when a one-shot ends.
    void Mix(float* out, int frames, int rate, float gain);
    float Length() const;  // seconds of a one-shot
};

class Sound {
   public:
    Sound() = default;
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Opens the default device; on failure re-initialises SDL audio with the dummy driver.
    // False only when not even that works (the game then runs without sound).
    bool Open();
    // Stops the device and the audio subsystem (before SDL_Quit; the destructor does it too).
    void Close();
    const std::string& driver() const { return driver_; }
    bool silent() const { return driver_ == "dummy" || device_ == 0; }

    // Once per frame: follows the scene's sources and the engine. `background` mutes everything.
    void Update(World& world, float taxiSpeedKmh, bool haveTaxi, bool gameRunning, bool background);
    void Play(Cue cue, float volume = 1.0f);  // a one-shot not tied to a source (the horn)

    // Voices alive now, for tests and the debug overlay.
    size_t voiceCount();

   private:
    static void Callback(void* self, Uint8* stream, int len);
    void MixInto(float* out, int frames);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::string driver_;
    std::mutex mutex_;  // voices are shared with the audio thread
    std::map<uint64_t, Voice> loops_;  // by source handle (plus the engine under key 0)
    std::vector<Voice> shots_;
    std::map<uint64_t, int> playCounts_;  // last seen AudioSource::playCount by source
    float master_ = 1;
    bool muted_ = false;
};

}  // namespace tg::desktop
