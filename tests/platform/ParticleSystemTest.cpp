// Particle systems driven by a headless engine (1/60 s frames), and the curves and
// gradients that shape them.
//
// Index
//   [SECTION] Curve and Gradient
//   [SECTION] Emission
//   [SECTION] Simulation
//   [SECTION] Control
//   [SECTION] Spaces and scale
//   [SECTION] Randomness
//   [SECTION] Drawing

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Curve.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gradient.h"
#include "platform/Math.h"
#include "platform/Painter.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

using Configure = std::function<void(ParticleSystem&)>;

// Test settings: nothing emitted unless asked, particles that stand still for a long life.
void Quiet(ParticleSystem& system) {
  // These are defaults, not limits: AddSystem applies them first and the test's own settings after
  // them. With nothing emitted and no motion, a test that sets one value can expect exact counts
  // and places from it.
  system.emission.rateOverTime = 0.0f;
  system.main.startSpeed = 0.0f;
  // A life of 100 s outlasts the runs here, so a count that drops in a test that keeps this value
  // is a fault and not old age. The equally long duration keeps a loop from starting over and
  // firing its bursts again.
  system.main.startLifetimeSec = 100.0f;
  system.main.durationSec = 100.0f;
  // With the shape off, particles start at the emitter's own place and a start speed sends them
  // along its up axis. The gravity and damping tests count on both.
  system.shape.enabled = false;
}

// Builds a system the way a template does: settings in place before it wakes and plays.
ParticleSystem* AddSystem(Engine& engine, GameObject& go, const Configure& configure) {
  // The scope is a local, so it closes when the function returns, after configure has run. A
  // system that plays on waking therefore starts with the test's bursts and rates, not with the
  // component's defaults.
  Engine::BuildScope scope(engine);
  auto* system = go.AddComponent<ParticleSystem>();
  // Quiet has to come before configure. The other way round it would put the rate, speed,
  // lifetime, duration and shape a test has just chosen back to the quiet values.
  Quiet(*system);
  configure(*system);
  return system;
}

class ParticleSystemTest : public test::EngineFixture {
 protected:
  // Makes a new object and system on each call, so a loop over cases gets a fresh one each time,
  // while earlier ones stay in the engine until they are destroyed. That is why the loops end with
  // Stop or Destroy. The pointer is not the caller's to delete.
  ParticleSystem* MakeSystem(const Configure& configure, GameObject* parent = nullptr) {
    return AddSystem(GetEngine(), *Make("fx", parent), configure);
  }
};

// A renderer that keeps what it was asked to draw.
class DrawLog final : public Renderer {
 public:
  // One entry for each DrawTriangles call, so the number of entries is the number of batches. It
  // owns its vertices and indices, which lets a test read them after the painter that made them is
  // gone.
  struct Call {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    BlendMode mode;
  };
  int WidthPx() const override { return 720; }
  int HeightPx() const override { return 1280; }
  // Only a begun frame empties the log. DrawOnce begins none and starts from a new log instead.
  void BeginFrame(Color) override { calls.clear(); }
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, TextureId,
                     BlendMode mode) override {
    // Copies both spans, as they merely point at buffers of the caller. The indices are kept as
    // they came, relative to the vertices of this same call. The texture is not recorded.
    calls.push_back({{vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, mode});
  }
  void SetClip(std::optional<PixelRect>) override {}
  void EndFrame() override {}
  TextureId CreateTexture(const PixelImage&) override { return 0; }
  void DestroyTexture(TextureId) override {}
  PixelImage ReadPixels() override { return {}; }

  std::vector<Call> calls;
};

// Draws one system through a plain world-to-screen map, as the render pass would.
DrawLog DrawOnce(ParticleSystem& system, Affine2D worldToScreen, float alpha = 1.0f) {
  // The painter and the context refer to this local log, so they must not outlive the function.
  // The log itself goes back by value with its copied geometry.
  DrawLog log;
  Painter painter(log);
  DrawContext context{log, painter, worldToScreen, alpha};
  system.Draw(context);
  return log;
}

float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
  // Half the cross product of two edges. Taking its absolute value makes the winding irrelevant:
  // (0,0), (2,0), (0,3) gives 0.5 * |2 * 3 - 0 * 0| = 3, and the same in reverse order.
  return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// [SECTION] Curve and Gradient

