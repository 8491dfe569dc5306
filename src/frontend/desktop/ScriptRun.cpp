#include "frontend/desktop/ScriptRun.h"

#include "frontend/desktop/App.h"
#include "frontend/headless/Scenario.h"

#include <fmt/format.h>

#include <fstream>
#include <ostream>
#include <sstream>

namespace tg::desktop {
namespace {

// The line's words; a quoted word keeps its spaces. Stops at an unquoted '#'.
std::vector<std::string> Words(std::string_view line, bool* badQuote) {
    std::vector<std::string> out;
    size_t i = 0;
    *badQuote = false;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string w;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    w += d;
                }
            }
            if (!closed) *badQuote = true;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

// Set-up commands whose effect the interpreter resets at the start of a piece.
bool IsReplayedSetup(const std::vector<std::string>& w) {
    if (w.empty()) return false;
    const std::string& c = w[0];
    if (c == "network" || c == "memory" || c == "dt" || c == "remote" || c == "analytics") return true;
    return c == "ads" && w.size() > 1 && (w[1] == "fill" || w[1] == "latency" || w[1] == "duration" || w[1] == "viewer");
}

}  // namespace

std::vector<ScriptPiece> SplitScript(std::string_view text) {
    std::vector<std::string> lines;
    {
        std::string cur;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(std::move(cur));
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) lines.push_back(std::move(cur));
    }
    std::vector<ScriptPiece> pieces;
    std::vector<std::pair<size_t, std::string>> setup;  // earlier set-up lines by index
    size_t start = 0;
    auto emit = [&](size_t end, std::string shot, int shotLine) {
        ScriptPiece p;
        std::vector<std::string> body(end, "");
        for (auto& [idx, l] : setup)
            if (idx < start) body[idx] = l;
        for (size_t i = start; i < end; ++i) body[i] = lines[i];
        for (auto& l : body) p.text += l + '\n';
        p.screenshot = std::move(shot);
        p.screenshotLine = shotLine;
        pieces.push_back(std::move(p));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        bool bad = false;
        auto w = Words(lines[i], &bad);
        if (IsReplayedSetup(w)) setup.emplace_back(i, lines[i]);
        if (!bad && w.size() == 2 && w[0] == "screenshot") {
            emit(i, w[1], static_cast<int>(i + 1));
            start = i + 1;
        }
    }
    emit(lines.size(), "", 0);
    return pieces;
}

int RunScriptOnWindow(App& app, const std::string& file, const sim::RunOptions& options, std::ostream& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out << file << ": error: cannot open the file\n";
        return sim::kExitError;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    int worst = sim::kExitOk;
    app.SetDrawOnGameFrames(true);
    for (const ScriptPiece& p : SplitScript(ss.str())) {
        int code = sim::RunScript(app.host(), file, p.text, options, out);
        worst = std::max(worst, code);
        if (code == sim::kExitError) break;
        if (p.screenshot.empty()) continue;
        std::string why;
        if (!app.Screenshot(p.screenshot, &why)) {
            out << fmt::format("{}:{}: error: screenshot: {}\n", file, p.screenshotLine, why);
            worst = sim::kExitError;
            break;
        }
        if (options.trace) out << fmt::format("{}:{}: wrote {}\n", file, p.screenshotLine, p.screenshot);
    }
    app.SetDrawOnGameFrames(false);
    out.flush();
    return worst;
}

}  // namespace tg::desktop
