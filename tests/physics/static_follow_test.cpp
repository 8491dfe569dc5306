// Static colliders follow every change to their own object and to the objects above them, however
// game code makes it: direct field writes, parents changed, switched off while it happened.
#include "PhysicsFixture.h"
#include "frontend/headless/Refs.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace tg::testing {
namespace {

// Root / Mid / {Left, Right}: two unit boxes sharing their ancestors, and a spare parent.
class StaticFollow : public PhysicsWorld {
   public:
    using PhysicsWorld::Frames;
    using PhysicsWorld::world;
    // The initialisers run in the order of declaration, so each parent has to be declared above
    // the objects created under it.
    GameObject* root = world.CreateObject("Root");
    GameObject* mid = world.CreateObject("Mid", root);
    GameObject* other = world.CreateObject("Other");
    GameObject* left = Box("Left", {0, 0, 6}, {1, 1, 1}, mid);
    GameObject* right = Box("Right", {0, 0, -6}, {1, 1, 1}, mid);
    StaticFollow() {
        mid->transform().localPosition = {10, 0, 0};
        other->transform().localPosition = {-40, 0, 0};
    }
    // The first solid a vertical ray through p meets, if it is o's collider.
    bool SolidAt(const Vec3& p, const GameObject* o) {
        // The ray runs from 20 above p to 20 below it. Since the first solid decides the answer, a
        // box above or around p that is not o makes this false.
        BulletPhysics::RayHit hit;
        return bullet.Raycast(p + Vec3(0, 20, 0), p - Vec3(0, 20, 0), hit) && hit.collider &&
               hit.collider->gameObject() == o;
    }
};

struct Move {
    const char* what;
    std::function<void(StaticFollow&)> apply;
};

// Every one of these moves both boxes far from where they were.
void MoveRoot(StaticFollow& s) { s.root->transform().localPosition = {0, 0, 40}; }
// A quarter turn about y carries an offset of 6 along z over to x: Left goes from (10, 0, 6) to
// (16, 0, 0), about 8.5 away.
void TurnMid(StaticFollow& s) { s.mid->transform().localRotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)); }

// Each move, from the same scene, carries both boxes more than 3 m away, and the physics sees them
// where they are now after one step.
template <size_t N>
void CheckMoves(StaticFollow& s, const Move (&moves)[N]) {
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        // A fresh scene for each move.
        for (GameObject* o : {s.left, s.right}) o->SetParent(s.mid);
        s.root->transform().localPosition = {0, 0, 0};
        s.root->transform().localScale = {1, 1, 1};
        s.mid->transform().localPosition = {10, 0, 0};
        s.mid->transform().localRotation = QuatIdentity();
        s.other->transform().localPosition = {-40, 0, 0};
        s.Frames(2);
        const Vec3 wasLeft = s.left->transform().position(), wasRight = s.right->transform().position();
        ASSERT_TRUE(s.SolidAt(wasLeft, s.left));
        ASSERT_TRUE(s.SolidAt(wasRight, s.right));
        m.apply(s);
        s.Frames(1);
        for (GameObject* o : {s.left, s.right}) {
            const Vec3 now = o->transform().position();
            const Vec3 was = o == s.left ? wasLeft : wasRight;
            ASSERT_GT(glm::length(now - was), 3.0f);
            EXPECT_TRUE(s.SolidAt(now, o)) << o->name;
            EXPECT_FALSE(s.SolidAt(was, o)) << o->name;
        }
    }
}

TEST_F(StaticFollow, BoxesFollowEveryChangeAboveThem) {
    const Move moves[] = {
        {"root moved by a field write", MoveRoot},
        {"middle moved", [](StaticFollow& s) { s.mid->transform().localPosition = {10, 0, 30}; }},
        {"middle turned", TurnMid},
        {"root scaled", [](StaticFollow& s) { s.root->transform().localScale = {3, 3, 3}; }},
        {"root moved, then the middle turned a step later",
         [](StaticFollow& s) {
             MoveRoot(s);
             s.Frames(1);
             TurnMid(s);
         }},
        {"root moved and back between steps, then the middle moved",
         [](StaticFollow& s) {
             MoveRoot(s);
             s.Frames(1);
             s.root->transform().localPosition = {0, 0, 0};
             s.Frames(1);
             s.mid->transform().localPosition = {10, 0, -30};
         }},
        {"both moved to another parent",
         [](StaticFollow& s) {
             s.left->SetParent(s.other);
             s.right->SetParent(s.other);
         }},
        {"moved to another parent, which then moves",
         [](StaticFollow& s) {
             s.left->SetParent(s.other);
             s.right->SetParent(s.other);
             s.Frames(1);
             s.other->transform().localPosition = {-40, 0, 30};
         }},
    };
    CheckMoves(*this, moves);
}

