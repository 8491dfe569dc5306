// The process-wide analytics and attribution services. The game talks to Service() and
// Attribution(); the frame loop pumps LocalService(); the scenario runner and tests reach the
// local implementations to set outcomes and read what was sent.
#pragma once
#include "platform/analytics/Analytics.h"
#include "platform/analytics/Attribution.h"
#include "platform/analytics/LocalAnalytics.h"

namespace tg::analytics {

// Created on first use memory-only until a Reset gives a data directory.
IAnalytics& Service();
LocalAnalytics& LocalService();
// Replaces the service; the old one writes out its file first. Not while a Pump runs.
void ResetService(LocalAnalytics::Options options = {});

IAttribution& Attribution();
LocalAttribution& LocalAttributionService();
void ResetAttribution(LocalAttribution::Options options = {});

}  // namespace tg::analytics
