// The drill's rig: a round little digger riding a cone bit, authored in world units at the
// reference screen (the character scales it for other screens).
//
// Index
//   [SECTION] Geometry
//   [SECTION] Shapes
//   [SECTION] Bones and slots
//   [SECTION] Skins
//   [SECTION] Animations
//   [SECTION] Controller

#include "scenes/DrillRig.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/SkinCV.h"
#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Transform.h"

namespace deepdrill {
namespace {

using platform::AnimationClip;
using platform::AnimatorCondition;
using platform::AnimatorController;
using platform::BoneKey;
using platform::BoneProperty;
using platform::BoneTimeline;
using platform::Color;
using platform::Ease;
using platform::Rect;
using platform::ShapeKind;
using platform::ShapeStyle;
using platform::SkeletonAnimationData;
using platform::SkeletonAttachment;
using platform::SkeletonBoneData;
using platform::SkeletonCurve;
using platform::SkeletonData;
using platform::SkeletonSkin;
using platform::SkeletonSlotData;
using platform::SkinAttachment;
using platform::SkinColor;
using platform::SlotAttachmentKey;
using platform::SlotAttachmentTimeline;
using platform::SlotColorKey;
using platform::SlotColorTimeline;
using platform::Vector2;

// [SECTION] Geometry
//
// The character sweeps a circle of radius 0.3 (half its 0.6 width) up to 0.6 down, so it
// comes to rest with its origin 0.9 above the top of the block under it: the bit's tip
// sits just above -0.9 so that it touches the block it drills. The body is a 0.6 blob
// centred on the origin, the same width the wall clamp keeps free around the character.
static_assert(kDrillRestHeightWorld > 0.87f && kDrillRestHeightWorld < 0.91f);
constexpr float kBodyHalfWidth = 0.3f;
constexpr float kBodyHalfHeight = 0.27f;
constexpr float kBitTopY = -0.2f;       // bit bone, in the body's space
constexpr float kBitLength = 0.67f;     // to the tip: -0.87 below the origin
constexpr float kBitHalfWidth = 0.24f;  // at the collar
constexpr float kFootY = -0.27f;        // foot bones, in the body's space
constexpr float kFootHalfHeight = 0.05f;
// Standing on the goal floor the body stays where it dug and the feet come out under it
// (the goal's landing line lies deeper than its floor, so the bit's tip lands buried).
constexpr float kStandBodyY = 0.0f;
static_assert(-kFootY + kFootHalfHeight - kDrillStandingSoleWorld < 1e-5f &&
              kDrillStandingSoleWorld - (-kFootY + kFootHalfHeight) < 1e-5f);

constexpr float kDigSpinSec = 0.06f;  // half a turn of the bit's thread while digging
constexpr float kFeverSpinSec = 0.035f;

// Attachment names shared by animations.
constexpr const char* kThreadA = "a";
constexpr const char* kThreadB = "b";
constexpr const char* kEyeOpen = "open";
constexpr const char* kEyeCross = "cross";
constexpr const char* kEyeHappy = "happy";
constexpr const char* kMouthSmile = "smile";
constexpr const char* kMouthOpen = "open";
constexpr const char* kMouthFlat = "flat";
constexpr const char* kBase = "base";  // invisible anchor that lets a slot carry accessories

// [SECTION] Shapes

ShapeStyle Shape(ShapeKind kind, Color fill) {
  ShapeStyle style;
  style.kind = kind;
  style.fill = fill;
  return style;
}

// A white shape shaded from grey at the bottom: the slot's palette colour tints it.
ShapeStyle Shaded(ShapeKind kind, float bottomGrey, float outlineWidth = 0.0f) {
  ShapeStyle style = Shape(kind, Color{bottomGrey, bottomGrey, bottomGrey, 1.0f});
  style.gradient = true;
  style.gradientTop = Color::White();
  if (outlineWidth > 0.0f) {
    style.outlineWidth = outlineWidth;
    style.outline = Color{0.55f, 0.55f, 0.55f, 1.0f};
  }
  return style;
}

ShapeStyle Polygon(Color fill, std::vector<Vector2> points) {
  ShapeStyle style = Shape(ShapeKind::Polygon, fill);
  style.points = std::move(points);
  return style;
}

ShapeStyle Rounded(Color fill, float radius) {
  ShapeStyle style = Shape(ShapeKind::RoundedRectangle, fill);
  style.cornerRadius = radius;
  return style;
}

SkeletonAttachment Attach(std::string name, ShapeStyle shape, Rect rect) {
  return SkeletonAttachment{std::move(name), std::move(shape), rect};
}

// A rectangle given by its centre and size.
Rect Centered(float cx, float cy, float width, float height) {
  return Rect{cx - width * 0.5f, cy - height * 0.5f, width, height};
}

// The bit's cone in its bone's space: from the collar (y 0) down to the tip.
const Rect kConeRect{-kBitHalfWidth, -kBitLength, kBitHalfWidth * 2.0f, kBitLength};

// Half width of the cone at bone y (0 at the collar, -kBitLength at the tip).
float ConeHalfWidth(float y) { return kBitHalfWidth * (1.0f + y / kBitLength); }

// A slanted band of the bit's thread centred at bone y, as a polygon in the cone's rect.
std::vector<Vector2> ThreadBand(float centerY) {
  constexpr float kHalfThickness = 0.028f;
  constexpr float kSlant = 0.05f;  // the right end sits this much higher: a screw's lead
  auto toCone = [](float x, float y) {
    return Vector2{(x + kBitHalfWidth) / (2.0f * kBitHalfWidth), (y + kBitLength) / kBitLength};
  };
  const float leftBottom = centerY - kHalfThickness - kSlant * 0.5f;
  const float leftTop = centerY + kHalfThickness - kSlant * 0.5f;
  const float rightBottom = centerY - kHalfThickness + kSlant * 0.5f;
  const float rightTop = centerY + kHalfThickness + kSlant * 0.5f;
  // Slightly inside the cone's edge so the band never pokes out.
  auto edge = [](float y) { return ConeHalfWidth(y) * 0.94f; };
  return {toCone(-edge(leftTop), leftTop), toCone(-edge(leftBottom), leftBottom),
          toCone(edge(rightBottom), rightBottom), toCone(edge(rightTop), rightTop)};
}

// [SECTION] Bones and slots

struct Rig {
  int root = -1, body = -1, bit = -1, head = -1, eyeL = -1, eyeR = -1, armL = -1, armR = -1, footL = -1, footR = -1;
  int sArmL = -1, sArmR = -1, sFootL = -1, sFootR = -1, sBack = -1, sBit = -1, sBitShine = -1;
  std::array<int, 3> sThread{-1, -1, -1};
  int sBody = -1, sBelly = -1, sCollar = -1, sCheekL = -1, sCheekR = -1, sMouth = -1;
  int sEyeL = -1, sEyeR = -1, sShineL = -1, sShineR = -1, sFront = -1, sHat = -1;
};

int Bone(SkeletonData& data, const char* name, int parent, float x, float y) {
  SkeletonBoneData bone;
  bone.name = name;
  bone.parent = parent;
  bone.x = x;
  bone.y = y;
  return data.AddBone(bone);
}

int Slot(SkeletonData& data, const char* name, int bone, int drawOrder, const char* attachment,
         Color color = Color::White()) {
  SkeletonSlotData slot;
  slot.name = name;
  slot.bone = bone;
  slot.drawOrder = drawOrder;
  slot.color = color;
  slot.attachment = attachment;
  return data.AddSlot(slot);
}

// The classic skin's palette is also the rig's own look.
constexpr Color kClassicBody = Color::FromHex(0xFFC93C);
constexpr Color kClassicBelly = Color::FromHex(0xFFF1CC);
constexpr Color kClassicBit = Color::FromHex(0xC3CDD6);
constexpr Color kClassicThread = Color::FromHex(0x7D8A96);
constexpr Color kClassicCollar = Color::FromHex(0xE8553D);
constexpr Color kClassicLimb = Color::FromHex(0xF2A93B);
constexpr Color kCheek = Color::FromHex(0xFF7F8F, 0.55f);
constexpr Color kEyeDark = Color::FromHex(0x2B2B3A);
constexpr Color kInvisible = Color::Clear();

Rig BuildBones(SkeletonData& data) {
  Rig r;
  r.root = Bone(data, "root", -1, 0.0f, 0.0f);
  r.body = Bone(data, "body", r.root, 0.0f, 0.0f);
  r.bit = Bone(data, "bit", r.body, 0.0f, kBitTopY);
  r.head = Bone(data, "head", r.body, 0.0f, kBodyHalfHeight);
  r.eyeL = Bone(data, "eye_l", r.body, -0.11f, 0.05f);
  r.eyeR = Bone(data, "eye_r", r.body, 0.11f, 0.05f);
  r.armL = Bone(data, "arm_l", r.body, -0.29f, -0.07f);
  r.armR = Bone(data, "arm_r", r.body, 0.29f, -0.07f);
  r.footL = Bone(data, "foot_l", r.body, -0.13f, kFootY);
  r.footR = Bone(data, "foot_r", r.body, 0.13f, kFootY);

  // Limbs and the bit sit behind the body; the face, then masks and hats, in front.
  r.sArmL = Slot(data, "arm_l", r.armL, 0, "limb", kClassicLimb);
  r.sArmR = Slot(data, "arm_r", r.armR, 0, "limb", kClassicLimb);
  r.sFootL = Slot(data, "foot_l", r.footL, 0, "limb", kClassicLimb);
  r.sFootR = Slot(data, "foot_r", r.footR, 0, "limb", kClassicLimb);
  r.sBack = Slot(data, "back", r.head, 1, kBase);
  r.sBit = Slot(data, "bit", r.bit, 2, "cone", kClassicBit);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "thread_" + std::to_string(i);
    r.sThread[i] = Slot(data, name.c_str(), r.bit, 2, kThreadA, kClassicThread);
  }
  r.sBitShine = Slot(data, "bit_shine", r.bit, 2, "shine", Color{1, 1, 1, 0.35f});
  r.sBody = Slot(data, "body", r.body, 3, "blob", kClassicBody);
  r.sBelly = Slot(data, "belly", r.body, 4, "plate", kClassicBelly);
  r.sCollar = Slot(data, "collar", r.bit, 5, "ring", kClassicCollar);
  r.sCheekL = Slot(data, "cheek_l", r.body, 6, "dot", kCheek);
  r.sCheekR = Slot(data, "cheek_r", r.body, 6, "dot", kCheek);
  r.sMouth = Slot(data, "mouth", r.body, 6, kMouthSmile, kEyeDark);
  r.sEyeL = Slot(data, "eye_l", r.eyeL, 6, kEyeOpen, kEyeDark);
  r.sEyeR = Slot(data, "eye_r", r.eyeR, 6, kEyeOpen, kEyeDark);
  r.sShineL = Slot(data, "shine_l", r.eyeL, 7, "spark");
  r.sShineR = Slot(data, "shine_r", r.eyeR, 7, "spark");
  r.sFront = Slot(data, "front", r.body, 8, kBase);
  r.sHat = Slot(data, "hat", r.head, 9, kBase);

