// Tween animations: restart by id, easing to the relative end, loops, time scale.
#include "platform/engine/World.h"
#include "platform/packages/Tween.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

struct TweenFixture : ::testing::Test {
    World w;
    GameObject* car = w.CreateObject("Car");
    TweenAnimation* tween = car->AddComponent<TweenAnimation>();
    void SetUp() override {
        tween->id = "rotate_y";
        tween->ease = TweenAnimation::Ease::Linear;
        car->transform().SetEulerAngles({0, 10, 0});
    }
    void Run(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt) w.Frame(dt);
    }
    float Yaw() const { return car->transform().eulerAngles().y; }
};

TEST_F(TweenFixture, OnlyTheMatchingIdRestartsAndItTurnsByTheRelativeAmount) {
    w.Frame(0.05);
    tween->DORestartById("rotate_x");
    EXPECT_FALSE(tween->isPlaying());
    tween->DORestartById("rotate_y");
    tween->by = {0, 180, 0};
    Run(0.5);
    EXPECT_NEAR(Yaw(), 100, 0.01);  // halfway from 10 by 180
    Run(0.6);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_NEAR(Yaw(), 190, 0.01);
    tween->DORestart();  // again from the pose it first started at, not from the end
    EXPECT_NEAR(Yaw(), 10, 0.01);
}

TEST_F(TweenFixture, LoopsRepeatFromTheStartAndScaledTimeCanStandStill) {
    tween->by = {0, 90, 0};
    tween->loops = 2;
    tween->DORestart();
    Run(1.25);
    EXPECT_TRUE(tween->isPlaying());
    EXPECT_NEAR(Yaw(), 10 + 22.5, 0.01);  // a quarter into the second run
    w.SetTimeScale(0);
    Run(1);
    EXPECT_NEAR(Yaw(), 10 + 22.5, 0.01);
    tween->ignoreTimeScale = true;  // a menu tween under a paused game still moves
    Run(1);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_NEAR(Yaw(), 100, 0.01);
}

TEST_F(TweenFixture, AutoPlayStartsByItselfAndAZeroDurationJumpsToTheEnd) {
    GameObject* sign = w.CreateObject("Sign");
    auto* t = sign->AddComponent<TweenAnimation>();
    t->autoPlay = true;
    t->duration = 0;
    t->property = TweenAnimation::Property::Position;
    t->by = {0, 2, 0};
    w.Frame(0.05);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_NEAR(sign->transform().position().y, 2, 1e-5);
}

}  // namespace
}  // namespace tg
