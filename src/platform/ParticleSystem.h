#pragma once
// ParticleSystem: dust, sparks, smoke and confetti. An emitter on an object spawns small
// procedural shapes that fly, fall, fade and shrink over their life, simulated in game time
// (a paused game freezes them) with a generator of its own, so effects never shift the
// draws the game's rules make.
//
// Index
//   [SECTION] Value types (MinMaxCurve, MinMaxGradient, Burst)
//   [SECTION] Settings (the modules)
//   [SECTION] ParticleSystem

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Curve.h"
#include "platform/Drawable.h"
#include "platform/Gradient.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/SeededRandom.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

/// A component that emits, simulates and draws particles in the x–y plane. Positions,
/// speeds and sizes are in world units (canvas units under a canvas); angles in degrees,
/// counter-clockwise. Particles are drawn in emission order, oldest first, in one batch.
class ParticleSystem : public Drawable {
 public:
  // [SECTION] Value types (MinMaxCurve, MinMaxGradient, Burst)

  /// How a MinMaxCurve yields its value.
  enum class CurveMode {
    Constant,      ///< constant
    TwoConstants,  ///< random between constantMin and constantMax
    Curve,         ///< curve × curveMultiplier
    TwoCurves,     ///< random between curveMin and curveMax, × curveMultiplier
  };

  /// A number that is constant, random in a range, or follows a curve over a normalised
  /// time (the system's duration for start values, the particle's life otherwise).
  struct MinMaxCurve {
    /// Which of the fields below give the value.
    CurveMode mode = CurveMode::Constant;
    /// The value in Constant mode.
    float constant = 0.0f;
    /// The ends of the range in TwoConstants mode (the constructors set both to the
    /// constant in Constant mode).
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    /// The shape in Curve mode.
    platform::Curve curve;
    /// The lower and upper shapes in TwoCurves mode.
    platform::Curve curveMin;
    platform::Curve curveMax;
    /// Scales the curves.
    float curveMultiplier = 1.0f;

    /// The constant 0.
    MinMaxCurve() = default;
    /// A constant (implicit, so settings read `startSpeed = 3.0f`).
    MinMaxCurve(float value);  // NOLINT(google-explicit-constructor)
    /// Random between min and max.
    MinMaxCurve(float min, float max);
    /// A curve times multiplier.
    MinMaxCurve(float multiplier, platform::Curve shape);
    /// Random between two curves, times multiplier.
    MinMaxCurve(float multiplier, platform::Curve lower, platform::Curve upper);

    /// The value at normalised time t for a draw random01 in [0, 1].
    float Evaluate(float t, float random01) const;
    /// The least and greatest value it can take: the constant, the range's ends, or the
    /// extreme key values times the multiplier.
    float LowerBound() const;
    float UpperBound() const;
  };

  /// How a MinMaxGradient yields its colour.
  enum class GradientMode {
    Color,        ///< color
    TwoColors,    ///< random blend of colorMin and colorMax
    Gradient,     ///< gradient at the normalised time
    RandomColor,  ///< gradient at a random time
  };

  /// A colour that is constant, random between two, or from a gradient.
  struct MinMaxGradient {
    /// Which of the fields below give the colour.
    GradientMode mode = GradientMode::Color;
    /// The colour in Color mode.
    Color color = Color::White();
    /// The two colours of TwoColors mode.
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    /// The gradient of Gradient and RandomColor modes.
    platform::Gradient gradient;

    /// Opaque white.
    MinMaxGradient() = default;
    /// One colour (implicit, so settings read `startColor = Color::White()`).
    MinMaxGradient(Color value);  // NOLINT(google-explicit-constructor)
    /// A random blend between two colours.
    MinMaxGradient(Color min, Color max);
    /// A gradient over the normalised time.
    MinMaxGradient(platform::Gradient value);  // NOLINT(google-explicit-constructor)

    /// The colour at normalised time t for a draw random01 in [0, 1].
    Color Evaluate(float t, float random01) const;
  };

