// settings.db: a saved game of any bytes. The store must open (or keep the file aside), serve
// every key it could read, and take a write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        tg::log::SetEcho(false);
        return fs::temp_directory_path() / ("tg-fuzz-settings-" + std::to_string(::getpid()));
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (std::FILE* f = std::fopen((dir / "settings.db").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        tg::StoreOpenResult r = tg::OpenSettingsStore(dir);
        for (const auto& e : r.store->All()) (void)r.store->GetString(e.key);
        r.store->SetInt("TotalCash", 1);
        r.store->Flush();
    }
    tg::log::Clear();
    return 0;
}