TEST(CurveTest, EvaluatesLinearlyBetweenKeysAndHoldsTheEnds) {
  // Keys given out of order, with a step at 0.5.
  const Curve curve({{1.0f, 4.0f}, {0.0f, 0.0f}, {0.5f, 2.0f}, {0.5f, 10.0f}});
  // Sorted, the keys are 0 at t 0, then 2 and 10 at t 0.5, then 4 at t 1. So 0.25 lies halfway
  // from 0 to 2 and gives 1, and 0.75 lies halfway from 10 to 4 and gives 7. Exactly on the step
  // the later of the two keys wins, so keys at the same time must keep the order they were given
  // in.
  struct Case {
    float t;
    float expected;
  } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 10.0f}, {0.75f, 7.0f}, {1.0f, 4.0f}, {2.0f, 4.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << "t=" << c.t;
  // The bounds take in both sides of the step, though the curve only reaches 10 right at 0.5 and
  // falls from there.
  EXPECT_FLOAT_EQ(curve.MinValue(), 0.0f);
  EXPECT_FLOAT_EQ(curve.MaxValue(), 10.0f);

  // A curve without keys is valid input and evaluates to zero.
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0.0f);
  EXPECT_FLOAT_EQ(Curve::Constant(3.0f).Evaluate(0.9f), 3.0f);
  // The added key must land between the two existing ones. Then 0.25 is halfway from 2 to 5, which
  // is 3.5, and 0.75 is halfway from 5 to 0, which is 2.5. A key merely appended at the end would
  // break both.
  Curve added = Curve::Linear(2.0f, 0.0f);
  added.AddKey(0.5f, 5.0f);
  EXPECT_FLOAT_EQ(added.Evaluate(0.25f), 3.5f);
  EXPECT_FLOAT_EQ(added.Evaluate(0.75f), 2.5f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysApart) {
  // The colour keys carry an alpha of 0.2 that must not show up in a result, because alpha comes
  // from the second list alone. That list is given out of order, so it has to be sorted as well.
  const Gradient gradient({{0.0f, Color{1, 0, 0, 0.2f}}, {1.0f, Color{0, 0, 1, 0.2f}}},
                          {{0.5f, 1.0f}, {0.0f, 0.0f}});  // alpha rises by half time, then holds
  // At 0.25 the colour is a quarter of the way from red to blue, (0.75, 0, 0.25), while alpha is
  // already half way up its shorter ramp, 0.5. From 0.5 on alpha holds at 1 while the colour goes
  // on changing.
  struct Case {
    float t;
    Color expected;
  } cases[] = {{0.0f, {1, 0, 0, 0}}, {0.25f, {0.75f, 0, 0.25f, 0.5f}}, {0.5f, {0.5f, 0, 0.5f, 1}},
               {1.0f, {0, 0, 1, 1}}, {1.5f, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    const Color got = gradient.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << "t=" << c.t;
    EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << "t=" << c.t;
    EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << "t=" << c.t;
    EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << "t=" << c.t;
  }
  // A gradient without keys is white, which leaves a colour it is multiplied with unchanged.
  EXPECT_EQ(Gradient().Evaluate(0.4f), Color::White());
  EXPECT_EQ(Gradient::Constant(Color{0.1f, 0.2f, 0.3f, 0.4f}).Evaluate(0.7f), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST(MinMaxCurveTest, EachModeEvaluatesAndBoundsItsRange) {
  using M = ParticleSystem::MinMaxCurve;
  // The two inputs are independent: t is the place along a curve, random01 chooses between a lower
  // and an upper value. Two constants 2 and 6 with 0.25 give 2 + 0.25 * 4 = 3. Two curves at t 0.5
  // are 1 and 3, and a random01 of 0.5 gives the middle, 2.
  struct Case {
    const char* name;
    // A single curve is scaled by the number before it: 2 times a line from 1 to 3 gives 4 at t
    // 0.5 and ranges from 2 to 6. Its random01 has no effect, which the 0.9 in that case checks.
    M value;
    float t, random01, expected, lower, upper;
  } cases[] = {
      {"constant", M(3.0f), 0.5f, 0.9f, 3.0f, 3.0f, 3.0f},
      {"two constants", M(2.0f, 6.0f), 0.5f, 0.25f, 3.0f, 2.0f, 6.0f},
      {"curve", M(2.0f, Curve::Linear(1.0f, 3.0f)), 0.5f, 0.9f, 4.0f, 2.0f, 6.0f},
      {"two curves", M(1.0f, Curve::Constant(1.0f), Curve::Linear(1.0f, 5.0f)), 0.5f, 0.5f, 2.0f, 1.0f, 5.0f},
      {"negative multiplier", M(-1.0f, Curve::Linear(1.0f, 3.0f)), 1.0f, 0.0f, -3.0f, -3.0f, -1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.value.Evaluate(c.t, c.random01), c.expected) << c.name;
    // A negative multiplier turns the range round. With -1 and a curve from 1 to 3 the lower bound
    // comes from the curve's highest value, -3, and the upper bound from its lowest, -1.
    EXPECT_FLOAT_EQ(c.value.LowerBound(), c.lower) << c.name;
    EXPECT_FLOAT_EQ(c.value.UpperBound(), c.upper) << c.name;
  }
}

// [SECTION] Emission

TEST_F(ParticleSystemTest, BurstEmitsItsCountAtItsTimeAndRepeatsItsCycles) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // Three cycles from 0.5 s, 0.25 s apart, fire at 0.5, 0.75 and 1.0 s. Particles live far
    // longer than the test, so the counts add up: 7, 14, 21.
    s.emission.bursts = {{.timeSec = 0.5f, .count = 7, .cycles = 3, .intervalSec = 0.25f}};
  });
  // The times keep 0.05 s, three frames, away from a burst, so the test does not hang on which
  // exact frame a burst falls in. The last step looks well past 1.25 s, where a fourth cycle would
  // have fired.
  struct Step {
    double untilSec;
    int expected;
  } steps[] = {{0.45, 0}, {0.55, 7}, {0.70, 7}, {0.80, 14}, {1.05, 21}, {2.0, 21}};
  double nowSec = 0.0;
  for (const Step& step : steps) {
    // The steps name points in time, but RunSeconds takes a length, hence the difference: from
    // 0.45 to 0.55 it runs 0.1 s.
    RunSeconds(step.untilSec - nowSec);
    nowSec = step.untilSec;
    EXPECT_EQ(system->ParticleCount(), step.expected) << "at " << step.untilSec << " s";
  }
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsItsCountOverTheTime) {
  // The expected count is the rate times frames / 60: 7.5 * 120 / 60 = 15. Most of these rates
  // give a fraction per frame, such as 25 / 60 or 90 / 60 = 1.5, so the part left over must carry
  // into the next frame. Dropping it would emit nothing at 25 a second, and rounding would drift.
  struct Case {
    float ratePerSec;
    int frames;
    int expected;
  } cases[] = {{10.0f, 60, 10}, {25.0f, 60, 25}, {60.0f, 60, 60}, {7.5f, 120, 15}, {90.0f, 30, 45}};
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) { s.emission.rateOverTime = c.ratePerSec; });
    RunFrames(c.frames);
    EXPECT_EQ(system->ParticleCount(), c.expected) << c.ratePerSec << "/s over " << c.frames << " frames";
    // The system remains in the engine after its case. Without this it would go on emitting
    // through the runs of the later cases.
    system->Stop(false, true);
  }
}

TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstEmission) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // Burst times count from the end of the delay, so a burst at time 0 comes out at 0.5 s. The
    // checks at 0.45 and 0.55 s lie on either side of that.
    s.main.startDelaySec = 0.5f;
    s.emission.bursts = {{.timeSec = 0.0f, .count = 3}};
  });
  RunSeconds(0.45);
  EXPECT_EQ(system->ParticleCount(), 0);
  // A system waiting out its delay already counts as playing, though it has nothing to show.
  EXPECT_TRUE(system->IsPlaying());
  RunSeconds(0.1);
  EXPECT_EQ(system->ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, MaxParticlesDropsTheRest) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // A burst of 50 against a limit of 20 keeps 20 and forgets the other 30. They are not held
    // back for later, nor do they replace particles already there.
    s.main.maxParticles = 20;
    s.emission.bursts = {{.timeSec = 0.0f, .count = 50}};
  });
  RunFrames(1);
  EXPECT_EQ(system->ParticleCount(), 20);
  // A direct Emit keeps to the same limit as the emission module, so a full system takes none of
  // the five.
  system->Emit(5);
  EXPECT_EQ(system->ParticleCount(), 20);
}

