/*
 * Keeps the fastest run of each time-trial level, and whether ghosts are shown, in two SQLite
 * tables inside settings.db. Open is the way in: it creates the folder and tables and hands the
 * connection to the store, which closes it when destroyed. Offer asks Best for the stored run and
 * writes only a faster one, packing its samples into a blob; Best unpacks and checks that blob on
 * the way out. Damaged data is treated as no run, so the next valid offer replaces it.
 */
#include "platform/replay/GhostStore.h"

#include "platform/engine/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace tg::replay {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ghost_runs(level INTEGER PRIMARY KEY NOT NULL, seconds REAL NOT NULL,"
    " car INTEGER NOT NULL, samples BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ghost_options(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
constexpr size_t kSampleBytes = 8 * 4;

// Finalizes the statement on every return path. A failed prepare leaves s null, which callers test
// before binding and which sqlite3_finalize accepts. Copying is deleted because two owners would
// finalize the same statement twice.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

}  // namespace

std::vector<uint8_t> PackSamples(const std::vector<GhostSample>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * kSampleBytes);
    for (const GhostSample& s : samples) {
        for (float f : {s.t, s.x, s.y, s.z, s.qx, s.qy, s.qz, s.qw}) {
            const uint32_t u = std::bit_cast<uint32_t>(f);
            // Lowest byte first whatever the machine's own order, so 1.0f, bits 0x3F800000, is
            // stored as 00 00 80 3F.
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    return out;
}

std::optional<std::vector<GhostSample>> UnpackSamples(std::span<const uint8_t> bytes) {
    // Refuses a blob that ends partway through a sample: 64 bytes are two samples, 70 are refused.
    // The cap is checked before the vector is allocated, so a damaged size cannot ask for huge
    // memory.
    if (bytes.size() % kSampleBytes != 0 || bytes.size() / kSampleBytes > kMaxGhostSamples) return std::nullopt;
    std::vector<GhostSample> out(bytes.size() / kSampleBytes);
    for (size_t i = 0; i < out.size(); ++i) {
        float f[8];
        for (int k = 0; k < 8; ++k) {
            uint32_t u = 0;
            for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(bytes[i * kSampleBytes + static_cast<size_t>(k) * 4 + static_cast<size_t>(b)]) << (8 * b);
            f[k] = std::bit_cast<float>(u);
            if (!std::isfinite(f[k])) return std::nullopt;
        }
        out[i] = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        // Time may stand still between samples but not run backwards.
        if (i > 0 && out[i].t < out[i - 1].t) return std::nullopt;
    }
    return out;
}

std::unique_ptr<GhostStore> GhostStore::Open(const std::filesystem::path& dataDir, std::string* why) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the database
    // below fails and gives the reason.
    std::filesystem::create_directories(dataDir, ec);
    sqlite3* db = nullptr;
    const std::string file = (dataDir / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        if (why) *why = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        return nullptr;
    }
    // The settings store writes to the same file from its own connection.
    sqlite3_busy_timeout(db, 2000);
    char* err = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        if (why) *why = err ? err : "cannot create the ghost table";
        // The message was allocated by SQLite and must go back through its own free, which accepts
        // null.
        sqlite3_free(err);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<GhostStore>(new GhostStore(db));
}

GhostStore::~GhostStore() { sqlite3_close(db_); }

std::optional<GhostRun> GhostStore::Best(int level) const {
    Stmt q(db_, "SELECT seconds, car, samples FROM ghost_runs WHERE level = ?");
    if (!q.s) return std::nullopt;
    sqlite3_bind_int(q.s, 1, level);
    if (sqlite3_step(q.s) != SQLITE_ROW) return std::nullopt;
    GhostRun run;
    run.seconds = sqlite3_column_double(q.s, 0);
    run.car = sqlite3_column_int(q.s, 1);
    const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(q.s, 2));
    const int n = sqlite3_column_bytes(q.s, 2);
    // SQLite gives a null pointer for an empty blob, which becomes an empty span and is then
    // rejected as having no samples. The bytes belong to the statement, so they are unpacked into
    // a vector before q goes away.
    auto samples = UnpackSamples(std::span<const uint8_t>(blob, blob ? static_cast<size_t>(n) : 0));
    if (!samples || samples->empty() || !std::isfinite(run.seconds) || run.seconds <= 0) {
        log::Warn("the ghost of time-trial level {} is damaged; it is ignored", level + 1);
        return std::nullopt;
    }
    run.samples = std::move(*samples);
    return run;
}

bool GhostStore::Offer(int level, const GhostRun& run) {
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // times.
    if (run.samples.empty() || !(run.seconds > 0)) return false;
    // A tie keeps the older run: against a stored 61.2 seconds, 61.2 is turned down and 60.9 is
    // kept.
    if (auto best = Best(level); best && best->seconds <= run.seconds) return false;
    // The level is the primary key, so REPLACE drops the slower run and each level holds at most
    // one row.
    Stmt q(db_, "INSERT OR REPLACE INTO ghost_runs(level, seconds, car, samples) VALUES(?, ?, ?, ?)");
    if (!q.s) return false;
    const std::vector<uint8_t> blob = PackSamples(run.samples);
    sqlite3_bind_int(q.s, 1, level);
    sqlite3_bind_double(q.s, 2, run.seconds);
    sqlite3_bind_int(q.s, 3, run.car);
    sqlite3_bind_blob(q.s, 4, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(q.s) != SQLITE_DONE) {
        log::Warn("the ghost of time-trial level {} could not be kept: {}", level + 1, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool GhostStore::shown() const {
    Stmt q(db_, "SELECT value FROM ghost_options WHERE name = 'shown'");
    // Ghosts are shown by default: a missing row and a failed query both count as on.
    if (!q.s || sqlite3_step(q.s) != SQLITE_ROW) return true;
    return sqlite3_column_int(q.s, 0) != 0;
}

void GhostStore::SetShown(bool on) {
    Stmt q(db_, "INSERT OR REPLACE INTO ghost_options(name, value) VALUES('shown', ?)");
    if (!q.s) return;
    sqlite3_bind_int(q.s, 1, on ? 1 : 0);
    (void)sqlite3_step(q.s);
}

}  // namespace tg::replay
