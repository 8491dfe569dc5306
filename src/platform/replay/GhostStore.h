// The best finished run of each time-trial level, kept for its ghost: in its own table
// (`ghost_runs`) of the saved game's database in the data folder, beside the settings and apart
// from every settings key. Also whether ghosts are shown (`ghost_options`, on by default).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace tg::replay {

// Where the taxi was, `t` seconds into the run (scaled game time since it first moved).
struct GhostSample {
    float t = 0;
    float x = 0, y = 0, z = 0;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    bool operator==(const GhostSample&) const = default;
};

struct GhostRun {
    double seconds = 0;  // from the first move to the finish
    int car = 0;         // the car it was driven with
    std::vector<GhostSample> samples;  // in time order
};

inline constexpr size_t kMaxGhostSamples = 1u << 16;  // 100 minutes at 10 a second

std::vector<uint8_t> PackSamples(const std::vector<GhostSample>& samples);
// Nullopt for anything that is not a whole, time-ordered list of finite samples.
std::optional<std::vector<GhostSample>> UnpackSamples(std::span<const uint8_t> bytes);

class GhostStore {
   public:
    // Opens (creating the table when needed) the database in `dataDir`. Null with the reason.
    static std::unique_ptr<GhostStore> Open(const std::filesystem::path& dataDir, std::string* why);
    ~GhostStore();
    GhostStore(const GhostStore&) = delete;
    GhostStore& operator=(const GhostStore&) = delete;

    // `level`: the time-trial level, 0-based. A damaged row reads as none.
    std::optional<GhostRun> Best(int level) const;
    // Keeps `run` when the level has none yet or it is faster. True when kept.
    bool Offer(int level, const GhostRun& run);
    bool shown() const;
    void SetShown(bool on);

   private:
    explicit GhostStore(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace tg::replay