// [SECTION] Simulation

TEST_F(ParticleSystemTest, LifetimeEndsParticles) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // Each particle draws its own lifetime between these two values, which makes the burst die off
    // gradually and gives the test a moment with some left and some gone.
    s.main.startLifetimeSec = ParticleSystem::MinMaxCurve(0.2f, 0.6f);
    s.main.looping = false;
    // The emission time ends long before the shortest life, so that playing and being alive can be
    // told apart below.
    s.main.durationSec = 0.1f;
    s.emission.bursts = {{.timeSec = 0.0f, .count = 40}};
  });
  RunFrames(1);
  // An assertion that ends the test here, as the counts and loops below mean nothing without the
  // full burst.
  ASSERT_EQ(system->ParticleCount(), 40);
  for (const auto& p : system->Particles()) {
    EXPECT_GE(p.lifetimeSec, 0.2f);
    EXPECT_LE(p.lifetimeSec, 0.6f);
  }
  RunSeconds(0.38);  // about 0.4 s old: some have ended, some not
  EXPECT_GT(system->ParticleCount(), 0);
  EXPECT_LT(system->ParticleCount(), 40);
  // A particle goes as soon as its age reaches its lifetime, so the ones still listed are strictly
  // younger.
  for (const auto& p : system->Particles()) EXPECT_LT(p.ageSec, p.lifetimeSec);
  EXPECT_FALSE(system->IsPlaying());  // its duration is over
  EXPECT_TRUE(system->IsAlive());
  // This brings the age to about 0.65 s, beyond the longest possible life of 0.6 s, so none can be
  // left whatever was drawn.
  RunSeconds(0.25);
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, GravityPullsDownInTheWorldWhateverTheEmitterTurn) {
  // In local space the positions and velocities are kept in the emitter's turned frame, so gravity
  // has to be turned into that frame first. The unturned cases show the plain fall, the turned
  // ones that the turn makes no difference in the world.
  struct Case {
    ParticleSystem::SimulationSpace space;
    float turnDeg;
  } cases[] = {{ParticleSystem::SimulationSpace::Local, 0.0f},
               {ParticleSystem::SimulationSpace::Local, 90.0f},
               {ParticleSystem::SimulationSpace::World, 0.0f},
               {ParticleSystem::SimulationSpace::World, 135.0f}};
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
      s.main.gravityModifier = 2.0f;
      s.main.simulationSpace = c.space;
      s.emission.bursts = {{.timeSec = 0.0f, .count = 1}};
    });
    // The burst is not out yet: it comes with the first frame below. Placing and turning the
    // emitter here therefore decides where the particle is born.
    system->GetTransform().SetPosition({1.0f, 3.0f, 0.0f});
    system->GetTransform().SetRotation(Quaternion::Euler(0, 0, c.turnDeg));
    RunFrames(60);  // emitted at the start of the first frame: one second old now
    ASSERT_EQ(system->ParticleCount(), 1);
    const auto& p = system->Particles()[0];
    EXPECT_NEAR(p.ageSec, 1.0f, 1e-4f);
    const Vector2 world = system->ParticleWorldPosition(p);
    const std::string name = std::string(c.space == ParticleSystem::SimulationSpace::Local ? "local" : "world") +
                             " turned " + std::to_string(c.turnDeg);
    // Gravity that turned with the emitter would, at 90 degrees, move the particle one unit
    // sideways and leave its height at 3.
    EXPECT_NEAR(world.x, 1.0f, 1e-3f) << name;
    // The fall is half of 2 * 1 squared, one unit. The tolerance asks for more than a simple sum
    // per frame: adding gravity to the velocity first and then moving by it would fall 2 * (60 *
    // 61 / 2) / 3600 = 1.0167 in 60 frames, and fail.
    EXPECT_NEAR(world.y, 3.0f - 0.5f * 2.0f * 1.0f, 1e-3f) << name;
    system->Stop(false, true);
  }
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirLife) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    s.main.startLifetimeSec = 1.0f;
    s.main.startSize = 0.8f;
    // The start colour and the colour over life are multiplied. Red is 1 all through the gradient,
    // so it stays at 0.5, while green, blue and alpha show the fade.
    s.main.startColor = Color{0.5f, 1.0f, 1.0f, 1.0f};
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = Gradient::Between(Color{1, 1, 1, 1}, Color{1, 0, 0, 0});
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.size = ParticleSystem::MinMaxCurve(1.0f, Curve::Linear(1.0f, 0.0f));
    s.emission.bursts = {{.timeSec = 0.0f, .count = 1}};
  });
  // Frames are added to those of the steps before: 1, then 15, then 45 in all, and with a life of
  // one second 15 frames are 0.25 of it and 45 are 0.75.
  struct Step {
    int frames;
    float life;
  } steps[] = {{1, 1.0f / 60.0f}, {14, 0.25f}, {30, 0.75f}};
  for (const Step& step : steps) {
    RunFrames(step.frames);
    ASSERT_EQ(system->ParticleCount(), 1);
    const auto& p = system->Particles()[0];
    const Color color = system->ParticleColor(p);
    // Both the gradient and the size curve fall in a straight line from 1 to 0, so one factor
    // serves for all. At 0.25 it is 0.75, which gives the colour (0.5, 0.75, 0.75, 0.75) and a
    // size of 0.8 * 0.75 = 0.6.
    const float fade = 1.0f - step.life;
    EXPECT_NEAR(color.r, 0.5f, 1e-4f) << step.life;
    EXPECT_NEAR(color.g, fade, 1e-4f) << step.life;
    EXPECT_NEAR(color.b, fade, 1e-4f) << step.life;
    EXPECT_NEAR(color.a, fade, 1e-4f) << step.life;
    EXPECT_NEAR(system->ParticleSize(p).x, 0.8f * fade, 1e-4f) << step.life;
    EXPECT_NEAR(system->ParticleSize(p).y, 0.8f * fade, 1e-4f) << step.life;
  }
}