  /// A burst of count particles at timeSec into each loop of the duration, repeated
  /// cycles times every intervalSec (cycles 0: every intervalSec until the loop ends).
  struct Burst {
    /// First firing, into the loop.
    float timeSec = 0.0f;
    /// Particles a firing.
    int count = 10;
    /// Firings per loop; 0: until the loop ends.
    int cycles = 1;
    /// Time between firings.
    float intervalSec = 0.01f;
  };

  /// Where live particles are kept: Local moves them with the emitter, World leaves them
  /// where they were emitted.
  enum class SimulationSpace { Local, World };

  /// Whose scale the system takes: Hierarchy the object's whole chain (lossy scale), Local
  /// the object's own, Shape the chain for the emission shape alone (sizes and speeds
  /// unscaled).
  enum class ScalingMode { Hierarchy, Local, Shape };

  /// The emission shape, in the object's x–y plane.
  enum class ShapeType {
    Circle,  ///< inside a circle of radius (within arc), flying outward from the centre
    Cone,    ///< from a base of half-width radius on x, flying up (+y) and fanning out by
             ///< up to angle at the base's ends (with radius 0: any tilt up to angle)
    Box,     ///< inside boxSize, flying up (+y)
    Edge,    ///< on a line of half-length radius along x, flying up (+y)
  };

  // [SECTION] Settings (the modules)

  /// Timing and the values each particle starts with.
  struct MainModule {
    /// Length of one emission loop.
    float durationSec = 5.0f;
    /// Starts the duration over at its end; otherwise emission stops there.
    bool looping = true;
    /// Time from Play until the first emission.
    float startDelaySec = 0.0f;
    /// Life of each particle.
    MinMaxCurve startLifetimeSec{5.0f};
    /// Speed along the shape's direction, units/s.
    MinMaxCurve startSpeed{5.0f};
    /// Size on both axes unless startSize3D, when startSizeX and startSizeY apply.
    MinMaxCurve startSize{1.0f};
    /// Sizes per axis (startSizeX, startSizeY) instead of startSize.
    bool startSize3D = false;
    /// Width and height when startSize3D.
    MinMaxCurve startSizeX{1.0f};
    MinMaxCurve startSizeY{1.0f};
    /// Turn of each particle at its start.
    MinMaxCurve startRotationDeg{0.0f};
    /// Colour of each particle at its start (SetStartColor makes it one colour).
    MinMaxGradient startColor{Color::White()};
    /// Downward acceleration in units/s² (along world −y).
    float gravityModifier = 0.0f;
    /// Where live particles are kept.
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Whose scale applies to the shape, sizes and speeds.
    ScalingMode scalingMode = ScalingMode::Hierarchy;
    /// Emission beyond this many live particles is dropped.
    int maxParticles = 1000;
    /// Play whenever the object becomes active.
    bool playOnAwake = true;
  };

  /// How many particles come out while playing.
  struct EmissionModule {
    /// Off: only Emit makes particles.
    bool enabled = true;
    /// Particles per second (evaluated over the duration).
    MinMaxCurve rateOverTime{10.0f};
    /// Bursts in each loop.
    std::vector<Burst> bursts;
  };

  /// Where particles start and which way they fly.
  struct ShapeModule {
    /// Off: from the object's origin, straight up (+y).
    bool enabled = true;
    /// Which shape.
    ShapeType shapeType = ShapeType::Cone;
    /// Cone half-angle.
    float angleDeg = 25.0f;
    /// Circle radius, cone base half-width, edge half-length.
    float radius = 1.0f;
    /// Fraction of the radius, from the rim inward, that emits (1: the whole disc, 0: the rim).
    float radiusThickness = 1.0f;
    /// Circle: the sector from +x counter-clockwise that emits.
    float arcDeg = 360.0f;
    /// Box width and height.
    Vector2 boxSize{1.0f, 1.0f};
    /// Offset and turn of the shape in the object's space.
    Vector2 position{};
    /// Turn of the shape (and its directions).
    float rotationDeg = 0.0f;
    /// 0: the shape's direction, 1: a random direction, blended between.
    float randomDirectionAmount = 0.0f;
  };

