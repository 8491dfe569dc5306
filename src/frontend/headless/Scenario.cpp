// The scenario interpreter.
//
// Index
//   lines ........ tokens, values, comparisons
//   Interpreter .. one file: set-up, acting, checking, printing
//   files ........ one file in this process, many files in child processes
#include "frontend/headless/Scenario.h"

#include "frontend/headless/Bot.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Inspect.h"
#include "frontend/headless/Refs.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Taxi.h"
#include "platform/adsdk/Sdk.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Device.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace tg::sim {
namespace {

// ---- lines --------------------------------------------------------------------------------------

// A command that cannot run: exit 2 with its line.
class CommandError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
};

// Both forms are kept because they serve different readers: messages and the key=value and vector
// parsing use `raw`, while names and values use `text`. `quoted` is what separates the text "5"
// from the number 5, and a quoted "tree" from the keyword tree.
struct Tok {
    std::string raw;   // as written, quotes and escapes included
    std::string text;  // a quoted token's content, else raw
    bool quoted = false;
};

// Undoes the escapes of a quoted token once its outer quotes are off. \n and \t become a newline
// and a tab; any other escaped character stands for itself, which covers \" and \\. A backslash at
// the very end has nothing to escape and is kept.
std::string Unescape(std::string_view inner) {
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
        char ch = inner[i];
        if (ch == '\\' && i + 1 < inner.size()) {
            char n = inner[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += ch;
        }
    }
    return out;
}

// A token counts as quoted when its first and last characters are both quotes, so key="two words"
// stays a bare token with its quotes in `text`. KeyValue passes the part after the = here again,
// and there it does become quoted.
Tok MakeTok(std::string raw) {
    Tok t;
    // The size test keeps a lone quote character from being taken for both its opening and its
    // closing mark.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        t.text = Unescape(std::string_view(raw).substr(1, raw.size() - 2));
        t.quoted = true;
    } else {
        t.text = raw;
    }
    // Moved last: the string_view and the copy above still read from `raw`.
    t.raw = std::move(raw);
    return t;
}

