#include "platform/engine/SettingsStore.h"

#include "platform/engine/SettingsMirror.h"

#include <algorithm>

namespace tg {
namespace detail {

std::vector<SettingsStore::Entry> SettingsMirror::All() const {
    using Type = SettingsStore::Entry::Type;
    std::vector<SettingsStore::Entry> out;
    out.reserve(map_.size());
    for (const auto& [key, value] : map_) {
        SettingsStore::Entry e{key, Type::Int, 0, 0.0f, {}};
        if (const auto* i = std::get_if<int32_t>(&value)) {
            e.i = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            e.type = Type::Float;
            e.f = *f;
        } else {
            e.type = Type::String;
            e.s = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return out;
}

}  // namespace detail

namespace {

// Keys that live only as long as the process: tests, and the fallback when nothing can be saved.
class MemorySettingsStore final : public SettingsStore {
public:
    int32_t GetInt(std::string_view key, int32_t def) const override { return m_.GetInt(key, def); }
    float GetFloat(std::string_view key, float def) const override { return m_.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def) const override { return m_.GetString(key, def); }
    void SetInt(std::string_view key, int32_t v) override { m_.SetInt(key, v); }
    void SetFloat(std::string_view key, float v) override { m_.SetFloat(key, v); }
    void SetString(std::string_view key, std::string_view v) override { m_.SetString(key, v); }
    bool HasKey(std::string_view key) const override { return m_.Has(key); }
    void DeleteAll() override { m_.Clear(); }
    void Flush() override {}
    void OnBackground() override {}
    std::vector<Entry> All() const override { return m_.All(); }
    bool Persistent() const override { return false; }

    detail::SettingsMirror m_;
};

}  // namespace

std::unique_ptr<SettingsStore> MakeMemoryStore() { return std::make_unique<MemorySettingsStore>(); }

namespace detail {
// Used by the SQLite side to hand out a memory store that starts with what could still be read.
std::unique_ptr<SettingsStore> MakeMemoryStoreFrom(SettingsMirror&& contents) {
    auto store = std::make_unique<MemorySettingsStore>();
    store->m_ = std::move(contents);
    return store;
}
}  // namespace detail

}  // namespace tg