// Writes the physics learns of only because the transform was asked for: every way game code,
// scripts and the engine itself reach a transform.
class PushOnUpdate : public Component {
    TG_COMPONENT(PushOnUpdate)
    static void Describe(ClassBuilder<PushOnUpdate>&) {}
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        Transform& t = transform();
        t.localPosition += Vec3(0, 0, 30);
    }
};

TEST_F(StaticFollow, EveryWayOfReachingATransformIsSeen) {
    auto* pusher = root->AddComponent<PushOnUpdate>();
    const Move moves[] = {
        {"a component writes its own transform in Update (after that frame's step)",
         [pusher](StaticFollow& s) {
             pusher->armed = true;
             s.Frames(1);
         }},
        {"set through the parent of a child's transform",
         [](StaticFollow& s) { s.left->transform().parent()->SetPosition({10, 0, 35}); }},
        {"a script's set of localPosition",
         [](StaticFollow& s) { ASSERT_TRUE(sim::ObjectField(*s.mid, "localPosition")->Set("(10, 0, -35)")); }},
        {"a script's set of the world rotation", [](StaticFollow& s) { ASSERT_TRUE(sim::ObjectField(*s.mid, "rotation")->Set("(0, 90, 0)")); }},
        {"moved while the game's time stood still, then time goes on",
         [](StaticFollow& s) {
             s.world.SetTimeScale(0);
             s.Frames(3);
             MoveRoot(s);
             s.Frames(2);
             s.world.SetTimeScale(1);
         }},
        {"moved under the new parent it was given, keeping where it stood",
         [](StaticFollow& s) {
             s.left->SetParent(s.other, true);
             s.right->SetParent(s.other, true);
             s.Frames(1);
             s.other->transform().localPosition = {-40, 0, 40};
         }},
    };
    CheckMoves(*this, moves);
}

// Shapes are plain fields written through any pointer kept to the collider: each step compares them.
TEST_F(StaticFollow, ShapeFieldsWrittenThroughAKeptPointerAreSeen) {
    auto* box = left->GetComponent<BoxCollider>();
    Frames(3);
    const Vec3 at = left->transform().position();
    ASSERT_FALSE(SolidAt(at + Vec3(4, 0, 0), left));
    box->size = {10, 1, 1};
    Frames(1);
    EXPECT_TRUE(SolidAt(at + Vec3(4, 0, 0), left));
    box->center = {0, 0, 20};
    Frames(1);
    EXPECT_FALSE(SolidAt(at, left));
    EXPECT_TRUE(SolidAt(at + Vec3(0, 0, 20), left));
    box->isTrigger = true;  // a trigger is no solid
    Frames(1);
    EXPECT_FALSE(SolidAt(at + Vec3(0, 0, 20), left));
    // Most steps meet only what can have changed, not every collider.
    EXPECT_GT(bullet.stats().quickPasses, bullet.stats().fullPasses);
}

