/*
 * Turns a text reference such as `Class.field[2]/child.name` into the live object, component or
 * field it names. Resolve picks a starting point, which is a scene root, a class-wide field, a
 * world clock or the one live instance of a class, and then walks the rest of the text step by
 * step. A Cursor carries the position between steps, and each step either narrows the current
 * field or follows it to the object it points at. Values that no class registers, such as an
 * object's position or an array's length, are wrapped in computed handles, so callers read and set
 * them like registered fields. A reference that cannot be followed ends in a RefError that quotes
 * the part walked so far.
 */
#include "frontend/headless/Refs.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tg::sim {
namespace {

// An empty string is not a number here, so `[]` is refused as an index. The cast matters because
// isdigit is undefined for negative char values, which non-ASCII names can hold.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// An index written in a reference; one too large for any array reads as "past the end".
size_t IndexOf(std::string_view digits) {
    size_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Overflow makes from_chars report an error, and SIZE_MAX then fails the callers' `idx < size`
    // tests, so a huge index gets the ordinary out-of-range handling.
    return ec == std::errc() && p == digits.data() + digits.size() ? v : SIZE_MAX;
}

std::string BoolText(bool b) { return b ? "true" : "false"; }

std::unique_ptr<FieldHandle> Computed(std::function<std::string()> get, std::function<bool(std::string_view)> set = {},
                                      std::function<std::optional<double>()> number = {}) {
    return std::make_unique<ComputedField>(std::move(get), std::move(set), std::move(number));
}

// Reads as "true" or "false" in text and as 1 or 0 in numbers. An empty `set` is passed on as an
// empty function rather than wrapped, because the wrapper would call it and throw;
// `activeInHierarchy` relies on this.
std::unique_ptr<FieldHandle> BoolField(std::function<bool()> get, std::function<void(bool)> set) {
    return Computed([get] { return BoolText(get()); },
                    set ? std::function<bool(std::string_view)>([set](std::string_view t) {
                        bool v;
                        // Parsing goes into a local first, so text that is not a boolean is
                        // refused before the setter runs.
                        if (!detail::ParseBool(t, v)) return false;
                        set(v);
                        return true;
                    })
                        : nullptr,
                    [get]() -> std::optional<double> { return get() ? 1.0 : 0.0; });
}

// Unlike BoolField this wraps `set` unconditionally, so callers must pass a real setter. It
// supplies no number function, since three components have no single numeric value.
std::unique_ptr<FieldHandle> VecField(std::function<Vec3()> get, std::function<void(const Vec3&)> set) {
    return Computed([get] { return ToText(get()); }, [set](std::string_view t) {
        Vec3 v;
        if (!ParseVec3(t, v)) return false;
        set(v);
        return true;
    });
}

// `Time.NAME`: the world's clocks as the game reads them; only the time scale can be set, and it
// goes through the world so that a negative scale still stops at 0.
class TimeField final : public FieldHandle {
   public:
    // The name is copied because the argument is a view into the reference text, which the handle
    // may outlive. The world is held by reference and must outlive the handle.
    TimeField(World& w, std::string_view name) : w_(w), name_(name) {}
    // Resolve asks this right after construction and rejects unknown names, so the fallback of 0
    // in Get is not reached for a field it hands out.
    bool Known() const { return Read().has_value(); }
    std::string Get() const override {
        // The frame counter is printed from its integer; the other clocks go through the float
        // formatter.
        if (name_ == "frameCount") return fmt::format("{}", w_.time().frameCount);
        return detail::FloatText(Read().value_or(0));
    }
    bool Set(std::string_view t) override {
        double v;
        // Infinity and NaN can parse as doubles, so they are refused separately before they reach
        // the world's clock.
        if (name_ != "timeScale" || !detail::ParseDouble(t, v) || !std::isfinite(v)) return false;
        w_.SetTimeScale(v);
        return true;
    }
    std::optional<double> Number() const override { return Read(); }
    bool IsFloat() const override { return name_ != "frameCount"; }

