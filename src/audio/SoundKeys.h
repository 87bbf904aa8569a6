#pragma once
// The keys of the game's sound effects, the names callers play through the sound manager.
// Each has its sound in the bank's table (GameSounds), which the suite holds to these.
// Variants come as arrays the caller draws from, so a run's draws stay the same.

#include <array>
#include <string_view>

namespace deepdrill::sfx {

/// A button: the sound manager plays one of kClicks at random for it.
inline constexpr std::string_view kClick = "click";
inline constexpr std::array<std::string_view, 4> kClicks = {"click0", "click1", "click2", "click3"};
/// The drill striking a block, and a block breaking: the caller draws one of each.
inline constexpr std::array<std::string_view, 3> kHits = {"hit0", "hit1", "hit2"};
inline constexpr std::array<std::string_view, 3> kBreaks = {"break0", "break1", "break2"};
inline constexpr std::string_view kBuy = "buy";
inline constexpr std::string_view kScrollSnap = "scroll_snap";
inline constexpr std::string_view kDigStart = "dig_start";
/// The only effect played looping.
inline constexpr std::string_view kDigLoop = "dig_loop";
inline constexpr std::string_view kDigStartLanding = "dig_start_landing";
inline constexpr std::string_view kRevive = "revive";
inline constexpr std::string_view kFeverEnd = "fever_end";
inline constexpr std::string_view kDie = "die";
inline constexpr std::string_view kEnterGoal = "enter_goal";
inline constexpr std::string_view kGetEnergy = "get_energy";
inline constexpr std::string_view kArrive = "arrive";
inline constexpr std::string_view kGold = "gold";
inline constexpr std::string_view kFirecracker = "firecracker";
inline constexpr std::string_view kHeadLanding = "head_landing";

}  // namespace deepdrill::sfx
