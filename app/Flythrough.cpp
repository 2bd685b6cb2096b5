/*
 * Measures frame times while the main camera flies a tour of the scene's wander spots.
 * InstallFlythrough raises a flag, and the first AfterLateUpdate of a loaded scene then plans the
 * whole path over the navigation mesh. Later frames move the camera one path point at a time,
 * while FrameStart collects the time between frame starts. When the points run out, the samples
 * are summarized and printed and the app quits. A failure takes the same way out, but leaves a
 * flag that FlythroughFailed hands to main for the exit code.
 */
#include "app/Flythrough.h"

#include "engine/app/App.h"
#include "engine/app/FlyPath.h"
#include "engine/app/LaunchClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Camera.h"
#include "src/characters/AILocationSelectorScript.h"

#include <cstdio>
#include <vector>

using namespace engine;

namespace {

bool gInstalled = false;
bool gFailed = false;

constexpr float kStep = 1.5f;      // units the camera moves a frame
constexpr int kSettleFrames = 30;  // drawn at the start and not counted: shaders and the lightmap
constexpr int kLookAhead = 6;      // the camera faces the point this many steps ahead
constexpr float kClearance = 3.5f; // units inner corners move off the wall end they round

class FlythroughSystem : public EngineSystem {
public:
    int order() const override { return 950; }

    void SceneLoaded(Scene&) override {
        path_.clear();
        times_.clear();
        planned_ = false;
        frame_ = 0;
    }

    void FrameStart() override {
        const int64_t now = MonotonicNanoseconds();
        // Each sample is the length of the frame before this one. The frame that runs with frame_
        // at 30 leaves it at 31, so the next FrameStart records the first sample; the 30 frames
        // before it, planning included, stay out. The tour thus yields one sample per path point.
        if (planned_ && frame_ > kSettleFrames) times_.push_back((now - last_) * 1e-9);
        last_ = now;
    }

    // After every LateUpdate, so the player's camera script has had its turn.
    void AfterLateUpdate() override {
        if (!gInstalled || gFailed) return;
        if (!planned_ && !Plan()) return;
        Camera* cam = Camera::main();
        if (!cam) return Fail("the camera is gone");
        // Frames 0 to 30 hold the camera at point 0, frame 31 goes to point 1, and so on.
        const size_t i = frame_ <= kSettleFrames ? 0 : static_cast<size_t>(frame_ - kSettleFrames);
        if (i >= path_.size()) return Finish();
        const Vector3 at = path_[i];
        Vector3 ahead = path_[std::min(path_.size() - 1, i + kLookAhead)] - at;
        // Height is dropped so that the view stays level. At the last point the vector is zero and
        // cannot be normalized, so the camera keeps its facing.
        ahead.y = 0;
        cam->transform().SetPosition(at);
        if (glm::length(ahead) > 1e-3f) cam->transform().SetForward(glm::normalize(ahead));
        ++frame_;
    }

private:
    bool Plan() {
        // Set before any check, so planning is tried once per scene load, whether or not it
        // succeeds.
        planned_ = true;
        auto* picker = FindObjectOfType<AILocationSelectorScript>(true);
        NavMeshSystem* nav = NavMeshSystem::Current();
        Camera* cam = Camera::main();
        if (!picker || !nav || !cam) {
            Fail(!picker ? "this scene has no wander spots" : !nav ? "no navigation mesh" : "no main camera");
            return false;
        }
        std::vector<Vector3> spots;
        for (const auto& t : picker->newLocation)
            if (t) spots.push_back(t->position());
        const Vector3 start = cam->transform().position();
        Vector3 floor;
        if (!nav->SamplePosition(start, 20, floor)) {
            Fail("the camera does not stand over the navigation mesh");
            return false;
        }
        // Planning works at mesh height; this offset is added to the corners only after the last
        // mesh query.
        const float eye = start.y - floor.y;
        // The tour goes through closed and locked doors: their carving is lifted while it is planned.
        std::vector<NavMeshObstacle*> lifted;
        // Only obstacles that were enabled are remembered, so those already off stay off
        // afterwards. No return may come before the loop that enables them again.
        for (NavMeshObstacle* o : FindObjectsOfType<NavMeshObstacle>())
            if (o->enabled()) o->SetEnabled(false), lifted.push_back(o);
        nav->UpdateObstacles();
        std::vector<Vector3> corners = {floor};
        for (size_t k : NearestTour(floor, spots)) {
            std::vector<Vector3> leg;
            Vector3 to;
            if (!nav->SamplePosition(spots[k], 20, to) || !nav->CalculatePath(corners.back(), to, leg) ||
                leg.empty()) {
                Log::Warning("flythrough: no path to wander spot " + std::to_string(k) + "; it is left out.");
                continue;
            }
            // The leg starts at corners.back(), so its first point is left out to avoid a
            // duplicate. A spot without a path adds nothing, and the next leg starts from the last
            // spot reached.
            corners.insert(corners.end(), leg.begin() + 1, leg.end());
            ++spots_;
        }
        // Runs while the obstacles are still lifted, so corners in doorways are tested against the
        // same mesh the paths used.
        KeepOffWalls(*nav, corners);
        for (NavMeshObstacle* o : lifted) o->SetEnabled(true);
        nav->UpdateObstacles();
        for (Vector3& c : corners) c.y += eye;
        path_ = Resample(corners, kStep);
        length_ = static_cast<float>(path_.size()) * kStep;
        if (path_.size() < 2) {
            Fail("the tour has no length");
            return false;
        }
        Log::Info("flythrough: " + std::to_string(spots_) + " spots, " + std::to_string(path_.size()) +
                  " frames.");
        return true;
    }

