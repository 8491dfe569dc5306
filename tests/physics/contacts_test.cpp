// Bodies, triggers and contacts on the Bullet backend.
#include "PhysicsFixture.h"

#include <algorithm>
#include <limits>

namespace tg::testing {
namespace {

using Contacts = PhysicsWorld;

// A body flying at 6 m/s without gravity through a 2 m trigger box.
struct Flight {
    GameObject* trigger;
    GameObject* probe;
    ContactLog* onTrigger;
    ContactLog* onProbe;
};

// Builds the zone at x = 0 and the probe at x = -6, both at the same height. The two boxes overlap
// while the probe is within 1.5 of the centre: half the zone, 1, plus half the probe, 0.5.
Flight Fly(PhysicsWorld& w, World& world, bool kinematicMover) {
    Flight f{};
    f.trigger = world.CreateObject("Zone");
    f.trigger->transform().localPosition = {0, 1, 0};
    auto* box = f.trigger->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    f.onTrigger = f.trigger->AddComponent<ContactLog>();
    f.probe = world.CreateObject("Taxi");
    f.probe->transform().localPosition = {-6, 1, 0};
    f.probe->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = f.probe->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->isKinematic = kinematicMover;
    // This carries only the dynamic mover. The kinematic one is moved by the caller, which writes
    // its transform each frame.
    rb->velocity = {6, 0, 0};
    f.onProbe = f.probe->AddComponent<ContactLog>();
    (void)w;
    return f;
}

TEST_F(Contacts, BodyDrivenThroughTriggerEntersOnceAndExitsOnce) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic mover" : "dynamic mover");
        Flight f = Fly(*this, world, kinematic);
        std::vector<std::string> seenInside;
        // 150 frames at 0.1 a frame cover 15 units, from -6 to about 9, so the probe is well clear
        // of the zone at the end.
        for (int i = 0; i < 150; ++i) {
            // The same 6 m/s as the dynamic mover, written as 0.1 a frame.
            if (kinematic) f.probe->transform().localPosition.x += 6.0f / 60.0f;
            world.Frame(1.0 / 60.0);
            // Overlap begins at 1.5, so checking only inside 1.3 allows two frames of travel for
            // the enter to arrive.
            float x = f.probe->transform().position().x;
            // Inside (the boxes overlap) the trigger must have said enter, and outside exit.
            if (std::fabs(x) < 1.3f && f.onTrigger->Count("enter:Taxi") == 0) ADD_FAILURE() << "no enter at x=" << x;
        }
        EXPECT_GT(f.probe->transform().position().x, 6.0f);
        EXPECT_EQ(f.onTrigger->lines, (std::vector<std::string>{"enter:Taxi", "exit:Taxi"}));
        EXPECT_EQ(f.onProbe->lines, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
        // The next pass builds objects with the same names in the same place, so this pair has to
        // be gone before it starts.
        world.Destroy(f.trigger);
        world.Destroy(f.probe);
        Frames(1);
    }
}

TEST_F(Contacts, TriggerSwitchedOffInsideSendsNoExitAndEntersAgainWhenBack) {
    Flight f = Fly(*this, world, false);
    // Stops the probe and puts it in the middle of the zone, so whatever is logged from here on
    // comes from switching and not from movement.
    f.probe->GetComponent<Rigidbody>()->velocity = {0, 0, 0};
    f.probe->transform().localPosition = {0, 1, 0};
    Frames(3);
    ASSERT_EQ(f.onTrigger->lines, (std::vector<std::string>{"enter:Taxi"}));
    f.trigger->GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(f.onTrigger->lines.size(), 1u);
    f.trigger->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(f.onTrigger->lines, (std::vector<std::string>{"enter:Taxi", "enter:Taxi"}));
    // Deactivating the object is the same: silence, then a fresh enter.
    f.trigger->SetActive(false);
    Frames(2);
    f.trigger->SetActive(true);
    Frames(2);
    // One enter for the first overlap, one after the collider came back and one after the object
    // came back. The probe never left by moving, so no exit is due.
    EXPECT_EQ(f.onProbe->Count("enter:Zone"), 3);
    EXPECT_EQ(f.onProbe->Count("exit:Zone"), 0);
}

TEST_F(Contacts, HitOnTaggedKinematicBodyCarriesTagAndParent) {
    Ground();
    GameObject* car = world.CreateObject("TrafficCar");
    car->transform().localPosition = {0, 0.8f, 10};
    Body(car, true);
    // The shell has the collider but no Rigidbody of its own; it belongs to the body on the car
    // above it. A hit therefore names the shell and its tag, and the car shows up as the parent.
    GameObject* shell = Box("Shell", {0, 0, 0}, {2, 1.5f, 4}, car);
    shell->tag = "trafic";
    auto* carLog = car->AddComponent<ContactLog>();

    GameObject* taxi = Box("Taxi", {0, 0.8f, 0}, {1.8f, 1.4f, 4});
    taxi->tag = "Player";
    Rigidbody* rb = Body(taxi, false, 1200);
    auto* taxiLog = taxi->AddComponent<ContactLog>();
    // The taxi's box starts 0.1 above the slab (0.8 less half of 1.4), so it is given time to
    // land.
    Frames(10);
    // Drops what the landing logged, so the lines printed on a failure are about the drive alone.
    taxiLog->lines.clear();
    for (int i = 0; i < 120; ++i) {
        // 12000 on a mass of 1200 accelerates the taxi by 10 m/s². The force is applied again
        // before each frame to keep it pushing after the hit.
        rb->AddForce({0, 0, 12000});
        Frames(1);
    }
    // Exactly one, although the taxi goes on pressing against the shell: a lasting contact is
    // reported when it begins, not at each step.
    ASSERT_EQ(taxiLog->Count("hit:Shell/trafic/TrafficCar"), 1) << ::testing::PrintToString(taxiLog->lines);
    // The body's own object hears about its child collider's contacts too.
    EXPECT_EQ(carLog->Count("hit:Taxi/Player/-"), 1);
    // It cannot pass: infinite mass.
    EXPECT_LT(taxi->transform().position().z, 10 - 2 - 0.9f);
    // The push must not shift the kinematic car either.
    EXPECT_NEAR(car->transform().position().z, 10, 1e-5);
    // Backing off ends the contact, once.
    for (int i = 0; i < 60; ++i) {
        rb->AddForce({0, 0, -30000});
        Frames(1);
    }
    EXPECT_EQ(taxiLog->Count("unhit:Shell"), 1);
    EXPECT_EQ(taxiLog->Count("hit:Shell/trafic/TrafficCar"), 1);
}

TEST_F(Contacts, OnlyPairsWithABodyReport) {
    // Static against static, and kinematic against kinematic or static, touch without messages;
    // a trigger on a kinematic body does see a static collider.
    GameObject* wall = Box("Wall", {0, 1, 0}, {2, 2, 2});
    auto* wallLog = wall->AddComponent<ContactLog>();
    // Overlaps both the wall and K1, but only K1 has a body, so only K1 may hear of it.
    GameObject* staticZone = Box("StaticZone", {0.5f, 1, 0}, {2, 2, 2});
    staticZone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* k1 = Box("K1", {0, 1, 0.5f}, {1, 1, 1});
    Body(k1, true);
    // K1 fills z from 0 to 1 and K2 from 0.5 to 1.5, so the two kinematic boxes overlap by half
    // and must still stay silent.
    GameObject* k2 = Box("K2", {0, 1, 1.0f}, {1, 1, 1});
    Body(k2, true);
    // A child of K2, so it rides on K2's body and sits at (0, 1, 1), where it overlaps both K1 and
    // the wall.
    GameObject* sensor = Box("Sensor", {0, 0, 0}, {1, 1, 1}, k2);
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    auto* k1Log = k1->AddComponent<ContactLog>();
    Frames(5);
    // The comparison is exact, order included, and so also proves that no "hit" line came from the
    // wall or from K2.
    EXPECT_EQ(k1Log->lines, (std::vector<std::string>{"enter:StaticZone", "enter:Sensor"})) << ::testing::PrintToString(k1Log->lines);
    // The wall has no body, but the sensor's side of the pair has one, and that is enough for a
    // message. StaticZone is absent because neither side has one.
    EXPECT_EQ(wallLog->lines, (std::vector<std::string>{"enter:Sensor"}));
}

TEST_F(Contacts, DynamicBodyFallsRestsAndFollowsTeleports) {
    Ground();
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, false, 10);
    auto* log = crate->AddComponent<ContactLog>();
    Seconds(3);
    // Resting on the slab at y = 0, the centre of a unit box is at half its height.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb->velocity), 0.0f, 0.05f);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"hit:Ground/Untagged/-"}));
    // Game code moving the transform moves the body; setting velocity launches it.
    crate->transform().localPosition = {20, 3, 0};
    rb->velocity = {0, 0, 5};
    Frames(1);
    EXPECT_NEAR(crate->transform().position().x, 20, 1e-3);
    // One frame at 5 m/s is 5 / 60, about 0.083, so the velocity written along with the teleport
    // must take effect in that same frame.
    EXPECT_GT(crate->transform().position().z, 0.05f);
    // Being moved away ends the contact like any other parting, with one message.
    EXPECT_EQ(log->Count("unhit:Ground"), 1);
}

