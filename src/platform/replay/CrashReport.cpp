/*
 * Turns a fatal signal or an uncaught exception into a text report, a copy of the recording and a
 * marker file for the next start. Install must run first: it fills g_dir, hooks the log so that
 * Tap keeps the latest lines in a ring, and registers OnSignal and OnTerminate. Both end in
 * Report, which reads that shared state and writes the plainest facts first and the riskiest work
 * last, so a failure midway still leaves something useful. TakeUntold, called in a later run,
 * consumes the marker.
 */
#include "platform/replay/CrashReport.h"

#include "platform/engine/Log.h"
#include "platform/replay/Recorder.h"

#define BACKWARD_HAS_DW 1
#include <backward.hpp>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace tg::replay::crash {
namespace {

// ---- memory set aside for the handler ------------------------------------------------------

constexpr size_t kLineBytes = 240;
struct Ring {
    char text[kLogLines][kLineBytes];
    uint16_t len[kLogLines];
    // Counts the lines ever logged, not a slot: the slot is this modulo kLogLines, and Report
    // needs the total to tell a ring that is still filling from one that has wrapped.
    std::atomic<uint32_t> next{0};
};
Ring g_ring;

constexpr size_t kPathBytes = 1024;
char g_dir[kPathBytes];  // the crashes folder, with a trailing '/'
size_t g_dirLen = 0;
char g_what[512];        // an uncaught exception's message
std::atomic<Recorder*> g_recorder{nullptr};
std::atomic<bool> g_crashing{false};
bool g_installed = false;
std::terminate_handler g_previousTerminate = nullptr;

void Tap(LogLevel level, std::string_view text) {
    // The atomic increment gives each caller its own number, so two threads logging together get
    // different slots. With 200 slots, numbers 0 and 200 both land in slot 0 and the newer line
    // replaces the older.
    const uint32_t slot = g_ring.next.fetch_add(1) % kLogLines;
    const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : level == LogLevel::Info ? "I " : "D ";
    // Cuts long text to 237 bytes, which with the two-byte tag makes 239 of the 240 in a slot. No
    // terminator is stored, so readers must go by len.
    const size_t n = std::min(text.size(), kLineBytes - 3);
    std::memcpy(g_ring.text[slot], tag, 2);
    std::memcpy(g_ring.text[slot] + 2, text.data(), n);
    g_ring.len[slot] = static_cast<uint16_t>(n + 2);
}

// ---- signal-safe writing -------------------------------------------------------------------

void Put(int fd, const char* s, size_t n) {
    // write may take only part of the data, so the loop advances by what was accepted. An
    // interrupted call is retried; any other error drops the rest, since a crashing process has
    // nowhere to report it.
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w, n -= static_cast<size_t>(w);
    }
}
void Put(int fd, const char* s) { Put(fd, s, std::strlen(s)); }
// Decimal digits of v into buf (no terminator); returns the count.
size_t Digits(unsigned long long v, char* buf) {
    char tmp[24];
    size_t n = 0;
    // The remainders come out lowest digit first, so 305 is gathered as 5, 0, 3 and then reversed.
    // Testing after the body makes zero print as one digit.
    do tmp[n++] = static_cast<char>('0' + v % 10), v /= 10;
    while (v);
    for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}
void PutNumber(int fd, unsigned long long v) {
    char buf[24];
    Put(fd, buf, Digits(v, buf));
}
// g_dir + prefix + time-pid + suffix, into out.
void Name(char* out, const char* prefix, unsigned long long t, const char* suffix) {
    size_t at = 0;
    auto add = [&](const char* s, size_t n) {
        // Clamps each piece to the space left, keeping one byte for the terminator, so an overlong
        // name is cut rather than written past the buffer.
        n = std::min(n, kPathBytes - 1 - at);
        std::memcpy(out + at, s, n);
        at += n;
    };
    add(g_dir, g_dirLen);
    add(prefix, std::strlen(prefix));
    char num[24];
    add(num, Digits(t, num));
    add("-", 1);
    add(num, Digits(static_cast<unsigned long long>(getpid()), num));
    add(suffix, std::strlen(suffix));
    out[at] = '\0';
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGABRT: return "SIGABRT (abort)";
        default: return "a fatal signal";
    }
}

