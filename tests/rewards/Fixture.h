// A fresh world per test with a clean store, a quiet log and the seed every run starts from.
#pragma once
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg::rewards {

inline constexpr double kDt = 1.0 / 60.0;

class WorldTest : public ::testing::Test {
   protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        Prefs::DeleteAll();
        Random::Seed(1);
    }
    void TearDown() override { Prefs::DeleteAll(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Frame(kDt);
    }
    World w;
};

}  // namespace tg::rewards
