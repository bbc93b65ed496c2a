#pragma once
// The automatic player: plays the game from its first scene as a child would,
// until every patient is cured. Each frame it reads the live scene (which
// scene is open, which popup or mini-game panel shows, the level's phase and
// every tool's targets) to decide, and acts only by pushing pointer events
// through wl::Input, exactly as a front end does. It never sets game state.
//
// Call Update before every World::Step; it returns false once the run is
// over (all patients cured, or the run gave up: no progress for a minute of
// game time, or the time cap). Report() then tells what happened.
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wl {
class World;
class GameObject;
} // namespace wl

namespace wl::autoplay {

inline constexpr int kPatients = 9;

// One patient's treatment as the player saw it.
struct PatientStats {
    int patient = -1;
    double gameSeconds = 0;
    std::uint64_t frames = 0;
    bool cured = false;
};

class AutoPlayer {
public:
    explicit AutoPlayer(unsigned seed);
    ~AutoPlayer();

    // Pushes this frame's events; false once the run is over.
    bool Update(World& world);
    bool Finished() const { return over_; }
    int PatientsCured() const;
    // No error line was logged, every patient was cured, the run never stalled.
    bool Succeeded(const std::vector<LogLine>& logged) const;
    std::string Report(World& world, const std::vector<LogLine>& logged) const;

    // Gives up when the level shows no progress for this long (game seconds).
    double stallSeconds = 60;

private:
    using Step = std::function<bool(World&)>; // true when done

    void Decide(World& world);
    void DecideLevel(World& world);
    void DecideSelect(World& world);
    void DecideMenu(World& world);
    bool DecidePanels(World& world);
    void CheckProgress(World& world);
    long ProgressMark(World& world) const;

    // Gestures (queued steps).
    void Wait(double seconds);
    void Tap(GameObject& target, double after = 0.3);
    void TapPoint(Vec2 screen, double after = 0.3);
    void DragObject(GameObject& piece, GameObject& to, double seconds, double hold = 0.1);
    void DragPointer(Vec2 from, Vec2 to, double seconds);
    void UseTool(GameObject& tool);
    void Note(const std::string& what);

    void Down(World& world, Vec2 p);
    void Move(World& world, Vec2 p);
    void Up(World& world);

    std::deque<Step> steps_;
    std::mt19937 random_;
    Vec2 pointer_{360, 640};
    bool held_ = false;
    bool over_ = false;
    std::string scene_;
    double sceneSince_ = 0;

    // Progress watch.
    long lastMark_ = -1;
    double lastProgress_ = 0;
    bool stalled_ = false;
    std::string stallWhere_;

    // What was played.
    std::vector<PatientStats> patients_;
    int levelPatient_ = -1;
    double levelStart_ = -1;
    std::uint64_t levelStartFrame_ = 0;
    std::map<std::string, int> toolsUsed_;
    std::map<std::string, int> popupsChosen_;
    std::map<std::string, int> miniGames_;
    std::map<std::string, int> toolAttempts_; // this level's tries of each tool in hand
    std::set<std::string> usedThisLevel_;
    std::string openPanel_;
    std::vector<std::string> notes_;
};

} // namespace wl::autoplay
