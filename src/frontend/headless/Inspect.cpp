/*
 * Renders the live state of the game as plain text and returns it as strings. The tree print
 * recurses from the world's roots, one line an object. A resolved target prints as a field, a
 * component or an object, and the last two share one block format that reads values through field
 * handles. Settings, events and log lines come from simple loops over what is held at the time of
 * the call.
 */
#include "frontend/headless/Inspect.h"

#include "frontend/headless/Refs.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/World.h"

#include <fmt/format.h>

namespace tg::sim {
namespace {

std::string ComponentList(const GameObject& o) {
    std::string s;
    for (Component* c : o.GetComponents<Component>()) {
        if (!s.empty()) s += ", ";
        s += c->TypeName();
        if (!c->enabled()) s += " (disabled)";
    }
    return s;
}

// A destroyed object returns before the recursion, so its whole subtree is left out too. An object
// at depth 2 starts after four spaces.
void TreeLines(const GameObject& o, int depth, std::string& out) {
    if (o.destroyed()) return;
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += o.name;
    if (o.tag != "Untagged") line += fmt::format(" #{}", o.tag);
    if (!o.activeSelf()) line += " [inactive]";
    if (!o.parent() && o.survivesLoads()) line += " [survives loads]";
    std::string comps = ComponentList(o);
    if (!comps.empty()) line += " : " + comps;
    out += line + '\n';
    for (const auto& ch : o.children()) TreeLines(*ch, depth + 1, out);
}

void ComponentBlock(Component& c, const std::string& indent, std::string& out) {
    out += fmt::format("{}{} on {}{}\n", indent, c.TypeName(), c.gameObject()->Path(), c.enabled() ? "" : " (disabled)");
    out += fmt::format("{}  enabled = {}\n", indent, c.enabled() ? "true" : "false");
    for (const FieldInfo* f : c.Class().AllFields()) {
        // A class-wide field has no instance to bind to; any other needs this component.
        auto h = f->isStatic() ? f->bindStatic() : f->bind(&c);
        out += fmt::format("{}  {}{} = {}\n", indent, f->name, f->isStatic() ? " (class-wide)" : "", h->Get());
    }
}

}  // namespace

std::string PrintTree(const World& world) {
    std::string out;
    for (const auto& r : world.Roots()) TreeLines(*r, 0, out);
    return out;
}

std::string PrintTarget(const Target& t) {
    std::string out;
    // The order of these tests matters: a field that refers to something also has the target's
    // component or object set, and a component target has its object set. Testing the field first
    // prints the reference itself, not a dump of what it points at.
    if (t.field) return fmt::format("{} = {}\n", t.text, t.field->Get());
    if (t.component) {
        ComponentBlock(*t.component, "", out);
        return out;
    }
    if (t.object) {
        GameObject& o = *t.object;
        out += fmt::format("{}\n", o.Path());
        for (const std::string& n : ObjectFieldNames())
            if (auto h = ObjectField(o, n)) out += fmt::format("  {} = {}\n", n, h->Get());
        for (Component* c : o.GetComponents<Component>()) ComponentBlock(*c, "  ", out);
    }
    return out;
}

std::string PrintPrefs(const SettingsStore& store) {
    std::string out;
    for (const auto& e : store.All()) {
        switch (e.type) {
            case SettingsStore::Entry::Type::Int: out += fmt::format("{} = {} (int)\n", e.key, e.i); break;
            case SettingsStore::Entry::Type::Float: out += fmt::format("{} = {} (float)\n", e.key, detail::FloatText(e.f)); break;
            case SettingsStore::Entry::Type::String: out += fmt::format("{} = \"{}\" (string)\n", e.key, e.s); break;
        }
    }
    return out;
}

std::string EventLine(const analytics::Event& e) {
    std::string s = e.name;
    for (const auto& p : e.params) s += fmt::format(" {}={}", p.name, analytics::ParamText(p.value));
    return s;
}

std::string PrintEvents(const std::vector<analytics::Event>& events) {
    std::string out;
    for (const auto& e : events) out += EventLine(e) + '\n';
    return out;
}

std::string PrintLog() {
    // Indexed by the numeric value of the line's level, so the order must follow that enum: value
    // 2 prints "warning".
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::string out;
    for (const LogLine& l : log::Lines()) out += fmt::format("[{}] {}\n", names[static_cast<int>(l.level)], l.text);
    return out;
}

}  // namespace tg::sim
