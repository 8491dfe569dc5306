// Shared by the settings tests: a scratch directory and log helpers.
#pragma once
#include "platform/engine/Log.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <string>

namespace tg::test {

// Owns one directory for its lifetime. Copying is deleted because two owners would each remove the
// same tree.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tg-settings-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer; if it fails, path_ stays empty.
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline long ErrorLines() {
    const auto& lines = log::Lines();
    return std::count_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.level == LogLevel::Error; });
}

inline std::string ErrorText() {
    std::string out;
    for (const auto& l : log::Lines()) {
        if (l.level == LogLevel::Error) out += l.text + "\n";
    }
    return out;
}

// Reads in binary chunks of up to 64 KiB, keeping zero bytes; a file that cannot be opened gives
// the same empty string as an empty one.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::string out;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Mode "wb" replaces existing contents, and the parent directory must already exist.
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace tg::test
