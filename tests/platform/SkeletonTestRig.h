#pragma once
// A small rig shared by the skeleton tests: a root, an arm turned a quarter turn on it and
// a hand stretched along the arm, with three slots, three skins and a few animations.

#include <memory>

#include "platform/Math.h"
#include "platform/Shape.h"
#include "platform/SkeletonData.h"

namespace deepdrill::test {

inline constexpr platform::Color kRed{1, 0, 0, 1};
inline constexpr platform::Color kGreen{0, 1, 0, 1};
inline constexpr platform::Color kBlue{0, 0, 1, 1};
inline constexpr platform::Color kYellow{1, 1, 0, 1};
inline constexpr platform::Color kPurple{1, 0, 1, 1};

inline platform::ShapeStyle Flat(platform::Color fill, platform::ShapeKind kind = platform::ShapeKind::Rectangle) {
  platform::ShapeStyle style;
  style.kind = kind;
  style.fill = fill;
  return style;
}

/// Bones: root (0,0); arm on root at (1,0) turned 90°; hand on arm at (1,0) scaled (2,1).
/// Slots in drawing order: tail (root, order -1), body (root, 0), hand (hand, 1).
/// Skins: "0" paints the body yellow; "1" swaps the body for a circle and crowns the hand;
/// "2" changes nothing. Animations: "wave" (1 s: arm 0→90°, hand opens at 0.5 s, event
/// "a" at 0.5 s), "grow" (1 s: hand scale 1→3), "blink" (1 s: body tint to half alpha).
inline std::shared_ptr<platform::SkeletonData> MakeTestRig() {
  using namespace platform;
  auto data = std::make_shared<SkeletonData>();
  const int root = data->AddBone({.name = "root"});
  const int arm = data->AddBone({.name = "arm", .parent = root, .x = 1.0f, .rotationDeg = 90.0f});
  const int hand = data->AddBone({.name = "hand", .parent = arm, .x = 1.0f, .scaleX = 2.0f});
  const int hand0 = data->AddSlot({.name = "hand", .bone = hand, .drawOrder = 1, .attachment = "fist"});
  const int body = data->AddSlot({.name = "body", .bone = root, .drawOrder = 0, .attachment = "body"});
  const int tail = data->AddSlot({.name = "tail", .bone = root, .drawOrder = -1, .attachment = "tail"});
  data->AddAttachment(body, {"body", Flat(kRed), {-0.5f, -0.5f, 1.0f, 1.0f}});
  data->AddAttachment(body, {"body_hurt", Flat(kPurple), {-0.5f, -0.5f, 1.0f, 1.0f}});
  data->AddAttachment(hand0, {"fist", Flat(kGreen), {-0.25f, -0.25f, 0.5f, 0.5f}});
  data->AddAttachment(hand0, {"open", Flat(kYellow), {-0.5f, -0.25f, 1.0f, 0.5f}});
  data->AddAttachment(tail, {"tail", Flat(kBlue), {-2.0f, -0.25f, 1.0f, 0.5f}});

  data->AddSkin({.name = "0", .colors = {{body, kYellow}}});
  data->AddSkin({.name = "1",
                 .attachments = {{body, {"body", Flat(Color::White(), ShapeKind::Circle), {-1, -1, 2, 2}}}},
                 .accessories = {{hand0, {"crown", Flat(kPurple), {0.0f, 0.25f, 0.25f, 0.25f}}}}});
  data->AddSkin({.name = "2"});

  data->AddAnimation({.name = "wave",
                      .durationSec = 1.0f,
                      .bones = {{arm, BoneProperty::Rotate, {{0.0f, 0.0f}, {1.0f, 90.0f}}}},
                      .attachments = {{hand0, {{0.5f, "open"}}}},
                      .events = {{0.5f, "a"}}});
  data->AddAnimation({.name = "grow",
                      .durationSec = 1.0f,
                      .bones = {{hand, BoneProperty::Scale, {{0.0f, 1.0f, 1.0f}, {1.0f, 3.0f, 3.0f}}}}});
  data->AddAnimation({.name = "blink",
                      .durationSec = 1.0f,
                      .colors = {{body, {{0.0f, Color::White()}, {1.0f, {1, 1, 1, 0.5f}}}}}});
  return data;
}

}  // namespace deepdrill::test
