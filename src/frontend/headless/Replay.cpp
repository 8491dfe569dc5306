/*
 * Rebuilds a recorded run inside a fresh game host and drives it frame by frame, and holds the
 * recording side that registers a listener for the run's inputs. A file is read whole and decoded,
 * its header is checked against this build, and the header's state is put in place before the
 * first frame. Each frame then feeds its inputs to the live objects and ticks the host once. The
 * steps share the engine's global state (saved store, random source, device, ad network), so the
 * host must be installed before that state is restored, and the state restored before any frame
 * plays.
 */
#include "frontend/headless/Replay.h"

#include "frontend/headless/Host.h"
#include "frontend/headless/Inspect.h"
#include "frontend/headless/Refs.h"
#include "frontend/headless/Scenario.h"
#include "frontend/headless/Taxi.h"
#include "platform/adsdk/Sdk.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Device.h"
#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"
#include "platform/engine/PointerPress.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "platform/replay/Recorder.h"
#include "scenes/Content.h"
#include "scenes/Game.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <fstream>
#include <ostream>

namespace tg::sim {
namespace {

// Indices become a slash path after the quoted name: indices 0 and 3 with the name Play give
// "Play" (/0/3).
std::string Where(const replay::ObjectPath& p) {
    std::string s;
    for (uint32_t i : p.indices) s += fmt::format("/{}", i);
    return fmt::format("\"{}\" ({})", p.name, s);
}

// The balance the run began with, which ReplayFile subtracts from the final one. A missing key, or
// one stored as another type, counts as 0.
int StoredCash(const replay::Header& h) {
    for (const auto& v : h.store)
        if (v.key == keys::TotalCash && v.type == replay::StoredValue::Type::Int) return v.i;
    return 0;
}

}  // namespace

// The taxi's own controller is tried first, then its parents, then whichever one the world finds.
// The enabled check comes last, so a disabled controller on the taxi gives null and does not fall
// through to another car.
VehicleController* PlayerCar(World& world) {
    VehicleController* vc = nullptr;
    if (GameObject* taxi = FindTaxi(world)) {
        vc = taxi->GetComponent<VehicleController>();
        if (!vc) vc = taxi->GetComponentInParent<VehicleController>();
    }
    if (!vc) vc = world.FindObjectOfType<VehicleController>();
    return vc && vc->isActiveAndEnabled() ? vc : nullptr;
}

void StartScene(World& world, const std::string& scene, bool ensureManagers) {
    // The listener is told before the quiet guard below is in place. An empty name stands for the
    // managers, and ReplayPlayer::Step turns it back into EnsureManagers, so the two reports must
    // keep the order of the two calls they describe.
    if (input::Listener* l = input::Active()) {
        if (ensureManagers) l->SceneStarted({});
        l->SceneStarted(scene);
    }
    input::Quiet quiet;
    if (ensureManagers) game::EnsureManagers(world);
    world.LoadSceneNow(scene);
}

// The version is compared first, so when both differ only the version is named. Digests are
// printed as 16 hex digits, padded with zeros.
std::string Mismatch(const replay::Header& h, uint64_t digest) {
    if (h.version != TG_VERSION)
        return fmt::format("it was recorded by taxigame {}, this is taxigame {}", h.version.empty() ? "(unknown)" : h.version, TG_VERSION);
    if (h.contentDigest != digest)
        return fmt::format("it was recorded with other game content (content digest {:016x}, this game's is {:016x})", h.contentDigest, digest);
    return {};
}

RunRecorder::RunRecorder() : recorder_(std::make_unique<replay::Recorder>()) {}
// Closing here keeps the global listener from pointing at a destroyed recorder.
RunRecorder::~RunRecorder() { Close(); }

bool RunRecorder::Open(const std::filesystem::path& file, std::string* why) {
    // The header is captured before the recorder starts listening; if opening fails, the current
    // listener stays as it was.
    if (!recorder_->Open(file, replay::CaptureHeader(replay::ContentDigest(content::ContentDir())), why)) return false;
    input::SetListener(recorder_.get());
    return true;
}

void RunRecorder::Close() {
    // Unregisters only itself: a listener set after this one stays active.
    if (input::Active() == recorder_.get()) input::SetListener(nullptr);
    recorder_->Close();
}

std::optional<replay::Recording> ReadRecording(const std::string& file, std::string* error) {
    // Opened at the end so that tellg gives the size; seekg(0) goes back before reading.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open the file";
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused here too. Exactly 1 GiB still passes.
    if (size < 0 || size > (1ll << 30)) {
        *error = "it is too large to be a recording";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and leaves the verdict to Decode.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        *error = "cannot read the file";
        return std::nullopt;
    }
    replay::DecodeResult r = replay::Decode(bytes);
    if (!r.recording) {
        *error = r.error;
        return std::nullopt;
    }
    return std::move(r.recording);
}

void ReplayPlayer::Start() {
    const replay::Header& h = rec_.header;
    SettingsStore& store = *Prefs::Current();
    // Emptied first, so that keys the recording lacks do not linger from the present save.
    store.DeleteAll();
    for (const auto& v : h.store) {
        switch (v.type) {
            case replay::StoredValue::Type::Int: store.SetInt(v.key, v.i); break;
            case replay::StoredValue::Type::Float: store.SetFloat(v.key, v.f); break;
            case replay::StoredValue::Type::String: store.SetString(v.key, v.s); break;
        }
    }
    // Takes the draw count along with the seed, since a recording may begin after numbers were
    // already drawn.
    Random::Restore({h.seed, h.draws});
    DeviceState& dev = Device::State();
    dev.systemMemoryMB = h.memoryMB;
    dev.network = static_cast<NetworkReachability>(h.network);
    host_.SyncNetwork();
    auto& net = adsdk::Network();
    // Stops at the shorter of the two lists; slots beyond the recorded ones keep their fill.
    for (size_t i = 0; i < h.adFill.size() && i < adsdk::kAllSlots.size(); ++i) net.SetFill(adsdk::kAllSlots[i], h.adFill[i]);
    (void)net.SetLoadLatency(h.adLatency);
    (void)net.SetFullscreenDuration(h.adDuration);
    net.SetViewer(static_cast<adsdk::Viewer>(h.adViewer));
    next_ = 0;
}

// Applies the frame's inputs in recorded order, then ticks. On failure the frame is neither ticked
// nor counted, though its earlier inputs have already taken effect. At the end of the recording it
// returns false and leaves `why` untouched.
bool ReplayPlayer::Step(std::string* why) {
    if (done()) return false;
    const replay::Frame& f = rec_.frames[next_];
    World& world = host_.world();
    DeviceState& dev = Device::State();
    auto fail = [&](std::string what) {
        if (why) *why = fmt::format("frame {}: {}", next_ + 1, what);
        return false;
    };
    // An axis holds for one frame only and must be recorded again to stay; touch count, pointer
    // and network keep their last value.
    dev.axes.clear();
    for (const replay::Input& in : f.inputs) {
        using K = replay::Input::Kind;
        switch (in.kind) {
            case K::Press: {
                GameObject* o = replay::Find(world, in.path);
                Button* b = o ? o->GetComponent<Button>() : nullptr;
                if (!b) return fail(fmt::format("the recorded press on {} finds no button there", Where(in.path)));
                b->Press();
                break;
            }
            case K::Slide: {
                GameObject* o = replay::Find(world, in.path);
                Slider* s = o ? o->GetComponent<Slider>() : nullptr;
                if (!s) return fail(fmt::format("the recorded slider move on {} finds no slider there", Where(in.path)));
                s->SetValue(in.value);
                break;
            }
            case K::ReportPress: {
                // Every area is resolved before the press is reported, so a missing one reports
                // nothing.
                std::vector<Ref<GameObject>> areas;
                for (const auto& p : in.areas) {
                    GameObject* o = replay::Find(world, p);
                    if (!o) return fail(fmt::format("the recorded press began on {}, which is not there", Where(p)));
                    areas.emplace_back(o);
                }
                Device::ReportPress(std::move(areas));
                break;
            }
            case K::AdClose: adsdk::Network().CloseFullscreen(); break;
            case K::AdClick: adsdk::Network().ClickAd(in.text); break;
            case K::AppPause: host_.SetAppPaused(in.flag); break;
            case K::Focus: world.SetApplicationFocus(in.flag); break;
            case K::Drive: {
                VehicleController* car = PlayerCar(world);
                if (!car) return fail("the recorded driving finds no car to drive");
                car->throttle = in.throttle;
                car->brake = in.brake;
                car->steer = in.steer;
                car->handbrake = in.handbrake;
                car->nitro = in.nitro;
                break;
            }
            case K::Network:
                dev.network = static_cast<NetworkReachability>(in.number);
                host_.SyncNetwork();
                break;
            case K::Touches: dev.touchCount = in.number; break;
            case K::PointerDown: dev.pointerDown = in.flag; break;
            case K::Axis: dev.axes[in.text] = in.value; break;
            case K::Scene: {
                // Keeps a listener from taking what the scene's building does for input.
                input::Quiet quiet;
                if (in.text.empty()) game::EnsureManagers(world);
                else if (world.FindScene(in.text)) world.LoadSceneNow(in.text);
                else return fail(fmt::format("the recording loads a scene \"{}\" this game does not have", in.text));
                break;
            }
        }
    }
    host_.Tick(f.dt);
    ++next_;
    return true;
}

int ReplayFile(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
    std::string why;
    std::optional<replay::Recording> rec = ReadRecording(o.file, &why);
    if (!rec) {
        err << "taxigame-sim replay: " << o.file << ": " << why << '\n';
        return kExitError;
    }
    if (std::string m = Mismatch(rec->header, replay::ContentDigest(content::ContentDir())); !m.empty()) {
        err << "taxigame-sim replay: " << o.file << ": cannot be played here: " << m << '\n';
        return kExitError;
    }
    // Without --partial, a recording lacking its end mark is refused before any host is created.
    if (!rec->ended && !o.partial) {
        err << fmt::format("taxigame-sim replay: {}: it stops after frame {} without its end mark (cut short, or the run crashed); "
                           "--partial plays what is there\n",
                           o.file, rec->frames.size());
        return kExitError;
    }
    log::SetEcho(o.trace);
    GameHost::Options ho;
    ho.seed = rec->header.seed;
    GameHost host(ho);
    if (!host.Install(&why)) {
        err << "taxigame-sim replay: the game cannot start: " << why << '\n';
        return kExitError;
    }
    // The player keeps references to both the host and the recording, so they must outlive it.
    ReplayPlayer player(host, *rec);
    player.Start();
    while (!player.done()) {
        // A divergence ends here, before any events or result are printed.
        if (!player.Step(&why)) {
            err << "taxigame-sim replay: " << o.file << ": the run went another way at " << why << '\n';
            return kExitError;
        }
    }
    World& world = host.world();
    out << PrintEvents(analytics::LocalService().Events());
    if (o.prefs) out << PrintPrefs(host.store());
    const char* result = "none";
    // Outside this scene the result stays "none". The fail panel is tested first, so "failed" wins
    // if both are shown.
    if (world.activeSceneName() == "GamePlay") {
        if (Shown(world, "Player_Extras.LevelFail")) result = "failed";
        else if (Shown(world, "Player_Extras.levelComplete")) result = "won";
    }
    out << fmt::format("frames: {} scene: \"{}\"\n", player.next(), world.activeSceneName());
    // Coins are the net change over the run: starting at 500 and ending at 650 prints 150, and
    // spending more than was earned prints a negative number.
    out << fmt::format("result: {} time: {:.2f} coins: {}\n", result, world.time().time,
                       Prefs::GetInt(keys::TotalCash) - StoredCash(rec->header));
    out.flush();
    return kExitOk;
}

}  // namespace tg::sim