   private:
    // The one list of clock names: Known, Get and Number all depend on it. A new clock is added
    // here, and in Get and IsFloat too if it is a whole number.
    std::optional<double> Read() const {
        const TimeState& t = w_.time();
        if (name_ == "time") return t.time;
        if (name_ == "unscaledTime") return t.unscaledTime;
        if (name_ == "deltaTime") return t.deltaTime;
        if (name_ == "unscaledDeltaTime") return t.unscaledDeltaTime;
        if (name_ == "timeScale") return t.timeScale;
        if (name_ == "fixedDeltaTime") return t.fixedDeltaTime;
        if (name_ == "frameCount") return static_cast<double>(t.frameCount);
        return std::nullopt;
    }
    World& w_;
    std::string name_;
};

// The walk along a reference: where it is now.
struct Cursor {
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::unique_ptr<FieldHandle> field;
    // The component instance the field was found on; null for class-wide fields, pseudo-fields,
    // clocks and array lengths.
    Component* fieldOwner = nullptr;
    // A view into the caller's reference text, so it is valid only while that text lives.
    std::string_view done;  // the part of the reference walked so far, for messages
};

// The object or component a reference field points at; throws when it is empty or not a reference.
void Deref(Cursor& cur) {
    if (!cur.field) return;
    switch (cur.field->kind()) {
        case FieldHandle::Kind::Component:
            cur.component = cur.field->AsComponent();
            if (!cur.component) throw RefError(fmt::format("`{}` is empty", cur.done));
            // Both are set, so a following `.name` searches this component first, while `/child`
            // starts from its object.
            cur.object = cur.component->gameObject();
            break;
        case FieldHandle::Kind::Object:
            cur.object = cur.field->AsObject();
            cur.component = nullptr;
            if (!cur.object) throw RefError(fmt::format("`{}` is empty", cur.done));
            break;
        case FieldHandle::Kind::Array:
            throw RefError(fmt::format("`{}` is an array: give an element with [i]", cur.done));
        case FieldHandle::Kind::Scalar:
            throw RefError(fmt::format("`{}` is a value ({}), not an object", cur.done, cur.field->Get()));
    }
    // Dropped only after the target has been read from it. The error cases above throw before this
    // point and leave the field in place.
    cur.field.reset();
    cur.fieldOwner = nullptr;
}

GameObject* ObjectAt(Cursor& cur) {
    Deref(cur);
    // The component is asked first because a cursor that starts from a class instance has no
    // `object` set.
    if (cur.component) return cur.component->gameObject();
    return cur.object;
}

// A child segment: the longest of "a.b.c", "a.b", "a" that names a child (names may hold dots).
// Returns the child and how many characters of `segment` it used.
std::pair<GameObject*, size_t> MatchChild(const std::vector<GameObject*>& children, std::string_view segment) {
    // For `Door.2.name` the candidates are `Door.2.name`, `Door.2` and `Door`, in that order. With
    // a child called `Door.2` the match uses 6 characters, and the caller goes on from `.name`.
    size_t len = segment.size();
    while (true) {
        std::string_view cand = segment.substr(0, len);
        // A number is a position first and a name second: `3` is the fourth child if there are
        // that many, and otherwise a child actually named "3".
        if (AllDigits(cand)) {
            size_t idx = IndexOf(cand);
            if (idx < children.size()) return {children[idx], len};
        }
        for (GameObject* c : children)
            if (c->name == cand) return {c, len};
        size_t dot = cand.rfind('.');
        // On failure the count covers the text up to the first dot, so the caller's message names
        // the plain segment. When there is no dot, find returns npos and min cuts it to the whole
        // segment.
        if (dot == std::string_view::npos || dot == 0) return {nullptr, std::min(segment.find('.'), segment.size())};
        len = dot;
    }
}

// Destroyed children that are still in the list are left out, so numeric indices count only the
// live ones.
std::vector<GameObject*> LiveChildren(const GameObject& o) {
    std::vector<GameObject*> out;
    for (auto& c : o.children())
        if (!c->destroyed()) out.push_back(c.get());
    return out;
}

std::vector<GameObject*> LiveRoots(const World& w) {
    std::vector<GameObject*> out;
    for (auto& r : w.Roots())
        if (!r->destroyed()) out.push_back(r.get());
    return out;
}

// Index and bounds of the token starting at `pos` up to one of `stops`.
size_t TokenEnd(std::string_view s, size_t pos, std::string_view stops) {
    size_t e = s.find_first_of(stops, pos);
    return e == std::string_view::npos ? s.size() : e;
}

// `.name` on an object: its first component with that field, else a pseudo-field.
bool FieldOnObject(Cursor& cur, GameObject& o, std::string_view name) {
    for (Component* c : o.GetComponents<Component>()) {
        if (auto f = ComponentField(*c, name)) {
            // Looked up again because the handle alone does not tell whether the field is
            // class-wide; such a field has no owning instance.
            const FieldInfo* fi = c->Class().FindField(name);
            cur.field = std::move(f);
            cur.fieldOwner = fi && fi->isStatic() ? nullptr : c;
            cur.object = nullptr;
            cur.component = nullptr;
            return true;
        }
    }
    if (auto f = ObjectField(o, name)) {
        cur.field = std::move(f);
        cur.fieldOwner = nullptr;
        cur.object = nullptr;
        cur.component = nullptr;
        return true;
    }
    return false;
}

}  // namespace