    // Paths round wall ends tightly; the camera keeps to the middle of the hall instead, as far as
    // the mesh goes.
    static void KeepOffWalls(const NavMeshSystem& nav, std::vector<Vector3>& corners) {
        // The first and last corners stay put. Corners change in place, so each one sees its
        // predecessor already moved.
        for (size_t i = 1; i + 1 < corners.size(); ++i) {
            const Vector3 c = corners[i];
            Vector3 in = corners[i - 1] - c, out = corners[i + 1] - c;
            in.y = out.y = 0;
            if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
            // The two unit vectors add up to a direction into the bend, and the minus sign turns
            // it outwards. With in (-1,0,0) and out (0,0,1), away becomes about (0.71,0,-0.71).
            Vector3 away = -(glm::normalize(in) + glm::normalize(out));
            if (glm::length(away) < 1e-3f) continue; // straight on
            away = glm::normalize(away);
            // Tries 3.5, 1.75, 0.875 and 0.4375 units. A try counts only if the mesh point found
            // lies within 0.2 units sideways of the wanted one; if none does, the corner stays
            // where it was.
            for (float d = kClearance; d > 0.4f; d *= 0.5f) {
                const Vector3 moved = c + away * d;
                Vector3 on;
                if (nav.SamplePosition(moved, 1, on) &&
                    glm::distance(Vector3(on.x, 0, on.z), Vector3(moved.x, 0, moved.z)) < 0.2f) {
                    corners[i] = on;
                    break;
                }
            }
        }
    }

    void Finish() {
        const FrameTimeStats s = Summarize(times_);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%zu frames along %.0f units through %d wander spots: median %.2f ms (%.1f fps), "
                      "95th percentile %.2f ms, worst %.2f ms, mean %.2f ms",
                      s.frames, length_, spots_, s.median * 1e3, s.median > 0 ? 1 / s.median : 0.0,
                      s.p95 * 1e3, s.worst * 1e3, s.mean * 1e3);
        // StartupBench finds the result by this line's "flythrough: " prefix.
        std::printf("flythrough: %s\n", line);
        std::fflush(stdout);
        Log::Info(std::string("flythrough: ") + line);
        gInstalled = false;
        App::Quit();
    }

    void Fail(const std::string& why) {
        gFailed = true;
        Log::Error("flythrough: " + why + "; run it on the school (--flythrough starts there).");
        std::printf("flythrough: failed, %s\n", why.c_str());
        App::Quit();
    }

    std::vector<Vector3> path_;
    std::vector<double> times_;
    bool planned_ = false;
    int frame_ = 0;
    int spots_ = 0;
    float length_ = 0;
    int64_t last_ = 0;
};
VORTELAK_SYSTEM(FlythroughSystem);

} // namespace

void InstallFlythrough() { gInstalled = true; }
bool FlythroughFailed() { return gFailed; }
