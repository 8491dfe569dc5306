// The process-wide ad SDK. The game talks to Sdk(); the frame loop, the scenario runner and the
// desktop front end reach the simulated network behind it through Network().
#pragma once
#include "platform/adsdk/AdSdk.h"
#include "platform/adsdk/AdsContent.h"
#include "platform/adsdk/SimulatedAdNetwork.h"

namespace tg::adsdk {

// Created on first use with default content (no ad unit ids) until ResetNetwork installs one.
IAdSdk& Sdk();
SimulatedAdNetwork& Network();
// A fresh network: every subscription, queued event, loaded ad and setter is gone. Call it at
// start-up with LoadAdsContent(...) and at the start of each scenario file and test.
void ResetNetwork(AdsContent content = {});

}  // namespace tg::adsdk
