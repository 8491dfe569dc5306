/*
 * Turns ad-impression records into JSON lines and back, and keeps accepted records in memory and,
 * when a data directory is set, in a file. A record tracked before Start waits in held_ with the
 * time it was tracked. Start, or else the destructor, hands the held ones to the writer in order;
 * later records go to it directly. One mutex guards the started flag and both lists, so records
 * can be tracked from several threads.
 */
#include "platform/analytics/Attribution.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/analytics/JsonlWriter.h"

namespace tg::analytics {

// ordered_json keeps the order of insertion, so each line has the same key order. An optional
// field without a value is written as an explicit null, not left out.
std::string RecordToJsonLine(const AdImpressionRecord& r, TimePoint time) {
    nlohmann::ordered_json j;
    j["time"] = FormatTime(time);
    j["ad_platform"] = r.adPlatform;
    j["mediation_platform"] = r.mediationPlatform;
    j["ad_app_id"] = r.adAppId ? nlohmann::ordered_json(*r.adAppId) : nlohmann::ordered_json(nullptr);
    j["ad_id"] = r.adId;
    j["ad_type"] = r.adType;
    j["ecpm"] = r.ecpm;
    j["currency_type"] = r.currencyType;
    j["rendered"] = r.rendered;
    if (r.customProperties) {
        nlohmann::ordered_json props = nlohmann::ordered_json::object();
        for (const auto& [k, v] : *r.customProperties) props[k] = v;
        j["custom_properties"] = std::move(props);
    } else {
        j["custom_properties"] = nullptr;
    }
    return j.dump();
}

// Stops at the first bad field and puts the reason in error, if the caller passed one. The "time"
// key is not read, so a line converted back loses its timestamp.
std::optional<AdImpressionRecord> RecordFromJsonLine(std::string_view line, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<AdImpressionRecord> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const auto j = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object");
    AdImpressionRecord r;
    auto text = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!text("ad_platform", r.adPlatform)) return fail("ad_platform: expected a string");
    if (!text("mediation_platform", r.mediationPlatform)) return fail("mediation_platform: expected a string");
    if (!text("ad_id", r.adId)) return fail("ad_id: expected a string");
    if (!text("currency_type", r.currencyType)) return fail("currency_type: expected a string");
    // A missing key and a null both mean no value; another type is an error, not a silent skip.
    if (auto it = j.find("ad_app_id"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return fail("ad_app_id: expected a string or null");
        r.adAppId = it->get<std::string>();
    }
    auto type = j.find("ad_type");
    if (type == j.end() || !type->is_number_integer()) return fail("ad_type: expected an integer");
    r.adType = type->get<int>();
    auto ecpm = j.find("ecpm");
    if (ecpm == j.end() || !ecpm->is_number()) return fail("ecpm: expected a number");
    r.ecpm = ecpm->get<double>();
    auto rendered = j.find("rendered");
    if (rendered == j.end() || !rendered->is_boolean()) return fail("rendered: expected true or false");
    r.rendered = rendered->get<bool>();
    if (auto it = j.find("custom_properties"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) return fail("custom_properties: expected an object or null");
        r.customProperties.emplace();
        for (auto p = it->begin(); p != it->end(); ++p) {
            if (!p->is_string()) return fail(fmt::format("custom_properties.{}: expected a string", p.key()));
            r.customProperties->emplace_back(p.key(), p->get<std::string>());
        }
    }
    return r;
}

LocalAttribution::LocalAttribution(Options options) : options_(std::move(options)) {
    if (!options_.dataDir.empty()) writer_ = std::make_unique<JsonlWriter>(options_.dataDir / kFileName);
}

LocalAttribution::~LocalAttribution() {
    // Held records are written too: a normal exit loses none.
    std::lock_guard lock(m_);
    // Start empties held_, so no record is written twice. The writer is destroyed after this body
    // and drains its queue then.
    if (writer_)
        for (const auto& [r, t] : held_) writer_->Append(RecordToJsonLine(r, t));
}

// TrackAdImpression calls this with m_ held, so a custom clock must not call back into this
// object.
TimePoint LocalAttribution::Now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

void LocalAttribution::Start() {
    std::lock_guard lock(m_);
    if (started_) return;
    started_ = true;
    // Each held record keeps the time it was tracked, not the time of Start.
    if (writer_)
        for (const auto& [r, t] : held_) writer_->Append(RecordToJsonLine(r, t));
    held_.clear();
}

Result LocalAttribution::TrackAdImpression(const AdImpressionRecord& record) {
    try {
        // The JSON library writes NaN and infinity as null, which RecordFromJsonLine would reject
        // as an eCPM.
        if (!std::isfinite(record.ecpm)) return Result::Failure("ad impression: eCPM is not a finite number");
        std::lock_guard lock(m_);
        const TimePoint now = Now();
        if (!started_) {
            held_.emplace_back(record, now);
        } else if (writer_) {
            // Building the line can throw, for example on text that is not UTF-8. It runs before
            // records_ grows, so a record reported as failed here is not listed as accepted.
            writer_->Append(RecordToJsonLine(record, now));
        }
        records_.push_back(record);
        return Result::Ok();
    } catch (const std::exception& e) {
        return Result::Failure(e.what());
    }
}

bool LocalAttribution::Started() const {
    std::lock_guard lock(m_);
    return started_;
}

std::vector<AdImpressionRecord> LocalAttribution::Records() const {
    std::lock_guard lock(m_);
    return records_;
}

// Empties the in-memory list only; records still held for Start and lines already in the file
// stay.
void LocalAttribution::Clear() {
    std::lock_guard lock(m_);
    records_.clear();
}

// Covers only lines given to the writer: records still held for Start are not waited for.
// Memory-only mode has nothing to write and reports success.
bool LocalAttribution::Flush() { return writer_ ? writer_->Flush() : true; }

std::filesystem::path LocalAttribution::RecordsFile() const {
    return writer_ ? writer_->File() : std::filesystem::path();
}

}  // namespace tg::analytics
