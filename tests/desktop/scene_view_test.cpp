// What the renderer is given: instances with their world poses, the cameras, the sky.
#include "frontend/desktop/SceneView.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

TEST(Snapshot, InstancesCarryWorldPosesAndSkipWhatIsHidden) {
    World w;
    GameObject* car = w.CreateObject("Car");
    car->transform().localPosition = Vec3(10, 0, 5);
    // A child's offset is scaled, then turned, then moved: the body's (0, 0, 1) becomes (0, 0, 2),
    // then (2, 0, 0), and ends at (12, 0, 5).
    car->transform().localRotation = FromEulerDeg(Vec3(0, 90, 0));
    car->transform().localScale = Vec3(2, 2, 2);
    GameObject* body = w.CreateObject("Body", car);
    body->transform().localPosition = Vec3(0, 0, 1);  // one metre ahead of the car
    auto* mr = body->AddComponent<MeshRenderer>();
    mr->size = Vec3(1, 0.5f, 2);
    GameObject* wheel = w.CreateObject("Wheel", car);
    wheel->AddComponent<MeshRenderer>()->mesh = "wheel";
    GameObject* glass = w.CreateObject("Glass", car);
    // An alpha below 1 is what sends this one to the transparent lists; with no mesh named it is
    // drawn as a cube.
    glass->AddComponent<MeshRenderer>()->color = {0.5f, 0.7f, 1.0f, 0.4f};
    GameObject* hidden = w.CreateObject("Hidden", car);
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    // Hidden the other way: the object stays active and only its renderer is disabled.
    w.CreateObject("Off", car)->AddComponent<MeshRenderer>()->SetEnabled(false);

    SceneSnapshot s;
    Snapshot(w, s);
    // Body, wheel and glass; the car itself has no renderer.
    EXPECT_EQ(s.instanceCount(), 3u);
    const auto& cubes = s.opaque[static_cast<size_t>(MeshKind::Cube)];
    ASSERT_EQ(cubes.size(), 1u);
    // Facing +X (yaw 90), scaled by 2: the body sits 2 m east of the car.
    EXPECT_NEAR(cubes[0].position[0], 12, 1e-4);
    EXPECT_NEAR(cubes[0].position[2], 5, 1e-4);
    // The renderer's size times the scale inherited from the car: 1 x 2, 0.5 x 2 and 2 x 2.
    EXPECT_NEAR(cubes[0].scale[0], 2, 1e-5);
    EXPECT_NEAR(cubes[0].scale[1], 1, 1e-5);
    EXPECT_NEAR(cubes[0].scale[2], 4, 1e-5);
    EXPECT_EQ(s.opaque[static_cast<size_t>(MeshKind::Wheel)].size(), 1u);
    EXPECT_EQ(s.transparent[static_cast<size_t>(MeshKind::Cube)].size(), 1u);
    EXPECT_EQ(MeshKindFromName("teapot"), MeshKind::Cube);
}

TEST(Snapshot, CamerasByDepthAndTheSkyByTheLight) {
    World w;
    auto cam = [&](const char* name, int depth, bool minimap) {
        auto* c = w.CreateObject(name)->AddComponent<Camera>();
        c->depth = depth;
        c->minimap = minimap;
        return c;
    };
    cam("Main", 0, false)->fieldOfView = 60;
    Camera* close = cam("Close", 10, false);
    close->fieldOfView = 40;
    cam("Map", 0, true)->orthographic = true;
    Light* sun = w.CreateObject("Sun")->AddComponent<Light>();
    SceneSnapshot s;
    Snapshot(w, s);
    ASSERT_TRUE(s.main && s.minimap);
    // Among the active cameras not marked as minimap the greatest depth wins, so 10 beats 0. With
    // that camera switched off below, the view falls back to Main and its 60 degrees.
    EXPECT_EQ(s.main->fieldOfView, 40);
    EXPECT_TRUE(s.minimap->orthographic);
    EXPECT_EQ(s.sky, Sky::Day);
    close->gameObject()->SetActive(false);
    sun->intensity = 0.2f;
    Snapshot(w, s);
    EXPECT_EQ(s.main->fieldOfView, 60);
    EXPECT_EQ(s.sky, Sky::Night);
    // The sun is still dim here, so only the explicit choice can turn the sky back to day.
    Snapshot(w, s, SkyChoice::Day);
    EXPECT_EQ(s.sky, Sky::Day);
}

