// `taxigame-sim play`: the bot plays one level from the menu's hand-over to its end, as a player
// would: it confirms the instructions, waits for the customer's call and accepts it, confirms the
// job, drives to the pickup and the drop-off, waits through the cash panel and takes the win
// screen's no-thanks path to the final panel.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace tg::sim {

enum class PlayMode { Training, Career, TimeTrial, Free };

struct PlayOptions {
    PlayMode mode = PlayMode::Career;
    int level = 1;       // 1-based, as the game shows it
    int car = 0;         // car index, 0..9
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::optional<std::filesystem::path> dataDir;  // default: a fresh memory store
    bool trace = false;   // echo the log and print each step of the job
    double limit = 900;   // s of the run's clock before the bot gives up
};

// Parses "training", "career", "timetrial" (or "time-trial") and "free".
std::optional<PlayMode> ParsePlayMode(const std::string& text);
// Levels of a mode: 5 in training, 10 otherwise.
int LevelCount(PlayMode mode);

struct PlayResult {
    bool won = false;
    double levelSeconds = 0;  // scaled game time from the level's load to its win or fail screen
    int coins = 0;            // "TotalCash" at the end minus at the start
    std::string reason;       // why it failed, when it did
};

// Plays the level and prints the level's analytics events, one a line, then
// `result: won|failed time: SECONDS coins: N`. Returns 0 on a win, 1 on a failure, 2 when the game
// cannot start or the options are out of range.
int PlayLevel(const PlayOptions& options, std::ostream& out);

}  // namespace tg::sim
