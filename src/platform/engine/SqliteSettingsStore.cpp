// The game's settings store: one SQLite file in WAL mode, every write its own transaction,
// reads from the in-memory mirror.
//
// Index
//   1. Helpers: handles, errors, the busy wait
//   2. Reading rows into a mirror
//   3. The store: writes, flush, the background checkpointer
//   4. Opening: locking the directory, checking the file, keeping damaged files aside
//
// Why a background checkpointer: SQLite's automatic checkpoint runs inside the write that crosses
// its threshold and stalls it for milliseconds (a dropped frame). Here the caller's connection
// never checkpoints on its own; a second connection on a worker thread copies the log into the
// database, and also restarts the log (which costs an fsync) so that the next game write doesn't.

#include "platform/engine/Log.h"
#include "platform/engine/SettingsMirror.h"
#include "platform/engine/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace tg {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------------------------

constexpr const char* kFileName = "settings.db";
constexpr int64_t kFormat = 1;  // the layout of the tables below
enum : int { kTypeInt = 0, kTypeFloat = 1, kTypeString = 2 };
// Past this many log frames (4 KiB each) the worker blocks writers for one checkpoint: only a
// caller that writes without pause for seconds gets there.
constexpr int kForceRestartFrames = 8192;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS store_meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO store_meta(name, value) VALUES('format', 1), ('checkpoints', 0);";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Stmt(s);
}

// One line, bounded: SQLite's integrity report can run to many lines.
std::string OneLine(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 300)) out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A failure for want of space: SQLite's own code, or the system's (a file size limit or a quota
// looks the same to the player).
bool IsNoSpace(int rc, int sysErrno) {
    return (rc & 0xff) == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG;
}
bool IsNoSpace(sqlite3* db, int rc) { return IsNoSpace(rc, db ? sqlite3_system_errno(db) : 0); }

bool NearlyFull(const fs::path& dir) {
    struct statvfs st {};
    if (::statvfs(dir.c_str(), &st) != 0) return false;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < (1u << 20);
}

constexpr const char* kNoSpaceProblem =
    "Your progress is not being saved: the disk is full. The game keeps it and saves it as soon as there is space again.";

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would store as NULL.
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), nullptr, SQLITE_UTF8);
}

// Writes can meet the worker's short transactions (a log restart, about one fsync): wait in small
// steps instead of SQLite's default sleeps of a millisecond and more. Gives up after about 5 s.
int BusyWait(void*, int count) {
    using namespace std::chrono_literals;
    if (count < 50) {
        std::this_thread::sleep_for(20us);
    } else if (count < 250) {
        std::this_thread::sleep_for(200us);
    } else if (count < 2700) {
        std::this_thread::sleep_for(2ms);
    } else {
        return 0;
    }
    return 1;
}

void Configure(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, BusyWait, nullptr);
}