  const ShapeStyle white = Shape(ShapeKind::Circle, Color::White());
  data.AddAttachment(r.sArmL, Attach("limb", Shaded(ShapeKind::Circle, 0.8f, 0.018f), Centered(0, 0, 0.12f, 0.12f)));
  data.AddAttachment(r.sArmR, Attach("limb", Shaded(ShapeKind::Circle, 0.8f, 0.018f), Centered(0, 0, 0.12f, 0.12f)));
  for (int slot : {r.sFootL, r.sFootR}) {
    data.AddAttachment(
        slot, Attach("limb", Shaded(ShapeKind::Circle, 0.75f, 0.018f), Centered(0, 0, 0.17f, kFootHalfHeight * 2.0f)));
  }
  for (int slot : {r.sBack, r.sFront, r.sHat}) {
    data.AddAttachment(slot, Attach(kBase, Shape(ShapeKind::Rectangle, kInvisible), Centered(0, 0, 0.01f, 0.01f)));
  }

  ShapeStyle cone = Shaded(ShapeKind::Polygon, 0.7f, 0.02f);
  cone.points = {{0.0f, 1.0f}, {0.46f, 0.03f}, {0.5f, 0.0f}, {0.54f, 0.03f}, {1.0f, 1.0f}};
  data.AddAttachment(r.sBit, Attach("cone", cone, kConeRect));
  // Two phases of the thread, half a pitch apart: swapping them spins the bit.
  constexpr float kPitch = 0.17f;
  for (int i = 0; i < 3; ++i) {
    const float y = -0.1f - kPitch * static_cast<float>(i);
    data.AddAttachment(r.sThread[i], Attach(kThreadA, Polygon(Color::White(), ThreadBand(y)), kConeRect));
    data.AddAttachment(r.sThread[i],
                       Attach(kThreadB, Polygon(Color::White(), ThreadBand(y - kPitch * 0.5f)), kConeRect));
  }
  data.AddAttachment(
      r.sBitShine,
      Attach("shine", Polygon(Color::White(), {{0.16f, 0.92f}, {0.47f, 0.12f}, {0.3f, 0.92f}}), kConeRect));

  data.AddAttachment(r.sBody, Attach(
                                  "blob",
                                  [] {
                                    ShapeStyle s = Shaded(ShapeKind::RoundedRectangle, 0.82f, 0.024f);
                                    s.cornerRadius = 0.23f;
                                    return s;
                                  }(),
                                  Centered(0, 0, kBodyHalfWidth * 2.0f, kBodyHalfHeight * 2.0f)));
  data.AddAttachment(r.sBelly,
                     Attach("plate", Shape(ShapeKind::Circle, Color::White()), Centered(0, -0.01f, 0.44f, 0.36f)));
  data.AddAttachment(r.sCollar, Attach(
                                    "ring",
                                    [] {
                                      ShapeStyle s = Shaded(ShapeKind::RoundedRectangle, 0.78f, 0.016f);
                                      s.cornerRadius = 0.04f;
                                      return s;
                                    }(),
                                    Centered(0, 0.0f, 0.54f, 0.09f)));
  data.AddAttachment(r.sCheekL, Attach("dot", white, Centered(-0.19f, -0.04f, 0.09f, 0.055f)));
  data.AddAttachment(r.sCheekR, Attach("dot", white, Centered(0.19f, -0.04f, 0.09f, 0.055f)));

  // Mouth: a small smile, an open "o" and a flat line.
  data.AddAttachment(
      r.sMouth,
      Attach(kMouthSmile,
             Polygon(Color::White(), {{0.0f, 1.0f}, {0.15f, 0.35f}, {0.5f, 0.0f}, {0.85f, 0.35f}, {1.0f, 1.0f}}),
             Centered(0, -0.075f, 0.09f, 0.045f)));
  data.AddAttachment(r.sMouth, Attach(kMouthOpen, white, Centered(0, -0.08f, 0.07f, 0.07f)));
  data.AddAttachment(r.sMouth, Attach(kMouthFlat, Rounded(Color::White(), 0.01f), Centered(0, -0.075f, 0.08f, 0.02f)));

