// The broadphase's fixed tree, re-shaped once the statics settle: the same leaves and the same
// overlaps, and a scene's triggers and contacts as before.
#include "PhysicsFixture.h"
#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>

namespace tg::testing {
namespace {

using PairSet = std::set<std::pair<const void*, const void*>>;

struct Collect : btDbvt::ICollide {
    PairSet pairs;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        pairs.insert(std::minmax<const void*>(a->data, b->data));
    }
};

// Every leaf once, every child's parent its parent, every box inside its parent's.
void ExpectSound(const btDbvt& tree, int leaves) {
    int found = 0;
    auto walk = [&](auto& self, const btDbvtNode* n, const btDbvtNode* parent) -> void {
        ASSERT_EQ(n->parent, parent);
        if (parent) {
            EXPECT_TRUE(parent->volume.Contain(n->volume));
        }
        if (n->isleaf()) {
            ++found;
            return;
        }
        self(self, n->childs[0], n);
        self(self, n->childs[1], n);
    };
    ASSERT_NE(tree.m_root, nullptr);
    walk(walk, tree.m_root, nullptr);
    EXPECT_EQ(found, leaves);
}

TEST(Broadphase, ReshapedTreeKeepsItsLeavesAndTheirOverlaps) {
    // A city's worth of boxes: small ones scattered, a few huge slabs under all of them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-500, 500), size(1, 30);
    btDbvt fixed, moving;
    std::vector<int> data(400);
    for (int i = 0; i < 300; ++i) {
        btVector3 c(at(rng), size(rng) / 2, at(rng)), h(size(rng), size(rng), size(rng));
        fixed.insert(btDbvtVolume::FromCE(c, h / 2), &data[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 3; ++i)
        fixed.insert(btDbvtVolume::FromCE(btVector3(static_cast<float>(i - 1) * 400, -0.5f, 0), btVector3(250, 0.5f, 600)),
                     &data[static_cast<size_t>(300 + i)]);
    for (int i = 0; i < 60; ++i)
        moving.insert(btDbvtVolume::FromCE(btVector3(at(rng), 1, at(rng)), btVector3(1, 1, 2.5f)), &data[static_cast<size_t>(320 + i)]);
    Collect before, after;
    moving.collideTT(moving.m_root, fixed.m_root, before);
    ASSERT_FALSE(before.pairs.empty());

    bullet::ReshapeTree(fixed);
    ExpectSound(fixed, 303);
    moving.collideTT(moving.m_root, fixed.m_root, after);
    EXPECT_EQ(after.pairs, before.pairs);
    // The huge slabs sit apart, right under the root.
    const btDbvtNode* slabs = fixed.m_root->childs[0];
    ASSERT_TRUE(slabs->isinternal());
    EXPECT_TRUE(slabs->volume.Contain(btDbvtVolume::FromCE(btVector3(0, -0.5f, 0), btVector3(250, 0.5f, 600))));

    // Trees too small to re-shape, and empty ones, are left as they are.
    btDbvt empty, two;
    bullet::ReshapeTree(empty);
    EXPECT_EQ(empty.m_root, nullptr);
    two.insert(btDbvtVolume::FromCE(btVector3(0, 0, 0), btVector3(1, 1, 1)), &data[0]);
    two.insert(btDbvtVolume::FromCE(btVector3(5, 0, 0), btVector3(1, 1, 1)), &data[1]);
    const btDbvtNode* root = two.m_root;
    bullet::ReshapeTree(two);
    EXPECT_EQ(two.m_root, root);
}

using SettledScene = PhysicsWorld;

// A kinematic sensor crossing a street of static boxes on a slab, before and long after the
// fixed tree is re-shaped, and a static moved by game code in between.
TEST_F(SettledScene, TriggersMeetStaticsAsTheyDidBeforeTheTreeWasReshaped) {
    Ground(2000);
    std::vector<GameObject*> posts;
    for (int i = 0; i < 60; ++i) posts.push_back(Box("Post" + std::to_string(i), {static_cast<float>(i) * 10.0f, 1, 0}, {1, 2, 1}));
    GameObject* sensor = world.CreateObject("Sensor");
    sensor->transform().localPosition = {-5, 1, 0};
    Body(sensor, true);
    auto* box = sensor->AddComponent<BoxCollider>();
    box->size = {1, 1, 1};
    box->isTrigger = true;
    auto* log = sensor->AddComponent<ContactLog>();
    auto drive = [&](float toX) {
        while (sensor->transform().localPosition.x < toX) {
            sensor->transform().localPosition.x += 0.25f;
            Frames(1);
        }
    };
    drive(95);  // the first 10 posts, mostly before the re-shape
    Frames(120);
    posts[30]->transform().localPosition.z = 40;  // out of the way
    drive(600);
    std::vector<std::string> want;
    for (int i = 0; i < 60; ++i) {
        if (i == 30) continue;
        want.push_back("enter:Post" + std::to_string(i));
        want.push_back("exit:Post" + std::to_string(i));
    }
    EXPECT_EQ(log->lines, want);
}

}  // namespace
}  // namespace tg::testing