// Whitespace separates tokens; "..." keeps spaces (with \" and \\); '#' outside quotes ends the line.
std::vector<Tok> Tokenize(std::string_view line) {
    std::vector<Tok> out;
    std::string cur;
    bool inToken = false, inQuote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (inQuote) {
            cur += ch;
            // The backslash and the character after it are copied together, so an escaped quote
            // does not close the string. Both stay in `cur`; MakeTok turns them into the real
            // character later.
            if (ch == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (ch == '"') inQuote = false;
            continue;
        }
        // This holds inside a token as well: ab#cd gives the token ab, and a colour such as
        // #ff8000 has to be quoted to survive.
        if (ch == '#') break;
        // The cast matters for bytes above 127, such as those of UTF-8 text: std::isspace is
        // undefined for a negative char.
        if (std::isspace(static_cast<unsigned char>(ch))) {
            if (inToken) out.push_back(MakeTok(std::move(cur)));
            // After the move the string's content is unspecified, so it is emptied before the next
            // token collects into it.
            cur.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        cur += ch;
        // A quote in the middle of a token opens a quoted stretch without starting a new token.
        // That is how name="two words" arrives as one token for KeyValue to split.
        if (ch == '"') inQuote = true;
    }
    if (inQuote) throw CommandError("a quoted string is not closed");
    if (inToken) out.push_back(MakeTok(std::move(cur)));
    return out;
}

// The expected side of a comparison. `kind` says which of i, f, b and s holds the value; the
// others keep their defaults. CompareText picks its rule from this kind.
struct Value {
    enum class Kind { Int, Float, Bool, String, Null } kind = Kind::String;
    long long i = 0;
    double f = 0;
    bool b = false;
    std::string s;
    std::string shown;  // as the message shows it
    bool numeric() const { return kind == Kind::Int || kind == Kind::Float; }
    // Meaningful when numeric() is true; for the other kinds it gives the unused f, which is 0.
    double number() const { return kind == Kind::Int ? static_cast<double>(i) : f; }
};

// The order of the tests is the rule: a quoted token is text whatever it spells, then come true
// and false, null, integers, and other finite numbers. What is left is text. So 12 is an Int, "12"
// is a String, and a bare word like Menu needs no quotes.
Value ParseValue(const Tok& t) {
    Value v;
    v.shown = t.raw;
    if (t.quoted) {
        v.kind = Value::Kind::String;
        v.s = t.text;
        return v;
    }
    if (t.text == "true" || t.text == "false") {
        v.kind = Value::Kind::Bool;
        v.b = t.text == "true";
        return v;
    }
    if (t.text == "null") {
        v.kind = Value::Kind::Null;
        return v;
    }
    long long i;
    // Integers are tried before floating point because the kind matters later: an Int expected
    // against a whole, non-float value is compared exactly, a Float with the tolerance.
    if (detail::ParseInt(t.text, i)) {
        v.kind = Value::Kind::Int;
        v.i = i;
        return v;
    }
    double d;
    // A number that is not finite is not accepted as a Float and falls through to plain text.
    if (detail::ParseDouble(t.text, d) && std::isfinite(d)) {
        v.kind = Value::Kind::Float;
        v.f = d;
        return v;
    }
    v.kind = Value::Kind::String;  // a bare word compares as text
    v.s = t.text;
    return v;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

Op ParseOp(const Tok& t) {
    const std::string& s = t.text;
    // A quoted "==" is refused, like other quoted words that stand where a keyword belongs.
    if (!t.quoted) {
        if (s == "==") return Op::Eq;
        if (s == "!=") return Op::Ne;
        if (s == "<") return Op::Lt;
        if (s == "<=") return Op::Le;
        if (s == ">") return Op::Gt;
        if (s == ">=") return Op::Ge;
    }
    throw CommandError(fmt::format("`{}` is not a comparison (== != < <= > >=)", t.raw));
}

const char* OpText(Op op) {
    switch (op) {
        case Op::Eq: return "==";
        case Op::Ne: return "!=";
        case Op::Lt: return "<";
        case Op::Le: return "<=";
        case Op::Gt: return ">";
        case Op::Ge: return ">=";
    }
    return "?";
}

// == and != on floats hold within 1e-6 + 1e-4 x |expected|; the orderings compare exactly.
bool CompareNumbers(double actual, Op op, double expected, bool tolerant) {
    // For an expected 0.5 the margin is 0.000001 + 0.00005 = 0.000051, so 0.50004 equals it and
    // 0.5001 does not. The fixed part keeps a small margin when the expected value is 0, where the
    // relative part vanishes.
    bool eq = tolerant ? std::fabs(actual - expected) <= 1e-6 + 1e-4 * std::fabs(expected) : actual == expected;
    switch (op) {
        case Op::Eq: return eq;
        case Op::Ne: return !eq;
        case Op::Lt: return actual < expected;
        case Op::Le: return actual <= expected;
        case Op::Gt: return actual > expected;
        case Op::Ge: return actual >= expected;
    }
    return false;
}

// Three-way comparison built from < alone: -1, 0 or 1, to be read by HoldsOrder. Two values of
// which neither is less than the other count as equal.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool HoldsOrder(int cmp, Op op) {
    switch (op) {
        case Op::Eq: return cmp == 0;
        case Op::Ne: return cmp != 0;
        case Op::Lt: return cmp < 0;
        case Op::Le: return cmp <= 0;
        case Op::Gt: return cmp > 0;
        case Op::Ge: return cmp >= 0;
    }
    return false;
}

// Infinity and NaN are not whole. CompareText uses this to decide whether a number may be compared
// exactly.
bool IsWhole(double d) { return std::isfinite(d) && d == std::floor(d); }

bool IsFloatHandle(const FieldHandle& h) { return h.IsFloat(); }

// The numbers of a colour or a vector as text: "(r, g, b, a)", "r, g, b", "RGBA(r, g, b, a)" or
// "#rrggbb[aa]" (bytes, as 0..1). Nullopt for anything else, a lone number included.
std::optional<std::vector<double>> Tuple(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    std::vector<double> out;
    if (!s.empty() && s.front() == '#') {
        std::string_view hex = s.substr(1);
        // Two hex digits for each component, so 6 digits give three numbers and 8 give four; the
        // short three-digit notation is not accepted.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (size_t i = 0; i < hex.size(); i += 2) {
            unsigned v = 0;
            auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
            // from_chars stops at the first character that is no hex digit and still reports
            // success, so "1g" would read as 1. Checking that both characters were consumed
            // rejects it.
            if (ec != std::errc() || p != hex.data() + i + 2) return std::nullopt;
            // Bytes map to 0..1: ff gives 1, 00 gives 0, and 80 gives 128 / 255, about 0.502.
            out.push_back(v / 255.0);
        }
        return out;
    }
    size_t open = s.find('(');
    if (open != std::string_view::npos) {
        // Letters alone may stand before the bracket, as in RGBA(. A space, digit or sign there
        // means the text is something else.
        for (size_t i = 0; i < open; ++i)
            if (!std::isalpha(static_cast<unsigned char>(s[i]))) return std::nullopt;
        if (s.back() != ')') return std::nullopt;
        // Drops everything up to the opening bracket and the closing one. For "(1, 2)" the size is
        // 6 and `open` is 0, so 4 characters are taken from index 1: "1, 2".
        s = s.substr(open + 1, s.size() - open - 2);
    } else if (s.find(',') == std::string_view::npos) {
        return std::nullopt;
    }
    while (true) {
        size_t comma = s.find(',');
        // For the last part `comma` is npos, and substr then takes all that remains.
        std::string_view part = s.substr(0, comma);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
        double d;
        if (!detail::ParseDouble(part, d) || !std::isfinite(d)) return std::nullopt;
        out.push_back(d);
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    // A single number in brackets, "(5)", is not a tuple; the caller goes on to treat it as
    // ordinary text.
    if (out.size() < 2) return std::nullopt;
    return out;
}

// Colours and vectors are equal component by component, each within the float tolerance; a
// colour written without alpha has an alpha of 1.
std::optional<bool> TuplesEqual(std::string_view actual, std::string_view expected) {
    auto a = Tuple(actual);
    auto e = Tuple(expected);
    // Nullopt means that the two texts are not both tuples, which is different from false.
    // CompareText then falls back to comparing plain text.
    if (!a || !e) return std::nullopt;
    // Only the expected side is filled up. (1, 0.5, 0, 1) therefore equals an expected "1, 0.5,
    // 0", while three actual numbers against four expected ones are unequal.
    if (a->size() == 4 && e->size() == 3) e->push_back(1.0);
    // Two tuples of different length are a definite "not equal", so an expected != holds for them.
    if (a->size() != e->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
        if (std::fabs((*a)[i] - (*e)[i]) > 1e-6 + 1e-4 * std::fabs((*e)[i])) return false;
    return true;
}

// Compares a field's value with an expected value. `floatField`: the field holds a float (so
// == uses the tolerance even when both values happen to be whole numbers).
bool CompareText(const std::string& actualText, std::optional<double> actualNumber, bool floatField, Op op,
                 const Value& expected) {
    // The kind of the expected value decides how the actual value is read: as a number, a truth
    // value, a null or text. False means that the comparison does not hold; an operator that makes
    // no sense for the kind throws, which ends the script.
    switch (expected.kind) {
        case Value::Kind::Int:
        case Value::Kind::Float: {
            std::optional<double> a = actualNumber;
            double d;
            if (!a && detail::ParseDouble(actualText, d)) a = d;
            // An actual value that cannot be read as a number fails every comparison with a
            // number, != included.
            if (!a) return false;
            // Exact comparison is kept for whole numbers in fields that are not floats. With the
            // tolerance an integer 100000 would equal 100001, since the margin there is about 10.
            bool tolerant = floatField || expected.kind == Value::Kind::Float || !IsWhole(*a);
            return CompareNumbers(*a, op, expected.number(), tolerant);
        }
        case Value::Kind::Bool: {
            if (op != Op::Eq && op != Op::Ne) throw CommandError("true and false compare only with == and !=");
            bool a;
            if (!detail::ParseBool(actualText, a)) {
                // A value that does not read as a truth value but has a number counts as true
                // unless it is 0, so an integer 1 equals true. Without either reading the check
                // fails for both operators.
                if (!actualNumber) return false;
                a = *actualNumber != 0;
            }
            // Equality of the two flags is matched against the operator: equal flags satisfy ==,
            // different flags satisfy !=.
            return (a == expected.b) == (op == Op::Eq);
        }
        case Value::Kind::Null: {
            if (op != Op::Eq && op != Op::Ne) throw CommandError("null compares only with == and !=");
            // Empty text counts as null too, so an empty string value satisfies == null.
            bool isNull = actualText == "null" || actualText.empty();
            return isNull == (op == Op::Eq);
        }
        case Value::Kind::String:
            // Tuples are compared by number just for == and !=. With an ordering operator, colours
            // and vectors are ordered as plain text, character by character.
            if (op == Op::Eq || op == Op::Ne)
                if (auto same = TuplesEqual(actualText, expected.s)) return *same == (op == Op::Eq);
            return HoldsOrder(Order(actualText, expected.s), op);
    }
    return false;
}

// Returns whether the token is a bare true or false. `out` is left untouched when it is not, so
// the caller must look at the result first.
bool ParseBoolTok(const Tok& t, bool& out) {
    if (t.quoted) return false;
    if (t.text == "true") out = true;
    else if (t.text == "false") out = false;
    else return false;
    return true;
}

// Puts text back into the form a script would use, escaping quotes and backslashes. A newline or
// tab in the text is printed as it is.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// ---- Interpreter ----------------------------------------------------------------------------------

class Interpreter {
   public:
    // The host and the output stream are held by reference and must outlive the interpreter. The
    // hooks in the options may be empty; each one is tested before it is called.
    Interpreter(GameHost& host, std::string file, std::ostream& out, const RunOptions& options)
        : host_(host), file_(std::move(file)), out_(out), trace_(options.trace), screenshot_(options.screenshot),
          press_(options.press), slide_(options.slide), findings_(options.findings) {
        dt_ = options.dt.value_or(1.0 / 60.0);
    }

    // Runs the script line by line. A failed expectation is counted and the run goes on to the
    // end; a command that cannot run ends the script at once with the error code, even when
    // failures were counted before it. Blank and comment lines yield no tokens and skip everything
    // after the tokenizer.
    int Run(std::string_view text) {
        std::istringstream in{std::string(text)};
        std::string line;
        int no = 0;
        while (std::getline(in, line)) {
            ++no;
            line_ = no;
            // getline removes only the \n, so a file with Windows line ends leaves a \r here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (no == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // an editor's byte-order mark
            try {
                std::vector<Tok> toks = Tokenize(line);
                if (toks.empty()) continue;
                if (trace_)
                    out_ << fmt::format("{}:{}: [frame {}, {:.3f} s] {}\n", file_, no, host_.world().time().frameCount,
                                        host_.realNow(), Trim(line));
                // The order is fixed: the command acts, the host brings its background state in
                // line, and then the findings are collected. Whatever is found is thus reported
                // under the line that has just run.
                Exec(toks);
                host_.SyncBackground();
                if (findings_)
                    for (const std::string& f : findings_()) Fail(f);
            } catch (const CommandError& e) {
                Report(fmt::format("error: {}", e.what()));
                return kExitError;
            } catch (const RefError& e) {
                Report(fmt::format("error: {}", e.what()));
                return kExitError;
            } catch (const std::exception& e) {
                // The last handler, since CommandError itself derives from std::exception and
                // would be caught here first. Anything the command lets out ends this script with
                // its line number instead of ending the process.
                Report(fmt::format("error: the command stopped with {}", e.what()));
                return kExitError;
            }
        }
        return failures_ > 0 ? kExitFailed : kExitOk;
    }

   private:
    using Args = std::vector<Tok>;

    static std::string Trim(const std::string& s) {
        size_t a = s.find_first_not_of(" \t");
        size_t b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }

    // Flushed at once, so a message already reported is not lost in a buffer if the process dies
    // later in the script.
    void Report(const std::string& msg) {
        out_ << file_ << ':' << line_ << ": " << msg << '\n';
        out_.flush();
    }
    // An expect-style failure: reported, counted, and the run goes on.
    void Fail(const std::string& msg) {
        ++failures_;
        Report(msg);
    }
    // `got` is shown only on failure; a check that holds prints nothing.
    void Check(bool ok, const std::string& expected, const std::string& got) {
        if (!ok) Fail(fmt::format("expected {}, got {}", expected, got));
    }

    // Being noreturn lets callers write `if (!x) Usage(...)` and use *x on the next line without
    // an else.
    [[noreturn]] static void Usage(const char* usage) { throw CommandError(fmt::format("usage: {}", usage)); }
    // The counts include the command word: `dt S` is 2 tokens, so its bounds are 2 and 2.
    static void Arity(const Args& a, size_t lo, size_t hi, const char* usage) {
        if (a.size() < lo || a.size() > hi) Usage(usage);
    }

    static double Number(const Tok& t, const char* what) {
        double d;
        // A quoted number is refused here, unlike in `set`, where the field decides what to make
        // of the text. Values that are not finite are refused as well, so callers need to check
        // just their own range.
        if (t.quoted || !detail::ParseDouble(t.text, d) || !std::isfinite(d))
            throw CommandError(fmt::format("{}: `{}` is not a number", what, t.raw));
        return d;
    }
    static long long Integer(const Tok& t, const char* what) {
        long long v;
        if (t.quoted || !detail::ParseInt(t.text, v)) throw CommandError(fmt::format("{}: `{}` is not an integer", what, t.raw));
        return v;
    }
    static int Int32(const Tok& t, const char* what) {
        long long v = Integer(t, what);
        // The value is read as 64 bits first, so one outside the int range is reported instead of
        // being cut down by the cast.
        if (v < INT32_MIN || v > INT32_MAX) throw CommandError(fmt::format("{}: {} does not fit in 32 bits", what, t.raw));
        return static_cast<int>(v);
    }
    static bool Boolean(const Tok& t, const char* what) {
        bool b;
        if (!ParseBoolTok(t, b)) throw CommandError(fmt::format("{}: `{}` is not true or false", what, t.raw));
        return b;
    }
    // The value that ends a line: one token, or an unquoted vector or colour written with spaces,
    // `(1, 0.5, 0, 1)`, taken whole.
    static Tok ValueAt(const Args& a, size_t at, const char* usage) {
        // The usual case of one token. Otherwise a vector such as (1, 0.5, 0, 1) has arrived as
        // four tokens: (1, and 0.5, and 0, and 1) which are joined again below with single spaces.
        if (a.size() == at + 1) return a[at];
        // The size is tested first, so a[at] is not read when the value is missing. The first
        // token must open the bracket and the last must close it; other extra tokens are a usage
        // error.
        if (a.size() <= at || a[at].quoted || a[at].raw.front() != '(' || a.back().quoted || a.back().raw.back() != ')')
            Usage(usage);
        std::string joined;
        for (size_t i = at; i < a.size(); ++i) joined += (i > at ? " " : "") + a[i].raw;
        return MakeTok(joined);
    }
    // The rest of the line as one name: "Main Menu" or Main Menu.
    static std::string Rest(const Args& a, size_t from) {
        // Tokens are joined with one space, so a name with several spaces in a row has to be
        // quoted.
        std::string s;
        for (size_t i = from; i < a.size(); ++i) {
            if (i > from) s += ' ';
            s += a[i].text;
        }
        return s;
    }

    // The reference is looked up afresh for each command that uses it, because the commands before
    // may have changed the scene.
    Target Reach(const Tok& t) { return Resolve(host_.world(), t.text); }

    // ---- time ---------------------------------------------------------------------------------
    void Tick() { host_.Tick(dt_); }
    // Runs until the run's clock reaches the target, so that many short advances add up.
    void AdvanceTo(double target) {
        while (host_.realNow() + 1e-9 < target) Tick();
    }
    // The wanted time is summed in target_ rather than measured from the clock, so overshoot is
    // not repeated. With frames of 1/60 s, advancing 0.01 three times asks for 0.01, 0.02 and
    // 0.03: one frame, one frame, then none, as the clock already stands at 0.033.
    void Advance(double seconds) {
        target_ += seconds;
        AdvanceTo(target_);
    }
    // Returns once a game frame has run (the scene's first frame), unless the app is paused.
    void RunOneGameFrame() {
        uint64_t before = host_.gameFrames();
        // A paused app gets a single tick. The loop below waits for the game frame counter to move
        // and might not end while the game stands still.
        if (host_.appPaused()) {
            Tick();
            return;
        }
        while (host_.gameFrames() == before) Tick();
        // The loop may have taken several ticks. Moving the target to the clock makes the next
        // `advance` count from here.
        target_ = host_.realNow();
    }

    // ---- dispatch -------------------------------------------------------------------------------
    void Exec(const Args& a) {
        // The caller passes at least one token. Arguments are checked before a command acts, and
        // the branch for each command either does its work in place or hands the tokens to a
        // method below.
        const std::string& c = a[0].text;
        if (a[0].quoted) throw CommandError(fmt::format("unknown command {}", a[0].raw));
        if (c == "seed") {
            Arity(a, 2, 2, "seed N");
            const long long seed = Integer(a[1], "seed");
            // The generator takes an unsigned seed, and a negative number would wrap round to a
            // huge one.
            if (seed < 0) throw CommandError("seed: the seed must not be negative");
            Random::Seed(static_cast<uint64_t>(seed));
        } else if (c == "dt") {
            Arity(a, 2, 2, "dt S");
            double d = Number(a[1], "dt");
            // The command line's floor: below it a second of game time takes millions of frames.
            if (d < kMinDt || d > 1) throw CommandError("dt: the frame time must be above 0 and at most 1 s (0.0001 s at the least)");
            // Takes effect with the next frame; time that has already run is not changed.
            dt_ = d;
        } else if (c == "network") {
            Network(a);
        } else if (c == "memory") {
            Arity(a, 2, 2, "memory MB");
            const int mb = Int32(a[1], "memory");
            if (mb < 0) throw CommandError("memory: megabytes must not be negative");
            Device::State().systemMemoryMB = mb;
        } else if (c == "app") {
            Arity(a, 2, 2, "app pause|resume");
            if (a[1].text == "pause") host_.SetAppPaused(true);
            else if (a[1].text == "resume") host_.SetAppPaused(false);
            else Usage("app pause|resume");
        } else if (c == "prefs") {
            PrefsCmd(a);
        } else if (c == "remote") {
            Remote(a);
        } else if (c == "analytics") {
            Arity(a, 3, 3, "analytics deps ok|missing");
            // Usage does not return, so past the checks `s` holds a value.
            if (a[1].text != "deps") Usage("analytics deps ok|missing");
            auto s = analytics::ParseDependencyOutcome(a[2].text);
            if (!s) Usage("analytics deps ok|missing");
            analytics::LocalService().SetDependencyStatus(*s);
        } else if (c == "ads") {
            Ads(a);
        } else if (c == "boot") {
            Arity(a, 1, 1, "boot");
            // Starts from the Splash scene without the EnsureManagers call that `scene` makes
            // before it jumps straight to a scene.
            StartScene(host_.world(), "Splash", false);
            RunOneGameFrame();
        } else if (c == "scene") {
            if (a.size() < 2) Usage("scene NAME");
            std::string name = Rest(a, 1);
            // The name is tried first and the build index second, so a scene that is itself named
            // 3 wins over the scene at index 3. Quoting the number rules the index out.
            const SceneInfo* info = host_.world().FindScene(name);
            long long index;
            if (!info && !a[1].quoted && detail::ParseInt(name, index) && index >= 0 && index <= INT32_MAX)
                info = host_.world().FindScene(static_cast<int>(index));  // a build index
            if (!info) throw CommandError(fmt::format("no scene named \"{}\"", name));
            // After a lookup by index `name` still holds the digits; StartScene needs the scene's
            // real name.
            name = info->name;
            // Comes before StartScene, so that the managers are there when the scene starts.
            host_.EnsureManagers(dt_);
            StartScene(host_.world(), name, false);
            RunOneGameFrame();
        } else if (c == "advance") {
            Arity(a, 2, 2, "advance S");
            double s = Number(a[1], "advance");
            if (s < 0) throw CommandError("advance: seconds must not be negative");
            Advance(s);
        } else if (c == "frames") {
            Arity(a, 2, 2, "frames N");
            long long n = Integer(a[1], "frames");
            if (n < 0) throw CommandError("frames: the count must not be negative");
            for (long long i = 0; i < n; ++i) Tick();
            // Without this, frames run here would be taken off the next `advance`. After 60 frames
            // of 1/60 s the clock is at 1; a target still at 0 would become 1 with `advance 1`,
            // and no frame would run.
            target_ = host_.realNow();
        } else if (c == "press") {
            Arity(a, 2, 2, "press REF");
            Press(a[1]);
        } else if (c == "slider") {
            Arity(a, 3, 3, "slider REF VALUE");
            SliderCmd(a[1], Number(a[2], "slider"));
        } else if (c == "call") {
            Call(a);
        } else if (c == "set") {
            if (a.size() < 3) Usage("set REF VALUE");
            // The value may be a vector spread over several tokens, which is why only a lower
            // bound on the count is checked here.
            SetCmd(a[1], ValueAt(a, 2, "set REF VALUE"));
        } else if (c == "enter" || c == "leave") {
            Arity(a, 2, 2, "enter|leave REF|tag:NAME");
            Contact(a[1], c == "enter");
        } else if (c == "collide") {
            Arity(a, 2, 2, "collide TAG");
            Collide(a[1].text);
        } else if (c == "drive") {
            Arity(a, 2, 3, "drive REF [S]");
            DriveCmd(a);
        } else if (c == "pointer") {
            PointerCmd(a);
        } else if (c == "touches") {
            Arity(a, 2, 2, "touches N");
            const int touches = Int32(a[1], "touches");
            if (touches < 0) throw CommandError("touches: the count must not be negative");
            Device::State().touchCount = touches;
        } else if (c == "screenshot") {
            Arity(a, 2, 2, "screenshot FILE");
            // Desktop only: headless runs have no pixels. Accepted so that scripts can be shared.
            if (screenshot_)
                if (auto err = screenshot_(a[1].text)) throw CommandError(fmt::format("screenshot {}: {}", a[1].text, *err));
        } else if (c == "print") {
            Arity(a, 2, 2, "print REF|prefs|events|ads|log|tree");
            Print(a[1]);
        } else if (c == "expect") {
            if (a.size() < 2) Usage("expect WHAT ...");
            Expect(a);
        } else if (c == "events") {
            Arity(a, 2, 2, "events clear");
            if (a[1].text != "clear") Usage("events clear");
            analytics::LocalService().ClearEvents();
        } else if (c == "log") {
            Arity(a, 2, 2, "log clear");
            if (a[1].text != "clear") Usage("log clear");
            log::Clear();
        } else {
            throw CommandError(fmt::format("unknown command {}", a[0].raw));
        }
    }

    // ---- set-up -------------------------------------------------------------------------------
    void Network(const Args& a) {
        Arity(a, 2, 2, "network none|carrier|lan");
        const auto r = ParseReachability(a[1].text);
        if (!r) Usage("network none|carrier|lan");
        Device::State().network = *r;
        // The device state is set first; the host then passes the new state on.
        host_.SyncNetwork();
    }

    // The subcommand fixes the stored type: `set` an integer, `setf` a float, `sets` text. That
    // choice matters later, because ExpectPrefs compares by the type of the stored entry.
    void PrefsCmd(const Args& a) {
        if (a.size() < 2) Usage("prefs set|setf|sets KEY VALUE | prefs clear");
        const std::string& sub = a[1].text;
        if (sub == "clear") {
            Arity(a, 2, 2, "prefs clear");
            Prefs::DeleteAll();
        } else if (sub == "set") {
            Arity(a, 4, 4, "prefs set KEY INT");
            Prefs::SetInt(a[2].text, Int32(a[3], "prefs set"));
        } else if (sub == "setf") {
            Arity(a, 4, 4, "prefs setf KEY FLOAT");
            const double v = Number(a[3], "prefs setf");
            // Past a float's range the stored value would be inf, which `inf` itself may not be.
            if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
                throw CommandError(fmt::format("prefs setf: {} does not fit in a 32-bit float", a[3].raw));
            Prefs::SetFloat(a[2].text, static_cast<float>(v));
        } else if (sub == "sets") {
            Arity(a, 4, 4, "prefs sets KEY \"TEXT\"");
            // The text is taken as it is, quoted or not; quotes are needed for spaces or an empty
            // string.
            Prefs::SetString(a[2].text, a[3].text);
        } else {
            Usage("prefs set|setf|sets KEY VALUE | prefs clear");
        }
    }

    void Remote(const Args& a) {
        Arity(a, 3, 3, "remote KEY true|false | remote fetch ok|throttled|error|pending|cancelled");
        // A server value whose key really is fetch can still be set by quoting the key.
        if (a[1].text == "fetch" && !a[1].quoted) {
            auto o = analytics::ParseFetchOutcome(a[2].text);
            if (!o) Usage("remote fetch ok|throttled|error|pending|cancelled");
            analytics::LocalService().SetFetchOutcome(*o);
            return;
        }
        analytics::LocalService().SetServerValue(a[1].text, Boolean(a[2], "remote"));
    }

    void Ads(const Args& a) {
        if (a.size() < 2) Usage("ads fill|latency|duration|viewer|event ...");
        auto& net = adsdk::Network();
        const std::string& sub = a[1].text;
        if (sub == "fill") {
            Arity(a, 4, 4, "ads fill FORMAT on|off");
            auto slots = adsdk::ParseSlots(a[2].text);
            if (!slots) throw CommandError(fmt::format("ads fill: unknown format {}", a[2].raw));
            // Checked before the loop, so a misspelt on or off does not change any slot. One
            // format name may cover several slots, hence the list.
            if (a[3].text != "on" && a[3].text != "off") Usage("ads fill FORMAT on|off");
            for (adsdk::Slot s : *slots) net.SetFill(s, a[3].text == "on");
        } else if (sub == "latency") {
            Arity(a, 3, 3, "ads latency S");
            // The setters report a refused value as an error text and success as nullopt. A
            // refusal ends the script.
            if (auto err = net.SetLoadLatency(Number(a[2], "ads latency"))) throw CommandError(*err);
        } else if (sub == "duration") {
            Arity(a, 3, 3, "ads duration S");
            if (auto err = net.SetFullscreenDuration(Number(a[2], "ads duration"))) throw CommandError(*err);
        } else if (sub == "viewer") {
            Arity(a, 3, 3, "ads viewer earn|close|fail");
            auto v = adsdk::ParseViewer(a[2].text);
            if (!v) Usage("ads viewer earn|close|fail");
            net.SetViewer(*v);
        } else if (sub == "event") {
            if (a.size() < 4) Usage("ads event FORMAT NAME [key=value ...]");
            std::vector<std::pair<std::string, std::string>> fields;
            for (size_t i = 4; i < a.size(); ++i) {
                // The pairs begin after the four fixed tokens. Each value is passed on as text,
                // with quotes and escapes already resolved.
                auto [k, v] = KeyValue(a[i]);
                fields.emplace_back(std::move(k), v.text);
            }
            if (auto err = net.InjectEvent(a[2].text, a[3].text, fields)) throw CommandError(*err);
        } else {
            Usage("ads fill|latency|duration|viewer|event ...");
        }
    }

    // Splits at the first =, so a=b=c gives the key a and the value b=c. The whole token must be
    // bare, though the value alone may be quoted, and an empty key is refused.
    static std::pair<std::string, Tok> KeyValue(const Tok& t) {
        size_t eq = t.raw.find('=');
        if (t.quoted || eq == std::string::npos || eq == 0) throw CommandError(fmt::format("`{}` is not key=value", t.raw));
        return {t.raw.substr(0, eq), MakeTok(t.raw.substr(eq + 1))};
    }

    // ---- acting -------------------------------------------------------------------------------
    // The component of class `cls` that a reference reaches (itself, or on the object reached).
    Component* ComponentOf(const Target& t, std::string_view cls, const Tok& ref) {
        // Callers cast the result to `cls` with static_cast, so each path returns a component that
        // was matched against that class. The order is the component named, the owner of the field
        // named, then the object reached; an empty reference or a plain value is a script error.
        if (t.emptyReference) throw CommandError(fmt::format("{} is an empty reference", ref.text));
        if (t.component && IsA(*t.component, cls)) return t.component;
        if (t.fieldOwner && IsA(*t.fieldOwner, cls)) return t.fieldOwner;  // `loading.bar.fillAmount`
        GameObject* o = t.object;
        if (!o) throw CommandError(fmt::format("{} is a value, not a {}", ref.text, cls));
        if (Component* c = o->FindComponentByClass(cls)) return c;
        throw CommandError(fmt::format("{} ({}) has no {}", ref.text, o->Path(), cls));
    }

    // Why a player could not use this widget now (empty: they could).
    static std::string Unusable(Component& widget, bool interactable) {
        // The reasons are tested from the object outwards and the first one found is returned, so
        // the message names the nearest obstacle.
        GameObject* o = widget.gameObject();
        // An object that is itself active but not active in the hierarchy must have an inactive
        // parent.
        if (!o->activeInHierarchy()) return o->activeSelf() ? "hidden (a parent is inactive)" : "inactive";
        if (!widget.enabled()) return "its component disabled";
        if (!interactable) return "not interactable";
        // The walk starts at the widget's own object and goes up to the root. One enabled
        // CanvasGroup with interactable off on that path is enough to block it.
        for (GameObject* p = o; p; p = p->parent())
            if (auto* g = p->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
                return fmt::format("not interactable (CanvasGroup on {})", p->Path());
        return {};
    }

    void Press(const Tok& ref) {
        Target t = Reach(ref);
        auto* b = static_cast<Button*>(ComponentOf(t, "Button", ref));
        std::string why = Unusable(*b, b->interactable);
        // A button that cannot be pressed is a failed expectation, not a script error: it is
        // counted and the next line still runs. A reference that reaches no Button is an error,
        // thrown by ComponentOf above.
        if (!why.empty()) return Fail(fmt::format("expected {} to be pressable, got {}", ref.text, why));
        // When a press hook is set it replaces the direct call and makes the click itself,
        // returning a text when the button did not take it. Without a hook the button is pressed
        // directly.
        if (press_) {
            if (auto missed = press_(*b)) Fail(fmt::format("expected {} to take the click, got {}", ref.text, *missed));
            return;
        }
        b->Press();
    }

    void SliderCmd(const Tok& ref, double value) {
        Target t = Reach(ref);
        auto* s = static_cast<Slider*>(ComponentOf(t, "Slider", ref));
        std::string why = Unusable(*s, s->interactable);
        if (!why.empty()) return Fail(fmt::format("expected {} to be movable, got {}", ref.text, why));
        // As with Press, a hook stands in for the direct SetValue and returns why the slider did
        // not follow.
        if (slide_) {
            if (auto missed = slide_(*s, static_cast<float>(value))) Fail(fmt::format("expected {} to follow the drag, got {}", ref.text, *missed));
            return;
        }
        s->SetValue(static_cast<float>(value));
    }

    // The component an operation is called on: the one reached, or the first on the object that has it.
    std::pair<Component*, const OpInfo*> Operation(const std::string& refText, const std::string& opName) {
        // A reference to a component looks at that component alone. A reference to an object tries
        // its components in order and takes the first with an operation of that name, so name the
        // component when two of them share it.
        Target t = Resolve(host_.world(), refText);
        if (t.emptyReference) throw CommandError(fmt::format("{} is an empty reference", refText));
        if (t.component) {
            if (const OpInfo* op = t.component->Class().FindOp(opName)) return {t.component, op};
            throw CommandError(fmt::format("{} has no operation {}", t.component->TypeName(), opName));
        }
        if (!t.object) throw CommandError(fmt::format("{} is a value, not a component", refText));
        for (Component* c : t.object->GetComponents<Component>())
            if (const OpInfo* op = c->Class().FindOp(opName)) return {c, op};
        throw CommandError(fmt::format("no component of {} has an operation {}", t.object->Path(), opName));
    }

    void Call(const Args& a) {
        Arity(a, 2, 3, "call REF.OPERATION [ARG]");
        // Everything before the operation's name is the reference, and Operation resolves the two
        // parts separately.
        auto split = SplitMember(a[1].text);
        if (!split) Usage("call REF.OPERATION [ARG]");
        auto [target, op] = Operation(split->first, split->second);
        std::string argText = a.size() == 3 ? a[2].text : std::string();
        if (op->arg == ArgType::None && a.size() == 3)
            throw CommandError(fmt::format("{}.{} takes no argument", target->TypeName(), op->name));
        // Together with the test above this ties the token count to the operation, so a[2] exists
        // whenever an argument is expected.
        if (op->arg != ArgType::None && a.size() == 2)
            throw CommandError(fmt::format("{}.{} needs an argument ({})", target->TypeName(), op->name, ArgTypeName(op->arg)));
        // The text is converted to the operation's declared type before the call, so the operation
        // does not run with an argument that fails to parse.
        auto arg = Arg::Parse(op->arg, argText);
        if (!arg)
            throw CommandError(fmt::format("{}.{} expects {}, got {}", target->TypeName(), op->name, ArgTypeName(op->arg), a[2].raw));
        op->call(target, *arg);
    }

    void SetCmd(const Tok& ref, const Tok& value) {
        Target t = Reach(ref);
        if (!t.field) throw CommandError(fmt::format("{} is not a field", ref.text));
        // The field tries the text as written first. The other notations come after it, so a text
        // field given "#ff8000" keeps those characters if it accepts them.
        if (t.field->Set(value.text)) return;
        // A colour or vector in another notation ("#ff8000", "RGBA(1, 0.5, 0, 1)").
        if (auto tuple = Tuple(value.text)) {
            // Writes the numbers again as a bracketed list: (1, 0.5, 0, 1) for "RGBA(1, 0.5, 0,
            // 1)", and three numbers for "#ff8000", the middle one about 0.502.
            std::string plain = "(";
            for (size_t i = 0; i < tuple->size(); ++i) plain += fmt::format("{}{}", i ? ", " : "", (*tuple)[i]);
            if (t.field->Set(plain + ")")) return;
        }
        throw CommandError(fmt::format("cannot set {} to {}", ref.text, value.raw));
    }

    // The taxi and its collider, or an error: contacts need a taxi in the scene.
    std::pair<GameObject*, Collider*> TaxiOrError() {
        // Both parts are required, and a missing one ends the script. Whether the collider is
        // enabled is left to the callers, which report that as a failed expectation.
        GameObject* taxi = FindTaxi(host_.world());
        if (!taxi) throw CommandError("no taxi: no active object carries a PlayerController");
        Collider* col = TaxiCollider(taxi);
        if (!col) throw CommandError(fmt::format("the taxi {} has no solid collider", taxi->Path()));
        return {taxi, col};
    }

    // Tells two kinds of trouble apart. A reference that names no trigger at all throws; a trigger
    // that exists but could not be touched now gives null with the reason in `failure`. The caller
    // must pass `failure` in empty, as the result depends on it.
    Collider* TriggerFor(const Tok& ref, std::string* failure) {
        if (ref.text.rfind("tag:", 0) == 0) {  // "tag:Two Words" may be quoted
            std::string tag = ref.text.substr(4);
            Collider* found = nullptr;
            // The walk goes on after a match, so the `found` test at the top makes the first match
            // stick. Destroyed and inactive objects are passed over.
            host_.world().ForEachObject([&](GameObject& o) {
                if (found || o.destroyed() || !o.activeInHierarchy() || o.tag != tag) return;
                for (Collider* c : o.GetComponents<Collider>())
                    if (c->isTrigger && c->enabled()) {
                        found = c;
                        return;
                    }
            });
            if (!found) *failure = fmt::format("expected an active trigger tagged \"{}\", got none", tag);
            return found;
        }
        Target t = Reach(ref);
        if (t.emptyReference) throw CommandError(fmt::format("{} is an empty reference", ref.text));
        Collider* trig = nullptr;
        // A trigger collider named directly is taken as it is. Otherwise the object and its
        // children are searched, inactive ones included, so that the message below can say that
        // the trigger is inactive rather than missing.
        if (t.component && IsA(*t.component, "Collider") && static_cast<Collider*>(t.component)->isTrigger)
            trig = static_cast<Collider*>(t.component);
        else if (t.object)
            for (Collider* c : t.object->GetComponentsInChildren<Collider>(true))
                if (c->isTrigger) {
                    trig = c;
                    break;
                }
        if (!trig) throw CommandError(fmt::format("no trigger collider on or below {}", ref.text));
        if (!trig->gameObject()->activeInHierarchy())
            *failure = fmt::format("expected the trigger {} to be active in the hierarchy, got inactive", trig->gameObject()->Path());
        else if (!trig->enabled())
            *failure = fmt::format("expected the trigger {} to be enabled, got disabled", trig->gameObject()->Path());
        return failure->empty() ? trig : nullptr;
    }

    void Contact(const Tok& ref, bool enter) {
        auto [taxi, col] = TaxiOrError();
        std::string failure;
        Collider* trig = TriggerFor(ref, &failure);
        if (!trig) return Fail(failure);
        // The taxi's side of the contact must be live as well; TriggerFor has checked the
        // trigger's side.
        if (!col->enabled() || !col->gameObject()->activeInHierarchy())
            return Fail(fmt::format("expected the taxi's collider ({}) to be enabled, got disabled", col->gameObject()->Path()));
        // The event is built by hand and dispatched directly: the taxi is not moved to the trigger
        // and no frame runs. The trigger's own position serves as the contact point.
        ContactEvent e{enter ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::TriggerExit, col, trig};
        e.point = trig->transform().position();
        host_.world().DispatchContact(e);
    }

    void Collide(const std::string& tag) {
        auto [taxi, col] = TaxiOrError();
        if (!col->enabled() || !col->gameObject()->activeInHierarchy())
            return Fail(fmt::format("expected the taxi's collider ({}) to be enabled, got disabled", col->gameObject()->Path()));
        // A body of the scene with that tag when there is one, so its own components hear the hit.
        Collider* body = nullptr;
        // The counterpart of the search in TriggerFor: here the collider must be solid, since a
        // trigger does not give a collision.
        host_.world().ForEachObject([&](GameObject& o) {
            if (body || o.destroyed() || !o.activeInHierarchy() || o.tag != tag) return;
            for (Collider* c : o.GetComponents<Collider>())
                if (!c->isTrigger && c->enabled()) {
                    body = c;
                    return;
                }
        });
        GameObject* scratch = nullptr;
        if (!body) {
            // An inactive stand-in: physics ignores it, the taxi's callbacks see its tag.
            scratch = host_.world().CreateObject("scenario-body");
            // Switched off before the collider is added, so the collider is never part of an
            // active object.
            scratch->SetActive(false);
            scratch->tag = tag;
            body = scratch->AddComponent<BoxCollider>();
        }
        ContactEvent e{ContactEvent::Type::CollisionEnter, col, body};
        Vec3 tp = col->transform().position();
        e.point = tp;
        // The normal points against the relative velocity, which gives a head-on hit at 5 units
        // per second along z.
        e.normal = Vec3(0, 0, -1);
        e.relativeVelocity = Vec3(0, 0, 5);
        host_.world().DispatchContact(e);
        // Destroyed after the dispatch, because the event points at its collider while the
        // callbacks run.
        if (scratch) host_.world().Destroy(scratch);
    }

    void DriveCmd(const Args& a) {
        Target t = Reach(a[1]);
        if (t.emptyReference) throw CommandError(fmt::format("{} is an empty reference", a[1].text));
        if (!t.object) throw CommandError(fmt::format("{} is a value, not a place", a[1].text));
        // Without a time given the drive may take 120 s.
        double limit = a.size() == 3 ? Number(a[2], "drive") : 120.0;
        // Checked before driving, so a scene with no taxi is a script error rather than a drive
        // that did not arrive.
        if (!FindTaxi(host_.world())) throw CommandError("no taxi: no active object carries a PlayerController");
        DriveReport r = DriveTo(host_, t.object, dt_, limit);
        // The drive runs frames of its own. The target follows the clock so that the next
        // `advance` adds its full time.
        target_ = host_.realNow();
        if (!r.arrived) Fail(fmt::format("expected the taxi to reach {} within {} s, got {}", a[1].text, detail::FloatText(limit), r.detail));
    }

    // `pointer at X Y` and `pointer down|up X Y` place the pointer at screen fractions (0 to 1,
    // from the left and from the top); until placed it is over everything.
    void PointerCmd(const Args& a) {
        static constexpr const char* kUsage = "pointer down|up | move DX DY | at X Y";
        if (a.size() < 2) Usage(kUsage);
        auto& d = Device::State();
        const std::string& sub = a[1].text;
        // Reads a[2] and a[3] unchecked, so the token count must be verified before it is called.
        // Both numbers are parsed and checked before the device state is touched, so a bad Y does
        // not leave a new X behind.
        const auto place = [&] {
            const double x = Number(a[2], "pointer X"), y = Number(a[3], "pointer Y");
            if (!(x >= 0 && x <= 1) || !(y >= 0 && y <= 1))
                throw CommandError(fmt::format("pointer {}: X and Y are screen fractions from 0 to 1", sub));
            d.pointerPlaced = true;
            d.pointerX = static_cast<float>(x);
            d.pointerY = static_cast<float>(y);
        };
        if (sub == "down" || sub == "up") {
            // Two numbers after down/up have always been accepted and left alone: scripts written so
            // keep their meaning. `pointer at X Y` is what places the pointer.
            if (a.size() != 2 && a.size() != 4) Usage("pointer down|up [X Y]");
            d.pointerDown = sub == "down";
        } else if (sub == "at") {
            Arity(a, 4, 4, "pointer at X Y");
            place();
        } else if (sub == "move") {
            Arity(a, 4, 4, "pointer move DX DY");
            // Sets the axes to the given movement and does not add to what they held.
            d.axes["Mouse X"] = static_cast<float>(Number(a[2], "pointer move"));
            d.axes["Mouse Y"] = static_cast<float>(Number(a[3], "pointer move"));
        } else {
            Usage(kUsage);
        }
    }

    // ---- printing -------------------------------------------------------------------------------
    void Print(const Tok& what) {
        // The keywords count only when bare: print "tree" looks up a reference named tree.
        const std::string& w = what.text;
        if (!what.quoted && w == "tree") out_ << PrintTree(host_.world());
        else if (!what.quoted && w == "prefs") out_ << PrintPrefs(host_.store());
        else if (!what.quoted && w == "events") out_ << PrintEvents(AllEvents());
        else if (!what.quoted && w == "ads") {
            std::string d = adsdk::Network().Describe();
            // Ends the description with a newline when it lacks one, so the next message starts on
            // its own line.
            if (!d.empty() && d.back() != '\n') d += '\n';
            out_ << d;
        }
        else if (!what.quoted && w == "log") out_ << PrintLog();
        else out_ << PrintTarget(Reach(what));
        out_.flush();
    }

    // ---- checking -------------------------------------------------------------------------------
    void Expect(const Args& a) {
        // Each branch parses its expected value and operator, resolves the reference and hands the
        // outcome to Check or Fail. A malformed line throws and ends the script; a value that
        // differs is counted and the script continues.
        const std::string& w = a[1].text;
        if (w == "active" || w == "visible") {
            Arity(a, 4, 4, "expect active|visible REF true|false");
            bool want = Boolean(a[3], "expect");
            Target t = Reach(a[2]);
            std::string expected = fmt::format("{} {} {}", a[2].text, w, a[3].text);
            // An object that is gone (destroyed, or never set) is neither active nor visible.
            if (t.emptyReference) {
                // Passes without printing, as the object is expected to be off and is gone.
                if (!want) return Check(true, expected, "gone");
                return Fail(fmt::format("expected {}, got an empty reference", expected));
            }
            if (!t.object) throw CommandError(fmt::format("{} is a value, not an object", a[2].text));
            // `active` looks at the object's own flag, `visible` also at its parents: a child
            // switched on below an inactive parent is active but not visible.
            bool got = w == "active" ? t.object->activeSelf() : t.object->activeInHierarchy();
            Check(got == want, expected, got ? "true" : "false");
        } else if (w == "text") {
            Arity(a, 4, 4, "expect text REF \"TEXT\"");
            Target t = Reach(a[2]);
            std::string got = TextOf(t, a[2]);
            Check(got == a[3].text, fmt::format("{} text {}", a[2].text, Quote(a[3].text)), Quote(got));
        } else if (w == "fill") {
            Arity(a, 5, 5, "expect fill REF OP VALUE");
            Op op = ParseOp(a[3]);
            double want = Number(a[4], "expect fill");
            Target t = Reach(a[2]);
            auto* img = static_cast<Image*>(ComponentOf(t, "Image", a[2]));
            double got = img->fillAmount();
            Check(CompareNumbers(got, op, want, true), fmt::format("{} fill {} {}", a[2].text, OpText(op), a[4].raw),
                  detail::FloatText(got));
        } else if (w == "field") {
            if (a.size() < 5) Usage("expect field REF OP VALUE");
            Op op = ParseOp(a[3]);
            Value want = ParseValue(ValueAt(a, 4, "expect field REF OP VALUE"));
            Target t = Reach(a[2]);
            if (!t.field) throw CommandError(fmt::format("{} names {}, not a field", a[2].text, t.component ? "a component" : "an object"));
            // Set when the field refers to a widget and the comparison is about what that widget
            // shows; otherwise null, and the field itself is compared.
            std::unique_ptr<FieldHandle> shown = WidgetValue(t, want);
            // Refers into `shown` or into t.field, so both must stay alive until the check is
            // done.
            FieldHandle& f = shown ? *shown : *t.field;
            std::string got = f.Get();
            // A component reference written as its object's "/path" (no " (Class)") means that object.
            if (!shown && t.field->kind() == FieldHandle::Kind::Component && t.component && want.kind == Value::Kind::String &&
                !want.s.empty() && want.s.front() == '/' && want.s.find(" (") == std::string::npos)
                got = t.component->gameObject()->Path();
            // The handle for a widget stands for a slider's value or an image's fill amount, which
            // get the float tolerance, or for a text, which does not. A plain field decides by its
            // own type.
            bool ok = CompareText(got, f.Number(), shown ? IsA(*t.component, "Slider") || IsA(*t.component, "Image") : IsFloatHandle(f),
                                  op, want);
            bool text = shown && IsA(*t.component, "Text");
            Check(ok, fmt::format("{} {} {}", a[2].text, OpText(op), want.shown), text ? Quote(got) : got);
        } else if (w == "interactable") {
            Arity(a, 4, 4, "expect interactable REF true|false");
            bool want = Boolean(a[3], "expect interactable");
            Target t = Reach(a[2]);
            std::unique_ptr<FieldHandle> f;
            if (t.emptyReference) return Fail(fmt::format("expected {} interactable {}, got an empty reference", a[2].text, a[3].text));
            // The search goes from specific to general: the component named, a Button or Slider on
            // the object, any component there with such a field, and last the field the reference
            // itself names. Each step runs only while nothing has been found.
            if (t.component) f = ComponentField(*t.component, "interactable");
            // On an object: what a player would press or drag there, before a group's flag.
            for (const char* widget : {"Button", "Slider"})
                if (!f && t.object)
                    if (Component* c = t.object->FindComponentByClass(widget)) f = ComponentField(*c, "interactable");
            if (!f && t.object)
                for (Component* c : t.object->GetComponents<Component>())
                    if ((f = ComponentField(*c, "interactable"))) break;
            // The handle may be moved out because `t` is not used again in this branch.
            if (!f && t.field) f = std::move(t.field);
            if (!f) throw CommandError(fmt::format("{} has nothing interactable", a[2].text));
            bool got = f->Get() == "true";
            Check(got == want, fmt::format("{} interactable {}", a[2].text, a[3].text), got ? "true" : "false");
        } else if (w == "invoking") {
            Arity(a, 4, 4, "expect invoking REF.NAME true|false");
            bool want = Boolean(a[3], "expect invoking");
            auto split = SplitMember(a[2].text);
            if (!split) Usage("expect invoking REF.NAME true|false");
            Target t = Resolve(host_.world(), split->first);
            // For a component the answer is its own. For an object it is true as soon as one of
            // its components has the named call pending.
            bool got = false;
            if (t.component) got = t.component->IsInvoking(split->second);
            else if (t.object)
                for (Component* c : t.object->GetComponents<Component>()) got = got || c->IsInvoking(split->second);
            else if (t.emptyReference) return Fail(fmt::format("expected {} invoking {}, got an empty reference", split->first, a[3].text));
            else throw CommandError(fmt::format("{} is a value, not a component", split->first));
            Check(got == want, fmt::format("{} invoking {}", a[2].text, a[3].text), got ? "true" : "false");
        } else if (w == "prefs") {
            Arity(a, 5, 5, "expect prefs KEY OP VALUE");
            // The operator and the value are parsed before the store is read, so a mistyped line
            // is an error whatever the store holds.
            ExpectPrefs(a[2].text, ParseOp(a[3]), ParseValue(a[4]));
        } else if (w == "scene") {
            if (a.size() < 3) Usage("expect scene \"NAME\"");
            std::string want = Rest(a, 2);
            const std::string& got = host_.world().activeSceneName();
            Check(got == want, fmt::format("scene {}", Quote(want)), Quote(got));
        } else if (w == "timescale") {
            Arity(a, 4, 4, "expect timescale OP VALUE");
            Op op = ParseOp(a[2]);
            double want = Number(a[3], "expect timescale");
            double got = host_.world().time().timeScale;
            Check(CompareNumbers(got, op, want, true), fmt::format("timescale {} {}", OpText(op), a[3].raw), detail::FloatText(got));
        } else if (w == "event" || w == "no-event") {
            ExpectEvent(a, w == "no-event");
        } else if (w == "ad") {
            ExpectAd(a);
        } else if (w == "log" || w == "no-log") {
            ExpectLog(a, w == "no-log");
        } else {
            throw CommandError(fmt::format("unknown expectation {}", a[1].raw));
        }
    }

    // A field that holds a Text, a Slider or an Image, compared with a value rather than with a
    // reference (null or a "/path"), means what the widget shows: its text, value or fill amount.
    static std::unique_ptr<FieldHandle> WidgetValue(const Target& t, const Value& want) {
        // Expects t.field to be set, which the caller has checked. A null result tells the caller
        // to compare the reference itself.
        if (!t.component || t.field->kind() != FieldHandle::Kind::Component || want.kind == Value::Kind::Null) return nullptr;
        if (want.kind == Value::Kind::String && !want.s.empty() && want.s.front() == '/') return nullptr;
        // A Text is read for any value that gets this far, a Slider or an Image just for numbers.
        // Comparing a slider field with 0.5 therefore reads its value, while comparing it with a
        // word compares the reference text.
        const char* field = IsA(*t.component, "Text") ? "text"
                            : IsA(*t.component, "Slider") && want.numeric() ? "value"
                            : IsA(*t.component, "Image") && want.numeric() ? "fillAmount"
                                                                          : nullptr;
        return field ? ComponentField(*t.component, field) : nullptr;
    }

    // A scalar field gives its own value. A component gives its text if it is a Text, else that of
    // a Text on the same object. An object gives its own Text, or else one found among its
    // children, inactive ones included, so a button can be named to check its label.
    std::string TextOf(const Target& t, const Tok& ref) {
        if (t.field && !t.component && !t.object) {
            if (t.field->kind() == FieldHandle::Kind::Scalar) return t.field->Get();
        }
        if (t.emptyReference) throw CommandError(fmt::format("{} is an empty reference", ref.text));
        Text* text = nullptr;
        if (t.component) {
            if (IsA(*t.component, "Text")) text = static_cast<Text*>(t.component);
            else text = t.component->gameObject()->GetComponent<Text>();
        } else if (t.object) {
            text = t.object->GetComponent<Text>();
            if (!text) text = t.object->GetComponentInChildren<Text>(true);
        }
        if (!text) throw CommandError(fmt::format("{} has no Text", ref.text));
        return text->text;
    }

    void ExpectPrefs(const std::string& key, Op op, const Value& want) {
        std::optional<SettingsStore::Entry> entry;
        // The entries are copied out of the store one by one, and the matching one is kept.
        // `entry` stays empty when the key was never saved.
        for (auto& e : host_.store().All())
            if (e.key == key) entry = e;
        std::string got;
        bool ok = false;
        std::string expected = fmt::format("prefs {} {} {}", Quote(key), OpText(op), want.shown);
        if (!entry) {
            // A missing key reads as the reader's default: 0, 0.0 or "".
            bool text = want.kind == Value::Kind::String;
            // The kind of the expected value picks the default: with coins never saved, `prefs
            // coins == 0` holds and so does `prefs coins == ""`.
            ok = text ? CompareText("", std::nullopt, false, op, want) : CompareText("0", 0.0, false, op, want);
            return Check(ok, expected, text ? "\"\" (missing)" : "0 (missing)");
        }
        using T = SettingsStore::Entry::Type;
        switch (entry->type) {
            case T::Int:
                got = fmt::format("{}", entry->i);
                // An integer entry never satisfies a comparison with text, != included. Against a
                // whole number the comparison is exact, since this is no float field.
                ok = want.kind != Value::Kind::String && CompareText(got, static_cast<double>(entry->i), false, op, want);
                break;
            case T::Float:
                got = detail::FloatText(entry->f);
                // Stored floats are compared with the tolerance even when the expected value is
                // whole, because a 32-bit float seldom holds a decimal fraction exactly.
                ok = want.kind != Value::Kind::String && CompareText(got, static_cast<double>(entry->f), true, op, want);
                break;
            case T::String:
                got = Quote(entry->s);
                // A text entry needs a text value: one that holds the characters 5 is matched by
                // "5" in quotes, not by a bare 5.
                ok = want.kind == Value::Kind::String && CompareText(entry->s, std::nullopt, false, op, want);
                break;
        }
        Check(ok, expected, got);
    }

    // KEY=VALUE on an event: numbers by value (a double within the float tolerance), text exactly.
    // Across kinds, as a script's author means it: a text parameter equals the number written the
    // same way (ad_unit_name=1234), and a number equals a quoted text that reads as that number.
    static bool ParamHolds(const analytics::ParamValue& actual, const Tok& want) {
        if (analytics::ParamMatches(actual, analytics::ParamValue(want.text))) return true;  // the text as written
        const Value w = ParseValue(want);
        // A bare integer is settled here; the code below handles fractions and quoted numbers.
        if (w.kind == Value::Kind::Int) return analytics::ParamMatches(actual, static_cast<std::int64_t>(w.i));
        double e = w.f;
        // The quoted case parses the text into `e` as a side effect of the condition. A parameter
        // that is the number 2.5 thus matches both 2.5 and "2.5"; a bare word that is no number
        // matches as text or not at all.
        if (w.numeric() || (want.quoted && detail::ParseDouble(want.text, e) && std::isfinite(e)))
            return analytics::ParamMatches(actual, e);
        return false;
    }

    // Counts must be exact however long the script: memory keeps only the newest events, the
    // file the rest; a run with no file cannot count past the window.
    static std::vector<analytics::Event> AllEvents() {
        // Set to false by the service when older events can no longer be returned. A count would
        // then be too low, so the command throws instead of giving a wrong answer.
        bool complete = true;
        std::vector<analytics::Event> events = analytics::LocalService().Events(&complete);
        if (!complete)
            throw CommandError(fmt::format("more than {} events since the last `events clear` and no analytics file to "
                                           "count them from (add `events clear`, or run with --data-dir)",
                                           analytics::AnalyticsOptions{}.memoryWindow));
        return events;
    }

    void ExpectEvent(const Args& a, bool none) {
        const char* usage = none ? "expect no-event \"NAME\" [KEY=VALUE ...]" : "expect event \"NAME\" [count N] [KEY=VALUE ...]";
        if (a.size() < 3) Usage(usage);
        const std::string& name = a[2].text;
        std::optional<long long> count;
        std::vector<std::pair<std::string, Tok>> where;
        std::string shownWhere;
        for (size_t i = 3; i < a.size(); ++i) {
            // A bare `count` with a token after it takes that token as the number. count=3 is a
            // different token and is read as a parameter named count.
            if (!none && !a[i].quoted && a[i].text == "count" && i + 1 < a.size()) {
                count = Integer(a[++i], "expect event count");
                continue;
            }
            where.push_back(KeyValue(a[i]));
            shownWhere += " " + a[i].raw;
        }
        // `named` counts events with the right name, `n` those whose parameters match too. The gap
        // between them lets the message say whether the event was missing or just had other
        // values.
        size_t n = 0, named = 0;
        std::string nearest;  // the first event of that name, for the message
        for (const analytics::Event& e : AllEvents()) {
            if (e.name != name) continue;
            // The increment comes after the test, so the parameters are collected for the first
            // event of that name alone.
            if (named++ == 0)
                for (const analytics::Parameter& p : e.params) nearest += fmt::format(" {}={}", p.name, analytics::ParamText(p.value));
            bool all = true;
            // Every pair given must be found on the event. Parameters that the script does not
            // mention are ignored, and with no pairs the name alone decides.
            for (const auto& [key, want] : where) {
                bool found = false;
                for (const analytics::Parameter& p : e.params)
                    if (p.name == key && ParamHolds(p.value, want)) found = true;
                all = all && found;
            }
            if (all) ++n;
        }
        // The three forms differ in what they ask of n: zero, exactly the count, or at least one.
        // `count 0` therefore passes when nothing matches.
        if (none) return Check(n == 0, fmt::format("no event {}{}", Quote(name), shownWhere), fmt::format("{}", n));
        if (count) return Check(static_cast<long long>(n) == *count, fmt::format("event {} count {}{}", Quote(name), *count, shownWhere),
                                fmt::format("{}", n));
        Check(n > 0, fmt::format("event {}{}", Quote(name), shownWhere),
              named == 0 ? std::string("none") : fmt::format("none of {} {} event(s), the first with{}", named, Quote(name),
                                                               nearest.empty() ? std::string(" no parameters") : nearest));
    }

    // Counts lines, not occurrences: a line that contains the text twice adds one. The match is a
    // plain, case-sensitive substring search over the lines now in the log, so `log clear` starts
    // the count anew.
    void ExpectLog(const Args& a, bool none) {
        if (none) Arity(a, 3, 3, "expect no-log \"TEXT\"");
        else if (a.size() != 3 && !(a.size() == 5 && a[3].text == "count")) Usage("expect log \"TEXT\" [count N]");
        const std::string& text = a[2].text;
        size_t n = 0;
        for (const LogLine& l : log::Lines())
            if (l.text.find(text) != std::string::npos) ++n;
        if (none) return Check(n == 0, fmt::format("no log line with {}", Quote(text)), fmt::format("{}", n));
        if (a.size() == 5) {
            long long want = Integer(a[4], "expect log count");
            return Check(static_cast<long long>(n) == want, fmt::format("{} log lines with {}", want, Quote(text)), fmt::format("{}", n));
        }
        Check(n > 0, fmt::format("a log line with {}", Quote(text)), "none");
    }

    void ExpectAd(const Args& a) {
        const char* usage = "expect ad FORMAT visible|hidden|loaded|unloaded | shows N | at ANCHOR";
        if (a.size() < 4) Usage(usage);
        // A single slot is needed here, since one state is checked; `ads fill` takes a name that
        // may cover several.
        auto slot = adsdk::ParseSlot(a[2].text);
        if (!slot) throw CommandError(fmt::format("expect ad: unknown format {}", a[2].raw));
        auto st = adsdk::Network().State(*slot);
        const std::string& w = a[3].text;
        std::string fmtName = a[2].text;
        if (w == "visible" || w == "hidden") {
            Arity(a, 4, 4, usage);
            Check(st.visible == (w == "visible"), fmt::format("ad {} {}", fmtName, w), st.visible ? "visible" : "hidden");
        } else if (w == "loaded" || w == "unloaded") {
            Arity(a, 4, 4, usage);
            Check(st.loaded == (w == "loaded"), fmt::format("ad {} {}", fmtName, w), st.loaded ? "loaded" : "unloaded");
        } else if (w == "shows") {
            Arity(a, 5, 5, usage);
            long long want = Integer(a[4], "expect ad shows");
            Check(st.shows == want, fmt::format("ad {} shows {}", fmtName, want), fmt::format("{}", st.shows));
        } else if (w == "at") {
            Arity(a, 5, 5, usage);
            auto anchor = adsdk::ParseAnchor(a[4].text);
            if (!anchor) throw CommandError(fmt::format("expect ad: unknown anchor {}", a[4].raw));
            std::string got = st.anchor ? std::string(adsdk::AnchorName(*st.anchor)) : "no anchor";
            // With no anchor set, st.anchor is empty and equals no parsed anchor, so the check
            // fails and reports "no anchor".
            Check(st.anchor == anchor, fmt::format("ad {} at {}", fmtName, adsdk::AnchorName(*anchor)), got);
        } else {
            Usage(usage);
        }
    }

    GameHost& host_;
    std::string file_;
    std::ostream& out_;
    bool trace_;
    // This hook and the next two return nullopt on success and otherwise a text saying what went
    // wrong. Without this one the screenshot command is accepted and does nothing.
    std::function<std::optional<std::string>(const std::string&)> screenshot_;
    std::function<std::optional<std::string>(Button&)> press_;
    std::function<std::optional<std::string>(Slider&, float)> slide_;
    // Called after each command that ran; each string it returns counts as one failure on that
    // line.
    std::function<std::vector<std::string>()> findings_;
    // Game time per tick in seconds, 1/60 unless the options or the `dt` command say otherwise.
    double dt_;
    // Set to the clock again after commands that run frames without going through Advance, such as
    // `frames` and `drive`.
    double target_ = 0;  // where `advance` brings the run's clock
    int line_ = 0;
    int failures_ = 0;
};

}  // namespace

// Puts the device, ad and analytics settings into a known state before a script: local network,
// 4096 MB of memory, every ad slot filled, a 0.5 s load time, 5 s full-screen ads and successful
// fetches. These are reached through shared accessors, not through the host, so values from
// earlier use would otherwise carry over.
void ApplyScenarioDefaults(GameHost& host) {
    auto& d = Device::State();
    d.network = NetworkReachability::ReachableViaLocalAreaNetwork;
    d.systemMemoryMB = 4096;
    // Must follow the change to d.network above, which it passes on.
    host.SyncNetwork();
    auto& net = adsdk::Network();
    for (adsdk::Slot s : adsdk::kAllSlots) net.SetFill(s, true);
    (void)net.SetLoadLatency(0.5);
    (void)net.SetFullscreenDuration(5.0);
    net.SetViewer(adsdk::Viewer::Earn);
    auto& an = analytics::LocalService();
    an.ClearServerValues();
    an.SetFetchOutcome(analytics::FetchOutcome::Ok);
    an.SetDependencyStatus(analytics::DependencyStatus::Available);
}

int RunScenarioText(std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out) {
    log::SetEcho(options.trace);
    GameHost::Options ho;
    // A fixed seed when none is given, so that repeated runs draw the same random numbers.
    ho.seed = options.seed.value_or(1);
    ho.dataDir = options.dataDir;
    GameHost host(ho);
    std::string why;
    // The host must be installed before a script may run on it. A failure here gives the error
    // code with the reason, and no line is executed.
    if (!host.Install(&why)) {
        out << name << ": error: the game cannot start: " << why << '\n';
        return kExitError;
    }
    // Not only with --trace: a run whose progress is not saved should say so.
    if (!options.trace && !host.storeWarning().empty()) std::cerr << name << ": warning: " << host.storeWarning() << '\n';
    if (!options.record) return RunScript(host, name, text, options, out);
    // What a player does in the script (boot, scene, press, slider, pointer, network, app, the
    // frames) goes into the recording; what only a script can do (call, set, enter, ...) does not.
    ApplyScenarioDefaults(host);
    RunRecorder recorder;
    // Opened after the defaults are in place. RunScript applies them once more, which sets the
    // same values again.
    if (!recorder.Open(*options.record, &why)) {
        out << name << ": error: cannot record to " << options.record->string() << ": " << why << '\n';
        return kExitError;
    }
    const int code = RunScript(host, name, text, options, out);
    // Closed whatever the script's outcome, so a failed run leaves a recording too; the script's
    // own code is what is returned.
    recorder.Close();
    return code;
}

// Builds a new interpreter for each script, so line numbers, failures and a changed `dt` do not
// pass from one to the next. The host is the caller's and is left as the script left it.
int RunScript(GameHost& host, std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out) {
    ApplyScenarioDefaults(host);
    Interpreter in(host, std::string(name), out, options);
    return in.Run(text);
}

// Checks the text without a host or a game: it splits the lines into tokens and parses each as a
// value and as a tuple, but runs nothing. The result is the first problem with its line number, or
// nullopt. Unknown commands are not noticed here, as Exec is what knows them.
std::optional<std::string> ScanScript(std::string_view text) {
    size_t no = 0;
    for (size_t at = 0; at <= text.size(); ++no) {
        // find gives npos on a last line without a newline; min turns that into the end of the
        // text.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        try {
            for (const Tok& t : Tokenize(line)) {
                (void)ParseValue(t);
                (void)Tuple(t.text);
            }
        } catch (const CommandError& e) {
            // `no` counts from 0, while messages count lines from 1.
            return fmt::format("{}: {}", no + 1, e.what());
        }
        // Stops once the line that reaches the end of the text has been scanned. An empty text
        // goes through the loop once, with an empty line.
        if (end == text.size()) break;
    }
    return std::nullopt;
}

// Null means that the file could not be read under the size limit for scripts, and `why` then
// holds the reason.
std::optional<std::string> ReadScenarioFile(const std::string& file, std::string* why) {
    return ReadRegularFile(file, file_limits::kScript, why);
}

int RunScenarioFile(const std::string& file, const RunOptions& options, std::ostream& out) {
    std::string why;
    const std::optional<std::string> text = ReadScenarioFile(file, &why);
    if (!text) {
        out << file << ": error: cannot open the file (" << why << ")\n";
        return kExitError;
    }
    return RunScenarioText(file, *text, options, out);
}

// A single file runs in this process. With several, each runs in a child of its own, so state left
// by one script cannot reach the next and a crash ends just that file. The children run one after
// another, which keeps their output in the order of the files.
int RunScenarioFiles(const std::vector<std::string>& files, const RunOptions& options) {
    if (files.size() == 1) return RunScenarioFile(files.front(), options, std::cout);
    int worst = kExitOk;
    for (const std::string& file : files) {
        // fork copies unwritten buffers, and the child would print that text a second time. Both
        // the C++ and the C streams are emptied first.
        std::cout.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t pid = fork();
        if (pid < 0) {
            std::cout << file << ": error: cannot start a process for it\n";
            // A file that could not be started counts as an error, and the remaining files are
            // still tried.
            worst = kExitError;
            continue;
        }
        if (pid == 0) {
            int code = RunScenarioFile(file, options, std::cout);
            std::cout.flush();
            // Ends the child here. Returning instead would let it go on with the loop and run the
            // remaining files as well.
            std::exit(code);
        }
        int status = 0;
        // A signal can interrupt the wait before the child has ended; the call is then simply
        // repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        int code;
        if (WIFEXITED(status)) {
            code = WEXITSTATUS(status);
        } else {
            // A child that did not exit normally has no exit code of its own, so the signal is
            // reported and the file counts as an error.
            std::cout << file << ": error: the run crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")\n";
            code = kExitError;
        }
        // The highest code wins, so the exit codes have to rise with the severity of the outcome:
        // one error outweighs any number of failed or passed files.
        worst = std::max(worst, code);
    }
    return worst;
}

}  // namespace tg::sim
