// The persistent key-value store behind the saved game: typed keys (32-bit int, 32-bit float,
// string), every write committed before it returns, reads served from memory.
// Single-threaded: call it from the main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // A missing key, or one stored as another type, reads as `def`.
    virtual int32_t GetInt(std::string_view key, int32_t def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;

    // A write replaces the key's value and its type.
    virtual void SetInt(std::string_view key, int32_t v) = 0;
    virtual void SetFloat(std::string_view key, float v) = 0;
    virtual void SetString(std::string_view key, std::string_view v) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    // Back to the first-launch state: every key absent.
    virtual void DeleteAll() = 0;
    // Every write so far survives power loss once this returns (writes alone survive a crash).
    virtual void Flush() = 0;
    // The app goes to the background, where it may be killed without notice: same as Flush.
    virtual void OnBackground() = 0;

    struct Entry {
        std::string key;
        enum class Type { Int, Float, String } type;
        int32_t i = 0;
        float f = 0.0f;
        std::string s;
    };
    // Every key, sorted by key (bytewise).
    virtual std::vector<Entry> All() const = 0;
    // False when nothing written outlives the process (for now: a store waiting for disk space
    // becomes persistent once it can save again).
    virtual bool Persistent() const = 0;

    // Empty while saving works; otherwise a sentence for the player, for as long as saving fails
    // (the disk is full, say). The game keeps every value meanwhile and saves it once it can.
    virtual std::string SaveProblem() const { return {}; }
    // Once a frame, on the main thread: retries a failed save, with a growing pause between tries.
    virtual void Poll() {}
};

std::unique_ptr<SettingsStore> MakeMemoryStore();

struct StoreOpenResult {
    std::unique_ptr<SettingsStore> store;  // never null
    // Empty when all is well; otherwise a sentence for the player (progress will not be saved,
    // or saved progress was unreadable and the game starts fresh).
    std::string playerWarning;
};

// Tuning of the SQLite store; the defaults are the game's.
struct StoreOptions {
    // Committed writes after which the background thread checkpoints the log into the database.
    int checkpointAfterWrites = 256;
    // A write that waited this long (seconds) for the background checkpoint is checkpointed too.
    double checkpointAfterSeconds = 2.0;
    // After a failed save (or a store that could not open for want of space), the first retry
    // waits this long (seconds); each failure doubles it, up to retryAtMostSeconds.
    double retryAfterSeconds = 1.0;
    double retryAtMostSeconds = 30.0;
};

// The store in `dataDir`/settings.db. Never throws. An unusable directory gives a memory store
// and a warning; a corrupt or unreadable file is kept aside as settings.db.corrupt-<time> and the
// game starts with fresh settings. Only one process uses a data directory at a time; a second one
// gets a memory store and a warning. A disk with no space left gives a store with what could be
// read, a warning, and retries (Poll) that turn it into the saving store once space returns.
StoreOpenResult OpenSettingsStore(const std::filesystem::path& dataDir);
StoreOpenResult OpenSettingsStore(const std::filesystem::path& dataDir, const StoreOptions& options);

}  // namespace tg
