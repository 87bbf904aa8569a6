/*
 * Carries particles from birth to triangles. Each frame with time to pass, Update reads the
 * emitter's pose once, steps the particles already alive, then emits the ones due, already aged to
 * the frame's end. Play, Stop and Emit feed the same particle list, and stopping emission leaves
 * live particles to finish unless they are cleared. Every particle draws its start values from the
 * system's own random sequence, so the order of those draws is part of the result. Draw places a
 * cached outline on each particle and sends the whole list to the renderer in one call.
 */
#include "platform/ParticleSystem.h"

// Index
//   [SECTION] Helpers
//   [SECTION] MinMaxCurve and MinMaxGradient
//   [SECTION] Lifetime and control
//   [SECTION] Emission
//   [SECTION] Simulation
//   [SECTION] Drawing

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

// [SECTION] Helpers

namespace {

// A zero or negative duration would loop for ever inside one frame.
constexpr double kMinDurationSec = 0.05;
// Emission owed within this much of a whole particle counts as whole, so a rate of 10
// gives 10 particles in 60 frames of 1/60 s despite rounding.
constexpr double kOwedSlack = 1e-6;
// Each side of a particle's edge fades over this much of a pixel.
constexpr float kRimPx = 0.5f;
// Circle outlines by on-screen radius: specks need few corners, large dots need more.
constexpr int kCircleSegments[] = {8, 12, 20};
// Draw compares a particle's radius with these: 2.9 px takes 8 corners, 3 px takes 12, and 10 px
// or more takes 20. There is one threshold fewer than there are segment counts.
constexpr float kCircleDetailRadiusPx[] = {3.0f, 10.0f};
// Steps per quarter turn of a rounded corner. Both ends are included, so each corner adds 5 points
// and the whole outline has 20.
constexpr int kCornerSegments = 4;

// Which system this is among those made in the running engine, so every system draws its
// own sequence and a replay draws the same ones whatever ran before it: each engine counts
// from 0.
struct SystemCounter {
  std::uint64_t next = 0;
};

// The counter moves on with every call, so the order in which systems are constructed decides
// which sequence each one gets. With no engine running, the static counter serves instead and
// counts on for the life of the process.
SeededRandom NextSystemRandom() {
  Engine* engine = Engine::CurrentOrNull();
  static SystemCounter withoutEngine;
  SystemCounter& counter = engine != nullptr ? engine->FacadeState<SystemCounter>() : withoutEngine;
  const std::uint64_t engineSeed = engine != nullptr ? engine->Config().seed : 0;
  const std::uint64_t index = counter.next++;
  // A different constant from the game-wide generator's seeding, so system 0 never replays
  // the game's own sequence.
  return SeededRandom::FromSeed64(engineSeed * 0x9E3779B97F4A7C15ULL + (index + 1) * 0xD1B54A32D192ED03ULL);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Turns v counter-clockwise by the angle whose cosine and sine are given. Passing -sn turns it
// back, which is how Simulate takes gravity into the emitter's frame.
Vector2 Rotated(Vector2 v, float cs, float sn) { return {v.x * cs - v.y * sn, v.x * sn + v.y * cs}; }

Vector2 Hadamard(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// a / b per axis; a collapsed axis keeps nothing rather than infinity.
Vector2 DivideSafe(Vector2 a, Vector2 b) {
  // Each axis is judged alone: {4, 4} by {2, 0} gives {2, 0}.
  return {std::fabs(b.x) > 1e-6f ? a.x / b.x : 0.0f, std::fabs(b.y) > 1e-6f ? a.y / b.y : 0.0f};
}

// Twice the signed area of the triangle o, a, b, positive when the three turn counter-clockwise:
// (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Needs a, b, c counter-clockwise. A point exactly on an edge counts as inside, so Triangulate
// won't cut an ear whose edge touches another corner.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a simple counter-clockwise outline; what is left when no ear is found
// (a degenerate outline) is fanned so nothing is lost.
std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& outline) {
  // Indices refer to the outline, not to the shrinking list of remaining corners. An outline of n
  // corners yields n - 2 triangles (a square gives 2), and fewer than 3 corners yield none.
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> rest(outline.size());
  std::iota(rest.begin(), rest.end(), 0u);
  while (rest.size() > 3) {
    bool clipped = false;
    const std::size_t n = rest.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
      // A hollow or straight corner can't be an ear: its triangle would lie outside the outline or
      // have no area.
      if (Cross(outline[a], outline[b], outline[c]) <= 0.0f) continue;
      bool empty = true;
      for (const std::uint32_t other : rest) {
        if (other == a || other == b || other == c) continue;
        if (InsideTriangle(outline[other], outline[a], outline[b], outline[c])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      // Erasing shifts the positions after i and changes the neighbours, so the scan starts again
      // from the first remaining corner.
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  // Also emits the last triangle of a normal outline, when exactly three corners remain. Writing
  // the test as i + 1 < size keeps an empty list from wrapping the unsigned count.
  for (std::size_t i = 1; i + 1 < rest.size(); ++i) out.insert(out.end(), {rest[0], rest[i], rest[i + 1]});
  return out;
}

}  // namespace

// [SECTION] MinMaxCurve and MinMaxGradient

ParticleSystem::MinMaxCurve::MinMaxCurve(float value)
    : mode(CurveMode::Constant), constant(value), constantMin(value), constantMax(value) {}

ParticleSystem::MinMaxCurve::MinMaxCurve(float min, float max)
    : mode(CurveMode::TwoConstants), constant(max), constantMin(min), constantMax(max) {}

ParticleSystem::MinMaxCurve::MinMaxCurve(float multiplier, platform::Curve shape)
    : mode(CurveMode::Curve), curve(std::move(shape)), curveMultiplier(multiplier) {}

ParticleSystem::MinMaxCurve::MinMaxCurve(float multiplier, platform::Curve lower, platform::Curve upper)
    : mode(CurveMode::TwoCurves), curveMin(std::move(lower)), curveMax(std::move(upper)), curveMultiplier(multiplier) {}

// t moves along the curves, while random01 picks a place between two limits: constants 2 and 6
// with random01 0.25 give 3. A caller that passes the same random01 each time stays at the same
// fraction between the two curves as t advances.
float ParticleSystem::MinMaxCurve::Evaluate(float t, float random01) const {
  switch (mode) {
    case CurveMode::Constant:
      return constant;
    case CurveMode::TwoConstants:
      return Mathf::LerpUnclamped(constantMin, constantMax, random01);
    case CurveMode::Curve:
      return curve.Evaluate(t) * curveMultiplier;
    case CurveMode::TwoCurves:
      return Mathf::LerpUnclamped(curveMin.Evaluate(t), curveMax.Evaluate(t), random01) * curveMultiplier;
  }
  return constant;
}

float ParticleSystem::MinMaxCurve::LowerBound() const {
  switch (mode) {
    case CurveMode::Constant:
      return constant;
    case CurveMode::TwoConstants:
      return std::min(constantMin, constantMax);
    case CurveMode::Curve:
      // A negative multiplier swaps the curve's ends, so both products are compared: a curve from
      // 0 to 2 times -3 has its lower bound at -6 and its upper bound at 0.
      return std::min(curve.MinValue() * curveMultiplier, curve.MaxValue() * curveMultiplier);
    case CurveMode::TwoCurves: {
      const float m = curveMultiplier;
      // A blend with random01 in 0..1 lies between the two curves, so the extremes of both curves
      // bound it.
      return std::min({curveMin.MinValue() * m, curveMin.MaxValue() * m, curveMax.MinValue() * m,
                       curveMax.MaxValue() * m});
    }
  }
  return constant;
}

float ParticleSystem::MinMaxCurve::UpperBound() const {
  switch (mode) {
    case CurveMode::Constant:
      return constant;
    case CurveMode::TwoConstants:
      return std::max(constantMin, constantMax);
    case CurveMode::Curve:
      return std::max(curve.MinValue() * curveMultiplier, curve.MaxValue() * curveMultiplier);
    case CurveMode::TwoCurves: {
      const float m = curveMultiplier;
      return std::max({curveMin.MinValue() * m, curveMin.MaxValue() * m, curveMax.MinValue() * m,
                       curveMax.MaxValue() * m});
    }
  }
  return constant;
}

ParticleSystem::MinMaxGradient::MinMaxGradient(Color value) : mode(GradientMode::Color), color(value) {}

ParticleSystem::MinMaxGradient::MinMaxGradient(Color min, Color max)
    : mode(GradientMode::TwoColors), colorMin(min), colorMax(max) {}

ParticleSystem::MinMaxGradient::MinMaxGradient(platform::Gradient value)
    : mode(GradientMode::Gradient), gradient(std::move(value)) {}

// RandomColor reads the gradient at random01 and ignores t, so the colour depends on the draw and
// not on the time; Gradient does the opposite.
Color ParticleSystem::MinMaxGradient::Evaluate(float t, float random01) const {
  switch (mode) {
    case GradientMode::Color:
      return color;
    case GradientMode::TwoColors:
      return Color::Lerp(colorMin, colorMax, random01);
    case GradientMode::Gradient:
      return gradient.Evaluate(t);
    case GradientMode::RandomColor:
      return gradient.Evaluate(random01);
  }
  return color;
}

// [SECTION] Lifetime and control

ParticleSystem::ParticleSystem() : random_(NextSystemRandom()) {}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return GetGameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* system : Family(withChildren)) system->StopSelf(clear);
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->particles_.clear();
}

void ParticleSystem::PlaySelf() {
  // Playing again while already playing changes nothing: the loop position, the start delay and
  // the owed fraction carry on. A restart needs a stop first, and particles left from the previous
  // run stay alive beside the new ones.
  if (playing_) return;
  playing_ = true;
  sincePlaySec_ = 0.0;
  loopTimeSec_ = 0.0;
  rateOwed_ = 0.0;
  // Emission spreads along the emitter's path from the previous frame; after a pause in
  // emission that path is stale.
  hasLastFrame_ = false;
}

// Without clear, only emission ends. Update goes on stepping the remaining particles until each
// reaches its lifetime.
void ParticleSystem::StopSelf(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

// Works on a stopped system too, and regardless of the start delay or emission.enabled. The
// particles start at the emitter's present pose with age 0, and the loop position only chooses
// where the start curves are read.
void ParticleSystem::Emit(int count) {
  const EmitterFrame frame = CurrentFrame();
  const double durationSec = std::max<double>(main.durationSec, kMinDurationSec);
  EmitAt(count, frame, static_cast<float>(loopTimeSec_ / durationSec), 0.0f);
}

void ParticleSystem::SetStartColor(Color color) { main.startColor = MinMaxGradient(color); }

bool ParticleSystem::IsAlive(bool withChildren) const {
  // A system waiting out its start delay is already playing, so it counts as alive before its
  // first particle exists.
  if (playing_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    if (system->playing_ || !system->particles_.empty()) return true;
  }
  return false;
}

void ParticleSystem::OnEnable() {
  hasLastFrame_ = false;
  if (main.playOnAwake) PlaySelf();
}

// A hidden effect is gone; shown again, a play-on-awake one starts afresh.
void ParticleSystem::OnDisable() { StopSelf(true); }

void ParticleSystem::Update() {
  const double dtSec = Time::DeltaTime();
  if (!(dtSec > 0.0)) return;  // a paused game holds every particle where it is
  const EmitterFrame frame = CurrentFrame();
  // With no previous frame the path has no length, so everything born in this frame starts at the
  // current position.
  const EmitterFrame from = hasLastFrame_ ? lastFrame_ : frame;
  // Living particles are stepped before new ones are added. The other way round, a newborn would
  // get this whole frame on top of the age EmitAt has already given it.
  SimulateAll(static_cast<float>(dtSec), frame);
  AdvanceEmission(dtSec, from, frame);
  lastFrame_ = frame;
  hasLastFrame_ = true;
}

ParticleSystem::EmitterFrame ParticleSystem::CurrentFrame() const {
  const Transform& transform = GetTransform();
  EmitterFrame frame;
  frame.position = transform.Position().XY();
  frame.rotationRad = transform.Rotation().ZDegrees() * Mathf::kDeg2Rad;
  const Vector2 lossy = transform.LossyScale().XY();
  const Vector2 own = transform.LocalScale().XY();
  switch (main.scalingMode) {
    // Hierarchy takes the scale of the whole parent chain, Local only the object's own. Both apply
    // it to the spawn area as well as to the particles.
    case ScalingMode::Hierarchy:
      frame.shapeScale = frame.particleScale = lossy;
      break;
    case ScalingMode::Local:
      frame.shapeScale = frame.particleScale = own;
      break;
    // Only the spawn area grows with the hierarchy; particle size, speed and gravity keep their
    // plain values.
    case ScalingMode::Shape:
      frame.shapeScale = lossy;
      frame.particleScale = {1.0f, 1.0f};
      break;
  }
  return frame;
}

Affine2D ParticleSystem::LocalToWorld(const EmitterFrame& frame) const {
  // Scales, then turns, then moves, the order in which EmitAt places a World particle. It uses
  // particleScale, so a Local position has to be stored with that scale divided out.
  return Affine2D::Translate(frame.position) * Affine2D::Rotate(frame.rotationRad) * Affine2D::Scale(frame.particleScale);
}

// [SECTION] Emission

void ParticleSystem::AdvanceEmission(double dtSec, const EmitterFrame& from, const EmitterFrame& to) {
  // Walks the frame in segments that end where the loop wraps. With a duration of 1 s, a loop time
  // of 0.9 and a frame of 0.3 s, the first segment covers 0.1 s and the second 0.2 s from the
  // loop's start.
  if (!playing_) return;
  double remaining = dtSec;
  double elapsed = 0.0;  // into this frame
  const double delaySec = main.startDelaySec;
  // The delay runs once for each start, not once per loop. If it ends inside the frame, the rest
  // still emits: with 0.05 s of delay left in a 0.1 s frame, emission gets the last 0.05 s and
  // elapsed starts at 0.05.
  if (sincePlaySec_ < delaySec) {
    const double leftSec = delaySec - sincePlaySec_;
    if (leftSec >= remaining) {
      sincePlaySec_ += remaining;
      return;
    }
    sincePlaySec_ = delaySec;
    remaining -= leftSec;
    elapsed += leftSec;
  }
  // A particle born offsetSec into the frame starts where the emitter was then and has
  // lived the rest of the frame already, so a moving or fast emitter leaves an even trail.
  const auto frameAt = [&](double offsetSec) {
    // Only the position is blended along the path; turn and scale are those at the frame's end.
    EmitterFrame at = to;
    at.position = Vector2::Lerp(from.position, to.position, static_cast<float>(offsetSec / dtSec));
    return at;
  };
  const auto ageAt = [&](double offsetSec) { return static_cast<float>(std::max(0.0, dtSec - offsetSec)); };

  const double durationSec = std::max<double>(main.durationSec, kMinDurationSec);
  // The small threshold ends the walk when only rounding residue is left. The minimum duration
  // ensures that each segment uses up real time.
  while (remaining > 1e-12 && playing_) {
    if (loopTimeSec_ >= durationSec) {
      // The duration was shortened under a running loop.
      if (!main.looping) {
        playing_ = false;
        break;
      }
      loopTimeSec_ = 0.0;
    }
    const double segStart = loopTimeSec_;
    const double segLen = std::min(remaining, durationSec - loopTimeSec_);
    const double segEnd = segStart + segLen;
    if (emission.enabled) {
      for (const Burst& burst : emission.bursts) {
        // Without a positive interval a burst fires once per loop, whatever its cycles say. With
        // one, cycles of 0 or less repeats until the duration ends, and 3 cycles at 0.2 s fire at
        // 0, 0.2 and 0.4 s after the burst's time.
        const bool repeats = burst.intervalSec > 0.0f && burst.cycles != 1;
        // Occurrence times are computed the same way in every frame, so each falls in
        // exactly one frame's half-open span.
        long k = repeats ? std::max(0L, static_cast<long>(std::floor((segStart - burst.timeSec) / burst.intervalSec)) - 1)
                         : 0L;
        // The start index is one step early to allow for rounding, and occurrences before the
        // segment are skipped. With a burst at 0 every 0.25 s and a segment from 0.6 s, k starts
        // at 1, skips 0.25 and 0.5, and 0.75 is the first candidate.
        for (;; ++k) {
          if (burst.cycles > 0 && k >= burst.cycles) break;
          if (!repeats && k > 0) break;
          const double atSec = static_cast<double>(burst.timeSec) + static_cast<double>(k) * burst.intervalSec;
          // An occurrence exactly at the segment's end is left to the next segment, so it can't
          // fire twice. One at or beyond the duration doesn't fire at all.
          if (atSec >= segEnd || atSec >= durationSec) break;
          if (atSec < segStart) continue;
          const double offset = elapsed + (atSec - segStart);
          EmitAt(burst.count, frameAt(offset), static_cast<float>(atSec / durationSec), ageAt(offset));
        }
      }
      // The rate is read once for the whole segment, at its start. A rate between two limits is
      // therefore drawn afresh for each segment.
      const float ratePerSec =
          emission.rateOverTime.Evaluate(static_cast<float>(segStart / durationSec), random_.Value());
      if (ratePerSec > 0.0f) {
        // The fraction carries over between segments. At 100 per second over 0.05 s with 0.5 owed,
        // 5.5 are due: five are born at 0.005, 0.015, 0.025, 0.035 and 0.045 s, and 0.5 stays
        // owed.
        const double owed = rateOwed_ + ratePerSec * segLen;
        const int whole = static_cast<int>(std::floor(owed + kOwedSlack));
        for (int j = 1; j <= whole; ++j) {
          const double bornSec = std::clamp((j - rateOwed_) / ratePerSec, 0.0, segLen);
          const double offset = elapsed + bornSec;
          EmitAt(1, frameAt(offset), static_cast<float>((segStart + bornSec) / durationSec), ageAt(offset));
        }
        // The slack can round up to a whole particle that was not quite due, which would leave a
        // tiny negative debt without the clamp.
        rateOwed_ = std::max(0.0, owed - whole);
      }
    }
    loopTimeSec_ = segEnd;
    remaining -= segLen;
    elapsed += segLen;
    if (loopTimeSec_ >= durationSec - 1e-9) {
      if (main.looping) {
        loopTimeSec_ = 0.0;
      } else {
        // Parking the time at the end lets a later Emit read the start curves at their end value
        // instead of at the loop's start.
        loopTimeSec_ = durationSec;
        playing_ = false;
      }
    }
  }
}

// Each particle picks a point and direction in the shape, then its start values, then its place in
// the simulation space. Adding, removing or reordering a random draw changes everything this
// system emits afterwards, and so what a replay shows.
void ParticleSystem::EmitAt(int count, const EmitterFrame& frame, float normalizedTime, float ageSec) {
  const float cs = std::cos(frame.rotationRad), sn = std::sin(frame.rotationRad);
  const float shapeCs = std::cos(shape.rotationDeg * Mathf::kDeg2Rad);
  const float shapeSn = std::sin(shape.rotationDeg * Mathf::kDeg2Rad);
  for (int i = 0; i < count; ++i) {
    // At the cap the rest of the request is dropped, not postponed; the caller's owed count treats
    // those particles as born.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Vector2 point{};
    Vector2 direction{0.0f, 1.0f};
    if (shape.enabled) {
      const float thickness = Mathf::Clamp01(shape.radiusThickness);
      switch (shape.shapeType) {
        case ShapeType::Circle: {
          const float angle = random_.Value() * shape.arcDeg * Mathf::kDeg2Rad;
          // Thickness 1 fills the disc and 0 leaves only the rim. With radius 2 and thickness 0.5,
          // the ring runs from 1 to 2, and a draw of 0.5 gives sqrt(2.5), about 1.58, a little
          // outside the middle radius.
          const float inner = shape.radius * (1.0f - thickness);
          // Uniform over the ring's area, not bunched at its centre.
          const float r = std::sqrt(Mathf::LerpUnclamped(inner * inner, shape.radius * shape.radius, random_.Value()));
          direction = {std::cos(angle), std::sin(angle)};
          point = direction * r;
          break;
        }
        case ShapeType::Cone: {
          const float side = random_.Value() < 0.5f ? -1.0f : 1.0f;
          const float across = side * Mathf::LerpUnclamped(1.0f - thickness, 1.0f, random_.Value());
          // The tilt grows with the distance from the middle: at 30 degrees, a particle halfway
          // out leans 15 degrees to its own side. With no radius all start at one point, so the
          // lean gets its own even draw across the full angle.
          const float tiltRad = shape.angleDeg * Mathf::kDeg2Rad *
                                (shape.radius > 0.0f ? across : random_.Range(-1.0f, 1.0f));
          point = {across * shape.radius, 0.0f};
          direction = {std::sin(tiltRad), std::cos(tiltRad)};
          break;
        }
        case ShapeType::Box:
          // Braces evaluate left to right, so x takes the first draw and y the second on every
          // compiler. Plain function arguments would not promise that order.
          point = {(random_.Value() - 0.5f) * shape.boxSize.x, (random_.Value() - 0.5f) * shape.boxSize.y};
          break;
        case ShapeType::Edge:
          point = {random_.Range(-1.0f, 1.0f) * shape.radius, 0.0f};
          break;
      }
      // The shape's turn applies before its offset, so the offset itself is not turned. Both are
      // in emitter units, and shapeScale multiplies the sum below.
      point = Rotated(point, shapeCs, shapeSn) + shape.position;
      direction = Rotated(direction, shapeCs, shapeSn);
      if (shape.randomDirectionAmount > 0.0f) {
        const float angle = random_.Value() * 2.0f * Mathf::kPi;
        const Vector2 any{std::cos(angle), std::sin(angle)};
        const Vector2 blended = Vector2::Lerp(direction, any, shape.randomDirectionAmount);
        // The blend is brought back to length 1 so that mixing directions doesn't slow the
        // particle. Two opposite directions can cancel out, and then the random one is used alone.
        direction = blended.Magnitude() > 1e-5f ? blended / blended.Magnitude() : any;
      }
    }

    Particle particle;
    const float speed = main.startSpeed.Evaluate(normalizedTime, random_.Value());
    particle.lifetimeSec = main.startLifetimeSec.Evaluate(normalizedTime, random_.Value());
    // Separate draws let width and height vary independently; the single size uses one draw for
    // both, which keeps the particle's proportions.
    if (main.startSize3D) {
      particle.startSize = {main.startSizeX.Evaluate(normalizedTime, random_.Value()),
                            main.startSizeY.Evaluate(normalizedTime, random_.Value())};
    } else {
      const float size = main.startSize.Evaluate(normalizedTime, random_.Value());
      particle.startSize = {size, size};
    }
    particle.rotationDeg = main.startRotationDeg.Evaluate(normalizedTime, random_.Value());
    particle.startColor = main.startColor.Evaluate(normalizedTime, random_.Value());
    // These stay with the particle for life: 0 serves size, 1 rotation, 2 added x velocity, 3
    // added y velocity and the speed limit. Fresh draws each frame would make a value between two
    // curves jump about.
    for (float& r : particle.random) r = random_.Value();

    const Vector2 scaledPoint = Hadamard(point, frame.shapeScale);
    if (main.simulationSpace == SimulationSpace::Local) {
      // The drawing frame applies the particle scale again, so undo it on the shape's point.
      particle.position = DivideSafe(scaledPoint, frame.particleScale);
      // Kept in emitter units without turn or scale, because drawing goes through the emitter's
      // current frame. Local particles therefore follow the emitter as it moves.
      particle.velocity = direction * speed;
    } else {
      // The emitter's pose is worked in at birth, so later moves of the emitter leave this
      // particle's position alone.
      particle.position = frame.position + Rotated(scaledPoint, cs, sn);
      particle.velocity = Rotated(Hadamard(direction * speed, frame.particleScale), cs, sn);
    }
    // The check comes after all draws, so a particle with no lifetime still uses up its share of
    // the random sequence. Keeping it out also protects the divisions by lifetime elsewhere.
    if (particle.lifetimeSec <= 0.0f) continue;
    // A particle whose whole life fits between its birth and the frame's end is never stored.
    if (ageSec > 0.0f && !Simulate(particle, ageSec, frame)) continue;
    particles_.push_back(particle);
  }
}

// [SECTION] Simulation

bool ParticleSystem::Simulate(Particle& particle, float dtSec, const EmitterFrame& frame) const {
  particle.ageSec += dtSec;
  // Leaving here keeps life below 1 for every curve read that follows.
  if (particle.ageSec >= particle.lifetimeSec) return false;
  const float life = particle.ageSec / particle.lifetimeSec;
  const bool local = main.simulationSpace == SimulationSpace::Local;
  const float cs = std::cos(frame.rotationRad), sn = std::sin(frame.rotationRad);

  // Gravity is in the particle's units along the world's down, whatever the emitter's turn.
  Vector2 accel{0.0f, -main.gravityModifier * std::fabs(frame.particleScale.y)};
  // Undoes the emitter's turn and scale so that the drawn result points straight down again. At a
  // vertical scale of 2 without a turn, a pull of 1 becomes 2 in the world, is stored as 1, and is
  // drawn as 2.
  if (local) accel = DivideSafe(Rotated(accel, cs, -sn), frame.particleScale);
  // Exact for a constant pull, so the fall does not depend on the frame rate.
  particle.position += particle.velocity * dtSec + accel * (0.5f * dtSec * dtSec);
  particle.velocity += accel * dtSec;

  if (limitVelocityOverLifetime.enabled) {
    const float limit = std::max(0.0f, limitVelocityOverLifetime.limit.Evaluate(life, particle.random[3]));
    const float speed = particle.velocity.Magnitude();
    if (speed > limit && speed > 0.0f) {
      // dampen is the share of the excess speed removed per 1/60 s. With limit 2, speed 6 and
      // dampen 0.5, one step of 1/60 s leaves 4; one step of 1/30 s leaves 3, the same as two
      // short steps.
      const float keep = std::pow(1.0f - Mathf::Clamp01(limitVelocityOverLifetime.dampen), dtSec * 60.0f);
      particle.velocity = particle.velocity * ((limit + (speed - limit) * keep) / speed);
    }
    // Drag acts at any speed, even below the limit. The exponential makes two half steps slow the
    // particle as much as one full step.
    if (limitVelocityOverLifetime.drag > 0.0f) {
      particle.velocity = particle.velocity * std::exp(-limitVelocityOverLifetime.drag * dtSec);
    }
  }
  if (velocityOverLifetime.enabled) {
    Vector2 added{velocityOverLifetime.x.Evaluate(life, particle.random[2]),
                  velocityOverLifetime.y.Evaluate(life, particle.random[3])};
    if (!local) added = Rotated(Hadamard(added, frame.particleScale), cs, sn);
    // Moves the position without entering the stored velocity, so the curve's value does not pile
    // up from frame to frame, and the limit and drag above don't act on it.
    particle.position += added * dtSec;
  }
  if (rotationOverLifetime.enabled) {
    particle.rotationDeg += rotationOverLifetime.angularVelocityDeg.Evaluate(life, particle.random[1]) * dtSec;
  }
  return true;
}

void ParticleSystem::SimulateAll(float dtSec, const EmitterFrame& frame) {
  // Compacted in place, so the survivors keep their order (oldest drawn first).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    if (!Simulate(particles_[i], dtSec, frame)) continue;
    if (kept != i) particles_[kept] = particles_[i];
    ++kept;
  }
  // Only cuts the stale tail, since kept can't exceed the old size.
  particles_.resize(kept);
}

Color ParticleSystem::ParticleColor(const Particle& particle) const {
  if (!colorOverLifetime.enabled) return particle.startColor;
  return Multiply(particle.startColor, colorOverLifetime.color.Evaluate(particle.ageSec / particle.lifetimeSec));
}

Vector2 ParticleSystem::ParticleSize(const Particle& particle) const {
  if (!sizeOverLifetime.enabled) return particle.startSize;
  return particle.startSize * sizeOverLifetime.size.Evaluate(particle.ageSec / particle.lifetimeSec, particle.random[0]);
}

Vector2 ParticleSystem::ParticleWorldPosition(const Particle& particle) const {
  // A Local position is mapped through the emitter's pose at the time of the call, which may have
  // changed since the last Update.
  if (main.simulationSpace == SimulationSpace::World) return particle.position;
  return LocalToWorld(CurrentFrame()).Apply(particle.position);
}

// [SECTION] Drawing

ShapeStyle ParticleSystem::RoundDot() {
  ShapeStyle style;
  style.kind = ShapeKind::Circle;
  return style;
}

// Points alternate between the outer radius 0.5 and the inner one, counter-clockwise around (0.5,
// 0.5), with the first tip at the top, (0.5, 1). Five tips give 10 points, 36 degrees apart.
std::vector<Vector2> ParticleSystem::StarPoints(int tips, float innerRatio) {
  tips = std::max(tips, 3);
  std::vector<Vector2> points;
  points.reserve(static_cast<std::size_t>(tips) * 2);
  for (int i = 0; i < tips * 2; ++i) {
    const float angle = Mathf::kPi * 0.5f + Mathf::kPi * static_cast<float>(i) / static_cast<float>(tips);
    const float r = (i % 2 == 0 ? 0.5f : 0.5f * innerRatio);
    points.push_back({0.5f + r * std::cos(angle), 0.5f + r * std::sin(angle)});
  }
  return points;
}

// Compares just the fields that shape the outline. Fill, gradient and blend are read at draw time,
// so changing them costs no rebuild. This must run before Mesh, which builds from the stored
// style.
void ParticleSystem::PrepareMeshes(const ShapeStyle& style) {
  if (style.kind == meshStyle_.kind && style.cornerRadius == meshStyle_.cornerRadius &&
      style.points == meshStyle_.points) {
    return;
  }
  meshStyle_ = style;
  for (bool& built : meshBuilt_) built = false;
}

const ParticleSystem::UnitMesh& ParticleSystem::Mesh(int detail) {
  if (meshStyle_.kind != ShapeKind::Circle) detail = kMeshDetails - 1;  // one outline serves every size
  UnitMesh& mesh = meshes_[detail];
  if (meshBuilt_[detail]) return mesh;
  // Set before building, so a polygon with too few points is also remembered as an empty mesh and
  // not tried again on each call.
  meshBuilt_[detail] = true;
  const ShapeStyle& style = meshStyle_;
  std::vector<Vector2>& outline = mesh.outline;
  outline.clear();
  const auto rectangle = [&] { outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; };
  switch (style.kind) {
    case ShapeKind::Rectangle:
      rectangle();
      break;
    case ShapeKind::Circle:
      for (int i = 0; i < kCircleSegments[detail]; ++i) {
        const float angle = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(kCircleSegments[detail]);
        outline.push_back({0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
      }
      break;
    case ShapeKind::RoundedRectangle: {
      const float r = Mathf::Clamp(style.cornerRadius, 0.0f, 0.5f);
      if (r <= 0.0f) {
        rectangle();
        break;
      }
      const Vector2 centres[4] = {{1 - r, r}, {1 - r, 1 - r}, {r, 1 - r}, {r, r}};
      for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= kCornerSegments; ++s) {
          // Corner 0 is the bottom right and sweeps from -90 to 0 degrees; the others follow
          // counter-clockwise, a quarter turn each.
          const float angle = Mathf::kPi * 0.5f * (static_cast<float>(corner) - 1.0f +
                                                   static_cast<float>(s) / kCornerSegments);
          outline.push_back(centres[corner] + Vector2{std::cos(angle), std::sin(angle)} * r);
        }
      }
      break;
    }
    case ShapeKind::Polygon: {
      if (style.points.size() < 3) break;  // nothing to fill
      outline = style.points;
      float area = 0.0f;
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
      }
      // Clockwise points would clip no ears and turn the rim inward.
      if (area < 0.0f) std::reverse(outline.begin(), outline.end());
      break;
    }
  }
  const std::size_t n = outline.size();
  mesh.normals.assign(n, Vector2{});
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 prev = outline[(i + n - 1) % n], here = outline[i], next = outline[(i + 1) % n];
    const auto outward = [](Vector2 from, Vector2 to) {
      const Vector2 edge = to - from;
      const float length = edge.Magnitude();
      // Right of the direction of travel is outward on a counter-clockwise outline: the bottom
      // edge (0,0) to (1,0) gives (0,-1). A zero edge adds nothing, which matters for a corner
      // radius of 0.5, where neighbouring corners share a point.
      return length > 1e-6f ? Vector2{edge.y / length, -edge.x / length} : Vector2{};
    };
    const Vector2 sum = outward(prev, here) + outward(here, next);
    const float length = sum.Magnitude();
    mesh.normals[i] = length > 1e-6f ? sum / length : Vector2{};
  }
  // Every particle repeats one index pattern over its 2n corners (inner, outer, ...): the
  // fill over the inner ring, then the rim between the rings.
  mesh.indices.clear();
  if (n >= 3) {
    // Inner corners sit at even positions and outer ones at odd, so doubling an outline index
    // picks the inner ring. A square takes 6 fill and 24 rim indices.
    for (const std::uint32_t index : Triangulate(outline)) mesh.indices.push_back(index * 2);
    for (std::size_t i = 0; i < n; ++i) {
      const auto inner = static_cast<std::uint32_t>(i * 2);
      const auto nextInner = static_cast<std::uint32_t>(((i + 1) % n) * 2);
      mesh.indices.insert(mesh.indices.end(), {inner, inner + 1, nextInner + 1, inner, nextInner + 1, nextInner});
    }
  }
  return mesh;
}