// A collider switched off and on, by itself or with its object, is seen at the next step;
// switching what the physics does not mirror (a car's wheels, a marker without colliders) leaves
// the steps on the quick pass.
TEST_F(StaticFollow, SwitchingAColliderIsSeenAndOtherThingsCostNoFullPass) {
    auto* plain = mid->AddComponent<PushOnUpdate>();
    GameObject* marker = world.CreateObject("Marker", mid);
    world.CreateObject("Inside", marker)->AddComponent<PushOnUpdate>();
    auto* box = left->GetComponent<BoxCollider>();
    Frames(3);
    const Vec3 at = left->transform().position();
    const uint64_t full = bullet.stats().fullPasses;
    for (bool on : {false, true, false, true}) {
        plain->SetEnabled(on);
        marker->SetActive(on);
        Frames(1);
    }
    EXPECT_EQ(bullet.stats().fullPasses, full);
    const std::function<void(bool)> switches[] = {[box](bool on) { box->SetEnabled(on); },
                                                  [this](bool on) { left->SetActive(on); },
                                                  [this](bool on) { mid->SetActive(on); }};
    for (const auto& turn : switches) {
        EXPECT_TRUE(SolidAt(at, left));
        turn(false);
        Frames(1);
        EXPECT_FALSE(SolidAt(at, left));
        turn(true);
        Frames(1);
    }
    EXPECT_TRUE(SolidAt(at, left));
}

TEST_F(StaticFollow, BoxSwitchedOffWhileItsParentMovedComesBackWhereItNowIs) {
    Frames(2);
    // Right is off while its parent moves, so it cannot pick up the move as it happens; it has to
    // take its place from the parent when it returns.
    right->SetActive(false);
    Frames(1);
    mid->transform().localPosition = {10, 0, 30};
    Frames(2);
    // Left shares the same parent and stayed on, so it must have followed in the meantime.
    EXPECT_TRUE(SolidAt(left->transform().position(), left));
    right->SetActive(true);
    Frames(1);
    EXPECT_TRUE(SolidAt(right->transform().position(), right));
    // The place where Right was when it was switched off.
    EXPECT_FALSE(SolidAt({10, 0, -6}, right));
}

TEST_F(StaticFollow, DeepHierarchiesFollowToo) {
    GameObject* parent = world.CreateObject("L0");
    GameObject* top = parent;
    // L1 to L6 each add 1 along x, which puts the box at x = 6 with L0 at the origin.
    for (int i = 1; i < 7; ++i) {
        parent = world.CreateObject("L" + std::to_string(i), parent);
        parent->transform().localPosition = {1, 0, 0};
    }
    GameObject* deep = Box("Deep", {0, 0, 0}, {1, 1, 1}, parent);
    Frames(2);
    ASSERT_TRUE(SolidAt({6, 0, 0}, deep));
    top->transform().localPosition = {0, 0, 25};
    Frames(1);
    EXPECT_TRUE(SolidAt({6, 0, 25}, deep));
    EXPECT_FALSE(SolidAt({6, 0, 0}, deep));
    // L2 is in the middle of the chain and L0 stays at z = 25, so the box must combine both: 25 -
    // 20 = 5, with x still 6.
    world.FindObject("/L0/L1/L2")->transform().localPosition = {1, 0, -20};
    Frames(1);
    EXPECT_TRUE(SolidAt({6, 0, 5}, deep));
}

// A scene load rebuilds the world: the ancestors noted in the old one mean nothing in the new.
TEST_F(StaticFollow, AncestorsOfAnEarlierWorldAreForgottenOnALoad) {
    // Both scenes give their objects the same names and poses, with the crate at z = 8.
    auto scene = [](World& w) {
        GameObject* a = w.CreateObject("A");
        GameObject* b = w.CreateObject("B", a);
        b->transform().localPosition = {0, 0, 8};
        w.CreateObject("Crate", b)->AddComponent<BoxCollider>();
    };
    world.RegisterScene({"One", 0, scene});
    world.RegisterScene({"Two", 1, scene});
    world.LoadSceneNow("One");
    // Lets scene One step, so its ancestors are known to the physics before the load replaces
    // them.
    Frames(2);
    world.LoadSceneNow("Two");
    Frames(1);
    GameObject* crate = world.FindObject("/A/B/Crate");
    ASSERT_TRUE(crate);
    EXPECT_TRUE(SolidAt({0, 0, 8}, crate));
    // Moves the new A after the load. The crate must follow it to 30 + 8 = 38, which shows its new
    // ancestors are being watched.
    world.FindObject("/A")->transform().localPosition = {0, 0, 30};
    Frames(1);
    EXPECT_TRUE(SolidAt({0, 0, 38}, crate));
}

}  // namespace
}  // namespace tg::testing