  /// A velocity added over the life, in the object's axes (not kept in the particle).
  struct VelocityOverLifetimeModule {
    /// Off: nothing added.
    bool enabled = false;
    /// The added velocity's components over the life, units/s.
    MinMaxCurve x{0.0f};
    MinMaxCurve y{0.0f};
  };

  /// Slows particles: speed above limit loses dampen of the excess every 1/60 s, and drag
  /// takes drag × speed per second.
  struct LimitVelocityOverLifetimeModule {
    /// Off: no slowing.
    bool enabled = false;
    /// Speed limit over the life, units/s.
    MinMaxCurve limit{1.0f};
    /// Share of the excess speed removed every 1/60 s, 0..1.
    float dampen = 0.0f;
    /// Share of the speed lost per second (exponential).
    float drag = 0.0f;
  };

  /// Colour multiplied over the life.
  struct ColorOverLifetimeModule {
    /// Off: the start colour throughout.
    bool enabled = false;
    /// Multiplies the start colour at each point of the life.
    platform::Gradient color;
  };

  /// Size multiplied over the life.
  struct SizeOverLifetimeModule {
    /// Off: the start size throughout.
    bool enabled = false;
    /// Multiplies the start size at each point of the life.
    MinMaxCurve size{1.0f, platform::Curve::Linear(1.0f, 0.0f)};
  };

  /// Turning speed over the life, degrees per second.
  struct RotationOverLifetimeModule {
    /// Off: particles keep their start turn.
    bool enabled = false;
    /// Degrees per second, counter-clockwise.
    MinMaxCurve angularVelocityDeg{45.0f};
  };

  /// One live particle. Position and velocity are in the simulation space (the object's
  /// unscaled frame for Local, the world for World).
  struct Particle {
    /// Where it is.
    Vector2 position;
    /// Its own velocity (gravity and damping change it; added velocity does not).
    Vector2 velocity;
    /// Time lived, and its whole life.
    float ageSec = 0.0f;
    float lifetimeSec = 1.0f;
    /// Width and height at the start.
    Vector2 startSize{1.0f, 1.0f};
    /// Current turn.
    float rotationDeg = 0.0f;
    /// Colour at the start.
    Color startColor = Color::White();
    /// Draws for the over-life modules (size, turn, velocity x, velocity y and limit).
    float random[4] = {};
  };

  // [SECTION] ParticleSystem

  /// The settings, read live every frame (changes apply to what is emitted next, and the
  /// over-life ones to every live particle).
  MainModule main;
  /// How many particles come out.
  EmissionModule emission;
  /// Where they start and which way they fly.
  ShapeModule shape;
  /// Velocity added over the life.
  VelocityOverLifetimeModule velocityOverLifetime;
  /// Slowing over the life.
  LimitVelocityOverLifetimeModule limitVelocityOverLifetime;
  /// Colour over the life.
  ColorOverLifetimeModule colorOverLifetime;
  /// Size over the life.
  SizeOverLifetimeModule sizeOverLifetime;
  /// Turning over the life.
  RotationOverLifetimeModule rotationOverLifetime;
  /// The look of one particle inside its size × size square: kind, fill (vertical gradient
  /// too), corner radius as a fraction of the size, polygon points, blend. Outlines are not
  /// drawn on particles.
  ShapeStyle particleStyle = RoundDot();

  /// Seeds the system's own generator from the engine's seed and the number of systems
  /// made before it in this engine.
  ParticleSystem();

  /// Starts emitting from the start of the duration (after the delay), unless already
  /// playing; withChildren: every ParticleSystem below the object too.
  void Play(bool withChildren = true);
  /// Stops emitting; live particles finish their life unless clear removes them at once.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes every live particle; emission goes on.
  void Clear(bool withChildren = true);
  /// Emits count particles at once (up to maxParticles), playing or not.
  void Emit(int count);
  /// Sets the start colour of particles emitted from now on to one colour.
  void SetStartColor(Color color);