// A single-valued pragma or query; returns the SQLite code of the step.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    Stmt s = Prepare(db, sql);
    if (!s) return sqlite3_errcode(db);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(s.get(), 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool FsyncDir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// 2. Reading rows
// ---------------------------------------------------------------------------------------------

// Reads every row of `prefs` into `out`. Rows of a shape this code never writes are skipped and
// counted in `skipped` (they stay in the file). Returns an SQLite code.
int LoadRows(sqlite3* db, detail::SettingsMirror& out, int& skipped) {
    Stmt s = Prepare(db, "SELECT key, type, value FROM prefs");
    if (!s) return sqlite3_errcode(db);
    skipped = 0;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* r = s.get();
        if (sqlite3_column_type(r, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(r, 0)));
        int type = sqlite3_column_int(r, 1);
        int vt = sqlite3_column_type(r, 2);
        if (type == kTypeInt && vt == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(r, 2);
            if (v < INT32_MIN || v > INT32_MAX) {
                ++skipped;
                continue;
            }
            out.SetInt(key, static_cast<int32_t>(v));
        } else if (type == kTypeFloat && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
            out.SetFloat(key, static_cast<float>(sqlite3_column_double(r, 2)));
        } else if (type == kTypeFloat && vt == SQLITE_NULL) {
            out.SetFloat(key, std::numeric_limits<float>::quiet_NaN());  // SQLite stores NaN as NULL
        } else if (type == kTypeString && (vt == SQLITE_TEXT || vt == SQLITE_BLOB)) {
            const void* p = vt == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(r, 2))
                                              : sqlite3_column_blob(r, 2);
            size_t n = static_cast<size_t>(sqlite3_column_bytes(r, 2));
            out.SetString(key, p ? std::string_view(static_cast<const char*>(p), n) : std::string_view{});
        } else {
            ++skipped;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What can still be read from a file this process may not write (an unwritable directory, a
// read-only file, another process holding the store). Empty on any failure.
detail::SettingsMirror ReadOnlyContents(const fs::path& path) {
    detail::SettingsMirror out;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return out;
    constexpr int kExclusiveRead = 1 << 30;  // not an SQLite flag: ours, taken off below
    auto attempt = [&](const std::string& name, int flags) {
        const bool exclusive = (flags & kExclusiveRead) != 0;
        flags &= ~kExclusiveRead;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) return false;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Configure(db.get());
        if (exclusive && sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        detail::SettingsMirror m;
        int skipped = 0;
        if (LoadRows(db.get(), m, skipped) != SQLITE_OK) return false;
        out = std::move(m);
        return true;
    };
    if (attempt(path.string(), 0)) return out;
    // Where the shared-memory file cannot be made (a full disk, a read-only folder), exclusive
    // locking keeps the log's index in this process's memory, so the log is still read.
    if (attempt(path.string(), kExclusiveRead)) return out;
    // Without a log (or with an empty one) the database file alone is the whole state, and
    // SQLite can read it as immutable.
    std::error_code ec;
    const fs::path wal = path.string() + "-wal";
    if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) return out;
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    attempt(uri + "?immutable=1", SQLITE_OPEN_URI);
    return out;
}

// ---------------------------------------------------------------------------------------------
// 3. The store
// ---------------------------------------------------------------------------------------------

class SqliteSettingsStore final : public SettingsStore {
public:
    SqliteSettingsStore(Db db, Stmt upsert, Stmt deleteAll, fs::path path, int dirLockFd,
                        const StoreOptions& options, detail::SettingsMirror&& contents)
        : db_(std::move(db)), path_(std::move(path)), dirLockFd_(dirLockFd), options_(options),
          mirror_(std::move(contents)), upsert_(std::move(upsert)), deleteAll_(std::move(deleteAll)) {}

    ~SqliteSettingsStore() override {
        StopCheckpointer();
        ReportWorkerError();
        if (dirty_) Resync();
        upsert_.reset();
        deleteAll_.reset();
        // Closing the last connection checkpoints the log into the database and removes it.
        sqlite3* db = db_.release();
        if (int rc = sqlite3_close(db); rc != SQLITE_OK) {
            log::Error("settings: closing {} failed: {}", path_.string(), sqlite3_errstr(rc));
            sqlite3_close_v2(db);
        }
        if (dirLockFd_ >= 0) ::close(dirLockFd_);
    }

    int32_t GetInt(std::string_view key, int32_t def) const override { return mirror_.GetInt(key, def); }
    float GetFloat(std::string_view key, float def) const override { return mirror_.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def) const override {
        return mirror_.GetString(key, def);
    }
    bool HasKey(std::string_view key) const override { return mirror_.Has(key); }
    std::vector<Entry> All() const override { return mirror_.All(); }
    bool Persistent() const override { return true; }

    std::string SaveProblem() const override {
        if (!failing_) return {};
        if (failNoSpace_) return kNoSpaceProblem;
        return "Your progress is not being saved right now (" + failReason_ +
               "). The game keeps it and tries again.";
    }

    void Poll() override {
        ReportWorkerError();
        if (!dirty_ || std::chrono::steady_clock::now() < nextRetry_) return;
        Resync();
    }

    void SetInt(std::string_view key, int32_t v) override {
        mirror_.SetInt(key, v);
        Write(key, kTypeInt, [v](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, v); });
    }
    void SetFloat(std::string_view key, float v) override {
        mirror_.SetFloat(key, v);
        Write(key, kTypeFloat, [v](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(v)); });
    }
    void SetString(std::string_view key, std::string_view v) override {
        mirror_.SetString(key, v);
        Write(key, kTypeString, [v](sqlite3_stmt* s) { BindText(s, 3, v); });
    }

    void DeleteAll() override {
        mirror_.Clear();
        ReportWorkerError();
        if (dirty_) {
            Resync();
            return;
        }
        int rc = sqlite3_step(deleteAll_.get());
        NoteFailure(rc != SQLITE_DONE);
        sqlite3_reset(deleteAll_.get());
        Committed(rc == SQLITE_DONE, "the cleared settings");
    }

    void Flush() override {
        ReportWorkerError();
        if (dirty_ && !Resync()) return;
        int frames = 0, copied = 0, rc = SQLITE_BUSY;
        {
            // SQLite does not wait for a checkpoint running on another connection; wait for the
            // worker's here.
            std::lock_guard lock(checkpointMutex_);
            for (int attempt = 0; attempt < 2500 && (rc & 0xff) == SQLITE_BUSY; ++attempt) {
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_FULL, &frames, &copied);
            }
        }
        if (rc != SQLITE_OK || copied < frames) {
            log::Error("settings: flushing {} failed: {}; saved keys survive a crash but maybe not a power loss",
                       path_.string(), rc != SQLITE_OK ? sqlite3_errmsg(db_.get()) : "the log was not fully copied");
            return;
        }
        // The log is fully copied now; let the worker restart it before the next game write.
        Wake(true);
    }
    void OnBackground() override { Flush(); }

    // Writes what the game changed while this file could not be opened, on top of the file.
    void Replay(bool cleared, const detail::SettingsMirror& changes) {
        if (cleared) DeleteAll();
        for (const Entry& e : changes.All()) {
            switch (e.type) {
                case Entry::Type::Int: SetInt(e.key, e.i); break;
                case Entry::Type::Float: SetFloat(e.key, e.f); break;
                case Entry::Type::String: SetString(e.key, e.s); break;
            }
        }
    }

    // -- the background checkpointer ----------------------------------------------------------

    void StartCheckpointer() {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        if (rc == SQLITE_OK) {
            Configure(db.get());
            rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) sqlite3_wal_autocheckpoint(db.get(), 0);
        Stmt bump = rc == SQLITE_OK
                        ? Prepare(db.get(), "UPDATE store_meta SET value = value + 1 WHERE name = 'checkpoints'")
                        : nullptr;
        if (!bump) {
            // Still correct, only slower: the log grows until the next flush or close.
            log::Warn("settings: no background checkpoints for {}: {}", path_.string(),
                      db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
            return;
        }
        workerDb_ = std::move(db);
        restartWrite_ = std::move(bump);
        worker_ = std::thread([this] { CheckpointLoop(); });
    }

private:
    template <class BindValue>
    void Write(std::string_view key, int type, BindValue bind) {
        ReportWorkerError();
        if (dirty_) {
            Resync();
            return;
        }
        sqlite3_stmt* s = upsert_.get();
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, type);
        bind(s);
        int rc = sqlite3_step(s);
        NoteFailure(rc != SQLITE_DONE);
        sqlite3_reset(s);
        Committed(rc == SQLITE_DONE, key);
    }

    // Why the last step failed, read before anything else can overwrite it.
    void NoteFailure(bool failed) {
        if (!failed) return;
        // SQLite reports some write errors without the system's reason: ask the disk too.
        failNoSpace_ = IsNoSpace(db_.get(), sqlite3_extended_errcode(db_.get())) || NearlyFull(path_.parent_path());
        failReason_ = sqlite3_errmsg(db_.get());
    }

    void Committed(bool ok, std::string_view what) {
        if (!ok) {
            dirty_ = true;
            // Retried by Poll even if the game writes nothing more; each failure waits longer.
            retryDelay_ = failing_ ? std::min(retryDelay_ * 2, options_.retryAtMostSeconds) : options_.retryAfterSeconds;
            nextRetry_ = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(retryDelay_));
            if (!failing_) {
                failing_ = true;
                log::Error("settings: could not save {} to {}: {}; the game keeps playing with it and saves again "
                           "with the next change",
                           what, path_.string(), sqlite3_errmsg(db_.get()));
            }
            return;
        }
        if (failing_) {
            failing_ = false;
            log::Info("settings: saving to {} works again", path_.string());
        }
        uint32_t n = pendingWrites_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (n == 1 || n == static_cast<uint32_t>(options_.checkpointAfterWrites)) {
            Wake(n >= static_cast<uint32_t>(options_.checkpointAfterWrites));
        }
    }

    // After a failed write the file may lack any key written since: rewrite all of them at once.
    bool Resync() {
        sqlite3* db = db_.get();
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        NoteFailure(!ok);
        if (ok) {
            ok = sqlite3_step(deleteAll_.get()) == SQLITE_DONE;
            NoteFailure(!ok);
            sqlite3_reset(deleteAll_.get());
        }
        for (const Entry& e : ok ? mirror_.All() : std::vector<Entry>{}) {
            sqlite3_stmt* s = upsert_.get();
            BindText(s, 1, e.key);
            switch (e.type) {
                case Entry::Type::Int:
                    sqlite3_bind_int(s, 2, kTypeInt);
                    sqlite3_bind_int(s, 3, e.i);
                    break;
                case Entry::Type::Float:
                    sqlite3_bind_int(s, 2, kTypeFloat);
                    sqlite3_bind_double(s, 3, static_cast<double>(e.f));
                    break;
                case Entry::Type::String:
                    sqlite3_bind_int(s, 2, kTypeString);
                    BindText(s, 3, e.s);
                    break;
            }
            ok = sqlite3_step(s) == SQLITE_DONE;
            NoteFailure(!ok);
            sqlite3_reset(s);
            if (!ok) break;
        }
        if (ok) {
            ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            NoteFailure(!ok);
        }
        if (!ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (ok) dirty_ = false;
        Committed(ok, "the settings");
        return ok;
    }

    void Wake(bool urgent) {
        if (!worker_.joinable()) return;
        std::lock_guard lock(mutex_);
        wake_ = true;
        urgent_ = urgent_ || urgent;
        cv_.notify_one();
    }

    void StopCheckpointer() {
        if (!worker_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_one();
        worker_.join();
        restartWrite_.reset();
        workerDb_.reset();
    }

    // Worker thread: after the first write since the last checkpoint, wait until enough writes
    // have come or enough time has passed, then checkpoint.
    // A checkpoint that failed (the database file could not grow on a full disk) is tried again
    // after a pause that doubles each time, also when no more writes come.
    void CheckpointLoop() {
        std::unique_lock lock(mutex_);
        const auto period = std::chrono::duration<double>(options_.checkpointAfterSeconds);
        auto pause = period;
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || wake_; });
            if (!stop_ && !urgent_) cv_.wait_for(lock, pause, [&] { return stop_ || urgent_; });
            if (stop_) return;
            wake_ = urgent_ = false;
            lock.unlock();
            const Checkpoint result = CheckpointOnce();
            lock.lock();
            if (result == Checkpoint::Done) {
                pause = period;
                continue;
            }
            wake_ = true;  // busy or failed: try again after a pause
            if (result == Checkpoint::Failed) {
                const auto first = std::chrono::duration<double>(options_.retryAfterSeconds);
                const auto most = std::chrono::duration<double>(options_.retryAtMostSeconds);
                pause = workerRetrying_ ? std::min(pause * 2, most) : first;
                workerRetrying_ = true;
            } else {
                pause = period;
            }
        }
    }

    enum class Checkpoint { Done, Busy, Failed };

    // Worker thread.
    Checkpoint CheckpointOnce() {
        std::lock_guard checkpointLock(checkpointMutex_);
        pendingWrites_.store(0, std::memory_order_relaxed);
        sqlite3* db = workerDb_.get();
        int frames = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        if (rc == SQLITE_BUSY) return Checkpoint::Busy;
        if (rc == SQLITE_OK && copied < frames && frames >= kForceRestartFrames) {
            rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_RESTART, &frames, &copied);
            if (rc == SQLITE_BUSY) return Checkpoint::Busy;
        }
        if (rc == SQLITE_OK && frames > 0 && copied == frames) {
            // The log is fully copied, so the next transaction starts it over and syncs its
            // header: make that this one rather than a game write.
            rc = sqlite3_step(restartWrite_.get());
            sqlite3_reset(restartWrite_.get());
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            if ((rc & 0xff) == SQLITE_BUSY) return Checkpoint::Busy;
        }
        if (rc != SQLITE_OK && !workerFailing_) {
            std::lock_guard lock(errorMutex_);
            workerError_ = fmt::format("settings: background checkpoint of {} failed: {}", path_.string(),
                                       sqlite3_errmsg(db));
            workerErrorPending_.store(true, std::memory_order_release);
        }
        if (rc == SQLITE_OK && workerFailing_) {
            std::lock_guard lock(errorMutex_);
            workerError_ = fmt::format("settings: background checkpoints of {} work again", path_.string());
            workerErrorPending_.store(true, std::memory_order_release);
            workerRecovered_ = true;
        }
        workerFailing_ = rc != SQLITE_OK;
        if (rc == SQLITE_OK) workerRetrying_ = false;
        return rc == SQLITE_OK ? Checkpoint::Done : Checkpoint::Failed;
    }

    // The worker does not log itself (the log is read on the main thread).
    void ReportWorkerError() {
        if (!workerErrorPending_.load(std::memory_order_acquire)) return;
        std::string text;
        bool recovered = false;
        {
            std::lock_guard lock(errorMutex_);
            text.swap(workerError_);
            std::swap(recovered, workerRecovered_);
            workerErrorPending_.store(false, std::memory_order_relaxed);
        }
        if (recovered) log::Info("{}", text);
        else log::Error("{}", text);
    }

    Db db_;
    fs::path path_;
    int dirLockFd_;
    StoreOptions options_;
    detail::SettingsMirror mirror_;
    Stmt upsert_, deleteAll_;
    bool dirty_ = false;    // a write failed: the file may miss keys the mirror has
    bool failing_ = false;  // the last write failed (logged once until it works again)
    bool failNoSpace_ = false;
    std::string failReason_;
    double retryDelay_ = 0;
    std::chrono::steady_clock::time_point nextRetry_{};

    // Worker state.
    Db workerDb_;
    Stmt restartWrite_;
    std::thread worker_;
    std::mutex checkpointMutex_;  // one checkpoint at a time: the worker's or a flush
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false, wake_ = false, urgent_ = false;  // under mutex_
    std::atomic<uint32_t> pendingWrites_{0};
    bool workerFailing_ = false;   // worker thread only
    bool workerRetrying_ = false;  // under mutex_
    std::mutex errorMutex_;
    std::string workerError_;
    bool workerRecovered_ = false;  // workerError_ is good news (under errorMutex_)
    std::atomic<bool> workerErrorPending_{false};
};