  for (int slot : {r.sEyeL, r.sEyeR}) {
    data.AddAttachment(slot, Attach(kEyeOpen, white, Centered(0, 0, 0.075f, 0.1f)));
    // A plus turned a quarter: a cross for the dazed and the dead.
    data.AddAttachment(slot, Attach(kEyeCross,
                                    Polygon(Color::White(), {{0.0f, 0.15f},
                                                             {0.15f, 0.0f},
                                                             {0.5f, 0.35f},
                                                             {0.85f, 0.0f},
                                                             {1.0f, 0.15f},
                                                             {0.65f, 0.5f},
                                                             {1.0f, 0.85f},
                                                             {0.85f, 1.0f},
                                                             {0.5f, 0.65f},
                                                             {0.15f, 1.0f},
                                                             {0.0f, 0.85f},
                                                             {0.35f, 0.5f}}),
                                    Centered(0, 0, 0.1f, 0.1f)));
    // Closed and smiling: an upturned arc.
    data.AddAttachment(
        slot, Attach(kEyeHappy,
                     Polygon(Color::White(),
                             {{0.0f, 0.2f}, {0.5f, 1.0f}, {1.0f, 0.2f}, {0.82f, 0.0f}, {0.5f, 0.55f}, {0.18f, 0.0f}}),
                     Centered(0, 0, 0.1f, 0.07f)));
  }
  for (int slot : {r.sShineL, r.sShineR}) {
    data.AddAttachment(slot, Attach("spark", white, Centered(0.015f, 0.022f, 0.028f, 0.028f)));
  }
  return r;
}

// [SECTION] Skins

struct Palette {
  Color body;
  Color belly;
  Color bit;
  Color thread;
  Color collar;
  Color limb;
  Color eye = kEyeDark;
  Color cheek = kCheek;
  // On a dark face the mouth is drawn light.
  Color mouth = kEyeDark;
};

SkinAttachment Accessory(int slot, ShapeStyle shape, Rect rect) {
  return SkinAttachment{slot, Attach("accessory", std::move(shape), rect)};
}

SkeletonSkin MakeSkin(const Rig& r, int index, const Palette& p, std::vector<SkinAttachment> accessories) {
  SkeletonSkin skin;
  skin.name = std::to_string(index);
  auto color = [&skin](int slot, Color c) { skin.colors.push_back(SkinColor{slot, c}); };
  color(r.sBody, p.body);
  color(r.sBelly, p.belly);
  color(r.sBit, p.bit);
  for (int slot : r.sThread) color(slot, p.thread);
  color(r.sCollar, p.collar);
  for (int slot : {r.sArmL, r.sArmR, r.sFootL, r.sFootR}) color(slot, p.limb);
  color(r.sEyeL, p.eye);
  color(r.sEyeR, p.eye);
  color(r.sMouth, p.mouth);
  color(r.sCheekL, p.cheek);
  color(r.sCheekR, p.cheek);
  skin.accessories = std::move(accessories);
  return skin;
}

// Ears behind the head: two circles on the head bone.
std::vector<SkinAttachment> Ears(const Rig& r, Color outer, Color inner, float size) {
  const float x = 0.17f;
  return {Accessory(r.sBack, Shape(ShapeKind::Circle, outer), Centered(-x, -0.03f, size, size)),
          Accessory(r.sBack, Shape(ShapeKind::Circle, outer), Centered(x, -0.03f, size, size)),
          Accessory(r.sBack, Shape(ShapeKind::Circle, inner), Centered(-x, -0.03f, size * 0.55f, size * 0.55f)),
          Accessory(r.sBack, Shape(ShapeKind::Circle, inner), Centered(x, -0.03f, size * 0.55f, size * 0.55f))};
}

// A four-pointed sparkle.
ShapeStyle Sparkle(Color c) {
  return Polygon(
      c,
      {{0.5f, 0.0f}, {0.6f, 0.4f}, {1.0f, 0.5f}, {0.6f, 0.6f}, {0.5f, 1.0f}, {0.4f, 0.6f}, {0.0f, 0.5f}, {0.4f, 0.4f}});
}

struct Look {
  Palette palette;
  std::vector<SkinAttachment> accessories;
};
using LookMaker = Look (*)(const Rig&);

constexpr Color Hex(unsigned rgb) { return Color::FromHex(rgb); }

// Row i dresses skin i of the catalogue; a skin added there without a look here, or a look
// left over, stops the build.
constexpr auto kLooks = std::to_array<LookMaker>({
    // 0 Classic: the miner's yellow with a red collar.
    [](const Rig&) -> Look {
      return Look{{kClassicBody, kClassicBelly, kClassicBit, kClassicThread, kClassicCollar, kClassicLimb}, {}};
    },

    // 1 Copper: burnished metal and brass goggles pushed up on the forehead.
    [](const Rig& r) -> Look {
      return Look{
          {Hex(0xD9824A), Hex(0xF7D5B8), Hex(0xE3A56E), Hex(0x9A5530), Hex(0x6E3A22), Hex(0xB8653A)},
          {Accessory(r.sHat, Rounded(Hex(0x5A2E1A), 0.02f), Centered(0, -0.07f, 0.58f, 0.05f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xC98B3A)), Centered(-0.09f, -0.06f, 0.13f, 0.13f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xC98B3A)), Centered(0.09f, -0.06f, 0.13f, 0.13f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0x9FE2F2)), Centered(-0.09f, -0.06f, 0.085f, 0.085f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0x9FE2F2)), Centered(0.09f, -0.06f, 0.085f, 0.085f))}};
    },

    // 2 Lime: fresh green with a leaf sprouting from the top.
    [](const Rig& r) -> Look {
      return Look{
          {Hex(0x9BD64A), Hex(0xEAF7C8), Hex(0xDDE98A), Hex(0x5E8F25), Hex(0x3F7A2A), Hex(0x7DBB35)},
          {Accessory(r.sBack, Rounded(Hex(0x5E8F25), 0.01f), Centered(0.0f, 0.04f, 0.025f, 0.1f)),
           Accessory(r.sBack, Polygon(Hex(0x4CAF50), {{0.0f, 0.0f}, {0.55f, 0.25f}, {1.0f, 1.0f}, {0.3f, 0.7f}}),
                     Centered(0.07f, 0.1f, 0.16f, 0.12f))}};
    },

    // 3 Bubblegum: pink, with a bubble blown from the mouth.
    [](const Rig& r) -> Look {
      return Look{{Hex(0xFF8FC2), Hex(0xFFE0EE), Hex(0xFFC2DD), Hex(0xE0569A), Hex(0xB83E7E), Hex(0xF06EAA)},
                  {Accessory(r.sFront, Shape(ShapeKind::Circle, Hex(0xFF6FAE)), Centered(0.06f, -0.1f, 0.13f, 0.13f)),
                   Accessory(r.sFront, Shape(ShapeKind::Circle, Color::FromHex(0xFFFFFF, 0.8f)),
                             Centered(0.035f, -0.075f, 0.03f, 0.03f))}};
    },

    // 4 Ocean: deep blue with a fin on top.
    [](const Rig& r) -> Look {
      return Look{{Hex(0x3FA9E0), Hex(0xD4F0FF), Hex(0x9BD8F5), Hex(0x1F6F9E), Hex(0x1B4F7A), Hex(0x2E8FCA)},
                  {Accessory(r.sBack, Polygon(Hex(0x2E8FCA), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.35f, 1.0f}}),
                             Centered(0.02f, 0.05f, 0.18f, 0.16f))}};
    },

    // 5 Sunset: orange into violet, with shades.
    [](const Rig& r) -> Look {
      return Look{
          {Hex(0xFF8A4C), Hex(0xFFE3C4), Hex(0xFF6F61), Hex(0xA63A5A), Hex(0x7A3E8F), Hex(0xF0653F)},
          {Accessory(r.sFront, Rounded(Hex(0x2B1B3A), 0.03f), Centered(-0.11f, 0.05f, 0.16f, 0.1f)),
           Accessory(r.sFront, Rounded(Hex(0x2B1B3A), 0.03f), Centered(0.11f, 0.05f, 0.16f, 0.1f)),
           Accessory(r.sFront, Shape(ShapeKind::Rectangle, Hex(0x2B1B3A)), Centered(0.0f, 0.07f, 0.08f, 0.02f)),
           Accessory(r.sFront, Rounded(Color::FromHex(0xFFB38A, 0.9f), 0.01f), Centered(-0.14f, 0.07f, 0.04f, 0.02f)),
           Accessory(r.sFront, Rounded(Color::FromHex(0xFFB38A, 0.9f), 0.01f), Centered(0.08f, 0.07f, 0.04f, 0.02f))}};
    },

    // 6 Mint Choco: mint body, chocolate bit and chips.
    [](const Rig& r) -> Look {
      return Look{{Hex(0x8FE3CF), Hex(0xE6FBF5), Hex(0x7A4B32), Hex(0x4E2E1F), Hex(0x5A3826), Hex(0x6CCBB4)},
                  {Accessory(r.sBody, Polygon(Hex(0x5A3826), {{0, 0}, {1, 0.2f}, {0.6f, 1}}),
                             Centered(-0.22f, 0.14f, 0.06f, 0.05f)),
                   Accessory(r.sBody, Polygon(Hex(0x5A3826), {{0, 0.3f}, {1, 0}, {0.4f, 1}}),
                             Centered(0.2f, 0.17f, 0.06f, 0.05f)),
                   Accessory(r.sBody, Polygon(Hex(0x5A3826), {{0, 0}, {1, 0.4f}, {0.2f, 1}}),
                             Centered(0.24f, -0.1f, 0.05f, 0.05f)),
                   Accessory(r.sBody, Polygon(Hex(0x5A3826), {{0.2f, 0}, {1, 0.6f}, {0, 1}}),
                             Centered(-0.25f, -0.12f, 0.05f, 0.05f)),
                   Accessory(r.sBody, Polygon(Hex(0x5A3826), {{0, 0}, {1, 0}, {0.5f, 1}}),
                             Centered(0.02f, 0.22f, 0.06f, 0.04f))}};
    },

    // 7 Tiger: orange with black stripes and round ears.
    [](const Rig& r) -> Look {
      std::vector<SkinAttachment> tiger = Ears(r, Hex(0xF59A2F), Hex(0xFFE1B8), 0.14f);
      const Color stripe = Hex(0x2F2320);
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0, 0.4f}, {1, 0}, {1, 0.35f}, {0, 1}}),
                                Centered(-0.26f, 0.08f, 0.08f, 0.09f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0, 0}, {1, 0.4f}, {1, 1}, {0, 0.35f}}),
                                Centered(0.26f, 0.08f, 0.08f, 0.09f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0, 0.4f}, {1, 0}, {1, 0.35f}, {0, 1}}),
                                Centered(-0.26f, -0.1f, 0.08f, 0.09f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0, 0}, {1, 0.4f}, {1, 1}, {0, 0.35f}}),
                                Centered(0.26f, -0.1f, 0.08f, 0.09f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0.3f, 0}, {0.7f, 0}, {1, 1}, {0, 1}}),
                                Centered(0.0f, 0.225f, 0.1f, 0.06f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0.35f, 0}, {0.65f, 0}, {1, 1}, {0, 1}}),
                                Centered(-0.1f, 0.235f, 0.05f, 0.04f)));
      tiger.push_back(Accessory(r.sBody, Polygon(stripe, {{0.35f, 0}, {0.65f, 0}, {1, 1}, {0, 1}}),
                                Centered(0.1f, 0.235f, 0.05f, 0.04f)));
      return Look{{Hex(0xF59A2F), Hex(0xFFF3DF), Hex(0xFFD48A), Hex(0x2F2320), Hex(0x2F2320), Hex(0xE07F1A)},
                  std::move(tiger)};
    },

    // 8 Panda: white with black ears, eye patches and limbs, a bamboo-green collar.
    [](const Rig& r) -> Look {
      const Color black = Hex(0x2C2E33);
      std::vector<SkinAttachment> panda = Ears(r, black, black, 0.14f);
      // Patches wide enough to ring the eyes, which are drawn white on them.
      panda.push_back(Accessory(r.sBelly, Shape(ShapeKind::Circle, black), Centered(-0.115f, 0.04f, 0.17f, 0.19f)));
      panda.push_back(Accessory(r.sBelly, Shape(ShapeKind::Circle, black), Centered(0.115f, 0.04f, 0.17f, 0.19f)));
      Palette p{Hex(0xF7F7F2), Hex(0xFFFFFF), Hex(0x60646C), Hex(0x2C2E33), Hex(0x7CB342), black};
      p.eye = Hex(0xFFFFFF);
      return Look{p, std::move(panda)};
    },

    // 9 Robot: brushed steel, an antenna, cyan eyes and bolts.
    [](const Rig& r) -> Look {
      Palette p{Hex(0xB9C3CC), Hex(0xDDE4EA), Hex(0x8A96A3), Hex(0x4D5866), Hex(0x3D8BFF), Hex(0x8A96A3)};
      p.eye = Hex(0x2FD8F0);
      p.cheek = Color::Clear();
      return Look{p,
                  {Accessory(r.sBack, Rounded(Hex(0x6B7785), 0.01f), Centered(0.0f, 0.07f, 0.025f, 0.14f)),
                   Accessory(r.sBack, Shape(ShapeKind::Circle, Hex(0xFF4D5E)), Centered(0.0f, 0.15f, 0.06f, 0.06f)),
                   Accessory(r.sBody, Shape(ShapeKind::Circle, Hex(0x6B7785)), Centered(-0.25f, 0.0f, 0.04f, 0.04f)),
                   Accessory(r.sBody, Shape(ShapeKind::Circle, Hex(0x6B7785)), Centered(0.25f, 0.0f, 0.04f, 0.04f)),
                   Accessory(r.sFront, Rounded(Hex(0x4D5866), 0.008f), Centered(0.0f, -0.08f, 0.11f, 0.035f))}};
    },

    // 10 Ninja: a dark hood with a bare band across the eyes and a red headband.
    [](const Rig& r) -> Look {
      Palette p{Hex(0x2E3248), Hex(0x363B55), Hex(0x6B7088), Hex(0x1C1F2E), Hex(0xD62839), Hex(0x23263A)};
      p.cheek = Color::Clear();
      p.mouth = Hex(0x8C92B0);
      return Look{p,
                  {Accessory(r.sBelly, Rounded(Hex(0xF2C9A0), 0.05f), Centered(0.0f, 0.05f, 0.38f, 0.12f)),
                   Accessory(r.sHat, Rounded(Hex(0xD62839), 0.015f), Centered(0.0f, -0.065f, 0.6f, 0.05f)),
                   Accessory(r.sHat, Polygon(Hex(0xD62839), {{0, 0.6f}, {1, 0}, {0.85f, 1}}),
                             Centered(0.34f, -0.03f, 0.12f, 0.08f)),
                   Accessory(r.sHat, Polygon(Hex(0xB51F2E), {{0, 0.4f}, {1, 0.0f}, {0.7f, 1}}),
                             Centered(0.36f, -0.1f, 0.12f, 0.07f))}};
    },

    // 11 Pirate: a red bandana with white dots and a patch over one eye.
    [](const Rig& r) -> Look {
      const Color red = Hex(0xC62828);
      return Look{
          {Hex(0xE3B27C), Hex(0xFFF0DC), Hex(0xC9A227), Hex(0x7E5F12), Hex(0x2F2F2F), Hex(0xC98F55)},
          {Accessory(r.sHat, Polygon(red, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.9f, 0.7f}, {0.5f, 1.0f}, {0.1f, 0.7f}}),
                     Centered(0.0f, -0.03f, 0.58f, 0.16f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xFFFFFF)), Centered(-0.14f, 0.0f, 0.035f, 0.035f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xFFFFFF)), Centered(0.02f, 0.03f, 0.035f, 0.035f)),
           Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xFFFFFF)), Centered(0.16f, -0.01f, 0.035f, 0.035f)),
           Accessory(r.sHat, Polygon(red, {{0, 1}, {1, 0.6f}, {0.6f, 0}}), Centered(-0.33f, -0.06f, 0.1f, 0.1f)),
           Accessory(r.sFront, Polygon(Hex(0x1E1E1E), {{0.0f, 0.2f}, {1.0f, 0.95f}, {1.0f, 1.0f}, {0.0f, 0.3f}}),
                     Centered(0.02f, 0.1f, 0.3f, 0.16f)),
           Accessory(r.sFront, Shape(ShapeKind::Circle, Hex(0x1E1E1E)), Centered(0.11f, 0.05f, 0.11f, 0.11f))}};
    },

    // 12 Champion: gold all over, a crown and a medal.
    [](const Rig& r) -> Look {
      return Look{{Hex(0xFFD23F), Hex(0xFFF6D0), Hex(0xF2C230), Hex(0xB8860B), Hex(0xD62828), Hex(0xF0B400)},
                  {Accessory(r.sHat,
                             Polygon(Hex(0xFFC107), {{0.0f, 0.0f},
                                                     {1.0f, 0.0f},
                                                     {1.0f, 1.0f},
                                                     {0.75f, 0.5f},
                                                     {0.5f, 1.0f},
                                                     {0.25f, 0.5f},
                                                     {0.0f, 1.0f}}),
                             Centered(0.0f, 0.05f, 0.3f, 0.17f)),
                   Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xE53935)), Centered(0.0f, 0.02f, 0.05f, 0.05f)),
                   Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0x1E88E5)), Centered(-0.09f, 0.015f, 0.035f, 0.035f)),
                   Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0x43A047)), Centered(0.09f, 0.015f, 0.035f, 0.035f)),
                   Accessory(r.sFront, Polygon(Hex(0x1E88E5), {{0, 1}, {0.4f, 1}, {0.6f, 0}, {0.2f, 0}}),
                             Centered(-0.03f, -0.17f, 0.07f, 0.07f)),
                   Accessory(r.sFront, Shape(ShapeKind::Circle, Hex(0xFFB300)), Centered(0.0f, -0.21f, 0.08f, 0.08f)),
                   Accessory(r.sFront, Sparkle(Hex(0xFFF3C4)), Centered(0.0f, -0.21f, 0.05f, 0.05f))}};
    },

    // 13 Galaxy: night violet strewn with stars, a ringed planet on top.
    [](const Rig& r) -> Look {
      Palette p{Hex(0x4A3AA8), Hex(0x6A58D0), Hex(0x8E7CFF), Hex(0x2A1E66), Hex(0xFF6EC7), Hex(0x3B2C85)};
      p.eye = Hex(0xFFFFFF);
      p.cheek = Color::FromHex(0xFF8AD8, 0.6f);
      p.mouth = Hex(0xF4F1FF);
      return Look{p,
                  {Accessory(r.sBody, Sparkle(Hex(0xFFF6B0)), Centered(-0.21f, 0.15f, 0.07f, 0.07f)),
                   Accessory(r.sBody, Sparkle(Hex(0xFFFFFF)), Centered(0.22f, 0.12f, 0.05f, 0.05f)),
                   Accessory(r.sBody, Sparkle(Hex(0xBFE7FF)), Centered(0.21f, -0.15f, 0.06f, 0.06f)),
                   Accessory(r.sBody, Sparkle(Hex(0xFFFFFF)), Centered(-0.23f, -0.13f, 0.04f, 0.04f)),
                   Accessory(r.sHat, Shape(ShapeKind::Circle, Hex(0xFFB74D)), Centered(0.16f, 0.07f, 0.1f, 0.1f)),
                   Accessory(r.sHat, Rounded(Hex(0xFFE0B2), 0.01f), Centered(0.16f, 0.07f, 0.17f, 0.02f))}};
    },

    // 14 Comet: icy white-blue with a fiery tail streaming up behind.
    [](const Rig& r) -> Look {
      return Look{{Hex(0xCFE8FF), Hex(0xFFFFFF), Hex(0x6FB7FF), Hex(0x2F6FD6), Hex(0xFF9E3D), Hex(0x9CCBF5)},
                  {Accessory(r.sBack, Polygon(Hex(0xFF7A2F), {{0.1f, 0.0f}, {0.9f, 0.0f}, {0.65f, 1.0f}}),
                             Centered(-0.08f, 0.08f, 0.22f, 0.3f)),
                   Accessory(r.sBack, Polygon(Hex(0xFFC23D), {{0.1f, 0.0f}, {0.9f, 0.0f}, {0.4f, 1.0f}}),
                             Centered(0.08f, 0.06f, 0.2f, 0.26f)),
                   Accessory(r.sBack, Polygon(Hex(0xFFE9A8), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}}),
                             Centered(0.0f, 0.03f, 0.16f, 0.18f))}};
    },

    // 15 Astronaut: a white suit, a dark visor with a glint and a helmet light.
    [](const Rig& r) -> Look {
      Palette p{Hex(0xF1F3F6), Hex(0x22324A), Hex(0xC9D2DC), Hex(0x7B8794), Hex(0xFF7A45), Hex(0xD8DEE6)};
      p.eye = Hex(0x9FE8FF);
      p.cheek = Color::Clear();
      p.mouth = Hex(0x9FE8FF);
      return Look{
          p,
          {Accessory(r.sFront,
                     Polygon(Color::FromHex(0xFFFFFF, 0.55f), {{0.0f, 0.0f}, {0.3f, 0.0f}, {1.0f, 1.0f}, {0.6f, 1.0f}}),
                     Centered(-0.13f, 0.08f, 0.08f, 0.1f)),
           Accessory(r.sBack, Rounded(Hex(0xB8C2CC), 0.01f), Centered(0.14f, 0.04f, 0.025f, 0.12f)),
           Accessory(r.sBack, Shape(ShapeKind::Circle, Hex(0xFF7A45)), Centered(0.14f, 0.11f, 0.05f, 0.05f)),
           Accessory(r.sBody, Shape(ShapeKind::Circle, Hex(0xB8C2CC)), Centered(-0.29f, 0.02f, 0.06f, 0.1f)),
           Accessory(r.sBody, Shape(ShapeKind::Circle, Hex(0xB8C2CC)), Centered(0.29f, 0.02f, 0.06f, 0.1f))}};
    },
});
static_assert(kLooks.size() == SkinCV::skins.size(), "a look for every skin of the catalogue");

