/*
 * Synthesises the game's sound in code and mixes it on SDL's audio thread. Once per frame Update
 * compares the scene's sources with what it saw last time: playing loops become voices in a map,
 * newly started one-shots become voices in a list. The device callback then runs Mix for these
 * voices over one buffer, sums them, drops the finished ones and limits the result. Both threads
 * touch the voices, so Update, Play, voiceCount and MixInto hold the same mutex. Nothing is heard
 * until Open has succeeded, and Close stops the callback before the object goes away.
 */
#include "frontend/desktop/Sound.h"
#include "frontend/desktop/TextMatch.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace tg::desktop {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Phase counts cycles, and the floor keeps the wave periodic for negative phases too. It climbs
// from -1 at 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
float Tri(double phase) {
    double f = phase - std::floor(phase);
    return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}
float Saw(double phase) { return static_cast<float>(2 * (phase - std::floor(phase)) - 1); }
float Sine(double phase) { return static_cast<float>(std::sin(kTau * phase)); }
float Env(double t, double attack, double length) {  // attack, then an exponential tail to `length`
    if (t < 0 || t > length) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    // The tail has fallen to exp(-4), about 0.018, when `length` cuts it off, so the end makes no
    // audible click. The max prevents a division by zero when attack and length are equal.
    return static_cast<float>(std::exp(-4.0 * (t - attack) / std::max(length - attack, 1e-3)));
}
// Equal temperament: 12 semitones double the frequency, so Note(3) is 440 * 2^0.25, about 523 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// The generation sits in the upper half, so a slot reused by a new source gets a new key and does
// not inherit the old voice or play count. Key 0 belongs to the engine in loops_, which relies on
// no source having both parts zero.
uint64_t Key(const Component* c) {
    HandleId h = c->handle();
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

// The first match wins and words match anywhere in the name, so the order of the tests is part of
// the result: "door_click" is a Door, not a Click.
Cue CueForClip(std::string_view clip, bool loop) {
    if (ContainsWord(clip, "engine") || ContainsWord(clip, "motor")) return Cue::Engine;
    if (ContainsWord(clip, "horn")) return Cue::Horn;
    if (ContainsWord(clip, "coin") || ContainsWord(clip, "cash") || ContainsWord(clip, "money")) return Cue::Coin;
    if (ContainsWord(clip, "door")) return Cue::Door;
    if (ContainsWord(clip, "ring") || ContainsWord(clip, "phone") || ContainsWord(clip, "call")) return Cue::Phone;
    if (ContainsWord(clip, "check") || ContainsWord(clip, "win") || ContainsWord(clip, "complete") || ContainsWord(clip, "reward")) return Cue::Chime;
    if (ContainsWord(clip, "crash") || ContainsWord(clip, "hit") || ContainsWord(clip, "collision")) return Cue::Crash;
    if (ContainsWord(clip, "ambien") || ContainsWord(clip, "city") || ContainsWord(clip, "traffic") || ContainsWord(clip, "wind")) return Cue::Ambience;
    if (ContainsWord(clip, "music") || ContainsWord(clip, "song") || ContainsWord(clip, "track") || ContainsWord(clip, "bgm") || ContainsWord(clip, "theme")) return Cue::Music;
    if (ContainsWord(clip, "click") || ContainsWord(clip, "button") || ContainsWord(clip, "tap")) return Cue::Click;
    return loop ? Cue::Music : Cue::Click;
}

float Voice::Length() const {
    switch (cue) {
        case Cue::Horn: return 0.55f;
        case Cue::Coin: return 0.3f;
        case Cue::Door: return 0.4f;
        case Cue::Chime: return 0.9f;
        case Cue::Crash: return 0.45f;
        case Cue::Click: return 0.07f;
        case Cue::Phone: return 2.0f;
        case Cue::Engine:
        case Cue::Ambience:
        // Roughly 31 years, in effect no end. A looping voice stops when Update removes its entry
        // from loops_.
        case Cue::Music: return 1e9f;
    }
    return 0.1f;
}

// Adds to `out` instead of overwriting it, so the caller has to clear the buffer first. The time,
// phase, noise and filter state stay in the voice between calls, which lets the wave continue
// without a seam from one buffer to the next.
void Voice::Mix(float* out, int frames, int rate, float gain) {
    const double dt = 1.0 / rate;
    const float length = Length();
    for (int i = 0; i < frames; ++i, t += dt) {
        // The rest of the buffer simply gets nothing from this voice. MixInto erases it after the
        // pass, once `done` is set.
        if (!loop && t > length) {
            done = true;
            return;
        }
        float s = 0;
        switch (cue) {
            case Cue::Engine: {
                // The phase is accumulated because engineHz changes from frame to frame; computing
                // it as t * frequency would make it jump at each change and click.
                phase += engineHz * pitch * dt;
                // The 2.02 partial is slightly off the saw's second harmonic, which makes the hum
                // throb: at 50 Hz, 101 Hz beats against 100 Hz once a second.
                s = 0.55f * Saw(phase) + 0.45f * Sine(phase * 0.5) + 0.15f * Sine(phase * 2.02);
                s *= 0.22f;
                break;
            }
            case Cue::Horn: {
                // Fades in over 20 ms and out over the last 60 ms to avoid clicks. At t = 0.52 of
                // 0.55 s the second factor is 0.5.
                float e = std::min(1.0f, static_cast<float>(t / 0.02)) * (t > length - 0.06 ? static_cast<float>((length - t) / 0.06) : 1.0f);
                // The tanh flattens the tops of two sines, and the added harmonics make them
                // brassy.
                s = e * 0.22f * (std::tanh(3.0f * Sine(t * 415.0 * pitch)) + std::tanh(3.0f * Sine(t * 523.0 * pitch)));
                break;
            }
            case Cue::Coin: {
                double f = t < 0.08 ? Note(14) : Note(19);  // B5 then E6
                s = 0.3f * Env(t, 0.003, length) * (Sine(t * f * pitch) + 0.3f * Tri(t * f * 2 * pitch));
                break;
            }
            case Cue::Door: {
                // A linear congruential step; unsigned overflow wraps by definition and is wanted
                // here. Voices start from the same seed, so the rattle is the same for each door.
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits are scaled to -1 up to just below 1: 0 gives -1 and 8388608
                // gives 0.
                float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                lp = lp * 0.85f + n * 0.15f;  // a crude low-pass keeps the rattle dull
                s = Env(t, 0.005, length) * (0.5f * lp + 0.4f * Sine(t * 70.0));
                break;
            }
            case Cue::Chime: s = 0.25f * Env(t, 0.004, length) * (Sine(t * Note(15)) + 0.6f * Sine(t * Note(22))); break;
            case Cue::Crash: {
                noise = noise * 1664525u + 1013904223u;
                float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                // The low thump has its own 0.2 s envelope and dies well before the noise, which
                // lasts the full length.
                s = 0.4f * Env(t, 0.002, length) * n + 0.3f * Env(t, 0.002, 0.2) * Sine(t * 55.0);
                break;
            }
            case Cue::Click: s = 0.2f * Env(t, 0.002, length) * Sine(t * 700.0 * pitch); break;
            case Cue::Ambience: {
                // Distant traffic: heavily low-passed noise that swells slowly.
                noise = noise * 1664525u + 1013904223u;
                float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                // Moves 2% of the way to the new noise value per sample, against 15% for the door,
                // so far less treble is left.
                lp += (n - lp) * 0.02f;
                s = lp * (0.5f + 0.2f * Sine(t * 0.07)) * 0.6f;
                break;
            }
            case Cue::Phone: {
                double cyc = std::fmod(t, 2.0);
                // Two rings of 0.4 s with a 0.2 s gap, then a second of silence. A one-shot lasts
                // 2 s, exactly one such cycle.
                float on = cyc < 0.4 || (cyc > 0.6 && cyc < 1.0) ? 1.0f : 0.0f;
                s = 0.12f * on * (Sine(t * 440.0) + Sine(t * 480.0));
                break;
            }
            case Cue::Music: {
                // C - Am - F - G, one chord a bar at 112 bpm: a triangle arpeggio over a sine bass.
                static constexpr int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
                const double beat = 60.0 / 112.0;
                double bars = t / (4 * beat);
                // A bar is 4 * 0.536 = 2.14 s, so t = 5 gives 2.33 bars and picks chord 2, the F.
                int bar = static_cast<int>(bars) % 4;
                double inBeat = std::fmod(t, beat / 2) / (beat / 2);
                int step = static_cast<int>(t / (beat / 2)) % 8;
                // The arpeggio runs in half beats, and steps 3 to 5 repeat the chord an octave
                // higher. At t = 5 the step is 18 % 8 = 2, so the note is chords[2][2] = 3, a C.
                int note = chords[bar][step % 3] + (step >= 3 && step < 6 ? 12 : 0);
                float arp = Tri(t * Note(note)) * static_cast<float>(std::exp(-3.0 * inBeat));
                double inQuarter = std::fmod(t, beat) / beat;
                // The chord's root two octaves down, struck again on each beat and sinking from
                // full level to about 0.6.
                float bass = Sine(t * Note(chords[bar][0] - 24)) * static_cast<float>(0.6 + 0.4 * std::exp(-4.0 * inQuarter));
                s = 0.11f * arp + 0.13f * bass;
                break;
            }
        }
        s *= volume * gain;
        out[2 * i] += s;
        out[2 * i + 1] += s;
    }
}

Sound::~Sound() { Close(); }

// Takes no lock, because closing the device may wait for a running callback that itself needs
// mutex_. Calling it again is harmless: the handle is zeroed and the subsystem is checked first.
void Sound::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Sound::Open() {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Sound::Callback;
    want.userdata = this;
    auto tryOpen = [&]() -> bool {
        // With no allowed changes SDL converts for the hardware, so Callback can count on stereo
        // floats.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return device_ != 0;
    };
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen();
    if (!ok) {
        log::Info("no sound device ({}); running silently", SDL_GetError());
        // SDL picks its driver when the subsystem starts, so it has to be shut down before the
        // hint can take effect.
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The dummy driver consumes audio like a device would, so timing stays the same.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !tryOpen()) {
            log::Warn("even the dummy audio driver failed: {}", SDL_GetError());
            return false;
        }
    }
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "";
    rate_ = have.freq > 0 ? have.freq : 44100;
    // A device opens paused. Starting it last means that the first callback already sees the final
    // rate_.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Sound::Callback(void* self, Uint8* stream, int len) {
    auto* s = static_cast<Sound*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    // SDL does not clear the buffer, and MixInto adds to it or returns early when muted, so
    // without this old memory would be heard.
    std::fill(out, out + 2 * frames, 0.0f);
    s->MixInto(out, frames);
}