// ---------------------------------------------------------------------------------------------
// 4. Opening
// ---------------------------------------------------------------------------------------------

enum class Outcome { Ok, Damaged, Failed };
struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason;
    std::unique_ptr<SqliteSettingsStore> store;
    bool noSpace = false;  // failed for want of disk space: worth trying again later
};

Attempt Fail(Outcome o, std::string reason) { return {o, std::move(reason), nullptr}; }
Attempt FromCode(sqlite3* db, int rc) {
    Attempt a = Fail(IsDamage(rc) ? Outcome::Damaged : Outcome::Failed,
                     db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc)));
    a.noSpace = a.outcome == Outcome::Failed && IsNoSpace(db, rc);
    return a;
}

// Opens and checks settings.db; takes `dirLockFd` into the store on success.
Attempt TryOpen(const fs::path& path, int dirLockFd, const StoreOptions& options) {
    bool fresh = true;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(Outcome::Failed, "it is a folder, not a file");
        if (!S_ISREG(st.st_mode)) return Fail(Outcome::Failed, "it is not a regular file");
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return Fail(Outcome::Failed, std::strerror(errno));
        ::close(fd);
        fresh = st.st_size == 0;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return FromCode(db.get(), rc);
    // Until the file has proven to be ours and sound, nothing may write to it; closing a
    // connection would otherwise copy a log into it and delete the log.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Configure(db.get());
    if (sqlite3_db_readonly(db.get(), "main") == 1) return Fail(Outcome::Failed, "the file is read-only");

    std::string text;
    if ((rc = QueryText(db.get(), "PRAGMA integrity_check", text)) != SQLITE_OK) return FromCode(db.get(), rc);
    if (text != "ok") return Fail(Outcome::Damaged, "integrity check: " + OneLine(text));

    // A database of some other shape is not ours to add tables to.
    std::string tables, ours;
    if ((rc = QueryText(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", tables)) != SQLITE_OK ||
        (rc = QueryText(db.get(),
                        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('prefs', 'store_meta')",
                        ours)) != SQLITE_OK) {
        return FromCode(db.get(), rc);
    }
    if (tables != "0") {
        if (ours != "2") return Fail(Outcome::Damaged, "it holds no game settings");
        if (!Prepare(db.get(), "SELECT key, type, value FROM prefs") ||
            !Prepare(db.get(), "SELECT name, value FROM store_meta")) {
            return Fail(Outcome::Damaged, "its tables have another layout");
        }
        if ((rc = QueryText(db.get(), "SELECT value FROM store_meta WHERE name = 'format'", text)) != SQLITE_OK) {
            return FromCode(db.get(), rc);
        }
        if (text != std::to_string(kFormat)) {
            // Likely a newer game: leave its file alone.
            return Fail(Outcome::Failed,
                        fmt::format("it has format {}, this game reads format {}", text, kFormat));
        }
    }

    if ((rc = QueryText(db.get(), "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return FromCode(db.get(), rc);
    if (text != "wal") return Fail(Outcome::Failed, "SQLite refused the WAL journal (" + text + ")");
    if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return FromCode(db.get(), rc);
    }
    sqlite3_wal_autocheckpoint(db.get(), 0);
    if ((rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return FromCode(db.get(), rc);

    detail::SettingsMirror contents;
    int skipped = 0;
    if ((rc = LoadRows(db.get(), contents, skipped)) != SQLITE_OK) return FromCode(db.get(), rc);
    if (skipped > 0) {
        log::Warn("settings: ignored {} stored value(s) of an unknown shape in {}; they stay in the file",
                  skipped, path.string());
    }
    if (fresh) FsyncDir(path.parent_path());  // the new file's name must survive a power loss too
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    Stmt upsert = Prepare(db.get(), kUpsert);
    Stmt deleteAll = Prepare(db.get(), "DELETE FROM prefs");
    if (!upsert || !deleteAll) return FromCode(db.get(), sqlite3_errcode(db.get()));

    auto store = std::make_unique<SqliteSettingsStore>(std::move(db), std::move(upsert), std::move(deleteAll), path,
                                                       dirLockFd, options, std::move(contents));
    store->StartCheckpointer();
    return {Outcome::Ok, {}, std::move(store)};
}

// Renames `from` to `to` unless `to` exists. Returns 0 or an errno.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// Moves a damaged settings.db (with its log and shared-memory files) to a fresh name beside it.
std::optional<fs::path> KeepAside(const fs::path& path, std::string& err) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 1; n <= 1000; ++n) {
        fs::path kept = n == 1 ? fmt::format("{}.corrupt-{}", path.string(), stamp)
                               : fmt::format("{}.corrupt-{}-{}", path.string(), stamp, n);
        int e = RenameNoReplace(path, kept);
        if (e == EEXIST) continue;
        if (e != 0) {
            err = std::strerror(e);
            return std::nullopt;
        }
        // A log left behind would be replayed into the new file: it moves along, unless it is
        // empty (SQLite may have just made it while finding the damage). The shared-memory file
        // is only an index of the log, rebuilt on demand.
        std::error_code ec;
        fs::path wal = path.string() + "-wal";
        if (fs::exists(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
        if (fs::exists(wal, ec) && (e = RenameNoReplace(wal, kept.string() + "-wal")) != 0) {
            err = std::string("its log file: ") + std::strerror(e);
            RenameNoReplace(kept, path);
            return std::nullopt;
        }
        fs::remove(path.string() + "-shm", ec);
        return kept;
    }
    err = "no free name";
    return std::nullopt;
}

StoreOpenResult InMemory(detail::SettingsMirror&& contents, std::string warning) {
    return {detail::MakeMemoryStoreFrom(std::move(contents)), std::move(warning)};
}

std::string NotSavedWarning(const fs::path& dir) {
    return "Your progress will not be saved: the game cannot write to its data folder " + dir.string() + ".";
}

std::string CannotUseWarning(const fs::path& path, const std::string& reason) {
    return "Your progress will not be saved: the game cannot use its saved-game file " + path.string() + " (" + reason + ").";
}

constexpr const char* kNoSpaceWarning =
    "Your progress will not be saved until there is free space on the disk again; the game keeps trying.";

// The store while the disk has no space to open settings.db: what could be read, the game's
// changes on top, and a retry now and then that hands everything to the real store.
class WaitingForSpaceStore final : public SettingsStore {
public:
    WaitingForSpaceStore(fs::path path, int dirLockFd, const StoreOptions& options, detail::SettingsMirror&& contents)
        : path_(std::move(path)), dirLockFd_(dirLockFd), options_(options), mirror_(std::move(contents)) {
        Backoff();
    }
    ~WaitingForSpaceStore() override {
        store_.reset();
        if (dirLockFd_ >= 0) ::close(dirLockFd_);
    }

    int32_t GetInt(std::string_view key, int32_t def) const override {
        return store_ ? store_->GetInt(key, def) : mirror_.GetInt(key, def);
    }
    float GetFloat(std::string_view key, float def) const override {
        return store_ ? store_->GetFloat(key, def) : mirror_.GetFloat(key, def);
    }
    std::string GetString(std::string_view key, std::string_view def) const override {
        return store_ ? store_->GetString(key, def) : mirror_.GetString(key, def);
    }
    bool HasKey(std::string_view key) const override { return store_ ? store_->HasKey(key) : mirror_.Has(key); }
    std::vector<Entry> All() const override { return store_ ? store_->All() : mirror_.All(); }

    void SetInt(std::string_view key, int32_t v) override {
        if (store_) return store_->SetInt(key, v);
        mirror_.SetInt(key, v);
        changes_.SetInt(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        if (store_) return store_->SetFloat(key, v);
        mirror_.SetFloat(key, v);
        changes_.SetFloat(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        if (store_) return store_->SetString(key, v);
        mirror_.SetString(key, v);
        changes_.SetString(key, v);
    }
    void DeleteAll() override {
        if (store_) return store_->DeleteAll();
        mirror_.Clear();
        changes_.Clear();
        cleared_ = true;
    }
    void Flush() override {
        if (store_) store_->Flush();
    }
    void OnBackground() override {
        if (store_) store_->OnBackground();
    }
    bool Persistent() const override { return store_ != nullptr; }
    std::string SaveProblem() const override { return store_ ? store_->SaveProblem() : kNoSpaceProblem; }

    void Poll() override {
        if (store_) return store_->Poll();
        if (std::chrono::steady_clock::now() < nextTry_) return;
        Attempt a = TryOpen(path_, dirLockFd_, options_);
        if (a.outcome != Outcome::Ok) {
            Backoff();
            return;
        }
        dirLockFd_ = -1;  // the store has it now
        store_ = std::move(a.store);
        // The file's own values, then what the game changed meanwhile: nothing read at the start
        // (or missed then) is lost by writing the memory copy over it.
        store_->Replay(cleared_, changes_);
        changes_.Clear();
        log::Info("settings: there is space again; progress is saved to {}", path_.string());
    }

private:
    void Backoff() {
        delay_ = delay_ == 0 ? options_.retryAfterSeconds : std::min(delay_ * 2, options_.retryAtMostSeconds);
        nextTry_ = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay_));
    }

    fs::path path_;
    int dirLockFd_;
    StoreOptions options_;
    detail::SettingsMirror mirror_;   // what the game sees
    detail::SettingsMirror changes_;  // what it wrote since the start
    bool cleared_ = false;
    double delay_ = 0;
    std::chrono::steady_clock::time_point nextTry_{};
    std::unique_ptr<SqliteSettingsStore> store_;
};

StoreOpenResult WaitForSpace(const fs::path& path, int lockFd, const StoreOptions& options) {
    return {std::make_unique<WaitingForSpaceStore>(path, lockFd, options, ReadOnlyContents(path)), kNoSpaceWarning};
}

}  // namespace

StoreOpenResult OpenSettingsStore(const fs::path& dataDir) { return OpenSettingsStore(dataDir, StoreOptions{}); }

StoreOpenResult OpenSettingsStore(const fs::path& dataDir, const StoreOptions& options) {
    if (dataDir.empty()) {
        log::Error("settings: no data directory; progress will not be saved this session");
        return InMemory({}, NotSavedWarning("(none)"));
    }
    const fs::path path = dataDir / kFileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir)) {
        log::Error("settings: the data directory {} cannot be created ({}); progress will not be saved this session",
                   dataDir.string(), ec ? ec.message() : "not a directory");
        return InMemory({}, NotSavedWarning(dataDir));
    }

    // Two copies of the game on one store would each overwrite the other's progress.
    int lockFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(lockFd);
        log::Error("settings: {} is in use by another copy of the game; progress made here will not be saved",
                   path.string());
        return InMemory(ReadOnlyContents(path),
                        "Your progress will not be saved in this window: another copy of the game is running.");
    }
    auto unlock = [&] {
        if (lockFd >= 0) ::close(lockFd);
    };

    // Ask the directory itself: SQLite's own error for this case says only "unable to open".
    fs::path probe = dataDir / fmt::format(".settings-probe-{}", ::getpid());
    int probeFd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (probeFd < 0 && IsNoSpace(SQLITE_OK, errno)) {
        log::Error("settings: no space left for {} ({}); progress will not be saved until there is", path.string(),
                   std::strerror(errno));
        return WaitForSpace(path, lockFd, options);
    }
    if (probeFd < 0) {
        std::string why = std::strerror(errno);
        unlock();
        log::Error("settings: the data directory {} is not writable ({}); progress will not be saved this session",
                   dataDir.string(), why);
        return InMemory(ReadOnlyContents(path), NotSavedWarning(dataDir));
    }
    ::close(probeFd);
    ::unlink(probe.c_str());

    Attempt a = TryOpen(path, lockFd, options);
    if (a.outcome == Outcome::Ok) return {std::move(a.store), {}};
    if (a.noSpace) {
        log::Error("settings: no space left to open {} ({}); progress will not be saved until there is", path.string(),
                   a.reason);
        return WaitForSpace(path, lockFd, options);
    }
    if (a.outcome == Outcome::Failed) {
        unlock();
        log::Error("settings: cannot use {} ({}); it is left as it is and progress will not be saved this session",
                   path.string(), a.reason);
        return InMemory(ReadOnlyContents(path), CannotUseWarning(path, a.reason));
    }

    // Damaged: keep it for whoever wants to rescue it, and start over.
    std::string err;
    std::optional<fs::path> kept = KeepAside(path, err);
    if (!kept) {
        unlock();
        log::Error("settings: {} is damaged ({}) and cannot be moved aside ({}); it is left as it is and progress "
                   "will not be saved this session",
                   path.string(), a.reason, err);
        return InMemory({}, NotSavedWarning(dataDir));
    }
    log::Error("settings: {} is damaged ({}); it was kept as {} and the game starts with fresh settings",
               path.string(), a.reason, kept->filename().string());
    Attempt again = TryOpen(path, lockFd, options);
    if (again.outcome != Outcome::Ok) {
        unlock();
        log::Error("settings: cannot create a fresh {} ({}); progress will not be saved this session", path.string(),
                   again.reason);
        return InMemory({}, NotSavedWarning(dataDir));
    }
    return {std::move(again.store),
            "Your saved progress could not be read, so the game starts fresh. The damaged file was kept as " +
                kept->filename().string() + "."};
}

}  // namespace tg