TEST_F(ParticleSystemTest, DampingAndAddedVelocityShapeTheFlight) {
  // Each case starts from one particle flying straight up at 4 units a second from the origin, and
  // its configure function adds the one module that is under test.
  struct Case {
    const char* name;
    Configure configure;
    // The velocity stored in the particle, which does not include what velocityOverLifetime adds
    // on top while moving it.
    float expectedSpeed;  // of the kept velocity after one second
    float expectedY;      // world y after one second
  } cases[] = {
      {"limit cuts the speed at once", [](ParticleSystem& s) {
         // The limit acts after the move of the same frame. So the first frame covers 4/60 and the
         // other 59 cover 1/60 each, together 63/60 = 1 + 3/60.
         s.limitVelocityOverLifetime = {.enabled = true, .limit = 1.0f, .dampen = 1.0f};
       }, 1.0f, 1.0f + 3.0f / 60.0f},  // the first frame flew at full speed
      {"drag halves", [](ParticleSystem& s) {
         // Drag has to decay exponentially: 4 * exp(-ln 2) = 2 after one second. Taking off a
         // fixed share of ln 2 / 60 each frame would end near 1.992, outside the tolerance. The
         // limit of 100 is out of reach, so that the drag works alone.
         s.limitVelocityOverLifetime = {.enabled = true, .limit = 100.0f, .drag = std::log(2.0f)};
       }, 2.0f, std::nanf("")},
      {"added velocity moves, keeps no speed", [](ParticleSystem& s) {
         // The added -4 cancels the particle's own +4, so it stays at height 0 while its stored
         // speed is still 4.
         s.velocityOverLifetime = {.enabled = true, .x = 0.0f, .y = -4.0f};
       }, 4.0f, 0.0f},
  };
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
      s.main.startSpeed = 4.0f;
      s.emission.bursts = {{.timeSec = 0.0f, .count = 1}};
      // Runs last, after the settings the cases share, so a case could override them as well.
      c.configure(s);
    });
    RunFrames(60);
    ASSERT_EQ(system->ParticleCount(), 1) << c.name;
    const auto& p = system->Particles()[0];
    EXPECT_NEAR(p.velocity.Magnitude(), c.expectedSpeed, 1e-3f) << c.name;
    // NaN marks a height the case does not check. It needs this test, because a comparison with
    // NaN never holds and EXPECT_NEAR would fail.
    if (!std::isnan(c.expectedY)) {
      EXPECT_NEAR(system->ParticleWorldPosition(p).y, c.expectedY, 1e-3f) << c.name;
    }
    system->Stop(false, true);
  }
}

TEST_F(ParticleSystemTest, RotationOverLifetimeTurnsFromTheStartRotation) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    s.main.startRotationDeg = 30.0f;
    // At 90 degrees a second, 30 frames turn the particle by 45 degrees, and that is added to the
    // 30 it was born with instead of replacing them.
    s.rotationOverLifetime = {.enabled = true, .angularVelocityDeg = 90.0f};
    s.emission.bursts = {{.timeSec = 0.0f, .count = 1}};
  });
  RunFrames(30);
  ASSERT_EQ(system->ParticleCount(), 1);
  EXPECT_NEAR(system->Particles()[0].rotationDeg, 30.0f + 45.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
  using T = ParticleSystem::ShapeType;
  // The predicate gets a particle's position and velocity in the emitter's space. The start speed
  // is 1, so the velocity doubles as a unit direction.
  struct Case {
    const char* name;
    T type;
    std::function<bool(Vector2 position, Vector2 direction)> holds;
  } cases[] = {
      {"circle: on the disc, outward",
       T::Circle,
       [](Vector2 p, Vector2 d) {
         // The dot product compares the direction with the way from the centre to the particle, 1
         // meaning straight outward. Right at the centre there is no such way, and dividing by the
         // length would fail, so those particles pass on position alone.
         return p.Magnitude() <= 2.0f + 1e-4f && (p.Magnitude() < 1e-4f || Vector2::Dot(p / p.Magnitude(), d) > 0.999f);
       }},
      {"cone: on the base, within the angle",
       T::Cone,
       [](Vector2 p, Vector2 d) {
         // The cone opens upward with 30 degrees to each side, so the upward part of a unit
         // direction is at least cos 30 = 0.866. A particle also leans to the side of the base it
         // started on, which the last condition checks by comparing signs.
         return std::fabs(p.y) < 1e-5f && std::fabs(p.x) <= 2.0f + 1e-4f && d.y >= std::cos(30.0f * Mathf::kDeg2Rad) - 1e-4f &&
                (p.x >= 0) == (d.x >= 0);
       }},
      {"box: inside, up",
       T::Box,
       [](Vector2 p, Vector2 d) { return std::fabs(p.x) <= 1.5f && std::fabs(p.y) <= 0.5f && d.y > 0.9999f; }},
      {"edge: on the line, up",
       T::Edge,
       [](Vector2 p, Vector2 d) { return std::fabs(p.y) < 1e-5f && std::fabs(p.x) <= 2.0f && d.y > 0.9999f; }},
  };
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
      s.main.startSpeed = 1.0f;
      // One set of numbers serves all four shapes. The radius of 2 is the disc's radius and half
      // the width of the cone's base and of the edge; the box of 3 by 1 reaches 1.5 and 0.5 from
      // its centre.
      s.shape = {.enabled = true, .shapeType = c.type, .angleDeg = 30.0f, .radius = 2.0f, .boxSize = {3.0f, 1.0f}};
    });
    // No frame runs after this, so the particles are still exactly where the shape put them.
    system->Emit(200);
    ASSERT_EQ(system->ParticleCount(), 200) << c.name;
    float spreadX = 0.0f;
    for (const auto& p : system->Particles()) {
      ASSERT_TRUE(c.holds(p.position, p.velocity)) << c.name << " at " << p.position.x << "," << p.position.y
                                                   << " flying " << p.velocity.x << "," << p.velocity.y;
      spreadX = std::max(spreadX, std::fabs(p.position.x));
    }
    // Without this, a shape that put all its particles in the centre would pass the checks above.
    // 1.2 is set for the narrowest shape, the box, whose half width is 1.5.
    EXPECT_GT(spreadX, 1.2f) << c.name << ": the particles should cover the shape";
    system->Stop(false, true);
  }
}

