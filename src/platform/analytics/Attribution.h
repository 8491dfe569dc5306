// The attribution SDK: one ad-impression record per paid impression. The local stand-in writes
// each as one JSON line to attribution.jsonl in the data directory, and keeps it in memory.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics/Analytics.h"

namespace tg::analytics {

class JsonlWriter;

struct AdImpressionRecord {
    std::string adPlatform;                // the network name
    std::string mediationPlatform;         // the mediation label
    std::optional<std::string> adAppId;    // none from this game
    std::string adId;                      // the network placement
    int adType = 0;
    double ecpm = 0.0;                     // revenue x 1000
    std::string currencyType;
    bool rendered = true;
    std::optional<std::vector<std::pair<std::string, std::string>>> customProperties;  // none from this game
};

// {"time":"...Z","ad_platform":"X","mediation_platform":"m","ad_app_id":null,"ad_id":"P",
//  "ad_type":0,"ecpm":2.5,"currency_type":"USD","rendered":true,"custom_properties":null}
std::string RecordToJsonLine(const AdImpressionRecord& r, TimePoint time);
std::optional<AdImpressionRecord> RecordFromJsonLine(std::string_view line, std::string* error = nullptr);

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void Start() = 0;
    // Records tracked before Start are kept and sent when it starts (or at exit).
    virtual Result TrackAdImpression(const AdImpressionRecord& record) = 0;
};

struct AttributionOptions {
    std::filesystem::path dataDir;     // attribution.jsonl goes here; empty: memory only
    std::function<TimePoint()> clock;  // default: the system clock
};

class LocalAttribution final : public IAttribution {
public:
    using Options = AttributionOptions;
    static constexpr const char* kFileName = "attribution.jsonl";

    explicit LocalAttribution(Options options = {});
    ~LocalAttribution() override;  // every record sent so far is in the file when it returns
    LocalAttribution(const LocalAttribution&) = delete;
    LocalAttribution& operator=(const LocalAttribution&) = delete;

    void Start() override;
    Result TrackAdImpression(const AdImpressionRecord& record) override;

    bool Started() const;
    std::vector<AdImpressionRecord> Records() const;  // accepted since creation or Clear
    void Clear();
    bool Flush();
    std::filesystem::path RecordsFile() const;

private:
    TimePoint Now() const;

    Options options_;
    mutable std::mutex m_;
    bool started_ = false;
    std::vector<AdImpressionRecord> records_;
    std::vector<std::pair<AdImpressionRecord, TimePoint>> held_;  // tracked before Start
    std::unique_ptr<JsonlWriter> writer_;
};

}  // namespace tg::analytics