void AddSkins(SkeletonData& data, const Rig& r) {
  for (std::size_t i = 0; i < kLooks.size(); ++i) {
    Look look = kLooks[i](r);
    data.AddSkin(MakeSkin(r, static_cast<int>(i), look.palette, std::move(look.accessories)));
  }
}

// [SECTION] Animations

// Builds one animation of the rig with short calls per timeline.
class Motion {
 public:
  Motion(std::string_view name, float durationSec) {
    anim_.name = std::string(name);
    anim_.durationSec = durationSec;
  }
  Motion& Rotate(int bone, std::vector<BoneKey> keys) { return Keys(bone, BoneProperty::Rotate, std::move(keys)); }
  Motion& Move(int bone, std::vector<BoneKey> keys) { return Keys(bone, BoneProperty::Translate, std::move(keys)); }
  Motion& Scale(int bone, std::vector<BoneKey> keys) { return Keys(bone, BoneProperty::Scale, std::move(keys)); }
  Motion& Tint(int slot, std::vector<SlotColorKey> keys) {
    anim_.colors.push_back(SlotColorTimeline{slot, std::move(keys)});
    return *this;
  }
  Motion& Show(int slot, std::vector<SlotAttachmentKey> keys) {
    anim_.attachments.push_back(SlotAttachmentTimeline{slot, std::move(keys)});
    return *this;
  }
  // Both eyes (and their glints) show the same face.
  Motion& Eyes(const Rig& r, std::vector<SlotAttachmentKey> keys) {
    Show(r.sEyeL, keys);
    Show(r.sEyeR, keys);
    std::vector<SlotAttachmentKey> glint;
    for (const SlotAttachmentKey& key : keys) glint.push_back({key.timeSec, key.attachment == kEyeOpen ? "spark" : ""});
    Show(r.sShineL, glint);
    return Show(r.sShineR, std::move(glint));
  }
  // The bit turning: the thread's two phases swap every halfTurnSec from fromSec on.
  Motion& Spin(const Rig& r, float halfTurnSec, float fromSec = 0.0f) {
    std::vector<SlotAttachmentKey> keys;
    bool phaseA = true;
    for (float t = fromSec; t < anim_.durationSec - 1e-4f; t += halfTurnSec) {
      keys.push_back({t, phaseA ? kThreadA : kThreadB});
      phaseA = !phaseA;
    }
    for (int slot : r.sThread) Show(slot, keys);
    return *this;
  }
  // Bit folded away and feet on the floor: every standing pose shares this. squash keys
  // the body's stretch; the body sinks or rises with it so the feet stay planted.
  Motion& Standing(const Rig& r, std::vector<BoneKey> squash = {}) {
    Scale(r.bit, {{0.0f, 0.0f, 0.0f}});
    if (squash.empty()) return Move(r.body, {{0.0f, 0.0f, kStandBodyY}});
    constexpr float kCentreToSole = -kFootY + kFootHalfHeight;
    std::vector<BoneKey> planted;
    for (const BoneKey& key : squash) {
      planted.push_back({key.timeSec, 0.0f, kStandBodyY - (1.0f - key.y) * kCentreToSole, key.curve});
    }
    Scale(r.body, std::move(squash));
    return Move(r.body, std::move(planted));
  }
  SkeletonAnimationData Build() { return std::move(anim_); }