// [SECTION] Control

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenOnlyWhenAsked) {
  struct Case {
    bool withChildren;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    // Without play on awake all three systems start out stopped, so whatever plays below was
    // reached by the Play call.
    const Configure idle = [](ParticleSystem& s) { s.main.playOnAwake = false; };
    ParticleSystem* root = MakeSystem(idle);
    ParticleSystem* child = MakeSystem(idle, &root->GetGameObject());
    // The third level shows that the call goes down the whole tree and not just to direct
    // children.
    ParticleSystem* grandchild = MakeSystem(idle, &child->GetGameObject());
    const std::string name = c.withChildren ? "with children" : "alone";

    root->Play(c.withChildren);
    EXPECT_TRUE(root->IsPlaying()) << name;
    EXPECT_EQ(child->IsPlaying(), c.withChildren) << name;
    EXPECT_EQ(grandchild->IsPlaying(), c.withChildren) << name;

    // Brings both descendants to playing in either case, so that the Stop that follows has
    // something to stop or to leave alone.
    child->Play(false);
    grandchild->Play(false);
    root->Stop(c.withChildren);
    EXPECT_FALSE(root->IsPlaying()) << name;
    // The expectation is reversed here: a stop with children leaves them not playing, a stop alone
    // leaves them playing.
    EXPECT_NE(child->IsPlaying(), c.withChildren) << name;
    EXPECT_NE(grandchild->IsPlaying(), c.withChildren) << name;
    // A child still playing keeps the family alive.
    EXPECT_EQ(root->IsAlive(true), !c.withChildren) << name;
    // The root emitted nothing, so once stopped it has no particles to keep it alive. Only asking
    // about the children can still give true.
    EXPECT_FALSE(root->IsAlive(false)) << name;
    Destroy(&root->GetGameObject());
  }
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndStopWithClearEmpties) {
  struct Case {
    bool clear;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
      // Lifetime and run times fit together: after 0.3 s the oldest particle is about 0.3 s old,
      // and 0.1 s later still under 0.5, so none dies between the two counts. The last 0.5 s
      // outlasts even the youngest.
      s.main.startLifetimeSec = 0.5f;
      s.emission.rateOverTime = 30.0f;
    });
    RunSeconds(0.3);
    const int before = system->ParticleCount();
    ASSERT_GT(before, 0);
    system->Stop(true, c.clear);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->ParticleCount(), c.clear ? 0 : before);
    RunSeconds(0.1);  // no more come, the old ones fly on
    EXPECT_EQ(system->ParticleCount(), c.clear ? 0 : before);
    // A stopped system counts as alive as long as it has particles, so the one stopped without a
    // clear is alive here and the cleared one is not.
    EXPECT_EQ(system->IsAlive(), !c.clear);
    RunSeconds(0.5);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());
  }
}

TEST_F(ParticleSystemTest, StoppedLoopingSystemRestartsOnPlayButPlayingOneDoesNot) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // The loop lasts a second but its particles just 0.2 s, so a count of 4 always means a burst
    // was just fired, and 0 that none was for a while.
    s.main.durationSec = 1.0f;
    s.main.startLifetimeSec = 0.2f;
    s.emission.bursts = {{.timeSec = 0.0f, .count = 4}};
  });
  RunFrames(1);
  EXPECT_EQ(system->ParticleCount(), 4);
  RunSeconds(0.5);
  system->Play();  // already playing: the loop goes on, no second burst
  RunFrames(1);
  // Frame 32 by now, and the first burst has died. A Play that had started over would show four
  // new particles here.
  EXPECT_EQ(system->ParticleCount(), 0);
  // Reaches frame 62, about 1.03 s, just past the start of the second loop. Had the Play above set
  // the time back, this burst would not have come yet.
  RunSeconds(0.5);  // the next loop fires the burst again
  EXPECT_EQ(system->ParticleCount(), 4);

  system->Stop();
  // Longer than a whole loop, so a stopped system that still looped would have fired again.
  RunSeconds(1.5);
  EXPECT_EQ(system->ParticleCount(), 0);
  system->Play();
  RunFrames(1);
  EXPECT_EQ(system->ParticleCount(), 4);
  // A Play after a stop begins at time zero, and the one frame since has moved it on by 1/60 s. A
  // time carried over from before the stop would show here.
  EXPECT_NEAR(system->TimeSec(), 1.0f / 60.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, SetStartColorAppliesToNewParticlesOnly) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    // The two colours differ in green alone, so blue must stay exactly 1 whatever is drawn and
    // green shows where between them each particle fell.
    s.main.startColor = ParticleSystem::MinMaxGradient(Color{0, 0, 1, 1}, Color{0, 1, 1, 1});
  });
  system->Emit(20);
  const Color hole = Color::FromHex(0x8A5A2B);
  system->SetStartColor(hole);
  system->Emit(3);
  ASSERT_EQ(system->ParticleCount(), 23);
  // Particles are listed in the order they were emitted as long as none has died, so the first 20
  // carry the old colours and the last three the new one.
  const auto particles = system->Particles();
  // Each starts at the far end of its range, so the first particle looked at already replaces
  // both.
  float leastGreen = 1.0f, mostGreen = 0.0f;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(particles[i].startColor.b, 1.0f) << i;
    leastGreen = std::min(leastGreen, particles[i].startColor.g);
    mostGreen = std::max(mostGreen, particles[i].startColor.g);
  }
  EXPECT_GT(mostGreen - leastGreen, 0.3f) << "two colours blend at random";
  for (int i = 20; i < 23; ++i) EXPECT_EQ(particles[i].startColor, hole) << i;
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesEverything) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    s.main.startSpeed = 1.0f;
    s.main.gravityModifier = 1.0f;
    // Shorter than the pause below, so time that leaked through would not just age particles but
    // end some.
    s.main.startLifetimeSec = 1.0f;
    s.emission.rateOverTime = 20.0f;
    s.rotationOverLifetime = {.enabled = true, .angularVelocityDeg = 90.0f};
  });
  RunSeconds(0.5);
  Time::SetTimeScale(0.0);
  RunFrames(1);  // the scale applies from the next frame
  // Copies the particles, since the span that Particles returns is a view into the system, which
  // goes on running.
  const std::vector<ParticleSystem::Particle> atPause(system->Particles().begin(), system->Particles().end());
  ASSERT_FALSE(atPause.empty());
  RunSeconds(2.0);
  ASSERT_EQ(system->ParticleCount(), static_cast<int>(atPause.size()));
  for (std::size_t i = 0; i < atPause.size(); ++i) {
    // Compared exactly and not within a tolerance: a frame of zero length must leave the values
    // untouched, with speed, gravity and rotation all switched on.
    EXPECT_EQ(system->Particles()[i].position, atPause[i].position) << i;
    EXPECT_EQ(system->Particles()[i].ageSec, atPause[i].ageSec) << i;
    EXPECT_EQ(system->Particles()[i].rotationDeg, atPause[i].rotationDeg) << i;
  }
  Time::SetTimeScale(1.0);
  // Two frames, because the first still runs with the scale of zero. The oldest particle is around
  // 0.5 s old then, well within its life of a second, so index 0 is still the same particle.
  RunFrames(2);
  EXPECT_GT(system->Particles()[0].ageSec, atPause[0].ageSec);
}

