// Writes seeds for the harnesses whose inputs are not text files in the repository:
//   fuzz-seeds DIR   ->   DIR/settings/saved.db, DIR/replay/run.tgreplay
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/replay/Recording.h"

namespace fs = std::filesystem;

namespace {

bool WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    tg::log::SetEcho(false);
    std::error_code ec;

    // A saved game as the game leaves it: closed, everything in the file.
    const fs::path scratch = out / "settings-store";
    fs::remove_all(scratch, ec);
    {
        tg::StoreOpenResult r = tg::OpenSettingsStore(scratch);
        r.store->SetInt("TotalCash", 900);
        r.store->SetInt("UnlockLevel_CarrierMode", 5);
        r.store->SetFloat("gameVolume", 0.25f);
        r.store->SetString("Screen_name", "menu");
    }
    fs::create_directories(out / "settings", ec);
    fs::copy_file(scratch / "settings.db", out / "settings" / "saved.db", fs::copy_options::overwrite_existing, ec);
    fs::remove_all(scratch);
    if (ec) {
        std::fprintf(stderr, "fuzz-seeds: %s\n", ec.message().c_str());
        return 1;
    }

    // A short recording: a header with a saved game, a few frames of inputs, the end.
    tg::replay::Recording rec;
    rec.header.version = "0.1.0";
    rec.header.adFill = {true, true, true, true, true, true};
    rec.header.store = {{"TotalCash", tg::replay::StoredValue::Type::Int, 300, 0, {}}};
    for (int i = 0; i < 4; ++i) {
        tg::replay::Frame f;
        f.dt = 1.0 / 60.0;
        tg::replay::Input press;
        press.kind = tg::replay::Input::Kind::Press;
        press.path = {{0, 2, static_cast<uint32_t>(i)}, "Play"};
        f.inputs.push_back(press);
        tg::replay::Input drive;
        drive.kind = tg::replay::Input::Kind::Drive;
        drive.throttle = 1;
        drive.steer = -0.5f;
        f.inputs.push_back(drive);
        rec.frames.push_back(std::move(f));
    }
    rec.ended = true;
    fs::create_directories(out / "replay", ec);
    if (!WriteBytes(out / "replay" / "run.tgreplay", tg::replay::Encode(rec))) {
        std::fprintf(stderr, "fuzz-seeds: cannot write the recording\n");
        return 1;
    }
    return 0;
}
