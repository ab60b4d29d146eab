#pragma once
// A counter that rolls to its new value instead of jumping: the amount shown counts up (or down)
// to the target over a fixed time, fast at first and settling gently (ease-out), so a small
// change shows at once and a big one ends on time all the same. A new target while it rolls
// starts from what is shown, never from a value the player did not see.
//
//   VTCountRoll roll;
//   roll.jumpTo(300);            // shows 300 at once
//   roll.rollTo(1000);           // 300 -> 1000 in kRollTime
//   if (roll.advance(dt)) show(roll.shown());   // every frame while roll.rolling()
//
// What it shows always lies between the value shown when the roll began and the target, and
// moves only towards the target. Plain value type; no scene or clock of its own.
#include <cstdint>

class VTCountRoll {
 public:
  // Time of one roll, in seconds, whatever the distance.
  static constexpr float kRollTime = 0.5f;

  explicit VTCountRoll(float duration = kRollTime) : duration(duration > 0 ? duration : 0) {}

  // Shows `value` at once and stops any roll.
  void jumpTo(std::uint64_t value);
  // Rolls from the value shown now to `value` in the roll time; the same target again changes
  // nothing (a roll under way keeps its pace).
  void rollTo(std::uint64_t value);
  // Moves the roll on by `dt` seconds; true when the value shown changed.
  bool advance(float dt);

  std::uint64_t shown() const { return current; }
  std::uint64_t target() const { return to; }
  bool rolling() const { return current != to; }

 private:
  // The share of the way covered after the share `t` (0 to 1) of the time.
  static double eased(double t);

  float duration;
  float elapsed = 0;
  std::uint64_t from = 0, to = 0, current = 0;
};