TEST_F(ParticleSystemTest, HidingClearsAndShowingAgainRestartsAPlayOnAwakeSystem) {
  // Leaves play on awake at its default, which is what lets showing the object start the system
  // again.
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) { s.emission.bursts = {{.timeSec = 0.0f, .count = 5}}; });
  RunFrames(1);
  ASSERT_EQ(system->ParticleCount(), 5);
  system->GetGameObject().SetActive(false);
  // Hiding takes effect at once, without a frame in between, and drops the particles instead of
  // freezing them until the object comes back.
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsPlaying());
  system->GetGameObject().SetActive(true);
  EXPECT_TRUE(system->IsPlaying());
  // Showing the object only starts the system again. The burst at time 0 comes out with the next
  // frame, so the count would still be 0 before it.
  RunFrames(1);
  EXPECT_EQ(system->ParticleCount(), 5);
}

// [SECTION] Spaces and scale

TEST_F(ParticleSystemTest, WorldSpaceLeavesParticlesBehindWhenTheEmitterMoves) {
  struct Case {
    ParticleSystem::SimulationSpace space;
    bool followsEmitter;
  } cases[] = {{ParticleSystem::SimulationSpace::World, false}, {ParticleSystem::SimulationSpace::Local, true}};
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
      // Start speed and gravity are zero, so a particle that changes place can only have been
      // carried along by its emitter.
      s.main.simulationSpace = c.space;
      s.shape = {.enabled = true, .shapeType = ParticleSystem::ShapeType::Circle, .radius = 1.0f};
    });
    // Set before Emit, because a world-space particle takes its place from the emitter at birth
    // and keeps it from then on.
    system->GetTransform().SetPosition({2.0f, -1.0f, 0.0f});
    system->Emit(10);
    std::vector<Vector2> before;
    for (const auto& p : system->Particles()) before.push_back(system->ParticleWorldPosition(p));
    system->GetTransform().SetPosition({5.0f, -3.0f, 0.0f});
    // The frames let the simulation run with the emitter in its new place, where a wrong
    // conversion between the spaces would show.
    RunFrames(3);
    // The emitter goes from (2, -1) to (5, -3). Local particles must move by the same (3, -2),
    // world particles not at all.
    const Vector2 shift = c.followsEmitter ? Vector2{3.0f, -2.0f} : Vector2{};
    for (std::size_t i = 0; i < before.size(); ++i) {
      const Vector2 now = system->ParticleWorldPosition(system->Particles()[i]);
      EXPECT_NEAR(now.x, before[i].x + shift.x, 1e-4f) << i;
      EXPECT_NEAR(now.y, before[i].y + shift.y, 1e-4f) << i;
    }
    system->Stop(false, true);
  }
}

TEST_F(ParticleSystemTest, MovingWorldEmitterLeavesAnEvenTrail) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.emission.rateOverTime = 240.0f;  // four a frame
  });
  for (int frame = 1; frame <= 10; ++frame) {
    // The emitter jumps 0.4 before each frame. Four particles a frame must be spread along that
    // way, 0.1 apart; born at the end point alone, they would sit in clumps of four.
    system->GetTransform().SetPosition({0.4f * frame, 0.0f, 0.0f});
    RunFrames(1);
  }
  ASSERT_GE(system->ParticleCount(), 30);
  const auto particles = system->Particles();
  // Skip the first frame: its path starts where the emitter was placed.
  for (std::size_t i = 5; i < particles.size(); ++i) {
    // The first pair compared is 4 and 5, both of the second frame. Later pairs such as 7 and 8
    // cross from one frame to the next, so the spacing must hold over that seam too.
    EXPECT_NEAR(particles[i].position.x - particles[i - 1].position.x, 0.1f, 1e-4f) << i;
  }
}