void Sound::MixInto(float* out, int frames) {
    std::lock_guard lock(mutex_);
    // Voices do not advance while muted or at zero volume, so loops resume where they stopped.
    if (muted_ || master_ <= 0) return;
    for (auto& [key, v] : loops_) v.Mix(out, frames, rate_, master_);
    for (auto& v : shots_) v.Mix(out, frames, rate_, master_);
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [](const Voice& v) { return v.done; }), shots_.end());
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::tanh(out[i]);  // soft limit instead of wrapping
}

void Sound::Play(Cue cue, float volume) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.cue = cue;
    v.volume = volume;
    // The cap bounds the work of the audio thread; a request beyond 32 voices is dropped.
    if (shots_.size() < 32) shots_.push_back(v);
}

size_t Sound::voiceCount() {
    std::lock_guard lock(mutex_);
    return loops_.size() + shots_.size();
}

void Sound::Update(World& world, float speedKmh, bool haveTaxi, bool gameRunning, bool background) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    muted_ = background || AudioListener::pause;
    if (muted_) shots_.clear();
    std::map<uint64_t, int> counts;
    std::map<uint64_t, bool> liveLoops;
    for (AudioSource* src : world.FindObjectsOfType<AudioSource>(true)) {
        const uint64_t key = Key(src);
        const bool known = playCounts_.count(key) > 0;
        const int before = known ? playCounts_[key] : 0;
        // Recorded before the active check, so plays counted while a source is muted or disabled
        // do not sound later. Building a new map also forgets sources that are gone.
        counts[key] = src->playCount;
        const bool active = src->isActiveAndEnabled() && !src->mute;
        if (!active) continue;
        if (src->loop) {
            if (!src->isPlaying) continue;
            liveLoops[key] = true;
            // An existing voice is kept with its time and phase, so the loop does not restart each
            // frame. Its cue is chosen once, while volume and pitch follow the source.
            auto [it, fresh] = loops_.try_emplace(key);
            if (fresh) {
                it->second.cue = CueForClip(src->clip, true);
                it->second.loop = true;
            }
            it->second.volume = std::clamp(src->volume, 0.0f, 1.0f);
            it->second.pitch = std::clamp(src->pitch, 0.25f, 4.0f);
            continue;
        }
        // A one-shot sounds each time its play count goes up (a source first seen playing too);
        // what plays in the background is not kept for later.
        const bool started = known ? src->playCount > before : (src->isPlaying && src->playCount > 0);
        // A count that rose from 3 to 5 since the last frame still starts one voice, not two.
        if (!started || muted_ || shots_.size() >= 32) continue;
        Voice v;
        v.cue = CueForClip(!src->lastOneShot.empty() ? src->lastOneShot : src->clip, false);
        v.volume = std::clamp(src->volume, 0.0f, 1.0f);
        v.pitch = std::clamp(src->pitch, 0.25f, 4.0f);
        shots_.push_back(v);
    }
    playCounts_ = std::move(counts);
    for (auto it = loops_.begin(); it != loops_.end();) {
        // Drops loops whose source stopped, was muted or vanished. The engine has no source and is
        // never in liveLoops, so key 0 is exempt.
        if (it->first != 0 && !liveLoops.count(it->first)) it = loops_.erase(it);
        else ++it;
    }
    // The engine: key 0, pitch and loudness follow the taxi's speed.
    if (haveTaxi && gameRunning) {
        Voice& e = loops_[0];
        e.cue = Cue::Engine;
        e.loop = true;
        // At 70 km/h k is 0.5, which gives 85.5 Hz and a volume of 0.775; above 140 km/h nothing
        // changes further.
        float k = std::clamp(speedKmh / 140.0f, 0.0f, 1.0f);
        e.engineHz = 38.0f + 95.0f * k;
        e.volume = 0.55f + 0.45f * k;
    } else {
        loops_.erase(0);
    }
}

}  // namespace tg::desktop
