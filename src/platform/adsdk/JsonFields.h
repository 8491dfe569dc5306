// Internal: reading a JSON object field by field, with errors that name the file and the field.
// Messages never quote the offending value (configuration files hold credentials).
#pragma once
#include "platform/engine/FileRead.h"
#include "platform/engine/TextPos.h"
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tg::adsdk::detail {

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text`; an error names the file, line and column only. A number beyond a double's
// range (1e999) is the library's out_of_range, not a parse_error: it is caught here too.
inline nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the parser's position in the text. The library's own message is dropped
        // because it can quote the text near the error.
        auto [line, col] = LineColumn(text, e.byte);
        throw FieldError(fmt::format("{}: not valid JSON (syntax error at line {}, column {})", file, line, col));
    } catch (const nlohmann::json::out_of_range&) {
        throw FieldError(fmt::format("{}: not valid JSON (a number is too large for this game)", file));
    } catch (const nlohmann::json::exception&) {
        throw FieldError(fmt::format("{}: not valid JSON", file));
    }
}

// A regular file of at most `maxBytes`.
inline std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = file_limits::kSmallConfig) {
    std::string why;
    auto text = ReadRegularFile(path, maxBytes, &why);
    if (!text) throw FieldError(fmt::format("{}: cannot be read ({})", path.string(), why));
    // *text is not a plain local variable, so without the move the whole string would be copied.
    return std::move(*text);
}

// Wraps one JSON object and remembers the keys asked for. Read each known field first, then call
// RejectUnknown, which reports the keys nobody asked for. In the typed readers an absent default
// makes the field required. A default is returned as given, without the type, range or emptiness
// checks.
class Fields {
public:
    Fields(const nlohmann::json& obj, std::string file, std::string path)
        : obj_(obj), file_(std::move(file)), path_(std::move(path)) {
        if (!obj_.is_object()) Fail(path_, "expected an object");
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw FieldError(fmt::format("{}: {}: {}", file_, field.empty() ? "(top level)" : field, what));
    }
    // Gives the dotted name used in messages: key "appKey" under path "ads" becomes "ads.appKey",
    // and at the top level the key stands alone.
    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    // Does not mark the key as read, so a field tested with Has alone is still unknown to
    // RejectUnknown.
    bool Has(const std::string& key) const { return obj_.contains(key); }

    const nlohmann::json* Find(const std::string& key) {
        // Marked even when the key is absent, which does no harm: RejectUnknown walks the keys
        // that are present.
        used_.insert(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    const nlohmann::json& Require(const std::string& key, const char* expected) {
        const auto* v = Find(key);
        if (!v) Fail(PathOf(key), fmt::format("missing (expected {})", expected));
        return *v;
    }

    std::string String(const std::string& key, std::optional<std::string> dflt = std::nullopt,
                       bool allowEmpty = true) {
        const char* expected = allowEmpty ? "a string" : "a non-empty string";
        // A JSON null counts as present: {"channel": null} fails the type check below and does not
        // fall back to the default.
        const auto* v = dflt ? Find(key) : &Require(key, expected);
        if (!v) return *dflt;
        if (!v->is_string() || (!allowEmpty && v->get_ref<const std::string&>().empty()))
            Fail(PathOf(key), fmt::format("expected {}", expected));
        return v->get<std::string>();
    }

    bool Bool(const std::string& key, std::optional<bool> dflt = std::nullopt) {
        const auto* v = dflt ? Find(key) : &Require(key, "true or false");
        if (!v) return *dflt;
        if (!v->is_boolean()) Fail(PathOf(key), "expected true or false");
        return v->get<bool>();
    }

    double Number(const std::string& key, double min, double max, std::optional<double> dflt = std::nullopt) {
        const std::string expected = RangeText("a number", min, max);
        const auto* v = dflt ? Find(key) : &Require(key, expected.c_str());
        if (!v) return *dflt;
        if (!v->is_number()) Fail(PathOf(key), "expected " + expected);
        const double d = v->get<double>();
        // Both ends of the range are allowed: with 0 to 10, the values 0 and 10 pass and 10.5
        // fails.
        if (!std::isfinite(d) || d < min || d > max) Fail(PathOf(key), "expected " + expected);
        return d;
    }

    int Int(const std::string& key, int min, int max, std::optional<int> dflt = std::nullopt) {
        const std::string expected = RangeText("a whole number", min, max);
        const auto* v = dflt ? Find(key) : &Require(key, expected.c_str());
        if (!v) return *dflt;
        // The test is on how the number was written: 5 passes, but 5.0 is stored as floating point
        // and is refused.
        if (!v->is_number_integer()) Fail(PathOf(key), "expected " + expected);
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(max)) Fail(PathOf(key), "expected " + expected);
            return static_cast<int>(u);
        }
        const auto i = v->get<std::int64_t>();
        if (i < min || i > max) Fail(PathOf(key), "expected " + expected);
        return static_cast<int>(i);
    }

    // Every key must have been read: a misspelt field is an error, not a silent default.
    void RejectUnknown() const {
        // Stops at the first unread key, so a file with two misspelt fields reports them one run
        // at a time.
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!used_.count(it.key())) Fail(PathOf(it.key()), "unknown field");
    }

    const std::string& File() const { return file_; }

private:
    template <typename N>
    static std::string RangeText(const char* what, N min, N max) {
        // A limit at the type's maximum means no upper bound, and printing it would only confuse:
        // 0 to INT_MAX reads "a whole number of at least 0", while 0 to 10 reads "a whole number
        // from 0 to 10".
        const bool unbounded = max >= std::numeric_limits<N>::max();
        if (unbounded) return fmt::format("{} of at least {}", what, min);
        return fmt::format("{} from {} to {}", what, min, max);
    }

    // A reference, not a copy: the JSON value must outlive this object, and so must any pointer
    // that Find returned from it.
    const nlohmann::json& obj_;
    std::string file_;
    std::string path_;
    std::set<std::string> used_;
};

}  // namespace tg::adsdk::detail
