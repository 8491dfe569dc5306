// Synthesised sound: which cue a clip sounds like, and voices that end when they should.
#include "frontend/desktop/Sound.h"
#include "platform/engine/Audio.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tg::desktop {
namespace {

TEST(Sound, ClipNamesPickCues) {
    struct Case {
        const char* clip;
        bool loop;
        Cue cue;
    } cases[] = {
        {"music_gameplay_1", true, Cue::Music}, {"CarHorn", false, Cue::Horn}, {"coins", false, Cue::Coin},
        {"doorOpen", false, Cue::Door},         {"checkpoint", false, Cue::Chime}, {"phone_ring", true, Cue::Phone},
        {"engine_idle", true, Cue::Engine},     {"city_ambience", true, Cue::Ambience}, {"whoosh", false, Cue::Click},
    };
    for (const auto& c : cases) EXPECT_EQ(CueForClip(c.clip, c.loop), c.cue) << c.clip;
}

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

TEST(Sound, OneShotsEndAndLoopsDoNot) {
    const int rate = 8000;
    for (Cue cue : {Cue::Horn, Cue::Coin, Cue::Door, Cue::Chime, Cue::Click, Cue::Crash}) {
        Voice v;
        v.cue = cue;
        std::vector<float> buf(2 * rate, 0.0f);  // one second, stereo
        v.Mix(buf.data(), rate / 10, rate, 1.0f);
        EXPECT_GT(Peak(buf), 0.01f) << static_cast<int>(cue);
        for (int i = 0; i < 20 && !v.done; ++i) v.Mix(buf.data(), rate / 10, rate, 1.0f);
        EXPECT_TRUE(v.done) << static_cast<int>(cue);
    }
    Voice music;
    music.cue = Cue::Music;
    music.loop = true;
    std::vector<float> buf(2 * rate, 0.0f);
    for (int i = 0; i < 30; ++i) music.Mix(buf.data(), rate / 2, rate, 1.0f);
    EXPECT_FALSE(music.done);
    // Silence at zero gain: the listener volume turned all the way down.
    std::fill(buf.begin(), buf.end(), 0.0f);
    music.Mix(buf.data(), rate / 2, rate, 0.0f);
    EXPECT_EQ(Peak(buf), 0.0f);
}

}  // namespace
}  // namespace tg::desktop

namespace tg::desktop {
namespace {

// The mixer follows the scene's sources without a device (the voices are what it would play).
TEST(Sound, VoicesFollowTheScenesSources) {
    World w;
    Sound sound;
    auto* music = w.CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = "music_gameplay_1";
    music->loop = true;
    auto* coin = w.CreateObject("Coin")->AddComponent<AudioSource>();
    coin->clip = "coins";
    sound.Update(w, 0, false, true, false);
    EXPECT_EQ(sound.voiceCount(), 0u);  // nothing plays yet
    music->Play();
    sound.Update(w, 0, false, true, false);
    EXPECT_EQ(sound.voiceCount(), 1u);
    coin->Play();
    sound.Update(w, 0, false, true, false);
    EXPECT_EQ(sound.voiceCount(), 2u);  // the music and one coin
    sound.Update(w, 0, false, true, false);
    EXPECT_EQ(sound.voiceCount(), 2u);  // the same play is heard once
    // The engine hums while a taxi drives; a stopped or switched-off loop goes quiet.
    sound.Update(w, 60, true, true, false);
    EXPECT_EQ(sound.voiceCount(), 3u);
    music->Stop();
    sound.Update(w, 60, true, false, false);
    EXPECT_EQ(sound.voiceCount(), 1u);  // the coin's one-shot is still ringing
    music->Play();
    music->gameObject()->SetActive(false);
    sound.Update(w, 0, false, true, false);
    EXPECT_EQ(sound.voiceCount(), 1u);
}

}  // namespace
}  // namespace tg::desktop