void ParticleSystem::Draw(DrawContext& context) {
  if (particles_.empty()) return;
  PrepareMeshes(particleStyle);
  // The finest outline has the most corners: room for it for every particle.
  const UnitMesh& finest = Mesh(kMeshDetails - 1);
  if (finest.outline.size() < 3) return;

  const EmitterFrame frame = CurrentFrame();
  const bool local = main.simulationSpace == SimulationSpace::Local;
  const Affine2D base = local ? context.worldToScreen * LocalToWorld(frame) : context.worldToScreen;
  // World particles carry no frame, so the emitter's scale reaches their size here.
  const Vector2 sizeScale =
      local ? Vector2{1.0f, 1.0f} : Vector2{std::fabs(frame.particleScale.x), std::fabs(frame.particleScale.y)};

  // Sized for the worst case before the raw write pointers are taken. Nothing in the loop may
  // resize these buffers, or the pointers would dangle.
  vertices_.resize(particles_.size() * finest.outline.size() * 2);
  indices_.resize(particles_.size() * finest.indices.size());
  Vertex* vertexOut = vertices_.data();
  std::uint32_t* indexOut = indices_.data();
  for (const Particle& particle : particles_) {
    Color tint = ParticleColor(particle);
    tint.a *= context.alpha;
    const Vector2 size = Hadamard(ParticleSize(particle), sizeScale);
    if (tint.a <= 0.0f || size.x == 0.0f || size.y == 0.0f) continue;

    const float turn = particle.rotationDeg * Mathf::kDeg2Rad;
    const float cs = std::cos(turn), sn = std::sin(turn);
    const Vector2 centre = base.Apply(particle.position);
    // ux and uy are the particle's full width and height as screen vectors, so a corner is the
    // centre plus each one times its offset from 0.5.
    const Vector2 ux = base.ApplyVector({cs * size.x, sn * size.x});
    const Vector2 uy = base.ApplyVector({-sn * size.y, cs * size.y});
    // The signed screen area of the particle, negative when the mapping mirrors it. Near zero it
    // has collapsed to a line, and the divisions by det below would blow up.
    const float det = ux.x * uy.y - uy.x * ux.y;
    if (std::fabs(det) < 1e-12f) continue;
    // A speck smaller than its rim keeps its centre: the inner edge stops at the middle.
    const float radiusPx = 0.5f * std::sqrt(std::fabs(det));
    const float inset = std::min(kRimPx, 0.5f * radiusPx);
    const int detail = radiusPx < kCircleDetailRadiusPx[0] ? 0 : radiusPx < kCircleDetailRadiusPx[1] ? 1 : 2;
    const UnitMesh& mesh = Mesh(detail);
    const std::size_t n = mesh.outline.size();
    // Normals map through the inverse transpose, which keeps them square to the edge under
    // a stretched or mirrored particle; for the usual turned and evenly scaled one that is
    // the map itself over its scale, with no root per corner.
    const float uxLength2 = ux.SqrMagnitude();
    // True when the two axes are square to each other and equally long, within a small relative
    // tolerance.
    const bool similar = std::fabs(Vector2::Dot(ux, uy)) <= 1e-4f * uxLength2 &&
                         std::fabs(uxLength2 - uy.SqrMagnitude()) <= 1e-4f * uxLength2;
    const float similarScale = similar ? 1.0f / std::sqrt(uxLength2) : 0.0f;

    const auto first = static_cast<std::uint32_t>(vertexOut - vertices_.data());
    for (std::size_t i = 0; i < n; ++i) {
      const Vector2 unit = mesh.outline[i];
      const Vector2 at = centre + ux * (unit.x - 0.5f) + uy * (unit.y - 0.5f);
      const Vector2 nu = mesh.normals[i];
      Vector2 normal;
      if (similar) {
        normal = (ux * nu.x + uy * nu.y) * similarScale;
      } else {
        // Dividing by the signed det keeps normals pointing outward when mirrored. With ux {4, 0}
        // and uy {0, 2}, a diagonal normal becomes about {0.45, 0.89}, leaning towards the short
        // axis.
        normal = {(uy.y * nu.x - ux.y * nu.y) / det, (-uy.x * nu.x + ux.x * nu.y) / det};
        const float length = normal.Magnitude();
        normal = length > 1e-9f ? normal / length : Vector2{};
      }
      // The blend follows the particle's own height, 0 at the bottom and 1 at the top, so the
      // gradient turns with the particle.
      const Color fill = particleStyle.gradient ? Color::Lerp(particleStyle.fill, particleStyle.gradientTop, unit.y)
                                                : particleStyle.fill;
      Color color = Multiply(fill, tint);
      *vertexOut++ = {at - normal * inset, color, {}};
      // The outer ring has no opacity, so the renderer's blend between the rings forms the soft
      // edge, half a pixel to each side of the true outline on all but the smallest particles.
      color.a = 0.0f;
      *vertexOut++ = {at + normal * kRimPx, color, {}};
    }
    // The mesh's indices count from 0, so each particle shifts them by the position of its own
    // first vertex.
    for (const std::uint32_t index : mesh.indices) *indexOut++ = first + index;
  }
  // Skipped particles and circles with fewer corners leave the end of the buffers unwritten; it is
  // cut off so stale triangles are not drawn.
  vertices_.resize(static_cast<std::size_t>(vertexOut - vertices_.data()));
  indices_.resize(static_cast<std::size_t>(indexOut - indices_.data()));
  if (!indices_.empty()) context.renderer.DrawTriangles(vertices_, indices_, 0, particleStyle.blend);
}

}  // namespace deepdrill::platform