// Walks from the component's own class up through its bases, so an instance of a derived class
// also counts as the base class.
bool IsA(const Component& c, std::string_view className) {
    for (const ClassInfo* ci = &c.Class(); ci; ci = ci->base())
        if (ci->name() == className) return true;
    return false;
}

// Registered fields win over the built-in `enabled`. Returns null for an unknown name, which lets
// callers go on to other components or pseudo-fields.
std::unique_ptr<FieldHandle> ComponentField(Component& c, std::string_view name) {
    if (const FieldInfo* f = c.Class().FindField(name)) return f->isStatic() ? f->bindStatic() : f->bind(&c);
    if (name == "enabled") {
        // The handle may be kept after the component is destroyed, so it holds a checked Ref:
        // reading then gives false and setting does nothing.
        Ref<Component> ref(&c);
        return BoolField([ref] { return ref && ref->enabled(); },
                         [ref](bool v) {
                             if (ref) ref->SetEnabled(v);
                         });
    }
    return nullptr;
}

// Must list the same names that ObjectField answers; a new pseudo-field has to be added in both
// places.
const std::vector<std::string>& ObjectFieldNames() {
    static const std::vector<std::string> names{"name", "tag", "active", "activeInHierarchy", "position", "rotation",
                                                "localPosition", "localRotation", "localScale", "childCount", "path"};
    return names;
}

// Each handle looks the object up again through a Ref on every use. Once the object is gone the
// getters fall back to neutral values: empty text, zero vectors, scale 1, count 0 and path "null".
std::unique_ptr<FieldHandle> ObjectField(GameObject& o, std::string_view name) {
    Ref<GameObject> ref(&o);
    auto alive = [ref]() -> GameObject* { return ref.get(); };
    if (name == "name")
        return Computed([alive] { return alive() ? alive()->name : std::string(); }, [alive](std::string_view t) {
            if (alive()) alive()->name = std::string(t);
            return alive() != nullptr;
        });
    if (name == "tag")
        return Computed([alive] { return alive() ? alive()->tag : std::string(); }, [alive](std::string_view t) {
            if (alive()) alive()->tag = std::string(t);
            return alive() != nullptr;
        });
    if (name == "active")
        return BoolField([alive] { return alive() && alive()->activeSelf(); },
                         [alive](bool v) {
                             if (alive()) alive()->SetActive(v);
                         });
    if (name == "activeInHierarchy") return BoolField([alive] { return alive() && alive()->activeInHierarchy(); }, {});
    if (name == "position")
        return VecField([alive] { return alive() ? alive()->transform().position() : Vec3(0); },
                        [alive](const Vec3& v) {
                            if (alive()) alive()->transform().SetPosition(v);
                        });
    if (name == "rotation")
        return VecField([alive] { return alive() ? alive()->transform().eulerAngles() : Vec3(0); },
                        [alive](const Vec3& v) {
                            if (alive()) alive()->transform().SetEulerAngles(v);
                        });
    if (name == "localPosition")
        return VecField([alive] { return alive() ? alive()->transform().localPosition : Vec3(0); },
                        [alive](const Vec3& v) {
                            if (alive()) alive()->transform().localPosition = v;
                        });
    if (name == "localRotation")
        return VecField([alive] { return alive() ? alive()->transform().localEulerAngles() : Vec3(0); },
                        [alive](const Vec3& v) {
                            if (alive()) alive()->transform().SetLocalEulerAngles(v);
                        });
    if (name == "localScale")
        return VecField([alive] { return alive() ? alive()->transform().localScale : Vec3(1); },
                        [alive](const Vec3& v) {
                            if (alive()) alive()->transform().localScale = v;
                        });
    if (name == "childCount")
        return Computed([alive] { return fmt::format("{}", alive() ? alive()->childCount() : 0); }, {},
                        [alive]() -> std::optional<double> { return alive() ? static_cast<double>(alive()->childCount()) : 0.0; });
    if (name == "path") return Computed([alive] { return alive() ? alive()->Path() : std::string("null"); });
    return nullptr;
}

