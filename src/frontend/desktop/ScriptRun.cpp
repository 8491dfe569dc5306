/*
 * Runs a scenario file on the window's game by giving the headless interpreter a copy of the
 * caller's options with window callbacks filled in.
 */
#include "frontend/desktop/ScriptRun.h"

#include "frontend/desktop/App.h"
#include "frontend/headless/Scenario.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace tg::desktop {

int RunScriptOnWindow(App& app, const std::string& file, const sim::RunOptions& options, std::ostream& out,
                      const WindowScriptOptions& window) {
    std::string unreadable;
    const std::optional<std::string> text = sim::ReadScenarioFile(file, &unreadable);
    // Leaves before the app has been touched.
    if (!text) {
        out << file << ": error: cannot open the file (" << unreadable << ")\n";
        return sim::kExitError;
    }
    sim::RunOptions ro = options;
    // The results are turned round here: an empty optional means the picture was written, a text
    // is the reason it was not.
    ro.screenshot = [&app](const std::string& png) -> std::optional<std::string> {
        std::string why;
        if (app.Screenshot(png, &why)) return std::nullopt;
        return why;
    };
    if (window.realInput) {
        ro.press = [&app](Button& b) { return app.ClickButton(b); };
        ro.slide = [&app](Slider& s, float v) { return app.DragSlider(s, v); };
    }
    if (window.checkLayout) ro.findings = [&app] { return app.TakeFindings(); };
    // Drawing on ticks is on only while the script runs.
    app.SetDrawOnTicks(true);
    int code = sim::RunScript(app.host(), file, *text, ro, out);
    app.SetDrawOnTicks(false);
    out.flush();
    return code;
}

}  // namespace tg::desktop