 private:
  Motion& Keys(int bone, BoneProperty property, std::vector<BoneKey> keys) {
    anim_.bones.push_back(BoneTimeline{bone, property, std::move(keys)});
    return *this;
  }
  SkeletonAnimationData anim_;
};

constexpr SkeletonCurve kSine = SkeletonCurve::Eased(Ease::InOutSine);
constexpr SkeletonCurve kOut = SkeletonCurve::Eased(Ease::OutQuad);
constexpr SkeletonCurve kIn = SkeletonCurve::Eased(Ease::InQuad);
constexpr SkeletonCurve kStep = SkeletonCurve::Stepped();

BoneKey K(float t, float x, float y = 0.0f, SkeletonCurve curve = kSine) { return BoneKey{t, x, y, curve}; }

void AddAnimations(SkeletonData& data, const Rig& r) {
  namespace a = drillanim;
  // Standing on its tip on the surface: a slow breath and a blink.
  data.AddAnimation(Motion(a::kIdle, 1.6f)
                        .Scale(r.body, {K(0, 1, 1), K(0.8f, 1.02f, 0.97f), K(1.6f, 1, 1)})
                        .Move(r.body, {K(0, 0, 0), K(0.8f, 0, -0.012f), K(1.6f, 0, 0)})
                        .Scale(r.eyeL, {K(0, 1, 1, kStep), K(1.3f, 1, 0.15f, kStep), K(1.38f, 1, 1)})
                        .Scale(r.eyeR, {K(0, 1, 1, kStep), K(1.3f, 1, 0.15f, kStep), K(1.38f, 1, 1)})
                        .Rotate(r.armL, {K(0, 0), K(0.8f, 8), K(1.6f, 0)})
                        .Rotate(r.armR, {K(0, 0), K(0.8f, -8), K(1.6f, 0)})
                        .Build());
  // Looks around.
  data.AddAnimation(Motion(a::kIdle0, 1.4f)
                        .Move(r.eyeL, {K(0, 0, 0), K(0.25f, -0.035f, 0), K(0.7f, -0.035f, 0), K(0.9f, 0.035f, 0),
                                       K(1.2f, 0.035f, 0), K(1.4f, 0, 0)})
                        .Move(r.eyeR, {K(0, 0, 0), K(0.25f, -0.035f, 0), K(0.7f, -0.035f, 0), K(0.9f, 0.035f, 0),
                                       K(1.2f, 0.035f, 0), K(1.4f, 0, 0)})
                        .Rotate(r.body, {K(0, 0), K(0.25f, 6), K(0.7f, 6), K(0.9f, -6), K(1.2f, -6), K(1.4f, 0)})
                        .Build());
  // A happy hop.
  data.AddAnimation(Motion(a::kIdle1, 1.1f)
                        .Move(r.root, {K(0, 0, 0), K(0.2f, 0, -0.04f), K(0.5f, 0, 0.32f, kIn), K(0.8f, 0, 0, kOut),
                                       K(0.9f, 0, -0.03f), K(1.1f, 0, 0)})
                        .Scale(r.body, {K(0, 1, 1), K(0.2f, 1.1f, 0.88f), K(0.35f, 0.94f, 1.08f), K(0.8f, 1, 1),
                                        K(0.9f, 1.08f, 0.9f), K(1.1f, 1, 1)})
                        .Rotate(r.armL, {K(0, 0), K(0.4f, -70), K(0.8f, 0)})
                        .Rotate(r.armR, {K(0, 0), K(0.4f, 70), K(0.8f, 0)})
                        .Eyes(r, {{0.0f, kEyeOpen}, {0.3f, kEyeHappy}, {0.9f, kEyeOpen}})
                        .Show(r.sMouth, {{0.0f, kMouthSmile}, {0.3f, kMouthOpen}, {0.9f, kMouthSmile}})
                        .Build());
  // Revs the bit, grinning.
  data.AddAnimation(Motion(a::kIdle2, 1.4f)
                        .Spin(r, 0.07f, 0.1f)
                        .Move(r.body, {K(0, 0, 0), K(0.1f, 0.012f, 0), K(0.15f, -0.012f, 0), K(0.2f, 0.012f, 0),
                                       K(0.25f, -0.012f, 0), K(0.3f, 0.012f, 0), K(0.35f, -0.012f, 0),
                                       K(0.4f, 0.012f, 0), K(0.45f, -0.012f, 0), K(0.5f, 0.0f, 0)})
                        .Scale(r.body, {K(0, 1, 1), K(0.5f, 1.04f, 0.96f), K(1.2f, 1.04f, 0.96f), K(1.4f, 1, 1)})
                        .Eyes(r, {{0.0f, kEyeOpen}, {0.1f, kEyeHappy}, {1.2f, kEyeOpen}})
                        .Build());

  // Wind up, leap, and dive into the ground; the clip's event starts play at the landing.
  data.AddAnimation(Motion(a::kDigStart, 0.95f)
                        .Move(r.root, {K(0, 0, 0), K(0.25f, 0, -0.05f), K(0.45f, 0, 0.55f, kOut), K(0.7f, 0, 0, kIn),
                                       K(0.78f, 0, -0.04f), K(0.95f, 0, 0)})
                        .Scale(r.body, {K(0, 1, 1), K(0.25f, 1.14f, 0.84f), K(0.4f, 0.9f, 1.12f), K(0.7f, 1, 1),
                                        K(0.78f, 1.12f, 0.88f), K(0.95f, 1, 1)})
                        .Rotate(r.root, {K(0, 0), K(0.3f, 0), K(0.45f, 180, 0, kOut), K(0.62f, 360, 0, kIn)})
                        .Rotate(r.armL, {K(0, 0), K(0.25f, 40), K(0.45f, -60), K(0.7f, 0)})
                        .Rotate(r.armR, {K(0, 0), K(0.25f, -40), K(0.45f, 60), K(0.7f, 0)})
                        .Spin(r, 0.05f, 0.3f)
                        .Eyes(r, {{0.0f, kEyeOpen}, {0.3f, kEyeHappy}, {0.7f, kEyeOpen}})
                        .Build());
  // Grinding down: the bit turns, the body buzzes.
  data.AddAnimation(Motion(a::kDig, kDigSpinSec * 4.0f)
                        .Spin(r, kDigSpinSec)
                        .Move(r.body, {K(0, -0.01f, 0), K(kDigSpinSec, 0.01f, -0.008f), K(kDigSpinSec * 2, -0.01f, 0),
                                       K(kDigSpinSec * 3, 0.01f, -0.008f), K(kDigSpinSec * 4, -0.01f, 0)})
                        .Scale(r.eyeL, {K(0, 1, 0.8f)})
                        .Scale(r.eyeR, {K(0, 1, 0.8f)})
                        .Rotate(r.armL, {K(0, 30)})
                        .Rotate(r.armR, {K(0, -30)})
                        .Build());
  // Fever: faster, glowing, grinning.
  data.AddAnimation(
      Motion(a::kFever, kFeverSpinSec * 8.0f)
          .Spin(r, kFeverSpinSec)
          .Move(r.body, {K(0, -0.018f, 0), K(kFeverSpinSec * 2, 0.018f, -0.01f), K(kFeverSpinSec * 4, -0.018f, 0),
                         K(kFeverSpinSec * 6, 0.018f, -0.01f), K(kFeverSpinSec * 8, -0.018f, 0)})
          .Tint(r.sBody, {{0.0f, Color::White(), kSine},
                          {kFeverSpinSec * 4, Color::FromHex(0xFFB08A), kSine},
                          {kFeverSpinSec * 8, Color::White(), kSine}})
          .Tint(r.sBit, {{0.0f, Color::FromHex(0xFFD27A)}})
          .Eyes(r, {{0.0f, kEyeHappy}})
          .Show(r.sMouth, {{0.0f, kMouthOpen}})
          .Rotate(r.armL, {K(0, -60)})
          .Rotate(r.armR, {K(0, 60)})
          .Build());

  // Out of strength: trembles, bursts (the hole shows), gone.
  data.AddAnimation(Motion(a::kDie, 1.0f)
                        .Rotate(r.body, {K(0, 0), K(0.06f, 8), K(0.12f, -8), K(0.18f, 8), K(0.24f, -8), K(0.3f, 6),
                                         K(0.36f, -6), K(0.42f, 4), K(0.48f, 0)})
                        .Scale(r.root, {K(0, 1, 1), K(0.5f, 1, 1), K(0.6f, 1.25f, 1.25f, kOut), K(0.72f, 0, 0, kIn)})
                        .Tint(r.sBody, {{0.0f, Color::White()}, {0.5f, Color::FromHex(0xB0B0B0)}})
                        .Eyes(r, {{0.0f, kEyeCross}})
                        .Show(r.sMouth, {{0.0f, kMouthFlat}})
                        .Build());
  data.AddAnimation(Motion(a::kDead, 1.0f).Scale(r.root, {K(0, 0, 0)}).Build());
  // Back from the hole with a bounce, already digging.
  data.AddAnimation(Motion(a::kRevive, 0.8f)
                        .Scale(r.root, {K(0, 0, 0), K(0.35f, 1.2f, 1.2f, kOut), K(0.55f, 0.95f, 0.95f), K(0.7f, 1, 1)})
                        .Rotate(r.root, {K(0, -180, 0, kOut), K(0.4f, 0)})
                        .Spin(r, kDigSpinSec, 0.3f)
                        .Eyes(r, {{0.0f, kEyeHappy}, {0.6f, kEyeOpen}})
                        .Build());

  // Tip first into the goal floor: stuck, squashed, dizzy.
  data.AddAnimation(
      Motion(a::kArriveDie, 1.0f)
          .Move(r.body, {K(0, 0, 0), K(0.08f, 0, -0.08f, kOut), K(0.3f, 0, -0.05f)})
          .Scale(r.body, {K(0, 1, 1), K(0.08f, 1.18f, 0.8f, kOut), K(0.25f, 0.95f, 1.05f), K(0.4f, 1, 1)})
          .Rotate(r.body, {K(0, 0), K(0.15f, 12), K(0.3f, -10), K(0.45f, 7), K(0.6f, -4), K(0.75f, 2), K(0.9f, 0)})
          .Eyes(r, {{0.0f, kEyeCross}, {0.8f, kEyeOpen}})
          .Show(r.sMouth, {{0.0f, kMouthOpen}})
          .Build());
  // Pops out, folds the bit away, lands on its feet.
  data.AddAnimation(Motion(a::kArrive, 0.6f)
                        .Scale(r.bit, {K(0, 1, 1), K(0.2f, 0, 0, kIn)})
                        .Move(r.body, {K(0, 0, -0.05f), K(0.18f, 0, 0.2f, kOut), K(0.48f, 0, kStandBodyY, kIn),
                                       K(0.52f, 0, kStandBodyY - 0.04f), K(0.6f, 0, kStandBodyY)})
                        .Scale(r.body, {K(0, 1, 1), K(0.48f, 0.95f, 1.06f), K(0.52f, 1.12f, 0.88f), K(0.6f, 1, 1)})
                        .Rotate(r.armL, {K(0, 0), K(0.2f, -80), K(0.5f, -20)})
                        .Rotate(r.armR, {K(0, 0), K(0.2f, 80), K(0.5f, 20)})
                        .Build());
  // Celebrations: jumping for joy, a twirl, a dance with a wave.
  data.AddAnimation(Motion(a::kSuccess0, 0.7f)
                        .Standing(r, {K(0, 1.1f, 0.9f), K(0.15f, 0.95f, 1.05f), K(0.55f, 1, 1), K(0.62f, 1.1f, 0.9f),
                                      K(0.7f, 1.1f, 0.9f)})
                        .Move(r.root, {K(0, 0, 0), K(0.3f, 0, 0.3f, kOut), K(0.6f, 0, 0, kIn), K(0.7f, 0, 0)})
                        .Rotate(r.armL, {K(0, -40), K(0.3f, -120), K(0.6f, -40)})
                        .Rotate(r.armR, {K(0, 40), K(0.3f, 120), K(0.6f, 40)})
                        .Move(r.armL, {K(0, 0, 0), K(0.3f, 0, 0.12f), K(0.6f, 0, 0)})
                        .Move(r.armR, {K(0, 0, 0), K(0.3f, 0, 0.12f), K(0.6f, 0, 0)})
                        .Eyes(r, {{0.0f, kEyeHappy}})
                        .Show(r.sMouth, {{0.0f, kMouthOpen}})
                        .Build());
  data.AddAnimation(Motion(a::kSuccess1, 1.0f)
                        .Standing(r, {K(0, 1, 1), K(0.25f, 0.1f, 1.05f, kIn), K(0.5f, -1, 1, kOut),
                                      K(0.75f, 0.1f, 1.05f, kIn), K(1.0f, 1, 1, kOut)})
                        .Move(r.root, {K(0, 0, 0), K(0.5f, 0, 0.18f), K(1.0f, 0, 0)})
                        .Eyes(r, {{0.0f, kEyeHappy}})
                        .Show(r.sMouth, {{0.0f, kMouthSmile}})
                        .Build());
  data.AddAnimation(Motion(a::kSuccess2, 0.8f)
                        .Standing(r)
                        .Rotate(r.body, {K(0, -5), K(0.4f, 5), K(0.8f, -5)})
                        .Rotate(r.armR, {K(0, 110), K(0.2f, 150), K(0.4f, 110), K(0.6f, 150), K(0.8f, 110)})
                        .Move(r.armR, {K(0, 0, 0.1f)})
                        .Rotate(r.armL, {K(0, -20), K(0.4f, 10), K(0.8f, -20)})
                        .Eyes(r, {{0.0f, kEyeOpen}, {0.4f, kEyeHappy}})
                        .Show(r.sMouth, {{0.0f, kMouthOpen}})
                        .Build());
}

