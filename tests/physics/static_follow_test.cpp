// Static colliders follow every change to their own object and to the objects above them, however
// game code makes it: direct field writes, parents changed, switched off while it happened.
#include "PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace tg::testing {
namespace {

// Root / Mid / {Left, Right}: two unit boxes sharing their ancestors, and a spare parent.
class StaticFollow : public PhysicsWorld {
   public:
    using PhysicsWorld::Frames;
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

TEST_F(StaticFollow, BoxesFollowEveryChangeAboveThem) {
    // With everything at its starting pose, Left is at (10, 0, 6) and Right at (10, 0, -6).
    const Move moves[] = {
        {"root moved by a field write", MoveRoot},
        {"middle moved", [](StaticFollow& s) { s.mid->transform().localPosition = {10, 0, 30}; }},
        {"middle turned", TurnMid},
        {"root scaled", [](StaticFollow& s) { s.root->transform().localScale = {3, 3, 3}; }},
        {"root moved, then the middle turned a step later",
         [](StaticFollow& s) {
             MoveRoot(s);
             // The step between the two changes makes the physics take in the first one before the
             // second comes, at a different level of the hierarchy.
             s.Frames(1);
             TurnMid(s);
         }},
        {"root moved and back between steps, then the middle moved",
         [](StaticFollow& s) {
             MoveRoot(s);
             s.Frames(1);
             s.root->transform().localPosition = {0, 0, 0};
             // The root is now back where it began, and this step lets the physics see that. Only
             // the middle's change is left, so Left must end at z = -24.
             s.Frames(1);
             s.mid->transform().localPosition = {10, 0, -30};
         }},
        {"both moved to another parent",
         [](StaticFollow& s) {
             // The box keeps its local position under the new parent, so Left jumps from (10, 0,
             // 6) to (-40, 0, 6).
             s.left->SetParent(s.other);
             s.right->SetParent(s.other);
         }},
        {"moved to another parent, which then moves",
         [](StaticFollow& s) {
             s.left->SetParent(s.other);
             s.right->SetParent(s.other);
             // The new parent moves only after the change of parent has been stepped, so the boxes
             // must by now be following it and not the old one.
             s.Frames(1);
             s.other->transform().localPosition = {-40, 0, 30};
         }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        // A fresh scene for each move.
        for (GameObject* o : {left, right}) o->SetParent(mid);
        // Only the ancestors need resetting: no move changes the boxes' own local positions, so
        // being back under the middle puts them in place.
        root->transform().localPosition = {0, 0, 0};
        root->transform().localScale = {1, 1, 1};
        mid->transform().localPosition = {10, 0, 0};
        mid->transform().localRotation = QuatIdentity();
        other->transform().localPosition = {-40, 0, 0};
        Frames(2);
        const Vec3 wasLeft = left->transform().position(), wasRight = right->transform().position();
        // Checks the start as well, so that a miss after the move can be blamed on the move.
        ASSERT_TRUE(SolidAt(wasLeft, left));
        ASSERT_TRUE(SolidAt(wasRight, right));
        m.apply(*this);
        Frames(1);
        for (GameObject* o : {left, right}) {
            const Vec3 now = o->transform().position();
            const Vec3 was = o == left ? wasLeft : wasRight;
            // The boxes are 1 wide, or 3 when scaled. A shift above 3 means a box that followed
            // cannot still cover its old spot and spoil the check below.
            ASSERT_GT(glm::length(now - was), 3.0f);
            EXPECT_TRUE(SolidAt(now, o)) << o->name;
            EXPECT_FALSE(SolidAt(was, o)) << o->name;
        }
    }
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
