#pragma once
// A driver for headless tests: an 800 x 480 GL view, the simulated clock, frame stepping with a
// fixed dt, touch and Back-key injection, and a full reset of the director and the engine's
// dispatchers on construction and destruction.
//
//   engine::testing::Harness h;                 // clock at kDefaultStartMs
//   h.runScene(MyScene::create());               // switched in by one frame of dt 0
//   h.step(20, 0.05f);                           // 20 frames of 50 ms
//   h.tap(400, 240);                             // down + up at a design point
//   h.pressBack();
#include <cstdint>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class Scene;
class Director;

namespace testing {

class Harness {
 public:
  static constexpr int64_t kDefaultStartMs = 1700000000000;  // 2023-11-14 22:13:20 UTC

  explicit Harness(int64_t startMilliseconds = kDefaultStartMs, float frameWidth = 800.f, float frameHeight = 480.f);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Director* director() const;
  // Runs the scene (runWithScene, or replaceScene when one is running) and steps one frame of
  // dt 0 so that it is running on return.
  void runScene(Scene* scene);
  // Steps `frames` frames of dt seconds each (without dt: the default dt, see setDefaultDt).
  void step(int frames = 1) { step(frames, dt_); }
  void step(int frames, float dt);
  // Steps frames of dt until at least `seconds` have passed.
  void runFor(float seconds) { runFor(seconds, dt_); }
  void runFor(float seconds, float dt);
  float getDefaultDt() const { return dt_; }
  void setDefaultDt(float dt) { dt_ = dt; }
  // Seconds stepped since construction.
  double getElapsed() const { return elapsed_; }

  // Touch injection at design points.
  void touchDown(float x, float y, int id = 1);
  void touchMove(float x, float y, int id = 1);
  void touchUp(float x, float y, int id = 1);
  void touchCancel(float x, float y, int id = 1);
  void tap(float x, float y, int id = 1) {
    touchDown(x, y, id);
    touchUp(x, y, id);
  }
  void touchDown(const Vec2& p, int id = 1) { touchDown(p.x, p.y, id); }
  void touchMove(const Vec2& p, int id = 1) { touchMove(p.x, p.y, id); }
  void touchUp(const Vec2& p, int id = 1) { touchUp(p.x, p.y, id); }
  void tap(const Vec2& p, int id = 1) { tap(p.x, p.y, id); }
  void pressBack();
  // Keyboard input to the attached text input.
  void typeText(const std::string& text);
  void pressDeleteBackward();

  // Clears the director and every engine dispatcher (also done by the constructor and destructor).
  static void resetEngine();

  static constexpr float kDefaultDt = 1.f / 60.f;

 private:
  float dt_ = kDefaultDt;
  double elapsed_ = 0.0;
};

}  // namespace testing
}  // namespace engine