std::shared_ptr<const SkeletonData> BuildDrill() {
  auto data = std::make_shared<SkeletonData>();
  const Rig rig = BuildBones(*data);
  AddSkins(*data, rig);
  AddAnimations(*data, rig);
  return data;
}

// [SECTION] Controller

// Whether the bit's dust and sparks run during a state: never, always, or from a moment on.
struct Digging {
  bool on = false;
  float fromSec = 0.0f;
};

// Switches the dust's emission and the sparks' object as the state asks; a drill shown
// without them (a preview) has nothing to switch.
void ApplyDigging(platform::GameObject& root, bool on) {
  if (platform::Transform* dust = root.GetTransform().Find(kDrillDustName)) {
    if (auto* particles = dust->GetGameObject().GetComponent<platform::ParticleSystem>()) {
      particles->emission.enabled = on;
    }
  }
  if (platform::Transform* sparks = root.GetTransform().Find(kDrillSparksName)) {
    if (sparks->GetGameObject().ActiveSelf() != on) sparks->GetGameObject().SetActive(on);
  }
}

std::shared_ptr<const AnimationClip> Clip(const SkeletonData& rig, std::string_view name, bool loop,
                                          std::vector<platform::AnimationEvent> events = {},
                                          std::optional<Digging> digging = std::nullopt) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::string(name);
  const SkeletonAnimationData* animation = rig.FindAnimation(name);
  clip->lengthSec = animation != nullptr ? animation->durationSec : 0.0f;
  clip->loop = loop;
  clip->events = std::move(events);
  clip->skeletonAnimation = std::string(name);
  // States without a say leave the effects alone: the goal switches the sparks off while
  // the drill still digs.
  if (digging) {
    clip->sampler = [d = *digging](platform::GameObject& root, float timeSec) {
      ApplyDigging(root, d.on && timeSec >= d.fromSec);
    };
  }
  return clip;
}

}  // namespace

