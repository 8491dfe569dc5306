// Inside the settings store: the in-memory copy of every key that all reads are served from.
#pragma once
#include "platform/engine/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tg::detail {

// Each key holds one value of one type, and reads do not convert: after SetInt("a", 3),
// GetFloat("a", 1) gives 1.
class SettingsMirror {
public:
    using Value = std::variant<int32_t, float, std::string>;

    int32_t GetInt(std::string_view key, int32_t def) const {
        const Value* v = Find(key);
        const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
        return i ? *i : def;
    }
    float GetFloat(std::string_view key, float def) const {
        const Value* v = Find(key);
        const float* f = v ? std::get_if<float>(v) : nullptr;
        return f ? *f : def;
    }
    std::string GetString(std::string_view key, std::string_view def) const {
        const Value* v = Find(key);
        const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : std::string(def);
    }
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    // Assigning to the slot also switches the variant's type, so a key that held a string becomes
    // an int.
    void SetInt(std::string_view key, int32_t v) { Slot(key) = v; }
    void SetFloat(std::string_view key, float v) { Slot(key) = v; }
    void SetString(std::string_view key, std::string_view v) {
        Value& slot = Slot(key);
        if (auto* s = std::get_if<std::string>(&slot)) {
            s->assign(v);  // keeps the buffer of a string that is rewritten often
        } else {
            slot = std::string(v);
        }
    }
    void Clear() { map_.clear(); }
    std::vector<SettingsStore::Entry> All() const;

private:
    // With is_transparent here and equal_to<> in the map, find() takes a string_view without
    // building a std::string for each read.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // The pointer stays valid while other keys are added, since the map does not move its
    // elements, but not past Clear().
    const Value* Find(std::string_view key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    // A new key starts as int 0, so callers must assign at once; otherwise Has() would report a
    // key nobody set.
    Value& Slot(std::string_view key) {
        auto it = map_.find(key);
        if (it != map_.end()) return it->second;
        // The key is copied into a string only here, when it is new.
        return map_.emplace(std::string(key), Value{}).first->second;
    }

    std::unordered_map<std::string, Value, Hash, std::equal_to<>> map_;
};

// A memory store that starts with `contents`.
std::unique_ptr<SettingsStore> MakeMemoryStoreFrom(SettingsMirror&& contents);

}  // namespace tg::detail
