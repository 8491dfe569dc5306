// Component look-ups answer as a dynamic_cast would, for every kind of target type, while each
// component type's answer is found only once.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

class Shape : public Component {
    TG_COMPONENT(Shape)
    static void Describe(ClassBuilder<Shape>&) {}
};

class Round : public Shape {
    TG_COMPONENT(Round)
    static void Describe(ClassBuilder<Round>& c) { c.Base<Shape>(); }
};

// An interface that is not a component: reached only by a cross-cast.
struct Named {
    virtual ~Named() = default;
    virtual const char* Label() const = 0;
};

class Sign : public Component, public Named {
    TG_COMPONENT(Sign)
    static void Describe(ClassBuilder<Sign>&) {}
    const char* Label() const override { return "sign"; }
};

class Plain : public Component {
    TG_COMPONENT(Plain)
    static void Describe(ClassBuilder<Plain>&) {}
};

TEST(ComponentLookup, BasesDerivedTypesAndInterfacesAreFoundAsByACast) {
    log::SetEcho(false);
    World world;
    GameObject* a = world.CreateObject("a");
    Plain* plain = a->AddComponent<Plain>();
    Round* round = a->AddComponent<Round>();
    Sign* sign = a->AddComponent<Sign>();
    GameObject* b = world.CreateObject("b", a);
    Shape* shape = b->AddComponent<Shape>();

    // Asked twice, so the second answer comes from what the first found.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(a->GetComponent<Shape>(), round);
        EXPECT_EQ(a->GetComponent<Round>(), round);
        EXPECT_EQ(b->GetComponent<Round>(), nullptr);
        EXPECT_EQ(b->GetComponent<Shape>(), shape);
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        EXPECT_EQ(a->GetComponent<Component>(), plain);
        ASSERT_NE(a->GetComponent<Named>(), nullptr);
        EXPECT_STREQ(a->GetComponent<Named>()->Label(), "sign");
        EXPECT_EQ(a->GetComponent<Named>(), static_cast<Named*>(sign));
        EXPECT_EQ(a->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{round, shape}));
        EXPECT_EQ(world.FindObjectsOfType<Round>(), (std::vector<Round*>{round}));
    }
    // A destroyed component is not found once its frame has ended, nor an inactive one's object.
    world.Destroy(round);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(a->GetComponent<Shape>(), nullptr);
    b->SetActive(false);
    EXPECT_TRUE(world.FindObjectsOfType<Shape>().empty());
    EXPECT_EQ(world.FindObjectsOfType<Shape>(true), (std::vector<Shape*>{shape}));
}

}  // namespace
}  // namespace tg