std::shared_ptr<const platform::SkeletonData> DrillSkeletonData() {
  // Built once: every drill of the game shares the rig.
  static const std::shared_ptr<const SkeletonData> kRig = BuildDrill();
  return kRig;
}

platform::AnimatorController DrillAnimatorController() {
  namespace a = drillanim;
  const std::shared_ptr<const SkeletonData> rig = DrillSkeletonData();
  // The dig-in lands on the ground at 0.7 s: play starts there.
  constexpr float kDigStartEventSec = 0.7f;
  // The burst of the death shows the hole.
  constexpr float kDieHoleEventSec = 0.62f;
  // Back from the hole, the bit bites again.
  constexpr float kReviveDigSec = 0.3f;

  constexpr Digging kOff{false, 0.0f};
  AnimatorController c;
  c.defaultState = std::string(a::kIdle);
  c.AddState(std::string(a::kIdle), Clip(*rig, a::kIdle, true, {}, kOff));
  for (std::string_view idle : {a::kIdle0, a::kIdle1, a::kIdle2}) {
    c.AddState(std::string(idle), Clip(*rig, idle, false, {}, kOff));
  }
  c.AddState(std::string(a::kDigStart),
             Clip(*rig, a::kDigStart, false, {{kDigStartEventSec, "dig_start"}}, Digging{true, kDigStartEventSec}));
  c.AddState(std::string(a::kDig), Clip(*rig, a::kDig, true));
  c.AddState(std::string(a::kFever), Clip(*rig, a::kFever, true));
  c.AddState(std::string(a::kDie), Clip(*rig, a::kDie, false, {{kDieHoleEventSec, "die_hole"}}, kOff));
  c.AddState(std::string(a::kDead), Clip(*rig, a::kDead, true, {}, kOff));
  c.AddState(std::string(a::kRevive), Clip(*rig, a::kRevive, false, {}, Digging{true, kReviveDigSec}));
  c.AddState(std::string(a::kArriveDie), Clip(*rig, a::kArriveDie, false));
  c.AddState(std::string(a::kArrive), Clip(*rig, a::kArrive, false));
  for (std::string_view success : {a::kSuccess0, a::kSuccess1, a::kSuccess2}) {
    c.AddState(std::string(success), Clip(*rig, success, true));
  }

  // A transition on a trigger of the same name as the state it enters.
  auto on = [&c](std::string_view from, std::string_view to) {
    c.AddTransition(std::string(from), std::string(to), {AnimatorCondition::Trigger(std::string(to))});
  };
  auto after = [&c](std::string_view from, std::string_view to, std::vector<AnimatorCondition> when = {}) {
    c.AddExitTransition(std::string(from), std::string(to), 1.0f, std::move(when));
  };
  const AnimatorCondition feverOn = AnimatorCondition::Bool("fever", true);
  const AnimatorCondition feverOff = AnimatorCondition::Bool("fever", false);
  constexpr std::array<std::string_view, 3> kIdleVariants{a::kIdle0, a::kIdle1, a::kIdle2};
  constexpr std::array<std::string_view, 4> kDigging{a::kDigStart, a::kDig, a::kFever, a::kRevive};

  // The start screen: idle variations, and the run start from any of them (the run start
  // listed first, so that it wins over an idle trigger set in the same frame).
  on(a::kIdle, a::kDigStart);
  for (std::string_view idle : kIdleVariants) {
    on(idle, a::kDigStart);
    on(a::kIdle, idle);
    after(idle, a::kIdle);
  }

  // Digging and fever; a revive resumes whichever of the two the fever flag asks for.
  after(a::kDigStart, a::kFever, {feverOn});
  after(a::kDigStart, a::kDig);
  c.AddTransition(std::string(a::kDig), std::string(a::kFever), {feverOn});
  c.AddTransition(std::string(a::kFever), std::string(a::kDig), {feverOff});
  after(a::kRevive, a::kFever, {feverOn});
  after(a::kRevive, a::kDig);

  // Death can come in any digging state; a revive follows it, whether or not it has ended.
  for (std::string_view from : kDigging) on(from, a::kDie);
  after(a::kDie, a::kDead);
  on(a::kDie, a::kRevive);
  on(a::kDead, a::kRevive);

  // The finish: head first into the floor, out onto the feet, then a celebration.
  for (std::string_view from : kDigging) on(from, a::kArriveDie);
  for (std::string_view from : {a::kArriveDie, a::kDig, a::kFever}) on(from, a::kArrive);
  for (std::string_view success : {a::kSuccess0, a::kSuccess1, a::kSuccess2}) on(a::kArrive, success);
  c.parameters.push_back({"fever", platform::AnimatorParameterType::Bool, false});
  return c;
}

}  // namespace deepdrill