TEST_F(ParticleSystemTest, ScalingModeDecidesWhoseScaleReachesShapeAndSize) {
  using S = ParticleSystem::ScalingMode;
  using Space = ParticleSystem::SimulationSpace;
  // The parent is scaled by 2 and the system itself by 3. Hierarchy takes both, 6; Local takes the
  // system's own, 3; Shape gives the spawn shape the full 6 but leaves the particles at 1.
  struct Case {
    const char* name;
    S mode;
    Space space;
    float shapeFactor;
    float sizeFactor;
  } cases[] = {
      {"hierarchy local", S::Hierarchy, Space::Local, 6.0f, 6.0f},
      {"hierarchy world", S::Hierarchy, Space::World, 6.0f, 6.0f},
      {"own scale local", S::Local, Space::Local, 3.0f, 3.0f},
      {"own scale world", S::Local, Space::World, 3.0f, 3.0f},
      {"shape only local", S::Shape, Space::Local, 6.0f, 1.0f},
      {"shape only world", S::Shape, Space::World, 6.0f, 1.0f},
  };
  for (const Case& c : cases) {
    GameObject* parent = Make("parent");
    parent->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    ParticleSystem* system = MakeSystem(
        [&](ParticleSystem& s) {
          s.main.scalingMode = c.mode;
          s.main.simulationSpace = c.space;
          s.main.startSize = 0.5f;
          s.main.startSpeed = 1.0f;
          // A rectangle's corners lie at exactly half its size, so the widest vertex below
          // measures the size directly.
          s.particleStyle.kind = ShapeKind::Rectangle;
          s.shape = {.enabled = true, .shapeType = ParticleSystem::ShapeType::Edge, .radius = 1.0f};
        },
        parent);
    system->GetTransform().SetLocalScale({3.0f, 3.0f, 1.0f});
    system->Emit(100);
    RunFrames(30);  // half a second at speed 1, which scales as sizes do
    float spread = 0.0f;
    for (const auto& p : system->Particles()) {
      const Vector2 world = system->ParticleWorldPosition(p);
      spread = std::max(spread, std::fabs(world.x));
      // Particles of an edge start at height 0 and rise 0.5 in half a second. The factor used is
      // that of the sizes, so in Shape mode they rise 0.5 although the edge is six times as wide.
      ASSERT_NEAR(world.y, 0.5f * c.sizeFactor, 1e-3f) << c.name;
    }
    EXPECT_LE(spread, c.shapeFactor + 1e-3f) << c.name;
    // The edge reaches one unit to each side before scaling. The upper bound shows no particle
    // starts outside it, the lower that the hundred of them nearly reach its end.
    EXPECT_GT(spread, 0.9f * c.shapeFactor) << c.name;

    // Starts over with a single particle, since with a hundred the widest vertex would measure the
    // spread of the edge and not the size of one square.
    system->Clear();
    system->Emit(1);
    const Vector2 centre = system->ParticleWorldPosition(system->Particles()[0]);
    // 100 px a unit, so the half-pixel rim is small beside the sizes compared.
    const DrawLog log = DrawOnce(*system, Affine2D::Scale({100.0f, 100.0f}) * Affine2D::Translate(-centre));
    ASSERT_EQ(log.calls.size(), 1u) << c.name;
    float half = 0.0f;
    for (const Vertex& v : log.calls[0].vertices) half = std::max(half, std::fabs(v.positionPx.x));
    // A size of 0.5 is 0.25 from centre to side, so 25 px at 100 px a unit, times the factor.
    // Hierarchy gives 150 px, Shape 25.
    EXPECT_NEAR(half, 25.0f * c.sizeFactor, 0.5f) << c.name;
    Destroy(parent);
  }
}

// [SECTION] Randomness

// Runs a fixed scene in a fresh engine and returns where its particles are and which draw
// the game-wide generator gives next.
struct Replay {
  std::vector<ParticleSystem::Particle> first;
  std::vector<ParticleSystem::Particle> second;
  // Shows whether particles drew from the game's generator: it stays the same only if the scene
  // used up as many numbers as the one compared with.
  float nextGameDraw = 0.0f;
};

Replay RunScene(std::uint64_t seed, bool withParticles, int framesBefore = 0) {
  EngineConfig config;
  config.seed = seed;
  Engine engine(config);
  // Holds copies, because the engine and its systems end with this function.
  Replay replay;
  const Configure spray = [](ParticleSystem& s) {
    // Speed, size and place are each random, so two runs agree only if their random numbers agree
    // from the first draw on.
    s.main.startSpeed = ParticleSystem::MinMaxCurve(1.0f, 3.0f);
    s.main.startSize = ParticleSystem::MinMaxCurve(0.1f, 0.4f);
    s.shape = {.enabled = true, .shapeType = ParticleSystem::ShapeType::Circle, .radius = 0.5f};
    s.emission.rateOverTime = 30.0f;
  };
  ParticleSystem* a = nullptr;
  ParticleSystem* b = nullptr;
  // Frames before the systems exist move the engine on, so that the systems are made in the middle
  // of a run and not at its very start.
  engine.RunFrames(framesBefore);
  if (withParticles) {
    a = AddSystem(engine, *engine.CreateGameObject("a"), spray);
    b = AddSystem(engine, *engine.CreateGameObject("b"), spray);
  }
  // 40 frames at 30 a second make about 20 particles a system, each the result of several draws.
  engine.RunFrames(40);
  if (withParticles) {
    replay.first.assign(a->Particles().begin(), a->Particles().end());
    replay.second.assign(b->Particles().begin(), b->Particles().end());
  }
  // Drawn last and from the living engine, after the same number of frames in either kind of
  // scene.
  replay.nextGameDraw = Random::Value();
  return replay;
}

bool SamePositions(const std::vector<ParticleSystem::Particle>& x, const std::vector<ParticleSystem::Particle>& y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Exact comparison in list order: a replay has to give the same bits, not merely a similar
    // spray. Two empty lists also count as the same, so the tests first assert that there are
    // particles.
    if (!(x[i].position == y[i].position) || x[i].startSize != y[i].startSize) return false;
  }
  return true;
}

TEST(ParticleRandomTest, SameSeedReplaysAndTheGameGeneratorIsUntouched) {
  const Replay once = RunScene(7, true);
  const Replay again = RunScene(7, true);
  ASSERT_FALSE(once.first.empty());
  EXPECT_TRUE(SamePositions(once.first, again.first));
  EXPECT_TRUE(SamePositions(once.second, again.second));
  // Two systems of one scene do not mirror each other, and another seed sprays otherwise.
  EXPECT_FALSE(SamePositions(once.first, once.second));
  // Guards against a generator that ignores the seed, which would pass the replay checks above.
  EXPECT_FALSE(SamePositions(once.first, RunScene(8, true).first));
  // The game's own draws are the same with or without effects on screen.
  EXPECT_EQ(once.nextGameDraw, RunScene(7, false).nextGameDraw);
}

TEST(ParticleRandomTest, EveryEngineCountsItsSystemsAfreshWhateverRanBefore) {
  // Engines made one after another in one place, their systems made after the first frame.
  const Replay once = RunScene(7, true, 1);
  // The second engine must not continue a count left by the first, or its systems would get other
  // random streams than those of the first run.
  const Replay again = RunScene(7, true, 1);
  ASSERT_FALSE(once.first.empty());
  EXPECT_TRUE(SamePositions(once.first, again.first));
  EXPECT_TRUE(SamePositions(once.second, again.second));
}

