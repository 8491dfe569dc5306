/*
 * Turns text into typed values and back for field handles and operation arguments, and looks up
 * classes, operations and fields by name. A component class enters the registry through Intern,
 * which stores its ClassInfo for good and registers that stored copy. A call by name goes from
 * FindOp through the argument and target checks to the stored function.
 */
#include "platform/engine/Reflection.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <charconv>
#include <cmath>
#include <deque>

namespace tg {

const char* ArgTypeName(ArgType t) {
    switch (t) {
        case ArgType::None: return "no argument";
        case ArgType::Int: return "int";
        case ArgType::Float: return "float";
        case ArgType::Bool: return "bool";
        case ArgType::String: return "string";
    }
    return "?";
}

namespace detail {

// Whole values below 1e15 print without a fraction, so 3.0 gives "3". Others are narrowed to float
// first: a stored 0.1f arrives here as about 0.10000000149 and would print those digits as a
// double, but prints "0.1" as a float.
std::string FloatText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{}", static_cast<float>(v));
}

bool ParseInt(std::string_view t, long long& out) {
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The whole text must be consumed: "12" passes, "12a" stops early and fails, and a number too
    // large for long long sets ec.
    return ec == std::errc() && p == t.data() + t.size();
}

bool ParseDouble(std::string_view t, double& out) {
    if (t.empty()) return false;
    // strtod needs a terminated string, which a string_view does not promise.
    std::string s(t);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

bool ParseBool(std::string_view t, bool& out) {
    if (t == "true" || t == "1") { out = true; return true; }
    if (t == "false" || t == "0") { out = false; return true; }
    return false;
}

std::string ObjectText(const GameObject* o) { return o ? o->Path() : "null"; }
std::string ComponentText(const Component* c) {
    if (!c) return "null";
    return c->gameObject()->Path() + " (" + c->Class().name() + ")";
}
GameObject* ObjectOf(Component* c) { return c ? c->gameObject() : nullptr; }

const ClassInfo& Intern(ClassInfo info) {
    static std::deque<ClassInfo> store;  // stable addresses
    // Registered only once it sits in the deque, since the registry keeps its address; growth at
    // the end leaves earlier elements in place.
    store.push_back(std::move(info));
    classes::Register(store.back());
    return store.back();
}

}  // namespace detail

std::optional<Arg> Arg::Parse(ArgType type, std::string_view text) {
    switch (type) {
        case ArgType::None:
            if (text.empty()) return Arg::None();
            return std::nullopt;
        case ArgType::Int: {
            long long v;
            // Parsed wide and then narrowed, so 2147483648 is refused instead of wrapping.
            if (!detail::ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return Arg::Int(static_cast<int>(v));
        }
        case ArgType::Float: {
            double v;
            if (!detail::ParseDouble(text, v) || !std::isfinite(static_cast<float>(v))) return std::nullopt;
            return Arg::Float(static_cast<float>(v));
        }
        case ArgType::Bool: {
            bool v;
            if (!detail::ParseBool(text, v)) return std::nullopt;
            return Arg::Bool(v);
        }
        case ArgType::String: return Arg::String(std::string(text));
    }
    return std::nullopt;
}

const OpInfo* ClassInfo::FindOp(std::string_view name) const {
    // Walks from the class towards its bases, so a derived operation hides a base one of the same
    // name.
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const auto& op : c->ops_)
            if (op.name == name) return &op;
    return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const auto& f : c->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base_) out = base_->AllFields();
    for (const auto& f : fields_) out.push_back(&f);
    return out;
}

std::vector<const OpInfo*> ClassInfo::AllOps() const {
    std::vector<const OpInfo*> out;
    if (base_) out = base_->AllOps();
    for (const auto& o : ops_) out.push_back(&o);
    return out;
}

bool ClassInfo::CallByName(Component* target, std::string_view opName, const Arg& arg) const {
    const OpInfo* op = FindOp(opName);
    if (!op) {
        log::Error("{}: no operation named \"{}\"", name_, opName);
        return false;
    }
    // Types must match exactly: an Int argument is not widened for a Float operation, because the
    // stored call reads only the member for its own type.
    if (op->arg != arg.type) {
        log::Error("{}.{}: expects {}, got {}", name_, opName, ArgTypeName(op->arg), ArgTypeName(arg.type));
        return false;
    }
    if (!target) {
        log::Error("{}.{}: no live instance to call", name_, opName);
        return false;
    }
    op->call(target, arg);
    return true;
}

namespace classes {
namespace {
std::map<std::string, const ClassInfo*, std::less<>>& Map() {
    static std::map<std::string, const ClassInfo*, std::less<>> m;
    return m;
}
}  // namespace
// A later class of the same name replaces the earlier entry. Only the pointer is kept, so info
// must outlive the map's use.
void Register(const ClassInfo& info) { Map()[info.name()] = &info; }
const ClassInfo* Find(std::string_view name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
}
std::vector<const ClassInfo*> All() {
    std::vector<const ClassInfo*> v;
    for (auto& [k, c] : Map()) v.push_back(c);
    return v;
}
}  // namespace classes

}  // namespace tg