void CopyFile(int from, const char* to) {
    int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        Put(out, buf, static_cast<size_t>(n));
    }
    ::close(out);
}

// Writes the whole report. `sig` 0: an uncaught exception (g_what says which).
void Report(int sig) {
    // Only the first crash gets a report. A fault inside Report itself comes back here through
    // OnSignal, returns at once, and lets the process die instead of looping.
    if (g_crashing.exchange(true)) return;
    const unsigned long long now = static_cast<unsigned long long>(::time(nullptr));
    static char report[kPathBytes], recording[kPathBytes], untold[kPathBytes];
    Name(report, "crash-", now, ".txt");
    Name(recording, "crash-", now, ".tgr");
    std::memcpy(untold, g_dir, g_dirLen);
    // Seven bytes: the six letters and the terminator that open needs.
    std::memcpy(untold + g_dirLen, "untold", 7);
    const int fd = ::open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    Put(fd, "taxigame crash report\ntime: ");
    PutNumber(fd, now);
    Put(fd, " (seconds since 1970-01-01 UTC)\nversion: " TG_VERSION "\nwhat: ");
    if (sig) {
        Put(fd, "signal ");
        PutNumber(fd, static_cast<unsigned long long>(sig));
        Put(fd, " ");
        Put(fd, SignalName(sig));
    } else {
        Put(fd, "uncaught exception: ");
        Put(fd, g_what);
    }
    Put(fd, "\n");

    // The recording first: the frames up to the one that crashed.
    if (Recorder* rec = g_recorder.load()) {
        const int rfd = rec->fd();
        const unsigned long long frames = rec->frames();
        rec->FlushFromSignal();
        if (rfd >= 0) {
            // Opens the recording again by name for reading, so copying from its start does not
            // move the file offset of the recorder's own descriptor.
            const int in = ::open(rec->file().c_str(), O_RDONLY | O_CLOEXEC);
            if (in >= 0) {
                CopyFile(in, recording);
                ::close(in);
                Put(fd, "recording: ");
                Put(fd, recording);
                Put(fd, " (");
                // The frame that crashed is left out of the count: 120 recorded frames are
                // reported as 119. The test for zero stops the unsigned subtraction from wrapping.
                PutNumber(fd, frames > 0 ? frames - 1 : 0);
                Put(fd, " frames, up to the one that crashed; play it with: taxigame-sim replay --partial FILE)\n");
            }
        }
    }

    Put(fd, "\nbacktrace (addresses):\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);

    Put(fd, "\nlast log lines:\n");
    const uint32_t end = g_ring.next.load();
    const uint32_t count = std::min<uint32_t>(end, kLogLines);
    // Walks from the oldest kept line to the newest. After 250 lines, i runs from 50 to 249,
    // reading slots 50 to 199 and then 0 to 49; after 30 lines it reads just slots 0 to 29.
    for (uint32_t i = end - count; i != end; ++i) {
        const uint32_t slot = i % kLogLines;
        Put(fd, g_ring.text[slot], std::min<size_t>(g_ring.len[slot], kLineBytes));
        Put(fd, "\n");
    }

    // Tell the next start.
    if (int u = ::open(untold, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); u >= 0) {
        Put(u, report);
        ::close(u);
    }

    // Last, what needs the heap: names and source lines. A watchdog ends a hang.
    Put(fd, "\nbacktrace (symbolised):\n");
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(10);
    {
        // By now the plain report and the marker are written, so a crash or hang in here costs
        // only the readable names. The raw addresses above remain as a fallback.
        backward::StackTrace st;
        st.load_here(64);
        st.skip_n_firsts(2);
        backward::Printer p;
        p.snippet = false;
        p.color_mode = backward::ColorMode::never;
        p.address = true;
        std::ostringstream os;
        p.print(st, os);
        const std::string s = os.str();
        Put(fd, s.data(), s.size());
    }
    ::alarm(0);
    ::close(fd);
}

// The signal stays blocked while its handler runs, so the raised one is delivered once this
// returns. Restoring the default action first makes it end the process, and the parent sees the
// true signal as the cause of death.
void OnSignal(int sig, siginfo_t*, void*) {
    Report(sig);
    // Die of the same signal, as the process would have.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void OnTerminate() {
    g_what[0] = '\0';
    // Rethrowing is the way to reach the exception's message. The pointer is null when terminate
    // was called with no exception in flight. g_what must be filled before Report(0), which prints
    // it.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            std::snprintf(g_what, sizeof g_what, "%s", x.what());
        } catch (...) {
            std::snprintf(g_what, sizeof g_what, "(not a std::exception)");
        }
    } else {
        std::snprintf(g_what, sizeof g_what, "std::terminate called without one");
    }
    Report(0);
    ::signal(SIGABRT, SIG_DFL);
    // SIGABRT has its default action again by this point, so this abort ends the process without
    // entering OnSignal.
    std::abort();
}

}  // namespace