// A published instance is taken without looking at the scene. Otherwise the choice must be
// unambiguous: a single match is accepted even when inactive, and among several only a sole active
// one is. With 3 instances, 1 active resolves to that one, while 2 active throws.
Component* LiveInstance(World& world, const ClassInfo& cls) {
    if (cls.publishedInstance)
        if (Component* c = cls.publishedInstance()) return c;
    std::vector<Component*> all;
    world.ForEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        for (Component* c : o.GetComponents<Component>())
            if (IsA(*c, cls.name())) all.push_back(c);
    });
    if (all.size() == 1) return all.front();
    if (all.empty()) throw RefError(fmt::format("no instance of {} in the loaded scenes", cls.name()));
    std::vector<Component*> active;
    for (Component* c : all)
        if (c->gameObject()->activeInHierarchy()) active.push_back(c);
    if (active.size() == 1) return active.front();
    throw RefError(fmt::format("{} instances of {} ({} active in the hierarchy) and none is published", all.size(), cls.name(),
                               active.size()));
}

// Scans from the right for the last dot outside brackets. `A.list[2].x` splits into `A.list[2]`
// and `x`, while `/Root/Car` has no member, because the slash is met before any dot.
std::optional<std::pair<std::string, std::string>> SplitMember(std::string_view ref) {
    int depth = 0;
    for (size_t i = ref.size(); i-- > 0;) {
        char ch = ref[i];
        // Moving right to left, a closing bracket is met first, so it opens the nesting and `[`
        // ends it.
        if (ch == ']') ++depth;
        else if (ch == '[') --depth;
        else if (ch == '/' && depth == 0) return std::nullopt;
        else if (ch == '.' && depth == 0) {
            // A dot at either end would leave an empty half, so it counts as no split.
            if (i == 0 || i + 1 == ref.size()) return std::nullopt;
            return std::make_pair(std::string(ref.substr(0, i)), std::string(ref.substr(i + 1)));
        }
    }
    return std::nullopt;
}