  /// True from Play until Stop, or until a non-looping system's duration has passed.
  bool IsPlaying() const { return playing_; }
  /// Playing or with live particles (withChildren: any system below the object too).
  bool IsAlive(bool withChildren = true) const;
  /// Live particles of this system.
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, oldest first; valid until the next simulation step or emission.
  std::span<const Particle> Particles() const { return particles_; }
  /// Time into the current loop of the duration (0 during the start delay).
  float TimeSec() const { return static_cast<float>(loopTimeSec_); }

  /// The colour a particle is drawn with now: start colour × colour over its life.
  Color ParticleColor(const Particle& particle) const;
  /// The size a particle has now in its space: start size × size over its life.
  Vector2 ParticleSize(const Particle& particle) const;
  /// Where a particle is now in the world (screen pixels for a UI system).
  Vector2 ParticleWorldPosition(const Particle& particle) const;

  /// The default look: a white circle, alpha blended.
  static ShapeStyle RoundDot();
  /// Points of a star with tips points whose inner corners lie at innerRatio of the outer
  /// radius, counter-clockwise in the 0..1 square, first tip straight up (for Polygon).
  static std::vector<Vector2> StarPoints(int tips, float innerRatio);

  /// Plays when playOnAwake.
  void OnEnable() override;
  /// Stops and clears: a hidden effect leaves nothing behind.
  void OnDisable() override;
  /// Simulates the live particles and emits over this frame's game time.
  void Update() override;
  /// Draws every live particle through the context's renderer in one batch, coloured by
  /// particleStyle's fill × ParticleColor × the context's alpha, rim softened by half a pixel.
  void Draw(DrawContext& context) override;

 private:
  // The emitter's place this moment: world position, turn and the two scales.
  struct EmitterFrame {
    Vector2 position;
    float rotationRad = 0.0f;
    Vector2 shapeScale{1.0f, 1.0f};
    Vector2 particleScale{1.0f, 1.0f};
  };
  // A particle shape of unit size: its outline (counter-clockwise, in 0..1), the outward
  // normal at each outline point, and the triangles over an inner and an outer ring.
  struct UnitMesh {
    std::vector<Vector2> outline;
    std::vector<Vector2> normals;
    std::vector<std::uint32_t> indices;
  };

  std::vector<ParticleSystem*> Family(bool withChildren);
  void PlaySelf();
  void StopSelf(bool clear);
  EmitterFrame CurrentFrame() const;
  Affine2D LocalToWorld(const EmitterFrame& frame) const;
  void AdvanceEmission(double dtSec, const EmitterFrame& from, const EmitterFrame& to);
  void EmitAt(int count, const EmitterFrame& frame, float normalizedTime, float ageSec);
  // Advances one particle; false when its life is over.
  bool Simulate(Particle& particle, float dtSec, const EmitterFrame& frame) const;
  void SimulateAll(float dtSec, const EmitterFrame& frame);
  // Drops the outlines built for another look.
  void PrepareMeshes(const ShapeStyle& style);
  // The outline of the prepared look at a detail level (only circles have several).
  const UnitMesh& Mesh(int detail);

  SeededRandom random_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  double sincePlaySec_ = 0.0;  // counts up to the start delay, then stays
  double loopTimeSec_ = 0.0;
  double rateOwed_ = 0.0;  // fractional particles carried from frame to frame
  bool hasLastFrame_ = false;
  EmitterFrame lastFrame_;

  // Drawing scratch, kept between frames.
  static constexpr int kMeshDetails = 3;
  UnitMesh meshes_[kMeshDetails];
  ShapeStyle meshStyle_;
  bool meshBuilt_[kMeshDetails] = {};
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace deepdrill::platform