bool Install(const std::filesystem::path& dir, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (why) *why = ec.message();
        return false;
    }
    std::string d = dir.string();
    // Reserves 64 bytes beyond the folder for the added slash, the prefix, the time, the process
    // id and the suffix, so the names built in Report fit in kPathBytes.
    if (d.empty() || d.size() + 64 >= kPathBytes) {
        if (why) *why = "the path is too long";
        return false;
    }
    if (d.back() != '/') d += '/';
    std::memcpy(g_dir, d.data(), d.size() + 1);
    g_dirLen = d.size();
    // backtrace() loads its unwinder on first use: not inside the handler.
    void* warm[4];
    (void)::backtrace(warm, 4);
    log::SetTap(&Tap);
    // An alternate stack: a stack overflow still gets its report.
    // Resolving names and lines takes deep stacks: 8 MB.
    static std::vector<char> altStack(8u << 20);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = &OnSignal;
    // SA_ONSTACK moves the handler to the alternate stack, without which a stack overflow would
    // leave it no room to run. SA_RESETHAND restores the default action on entry, so the same
    // signal striking again inside the handler kills the process.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
    if (!g_installed) g_previousTerminate = std::set_terminate(&OnTerminate);
    g_installed = true;
    return true;
}

void SetRecorder(Recorder* recorder) { g_recorder = recorder; }

std::optional<std::filesystem::path> TakeUntold(const std::filesystem::path& dir) {
    const std::filesystem::path marker = dir / "untold";
    std::ifstream in(marker);
    if (!in) return std::nullopt;
    std::string path;
    std::getline(in, path);
    in.close();
    std::error_code ec;
    // Removed before the report is checked, so a marker whose report has since been deleted does
    // not come back at every start.
    std::filesystem::remove(marker, ec);
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    return std::filesystem::path(path);
}

TestCrash TestCrashFromEnvironment() {
    TestCrash t;
    const char* v = std::getenv("TAXIGAME_CRASH_TEST");
    if (!v) return t;
    std::string s(v);
    const size_t colon = s.find(':');
    if (colon == std::string::npos) return t;
    t.how = s.substr(0, colon);
    // For example "segv:120" gives how "segv" and frame 120. Text without digits after the colon
    // parses as 0, which means no crash was asked for, and an unknown way is forced to 0 as well.
    t.frame = std::strtoul(s.c_str() + colon + 1, nullptr, 10);
    if (t.how != "segv" && t.how != "abort" && t.how != "throw") t.frame = 0;
    return t;
}

void CrashNow(const std::string& how) {
    log::Error("crashing on purpose ({}), as TAXIGAME_CRASH_TEST asks", how);
    if (how == "throw") throw std::runtime_error("a test crash (TAXIGAME_CRASH_TEST)");
    if (how == "abort") std::abort();
    ::raise(SIGSEGV);
    // Keeps the [[noreturn]] promise should the raise above come back.
    std::abort();
}

}  // namespace tg::replay::crash