// Starts at a root object or a class name, then loops over `[i]`, `/child` and `.name` steps until
// the text is used up. Throws RefError as soon as one step fails.
Target Resolve(World& world, std::string_view ref) {
    if (ref.empty()) throw RefError("empty reference");
    Cursor cur;
    size_t pos = 0;

    if (ref.front() == '/') {
        // Dots are not stops here because object names may contain them; MatchChild decides how
        // much of the segment is the name.
        size_t end = TokenEnd(ref, 1, "/[");
        auto [root, used] = MatchChild(LiveRoots(world), ref.substr(1, end - 1));
        if (!root) throw RefError(fmt::format("no object {}", ref.substr(0, 1 + used)));
        cur.object = root;
        pos = 1 + used;
    } else {
        size_t end = TokenEnd(ref, 0, "./[");
        std::string_view className = ref.substr(0, end);
        const ClassInfo* cls = classes::Find(className);
        // A registered class called `Time` would take precedence over the world's clocks.
        if (!cls && className == "Time") {
            if (end >= ref.size() || ref[end] != '.') throw RefError("`Time` needs a field: Time.timeScale, Time.time, ...");
            size_t fend = TokenEnd(ref, end + 1, "./[");
            auto f = std::make_unique<TimeField>(world, ref.substr(end + 1, fend - end - 1));
            if (!f->Known()) throw RefError(fmt::format("`Time` has no field {}", ref.substr(end + 1, fend - end - 1)));
            cur.field = std::move(f);
            // For `Time.timeScale` the class name ends at 4 and the field at 14, which is the
            // whole text, so the loop below has nothing left to do.
            pos = fend;
        } else if (!cls) {
            throw RefError(fmt::format("no class named {}", className));
        }
        pos = cur.field ? pos : end;
        // A class-wide field needs no instance.
        if (cls && pos < ref.size() && ref[pos] == '.') {
            size_t fend = TokenEnd(ref, pos + 1, "./[");
            const FieldInfo* f = cls->FindField(ref.substr(pos + 1, fend - pos - 1));
            // An instance field leaves `pos` on the dot, and the loop reads the same name again
            // once an instance has been found.
            if (f && f->isStatic()) {
                cur.field = f->bindStatic();
                pos = fend;
            }
        }
        // `cls` cannot be null here: without a class, either the clock branch has set a field or
        // an error was thrown.
        if (!cur.field) cur.component = LiveInstance(world, *cls);
    }
    cur.done = ref.substr(0, pos);

    while (pos < ref.size()) {
        char step = ref[pos];
        if (step == '[') {
            size_t close = ref.find(']', pos);
            if (close == std::string_view::npos) throw RefError(fmt::format("`{}`: missing ]", ref));
            std::string_view idxText = ref.substr(pos + 1, close - pos - 1);
            if (!AllDigits(idxText)) throw RefError(fmt::format("`{}`: [{}] is not an index", ref, idxText));
            if (!cur.field || cur.field->kind() != FieldHandle::Kind::Array)
                throw RefError(fmt::format("`{}` is not an array", cur.done));
            size_t idx = IndexOf(idxText);
            size_t n = cur.field->Size();
            if (idx >= n) throw RefError(fmt::format("`{}` has {} elements, no [{}]", cur.done, n, idxText));
            // The element's handle is made before the assignment releases the array's.
            // `fieldOwner` stays, as the element still belongs to the same component.
            cur.field = cur.field->At(idx);
            pos = close + 1;
        } else if (step == '/') {
            // A field before the slash is followed first, so `Class.field/child` looks under the
            // object that the field refers to.
            GameObject* o = ObjectAt(cur);
            size_t end = TokenEnd(ref, pos + 1, "/[");
            auto [child, used] = MatchChild(LiveChildren(*o), ref.substr(pos + 1, end - pos - 1));
            if (!child)
                throw RefError(fmt::format("{} ({}) has no child {}", cur.done, o->Path(), ref.substr(pos + 1, used)));
            cur.object = child;
            // Without this the next step would still start from the old component instead of the
            // child.
            cur.component = nullptr;
            pos = pos + 1 + used;
        } else if (step == '.') {
            size_t end = TokenEnd(ref, pos + 1, "./[");
            std::string_view name = ref.substr(pos + 1, end - pos - 1);
            if (name.empty()) throw RefError(fmt::format("`{}`: a field name is missing", ref));
            if (cur.field && cur.field->kind() == FieldHandle::Kind::Array &&
                (name == "Length" || name == "Count" || name == "length" || name == "count")) {
                // The length is read now and captured as a number, because the assignment below
                // destroys the array handle. The resulting field therefore does not follow later
                // changes of the array.
                const size_t n = cur.field->Size();
                cur.field = Computed([n] { return fmt::format("{}", n); }, {}, [n]() -> std::optional<double> { return static_cast<double>(n); });
                cur.fieldOwner = nullptr;
                pos = end;
                cur.done = ref.substr(0, pos);
                continue;
            }
            // Parts of a plain value must be tried before Deref, which throws on any scalar.
            if (cur.field && cur.field->kind() == FieldHandle::Kind::Scalar)
                if (auto member = cur.field->Member(name)) {
                    cur.field = std::move(member);
                    pos = end;
                    cur.done = ref.substr(0, pos);
                    continue;
                }
            Deref(cur);
            bool found = false;
            if (cur.component) {
                if (auto f = ComponentField(*cur.component, name)) {
                    const FieldInfo* fi = cur.component->Class().FindField(name);
                    cur.fieldOwner = (fi && fi->isStatic()) ? nullptr : cur.component;
                    cur.field = std::move(f);
                    cur.object = nullptr;
                    cur.component = nullptr;
                    found = true;
                } else {
                    // The component's own class lacks the field, so the search widens to its
                    // object: all components there, then the pseudo-fields.
                    found = FieldOnObject(cur, *cur.component->gameObject(), name);
                }
            } else if (cur.object) {
                found = FieldOnObject(cur, *cur.object, name);
            }
            if (!found) throw RefError(fmt::format("`{}` has no field {}", cur.done, name));
            pos = end;
        } else {
            // Reached when a closing bracket is followed by something other than a step, as in
            // `A.list[0]x`; the other steps stop exactly at a separator or at the end.
            throw RefError(fmt::format("`{}`: unexpected '{}'", ref, step));
        }
        cur.done = ref.substr(0, pos);
    }

    Target t;
    t.text = std::string(ref);
    // A reference field at the end of the text is not dereferenced as in the middle. The handle is
    // kept so the field itself can be read or set, its target is filled in beside it, and an empty
    // one is flagged rather than thrown.
    if (cur.field) {
        auto kind = cur.field->kind();
        if (kind == FieldHandle::Kind::Component) {
            t.component = cur.field->AsComponent();
            t.object = t.component ? t.component->gameObject() : nullptr;
            t.emptyReference = t.component == nullptr;
        } else if (kind == FieldHandle::Kind::Object) {
            t.object = cur.field->AsObject();
            t.emptyReference = t.object == nullptr;
        }
        t.fieldOwner = cur.fieldOwner;
        t.field = std::move(cur.field);
    } else {
        t.component = cur.component;
        t.object = cur.component ? cur.component->gameObject() : cur.object;
    }
    return t;
}

// A yes-or-no form of Resolve: a reference that does not resolve, an empty reference field and an
// inactive object all give false. Only RefError is absorbed; other exceptions pass through.
bool Shown(World& world, std::string_view ref) {
    try {
        Target t = Resolve(world, ref);
        return t.object && t.object->activeInHierarchy();
    } catch (const RefError&) {
        return false;
    }
}

}  // namespace tg::sim