// The menu's pick rules a level's sky; the command line overrides it; other scenes keep the light's.
TEST(Snapshot, TheSkyPickedInTheMenuHoldsInTheLevel) {
    // The order of precedence is the flag, then in GamePlay a stored 1 (day) or 2 (night), then
    // the light, where 1.0 gives day and 0.2 night. The Main Menu row stores 2 and still gets day,
    // from its light.
    struct Case {
        const char* scene;
        int picked;  // stored under keys::SkyChoice; 0: nothing stored
        float light;
        SkyChoice flag;
        Sky want;
    } cases[] = {
        {"GamePlay", 2, 1.0f, SkyChoice::Auto, Sky::Night},
        {"GamePlay", 1, 0.2f, SkyChoice::Auto, Sky::Day},
        {"GamePlay", 0, 0.2f, SkyChoice::Auto, Sky::Night},
        {"GamePlay", 7, 1.0f, SkyChoice::Auto, Sky::Day},  // a stray value: the light decides
        {"GamePlay", 2, 1.0f, SkyChoice::Day, Sky::Day},
        {"GamePlay", 1, 1.0f, SkyChoice::Night, Sky::Night},
        {"Main Menu", 2, 1.0f, SkyChoice::Auto, Sky::Day},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " picked " << c.picked << " light " << c.light);
        World w;
        auto store = MakeMemoryStore();
        // Each row gets its own store, so a pick cannot leak into the next row, where 0 has to
        // mean that nothing is stored.
        Prefs::Use(store.get());
        if (c.picked) Prefs::SetInt(keys::SkyChoice, c.picked);
        // The builder captures the row by reference, which holds because the world it is
        // registered with ends with this iteration.
        w.RegisterScene({c.scene, 0, [&](World& sw) { sw.CreateObject("Sun")->AddComponent<Light>()->intensity = c.light; }});
        w.LoadSceneNow(c.scene);
        SceneSnapshot s;
        Snapshot(w, s, c.flag);
        EXPECT_EQ(s.sky, c.want);
        // Prefs was given a raw pointer, so it must let go before the store is destroyed at the
        // end of the iteration. The check above is an EXPECT, which does not return early, so this
        // runs after a failure too.
        Prefs::Use(nullptr);
    }
}

TEST(Snapshot, PlayingParticleSystemsShowFadingPuffs) {
    World w;
    GameObject* o = w.CreateObject("Sparks");
    o->transform().localPosition = Vec3(0, 5, 0);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->startColor = {1, 0.8f, 0.2f, 1};
    SceneSnapshot s;
    Snapshot(w, s);
    const auto& puffs = s.transparent[static_cast<size_t>(MeshKind::Sphere)];
    // Without this the loop below would pass on an empty list. No world frame has run, so a system
    // must show puffs from the moment it is added.
    ASSERT_FALSE(puffs.empty());
    for (const Instance& p : puffs) {
        EXPECT_LT(p.color[3], 1.0f + 1e-6f);
        EXPECT_NEAR(p.position[1], 5, 4);  // near the system
    }
    ps->Stop();
    // Reusing the same snapshot also checks that the earlier puffs are cleared rather than added
    // to.
    Snapshot(w, s);
    EXPECT_TRUE(s.transparent[static_cast<size_t>(MeshKind::Sphere)].empty());
}

TEST(ViewMatrix, ForwardIsIntoTheScreenAndRightIsRight) {
    CameraView c;
    c.eye = Vec3(0, 2, 0);
    c.rotation = FromEulerDeg(Vec3(0, 90, 0));  // looking along +X; right is -Z
    glm::mat4 v = ViewMatrix(c);
    // View space looks down -Z with +X to the right. From the eye at (0, 2, 0) this point is 10
    // ahead, hence z = -10, and the next is 10 to the right, hence x = 10. The world's axes are
    // left-handed, so the matrix has to mirror as well as rotate.
    glm::vec4 ahead = v * glm::vec4(10, 2, 0, 1);
    glm::vec4 right = v * glm::vec4(0, 2, -10, 1);
    EXPECT_NEAR(ahead.z, -10, 1e-4);
    EXPECT_NEAR(right.x, 10, 1e-4);
    // Culling: what is behind the camera or past the far distance is dropped.
    glm::mat4 vp = ProjectionMatrix(c, 16.0f / 9.0f) * v;
    Frustum f(vp);
    std::vector<Instance> in(3), out;
    auto place = [](Instance& i, float x, float z) {
        i.position[0] = x, i.position[1] = 2, i.position[2] = z;
        i.scale[0] = i.scale[1] = i.scale[2] = 1;
    };
    place(in[0], 20, 0);
    place(in[1], -20, 0);
    place(in[2], 500, 0);
    // Of the three, 20 lies ahead and within the limit of 300, -20 is behind the eye, and 500 is
    // beyond the limit.
    Cull(in, f, c.eye, 300, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position[0], 20);
}

}  // namespace
}  // namespace tg::desktop
