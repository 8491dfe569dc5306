// The registry of component classes: public operations by name (0 or 1 argument of type int, float,
// bool or string) and fields by name, readable and writable as text. Scheduled calls, scene bindings,
// the scenario runner and the debug inspector all go through it.
#pragma once
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tg {

// Declared only, since pointers are enough here; ObjectText, ComponentText and ObjectOf do the
// work that needs the full types in the source file.
class Component;
class GameObject;

enum class ArgType { None, Int, Float, Bool, String };
const char* ArgTypeName(ArgType t);

// One operation argument. Only the member matching type carries a value and the others keep their
// defaults, so build it with the factories, which set both together: Arg::Int(3) gives type Int, i
// 3 and f 0.
struct Arg {
    ArgType type = ArgType::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    static Arg None() { return {}; }
    static Arg Int(int v) { Arg a; a.type = ArgType::Int; a.i = v; return a; }
    static Arg Float(float v) { Arg a; a.type = ArgType::Float; a.f = v; return a; }
    static Arg Bool(bool v) { Arg a; a.type = ArgType::Bool; a.b = v; return a; }
    static Arg String(std::string v) { Arg a; a.type = ArgType::String; a.s = std::move(v); return a; }
    // Parses text for an operation expecting `type`; nullopt when it does not fit.
    static std::optional<Arg> Parse(ArgType type, std::string_view text);
};

struct OpInfo {
    std::string name;
    ArgType arg = ArgType::None;
    // Performs the call without checks: it downcasts the component to the class that declared the
    // operation and reads only the Arg member for `arg`. ClassInfo::CallByName checks the argument
    // type and a null target first.
    std::function<void(Component*, const Arg&)> call;
};

// A field of one live instance (or a class-wide field), resolved for immediate use.
class FieldHandle {
   public:
    // Tells a caller which accessor applies: AsObject or AsComponent for references, Size and At
    // for arrays. A record held by value also reports Scalar and is opened with Member.
    enum class Kind { Scalar, Object, Component, Array };
    virtual ~FieldHandle() = default;
    virtual Kind kind() const { return Kind::Scalar; }
    virtual std::string Get() const = 0;
    virtual bool Set(std::string_view text) = 0;
    virtual std::optional<double> Number() const { return std::nullopt; }
    virtual GameObject* AsObject() const { return nullptr; }
    virtual Component* AsComponent() const { return nullptr; }
    virtual size_t Size() const { return 0; }
    virtual std::unique_ptr<FieldHandle> At(size_t) const { return nullptr; }
    // A named member of a plain record held by value (an array element, say).
    virtual std::unique_ptr<FieldHandle> Member(std::string_view) const { return nullptr; }
    // Floats compare within a tolerance; everything else exactly.
    virtual bool IsFloat() const { return false; }
};

struct FieldInfo {
    std::string name;
    // ClassBuilder fills just one of the two functions, and the other stays empty. Calling an
    // empty std::function throws, so ask isStatic first and pass an instance only to bind.
    std::function<std::unique_ptr<FieldHandle>(Component*)> bind;  // instance fields
    std::function<std::unique_ptr<FieldHandle>()> bindStatic;       // class-wide fields
    bool isStatic() const { return static_cast<bool>(bindStatic); }
};

class ClassInfo {
   public:
    explicit ClassInfo(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    const OpInfo* FindOp(std::string_view name) const;
    const FieldInfo* FindField(std::string_view name) const;
    // Fields in declaration order, base classes first.
    std::vector<const FieldInfo*> AllFields() const;
    std::vector<const OpInfo*> AllOps() const;
    // The class's published instance (`instance` / `Instance`), when it has one.
    std::function<Component*()> publishedInstance;

    // Calls an operation by name with a text argument ("" for none). Unknown names and wrong
    // argument types log one error naming the class and the operation; returns false then.
    bool CallByName(Component* target, std::string_view op, const Arg& arg) const;

    // FindOp, FindField, AllOps and AllFields hand out pointers into these vectors, so add
    // everything before the first lookup; a later push_back may move the elements.
    void AddOp(OpInfo op) { ops_.push_back(std::move(op)); }
    void AddField(FieldInfo f) { fields_.push_back(std::move(f)); }
    void SetBase(const ClassInfo* b) { base_ = b; }

   private:
    std::string name_;
    // Points at the base's interned ClassInfo, which stays put for the process; null for a class
    // without a declared base, which ends the lookup walk.
    const ClassInfo* base_ = nullptr;
    std::vector<OpInfo> ops_;
    std::vector<FieldInfo> fields_;
};

namespace classes {
void Register(const ClassInfo& info);
const ClassInfo* Find(std::string_view name);
// Sorted by name. A component class appears once its StaticClass has first run, since that call
// registers it.
std::vector<const ClassInfo*> All();
}  // namespace classes

// ---- field handles for the supported field types -------------------------------------------

namespace detail {
std::string FloatText(double v);
bool ParseInt(std::string_view t, long long& out);
bool ParseDouble(std::string_view t, double& out);
bool ParseBool(std::string_view t, bool& out);
std::string ObjectText(const GameObject* o);
std::string ComponentText(const Component* c);
GameObject* ObjectOf(Component* c);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// Declared ahead of its body because the handles recurse: RecordBuilder::Field and ValueField call
// it for members and elements, and it builds a ValueField in turn.
template <class T>
std::unique_ptr<FieldHandle> MakeFieldHandle(T* p);

// A plain record (a struct held by value in a component's field or array) opts into named members
// with `static void DescribeRecord(tg::RecordBuilder<R>&)`.
template <class R>
class RecordBuilder {
   public:
    struct Member {
        std::string name;
        std::function<std::unique_ptr<FieldHandle>(R*)> bind;
    };
    template <class T>
    void Field(std::string name, T R::*member) {
        // Stores how to reach the member, not an address, so one member list serves every instance
        // of R; the address is worked out when bind gets a record.
        members.push_back({std::move(name), [member](R* r) { return MakeFieldHandle(&(r->*member)); }});
    }
    std::vector<Member> members;
};

namespace detail {
template <class T, class = void>
struct IsRecord : std::false_type {};
// Chosen when T::DescribeRecord can be called with a RecordBuilder of T. For other types, int
// included, the substitution fails without an error and the false case above applies.
template <class T>
struct IsRecord<T, std::void_t<decltype(T::DescribeRecord(std::declval<RecordBuilder<T>&>()))>> : std::true_type {};

template <class R>
const std::vector<typename RecordBuilder<R>::Member>& RecordMembers() {
    // Built once per record type, on first use. std::move is needed because b.members is part of a
    // local and would otherwise be copied.
    static const std::vector<typename RecordBuilder<R>::Member> members = [] {
        RecordBuilder<R> b;
        R::DescribeRecord(b);
        return std::move(b.members);
    }();
    return members;
}
}  // namespace detail

// Handle for a value at a fixed address, with its behaviour picked from T at compile time. Each if
// constexpr chain drops the branches that do not fit, so code such as p_->size() need not compile
// for an int.
template <class T>
class ValueField final : public FieldHandle {
   public:
    explicit ValueField(T* p) : p_(p) {}
    Kind kind() const override {
        if constexpr (detail::IsVector<T>::value) return Kind::Array;
        if constexpr (detail::IsRef<T>::value) {
            using Target = typename std::remove_cvref_t<decltype(*std::declval<T>().get())>;
            if constexpr (std::is_same_v<Target, GameObject>) return Kind::Object;
            else return Kind::Component;
        }
        return Kind::Scalar;
    }
    std::string Get() const override {
        // bool is tested first because it is also an integral type and would print as 1 or 0.
        // Enums print their number, and a Quat prints as Euler angles in degrees, the form Set
        // reads back.
        if constexpr (std::is_same_v<T, bool>) return *p_ ? "true" : "false";
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return fmt::format("{}", static_cast<long long>(*p_));
        else if constexpr (std::is_floating_point_v<T>) return detail::FloatText(*p_);
        else if constexpr (std::is_same_v<T, std::string>) return *p_;
        else if constexpr (std::is_same_v<T, Vec3>) return ToText(*p_);
        else if constexpr (std::is_same_v<T, Color>) return ToText(*p_);
        else if constexpr (std::is_same_v<T, Quat>) return ToText(ToEulerDeg(*p_));
        else if constexpr (detail::IsRef<T>::value) {
            using Target = typename std::remove_cvref_t<decltype(*std::declval<T>().get())>;
            if constexpr (std::is_same_v<Target, GameObject>) return detail::ObjectText(p_->get());
            else return detail::ComponentText(p_->get());
        } else if constexpr (detail::IsVector<T>::value) {
            std::string s = "[";
            for (size_t i = 0; i < p_->size(); ++i) {
                if (i) s += ", ";
                // Elements print through their own handles, so nesting works: a vector holding 1
                // and 2.5 gives "[1, 2.5]". The element's address is taken, which rules out a
                // vector of bool, whose operator[] returns a proxy.
                s += MakeFieldHandle(&(*p_)[i])->Get();
            }
            return s + "]";
        } else if constexpr (detail::IsRecord<T>::value) {
            std::string s = "{";
            for (const auto& m : detail::RecordMembers<T>()) {
                if (s.size() > 1) s += ", ";
                s += m.name + ": " + m.bind(p_)->Get();
            }
            return s + "}";
        } else return "?";
    }
    bool Set(std::string_view t) override {
        if constexpr (std::is_same_v<T, bool>) return detail::ParseBool(t, *p_);
        else if constexpr (std::is_integral_v<T>) {
            // A value the field cannot hold is refused rather than wrapped.
            long long v;
            // With a uint8_t field, "300" parses but lies outside 0 to 255, and "-1" is refused
            // for an unsigned field in the same way.
            if (!detail::ParseInt(t, v) || !std::in_range<T>(v)) return false;
            *p_ = static_cast<T>(v);
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            long long v;
            if (!detail::ParseInt(t, v) || !std::in_range<std::underlying_type_t<T>>(v)) return false;
            *p_ = static_cast<T>(v);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            double v;
            // Finiteness is tested after narrowing, since 1e39 is finite as a double but infinite
            // as a float; this also refuses "nan" and "inf", which strtod accepts.
            if (!detail::ParseDouble(t, v) || !std::isfinite(static_cast<T>(v))) return false;
            *p_ = static_cast<T>(v);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            *p_ = std::string(t);
            return true;
        } else if constexpr (std::is_same_v<T, Vec3>) return ParseVec3(t, *p_);
        else if constexpr (std::is_same_v<T, Color>) return ParseColor(t, *p_);
        else if constexpr (std::is_same_v<T, Quat>) {
            Vec3 e;
            if (!ParseVec3(t, e)) return false;
            *p_ = FromEulerDeg(e);
            return true;
        } else if constexpr (detail::IsRef<T>::value) {
            // Text can clear a reference but not point it at an object, so anything other than
            // "null" or an empty text is refused.
            if (t == "null" || t.empty()) {
                p_->reset();
                return true;
            }
            return false;
        } else return false;
    }
    std::optional<double> Number() const override {
        // Gives a number without going through text: true counts as 1, an enum as its value and an
        // array as its length. Strings, references, Vec3 and records have none.
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return static_cast<double>(*p_);
        else if constexpr (detail::IsVector<T>::value) return static_cast<double>(p_->size());
        else return std::nullopt;
    }
    // For a component reference this gives the object the component sits on; an empty reference
    // gives nullptr.
    GameObject* AsObject() const override {
        if constexpr (detail::IsRef<T>::value) {
            using Target = typename std::remove_cvref_t<decltype(*std::declval<T>().get())>;
            if constexpr (std::is_same_v<Target, GameObject>) return p_->get();
            else return p_->get() ? detail::ObjectOf(p_->get()) : nullptr;
        }
        return nullptr;
    }
    Component* AsComponent() const override {
        if constexpr (detail::IsRef<T>::value) {
            using Target = typename std::remove_cvref_t<decltype(*std::declval<T>().get())>;
            if constexpr (!std::is_same_v<Target, GameObject>) return p_->get();
        }
        return nullptr;
    }
    size_t Size() const override {
        if constexpr (detail::IsVector<T>::value) return p_->size();
        return 0;
    }
    std::unique_ptr<FieldHandle> At(size_t i) const override {
        if constexpr (detail::IsVector<T>::value) {
            // The new handle points into the vector's storage, so anything that reallocates the
            // vector, such as a push_back, leaves it dangling.
            if (i < p_->size()) return MakeFieldHandle(&(*p_)[i]);
        }
        (void)i;
        return nullptr;
    }
    std::unique_ptr<FieldHandle> Member(std::string_view name) const override {
        if constexpr (detail::IsRecord<T>::value) {
            for (const auto& m : detail::RecordMembers<T>())
                if (m.name == name) return m.bind(p_);
        }
        (void)name;
        return nullptr;
    }
    // True just for a floating-point value itself. An array of floats answers false, while the
    // elements reached with At answer true.
    bool IsFloat() const override { return std::is_floating_point_v<T>; }

   private:
    // Not owned: the handle must not outlive the component, array or static variable it points
    // into.
    T* p_;
};

template <class T>
std::unique_ptr<FieldHandle> MakeFieldHandle(T* p) {
    return std::make_unique<ValueField<T>>(p);
}

// A computed field (getter and optional setter as text).
class ComputedField final : public FieldHandle {
   public:
    ComputedField(std::function<std::string()> get, std::function<bool(std::string_view)> set,
                  std::function<std::optional<double>()> number = {})
        : get_(std::move(get)), set_(std::move(set)), number_(std::move(number)) {}
    std::string Get() const override { return get_(); }
    // Without a setter the field is read-only and refuses each write.
    bool Set(std::string_view t) override { return set_ ? set_(t) : false; }
    std::optional<double> Number() const override { return number_ ? number_() : std::nullopt; }

   private:
    std::function<std::string()> get_;
    std::function<bool(std::string_view)> set_;
    std::function<std::optional<double>()> number_;
};

// A component reference worked out when read (a class's published instance that is derived, not stored).
class ComputedComponentField final : public FieldHandle {
   public:
    explicit ComputedComponentField(std::function<Component*()> get) : get_(std::move(get)) {}
    Kind kind() const override { return Kind::Component; }
    // get_ runs again for each question, so two calls on one handle may see different components,
    // or none.
    std::string Get() const override { return detail::ComponentText(get_()); }
    bool Set(std::string_view) override { return false; }
    GameObject* AsObject() const override { return detail::ObjectOf(get_()); }
    Component* AsComponent() const override { return get_(); }

   private:
    std::function<Component*()> get_;
};

// Builds a ClassInfo inside a component's static Describe function.
template <class C>
class ClassBuilder {
   public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B>
    void Base() {
        // StaticClass builds, stores and registers the base first, so this pointer stays valid
        // while the derived ClassInfo is still being moved to its final place.
        info_.SetBase(&B::StaticClass());
    }

    // The overloads from here on pair the method's parameter type with an ArgType, so Describe
    // only names the method. The lambda's static_cast requires the target to be a C, so call an
    // operation only through the ClassInfo of the target's class or one of its bases.
    void Op(std::string name, void (C::*fn)()) {
        info_.AddOp({std::move(name), ArgType::None, [fn](Component* c, const Arg&) { (static_cast<C*>(c)->*fn)(); }});
    }
    void Op(std::string name, void (C::*fn)(int)) {
        info_.AddOp({std::move(name), ArgType::Int, [fn](Component* c, const Arg& a) { (static_cast<C*>(c)->*fn)(a.i); }});
    }
    void Op(std::string name, void (C::*fn)(float)) {
        info_.AddOp({std::move(name), ArgType::Float, [fn](Component* c, const Arg& a) { (static_cast<C*>(c)->*fn)(a.f); }});
    }
    void Op(std::string name, void (C::*fn)(bool)) {
        info_.AddOp({std::move(name), ArgType::Bool, [fn](Component* c, const Arg& a) { (static_cast<C*>(c)->*fn)(a.b); }});
    }
    void Op(std::string name, void (C::*fn)(std::string)) {
        info_.AddOp({std::move(name), ArgType::String, [fn](Component* c, const Arg& a) { (static_cast<C*>(c)->*fn)(a.s); }});
    }
    void Op(std::string name, void (C::*fn)(const std::string&)) {
        info_.AddOp({std::move(name), ArgType::String, [fn](Component* c, const Arg& a) { (static_cast<C*>(c)->*fn)(a.s); }});
    }

    template <class T>
    void Field(std::string name, T C::*member) {
        info_.AddField({std::move(name), [member](Component* c) { return MakeFieldHandle(&(static_cast<C*>(c)->*member)); }, {}});
    }
    // A class-wide field.
    template <class T>
    void Static(std::string name, T* ptr) {
        // bindStatic takes no instance, so ptr has to stay valid for as long as the class is
        // registered, as a static member does.
        info_.AddField({std::move(name), {}, [ptr]() { return MakeFieldHandle(ptr); }});
    }
    // A field computed from the instance.
    void Computed(std::string name, std::function<std::string(C&)> get, std::function<bool(C&, std::string_view)> set = {},
                  std::function<std::optional<double>(C&)> number = {}) {
        info_.AddField({std::move(name),
                        [get, set, number](Component* c) -> std::unique_ptr<FieldHandle> {
                            C& self = *static_cast<C*>(c);
                            // The lambdas hold a reference to the instance, so the handle must go
                            // before it does. The optional functions are wrapped only when given:
                            // a lambda around an empty set would look callable, and ComputedField
                            // would call it and throw std::bad_function_call instead of returning
                            // false.
                            return std::make_unique<ComputedField>(
                                [get, &self] { return get(self); },
                                set ? std::function<bool(std::string_view)>([set, &self](std::string_view t) { return set(self, t); }) : nullptr,
                                number ? std::function<std::optional<double>()>([number, &self] { return number(self); }) : nullptr);
                        },
                        {}});
    }
    // The class-wide published instance, a Ref<C>.
    void Instance(std::string name, Ref<C>* ptr) {
        Static(std::move(name), ptr);
        // Reads the Ref on each call, so a replaced or cleared instance is seen at once.
        info_.publishedInstance = [ptr]() -> Component* { return ptr->get(); };
    }

    // A published instance derived when asked (read-only).
    void DerivedInstance(std::string name, Component* (*get)()) {
        info_.AddField({std::move(name), {}, [get]() { return std::make_unique<ComputedComponentField>(get); }});
        info_.publishedInstance = get;
    }

   private:
    ClassInfo& info_;
};

template <class C>
ClassInfo BuildClass(const char* name) {
    ClassInfo info(name);
    // The builder holds a reference to this local, so Describe must not keep it. The finished
    // value is returned and gets its lasting address only in Intern.
    ClassBuilder<C> b(info);
    C::Describe(b);
    return info;
}

}  // namespace tg

// Inside a component class: gives it its ClassInfo, built from its static
// `void Describe(tg::ClassBuilder<T>&)`, and registers the class by name on first use.
#define TG_COMPONENT(T)                                                       \
   public:                                                                    \
    static const ::tg::ClassInfo& StaticClass() {                             \
        static const ::tg::ClassInfo& info = ::tg::detail::Intern(::tg::BuildClass<T>(#T)); \
        return info;                                                          \
    }                                                                         \
    const ::tg::ClassInfo& Class() const override { return StaticClass(); }  \
                                                                              \
   public:

namespace tg::detail {
// Keeps the ClassInfo alive for the process and registers it by name.
const ClassInfo& Intern(ClassInfo info);
}  // namespace tg::detail