TEST_F(Contacts, KinematicSwitchHoldsBodyAndReleasesIt) {
    Ground();
    GameObject* crate = Box("Crate", {0, 4, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, false, 10);
    Frames(10);
    // Ten frames after the start the crate is still in the air and falling, so it has a speed for
    // the switch to stop.
    rb->isKinematic = true;
    Frames(1);
    Vec3 held = crate->transform().position();
    Seconds(1);
    // Compared exactly: a held body may not drift at all.
    EXPECT_EQ(crate->transform().position(), held);
    EXPECT_EQ(rb->velocity, Vec3(0));
    rb->isKinematic = false;
    Seconds(2);
    // It reaches the ground only if gravity acts on it again after the release.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, CompoundBodyUnderParentMovesWithItsChildren) {
    Ground();
    GameObject* cart = world.CreateObject("Cart");
    cart->transform().localPosition = {0, 3, 0};
    Body(cart, false, 50);
    // The two boxes are placed evenly about the cart's origin, so it should come to rest without
    // tilting.
    Box("Left", {-1, 0, 0}, {1, 1, 1}, cart);
    Box("Right", {1, 0, 0}, {1, 1, 1}, cart);
    Seconds(3);
    // Resting on its two boxes, level.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(cart->transform().up().y, 1.0f, 1e-3);
    // Both boxes belong to the Rigidbody on the cart, which makes one body and not three.
    EXPECT_EQ(bullet.stats().bodies, 1);
}

TEST_F(Contacts, DestroyedAndDisabledCollidersLeaveTheWorld) {
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    GameObject* b = Box("B", {5, 0, 0}, {1, 1, 1});
    GameObject* c = Box("C", {10, 0, 0}, {1, 1, 1});
    Body(c, true);
    Frames(1);
    EXPECT_EQ(bullet.stats().staticObjects, 2);
    EXPECT_EQ(bullet.stats().bodies, 1);
    world.Destroy(a);
    b->GetComponent<BoxCollider>()->SetEnabled(false);
    // Destroys the component alone; the object and its collider stay and have to change from body
    // to static.
    world.Destroy(c->GetComponent<Rigidbody>());
    Frames(2);
    // C's box is static now that its body is gone.
    EXPECT_EQ(bullet.stats().staticObjects, 1);
    EXPECT_EQ(bullet.stats().bodies, 0);
}

TEST_F(Contacts, HierarchyChangesReachTheBodies) {
    Ground();
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Frames(2);
    // The slab and the crate.
    EXPECT_EQ(bullet.stats().staticObjects, 2);
    // A Rigidbody added to a static collider's object makes a body of it at the next step.
    Body(crate, false, 5);
    Frames(1);
    EXPECT_EQ(bullet.stats().bodies, 1);
    EXPECT_EQ(bullet.stats().staticObjects, 1);
    // A collider created under a moving body joins it.
    Frames(10);
    // Half the crate, 0.5, plus half the lid, 0.1, sets the lid flush on top. With the crate
    // resting at 0.5 the lid ends at 1.1.
    GameObject* lid = Box("Lid", {0, 0.6f, 0}, {1, 0.2f, 1}, crate);
    Frames(1);
    // Still just the slab: the lid became part of the crate's body and not a static of its own.
    EXPECT_EQ(bullet.stats().staticObjects, 1);
    Seconds(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(lid->transform().position().y, 1.1f, 0.05f);
}

TEST_F(Contacts, SceneLoadRebuildsTheWorldCleanly) {
    int built = 0;
    // Both scenes share this builder, so anything left over from A would show as a doubled count
    // or a second contact in B.
    auto city = [&](World& w) {
        ++built;
        GameObject* g = w.CreateObject("Ground");
        g->transform().localPosition = {0, -0.5f, 0};
        g->AddComponent<BoxCollider>()->size = {50, 1, 50};
        GameObject* crate = w.CreateObject("Crate");
        crate->transform().localPosition = {0, 2, 0};
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<ContactLog>();
    };
    world.RegisterScene({"A", 0, city});
    world.RegisterScene({"B", 1, city});
    world.LoadSceneNow("A");
    Seconds(2);
    world.LoadScene("B");
    Frames(1);
    Seconds(2);
    EXPECT_EQ(built, 2);
    // Looked up again by path, because the crate wanted here is the one scene B built.
    auto* log = world.FindObject("/Crate")->GetComponent<ContactLog>();
    // This log was created with scene B, so it holds that crate's single landing and nothing from
    // A.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"hit:Ground/Untagged/-"}));
    EXPECT_NEAR(world.FindObject("/Crate")->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(bullet.stats().bodies, 1);
    EXPECT_EQ(bullet.stats().staticObjects, 1);
}

TEST_F(Contacts, NoStepsWhilePausedByTimeScale) {
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Body(crate, false);
    // The crate is already falling when time stops, so holding still is the work of the time
    // scale.
    Frames(2);
    world.SetTimeScale(0);
    Vec3 p = crate->transform().position();
    Seconds(1);
    EXPECT_EQ(crate->transform().position(), p);
}

TEST_F(Contacts, NonFiniteValuesAreHeldBackAndTheWorldGoesOn) {
    Ground();
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, false, 5);
    GameObject* car = Box("Car", {10, 1, 0}, {2, 1, 4});
    Body(car, true);
    GameObject* wall = Box("Wall", {-10, 1, 0}, {1, 2, 1});
    Frames(5);
    // Earlier lines must not count towards the warnings checked below.
    log::Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bad values come in by three routes: the velocity of a dynamic body, the transform of a
    // kinematic one and the transform of a static collider.
    rb->velocity = {nan, 0, 0};
    car->transform().localPosition = {nan, 1, 0};
    wall->transform().localPosition.y = nan;
    Seconds(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(std::isfinite(crate->transform().position().x));
    // Each bad thing is reported once, by name, not every step.
    std::vector<std::string> warnings;
    for (auto& l : log::Lines())
        if (l.text.find("not a finite number") != std::string::npos) warnings.push_back(l.text);
    // 120 frames pass with the bad values in place, so a warning at each step would go far beyond
    // this.
    EXPECT_LE(warnings.size(), 4u);
    for (const char* name : {"'/Wall'", "'/Crate'", "'/Car'"})
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(name) != std::string::npos; }))
            << name;
    // Finite again: it moves again.
    car->transform().localPosition = {20, 1, 0};
    Frames(1);
    BulletPhysics::RayHit hit;
    // The slab also lies under x = 20. The ray meets the car first only if its body really arrived
    // there; otherwise it would report the ground.
    ASSERT_TRUE(bullet.Raycast({20, 10, 0}, {20, -10, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Car");
}

TEST_F(Contacts, RaycastSkipsTriggers) {
    Ground();
    GameObject* zone = Box("Zone", {0, 2, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    // The colliders need a step to reach the physics world before a ray can meet them.
    Frames(1);
    BulletPhysics::RayHit hit;
    ASSERT_TRUE(bullet.Raycast({0, 10, 0}, {0, -10, 0}, hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
    // The zone fills y from 1.5 to 2.5, right across the ray, which must go on to the slab at 0, a
    // distance of 10 from its start.
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3);
}

}  // namespace
}  // namespace tg::testing