// [SECTION] Drawing

TEST_F(ParticleSystemTest, DrawsEveryParticleInOneBatchTintedByLifeAndFade) {
  ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
    s.main.startLifetimeSec = 1.0f;
    s.main.startColor = Color{1.0f, 0.5f, 0.25f, 1.0f};
    // From specks of 1 px to dots of 15 px radius, so outlines of every detail share the batch.
    s.main.startSize = ParticleSystem::MinMaxCurve(0.2f, 3.0f);
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = Gradient::Between(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
    s.particleStyle.blend = BlendMode::Additive;
    s.emission.bursts = {{.timeSec = 0.0f, .count = 12}};
  });
  // Half of the one-second life, so the fade over life stands at 0.5.
  RunFrames(30);
  ASSERT_EQ(system->ParticleCount(), 12);
  const float lifeAlpha = system->ParticleColor(system->Particles()[0]).a;
  EXPECT_NEAR(lifeAlpha, 0.5f, 1e-3f);

  // The particles sit at the origin, since speed is zero and the shape is off, which allows the
  // map to be a plain scale. The context's alpha of 0.5 comes on top of the fade over life.
  const DrawLog log = DrawOnce(*system, Affine2D::Scale({10.0f, 10.0f}), 0.5f);
  ASSERT_EQ(log.calls.size(), 1u);
  const DrawLog::Call& call = log.calls[0];
  EXPECT_EQ(call.mode, BlendMode::Additive);
  ASSERT_EQ(call.indices.size() % 3, 0u);
  // Shapes merged into one batch need their indices shifted by the vertices before them. An index
  // past the end would also make the lookups in a renderer invalid, hence an assertion.
  for (const std::uint32_t index : call.indices) ASSERT_LT(index, call.vertices.size());
  float maxAlpha = 0.0f;
  for (const Vertex& v : call.vertices) {
    if (v.color.a == 0.0f) continue;  // the soft rim
    // The colour is not multiplied by alpha: half faded, the vertices still carry the full 1, 0.5,
    // 0.25.
    EXPECT_FLOAT_EQ(v.color.r, 1.0f);
    EXPECT_FLOAT_EQ(v.color.g, 0.5f);
    EXPECT_FLOAT_EQ(v.color.b, 0.25f);
    maxAlpha = std::max(maxAlpha, v.color.a);
    // Sizes up to 3 at 10 px a unit: every filled corner within 15 px of the origin.
    EXPECT_LE(v.positionPx.Magnitude(), 15.0f + 1e-3f);
  }
  // Life and context fade multiply: 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(maxAlpha, lifeAlpha * 0.5f, 1e-4f);

  system->Clear();
  // An empty system makes no draw call at all, not one without vertices.
  EXPECT_TRUE(DrawOnce(*system, Affine2D::Identity()).calls.empty());
}

TEST_F(ParticleSystemTest, ParticleShapesFillTheirArea) {
  struct Case {
    const char* name;
    ShapeStyle style;
    // The area at size 1, where the shape fits a unit square. The circle has radius 0.5, so pi /
    // 4. The rounded square loses (4 - pi) * r * r at its corners, with r 0.25 about 0.054.
    float unitArea;
  } cases[] = {
      {"square", {.kind = ShapeKind::Rectangle}, 1.0f},
      {"circle", {.kind = ShapeKind::Circle}, Mathf::kPi * 0.25f},
      {"rounded", {.kind = ShapeKind::RoundedRectangle, .cornerRadius = 0.25f}, 1.0f - (4.0f - Mathf::kPi) * 0.0625f},
      {"star", {.kind = ShapeKind::Polygon, .points = ParticleSystem::StarPoints(5, 0.4f)}, 0.0f},
      {"star given clockwise", {.kind = ShapeKind::Polygon, .points = {}}, 0.0f},
  };
  // A five-tipped star: ten triangles from the centre to neighbouring corners.
  const float starArea = 10.0f * 0.5f * 0.5f * 0.2f * std::sin(Mathf::kPi / 5.0f);
  cases[3].unitArea = starArea;
  cases[4].style.points = ParticleSystem::StarPoints(5, 0.4f);
  // The same outline run the other way round. Filling must not depend on the winding, so both
  // stars are expected to have the same area.
  std::reverse(cases[4].style.points.begin(), cases[4].style.points.end());
  cases[4].unitArea = starArea;

  constexpr float kSizePx = 200.0f;
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
      s.main.startSize = 1.0f;
      s.particleStyle = c.style;
    });
    system->Emit(1);
    const DrawLog log = DrawOnce(*system, Affine2D::Scale({kSizePx, kSizePx}));
    ASSERT_EQ(log.calls.size(), 1u) << c.name;
    const DrawLog::Call& call = log.calls[0];
    float area = 0.0f;
    // Written as i + 2 < size and not as i < size - 2, which would wrap round for an empty list,
    // as the size is unsigned.
    for (std::size_t i = 0; i + 2 < call.indices.size(); i += 3) {
      const Vertex& a = call.vertices[call.indices[i]];
      const Vertex& b = call.vertices[call.indices[i + 1]];
      const Vertex& d = call.vertices[call.indices[i + 2]];
      // Leaves out the rim, whose triangles have at least one corner with zero alpha, and adds up
      // the solid fill. Triangles that overlap are counted twice, so a wrong triangulation shows
      // as too much area.
      if (a.color.a > 0 && b.color.a > 0 && d.color.a > 0) area += TriangleArea(a.positionPx, b.positionPx, d.positionPx);
    }
    const float expected = c.unitArea * kSizePx * kSizePx;
    // The fill stops half a pixel inside the edge; overlapping or missing triangles would
    // miss by far more.
    EXPECT_NEAR(area, expected, 0.04f * expected) << c.name;
    // Being inset, the fill can only be smaller than the ideal shape, so an equal or larger area
    // means overlapping triangles.
    EXPECT_LT(area, expected) << c.name;
    Destroy(&system->GetGameObject());
  }
}

}  // namespace
}  // namespace deepdrill::platform
