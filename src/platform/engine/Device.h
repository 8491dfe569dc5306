// Device facts and services. Headless runs set the facts from the scenario; the desktop reads the
// real machine.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
// The short names scripts and the debug menu use: "none", "carrier", "lan".
std::string_view ToText(NetworkReachability r);
std::optional<NetworkReachability> ParseReachability(std::string_view name);

struct DeviceState {
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    int systemMemoryMB = 4096;
    int touchCount = 0;
    std::map<std::string, float, std::less<>> axes;  // "Mouse X", "Mouse Y": this frame's pointer motion
    bool pointerDown = false;
    // Where the primary pointer is, in fractions of the view (x from the left, y from the top),
    // once a front end or a script has placed it; unplaced, it is taken to be over everything.
    bool pointerPlaced = false;
    float pointerX = 0.5f;
    float pointerY = 0.5f;
    float screenAspect = 16.0f / 9.0f;  // the view's width over its height
    int vibrations = 0;
    bool quitRequested = false;
    bool screenAwake = false;
    bool multiTouch = true;
    int textureQuality = 0;   // mipmap limit: 0 full, 1 half, 2 quarter resolution
    int shadowQuality = 2;    // 0 none, 1 hard only, 2 hard and soft
    int pixelLightCount = 4;  // lights drawn per pixel
    std::vector<std::string> openedUrls;
    // The front end sets this to really open a URL (the desktop starts the browser without a shell).
    void (*urlOpener)(const std::string&) = nullptr;
};

namespace Device {
DeviceState& State();
void Reset();
inline NetworkReachability internetReachability() { return State().network; }
inline int systemMemorySize() { return State().systemMemoryMB; }
inline int touchCount() { return State().touchCount; }
float GetAxis(std::string_view name);
void Vibrate();
// Only http and https URLs are opened; anything else is refused with a log line.
bool OpenURL(const std::string& url);
void Quit();
}  // namespace Device

}  // namespace tg
