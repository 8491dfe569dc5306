// References of the scenario language: `Class.field`, `Class`, `/Absolute/Path`, followed by any
// number of `[i]` (array element), `/N` or `/name` (child) and `.name` (field) steps.
//
//   GameController.carrierMode__Levels[4]/1     the pickup zone of career level 5
//   GameController.audioSources[0].volume        a field of the component an array holds
//   GameController.timer.minutes                 on an object: its first component with that field
//   /Canvas/InstrcutionPanel                     an object by its absolute path
//
// `Class` is the published `instance`/`Instance` when set, else the one instance in the loaded
// scenes (active or not; when there are several, the one active in the hierarchy). Class-wide
// fields need no instance. Every component has `enabled`; objects have the pseudo-fields `name`,
// `tag`, `active`, `activeInHierarchy`, `position`, `rotation` (Euler degrees), `localPosition`,
// `localRotation`, `localScale`, `childCount` and `path`; arrays have `Length` (or `Count`).
#pragma once
#include "platform/engine/Reflection.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tg {
class World;
class GameObject;
class Component;
}  // namespace tg

namespace tg::sim {

// A reference that names nothing; the message says which step failed and why.
class RefError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
};

// What a reference reaches.
struct Target {
    // The object reached: directly, as the object of the component reached, or as what an
    // object or component field points at.
    GameObject* object = nullptr;
    // The component reached directly or through a component field.
    Component* component = nullptr;
    // Set when the reference ends on a field (then `object`/`component` are what it points at,
    // for reference fields).
    std::unique_ptr<FieldHandle> field;
    Component* fieldOwner = nullptr;  // the component the field belongs to (null: class-wide or pseudo)
    bool emptyReference = false;      // ends on an object or component field that is empty
    std::string text;                 // the reference as written

    bool isField() const { return field != nullptr; }
};

// Throws RefError.
Target Resolve(World& world, std::string_view ref);

// Whether a reference names an object shown in the hierarchy; false when it names nothing.
bool Shown(World& world, std::string_view ref);

// The live instance of a class (see the header comment); throws RefError when there is none or
// several without a published one.
Component* LiveInstance(World& world, const ClassInfo& cls);

// A field of a component by name (class-wide fields and `enabled` included); null when none.
std::unique_ptr<FieldHandle> ComponentField(Component& c, std::string_view name);
// A pseudo-field of an object; null when none.
std::unique_ptr<FieldHandle> ObjectField(GameObject& o, std::string_view name);
// The pseudo-field names of objects, in the order `print` shows them.
const std::vector<std::string>& ObjectFieldNames();

// Splits "REF.NAME" at the last '.' outside brackets; nullopt when there is no such '.'.
std::optional<std::pair<std::string, std::string>> SplitMember(std::string_view ref);

// True when `c` is of the class named `className` or derives from it.
bool IsA(const Component& c, std::string_view className);

}  // namespace tg::sim
