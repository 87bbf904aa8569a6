#include "playfield/LineObject.h"

#include <utility>

#include "platform/Random.h"
#include "playfield/LeftBehind.h"
#include "ui/SpriteSwitcher.h"

namespace deepdrill {

namespace {

// Offsets from the block's corner to each piece's centre, in the segment's local units;
// they follow the piece lengths of the wall template.
constexpr float kLongPieceOffset = 1.07f;
constexpr float kShortPieceOffset = 0.529f;
// Each wall piece comes in this many looks.
constexpr int kPieceLooks = 3;

void ShowPiece(platform::GameObject* piece, bool shown) {
  if (piece != nullptr) piece->SetActive(shown);
}

}  // namespace

void LineObject::Initialize(bool upper, platform::Ref<platform::GameObject> tf_character) {
  const bool longPiece = platform::Random::Range(0, 2) == 1;
  platform::GameObject* shown = longPiece ? line.Get() : line_short.Get();
  // A segment back from the pool may still show the other piece.
  ShowPiece(line.Get(), longPiece);
  ShowPiece(line_short.Get(), !longPiece);

  const float offset = longPiece ? kLongPieceOffset : kShortPieceOffset;
  if (shown != nullptr) shown->GetTransform().SetLocalPosition({0.0f, upper ? offset : -offset, 0.0f});
  const int look = platform::Random::Range(0, kPieceLooks);
  if (SpriteSwitcher* switcher = (longPiece ? switcher_long : switcher_short).Get()) switcher->SwitchSprite(look);

  Tf_Character = std::move(tf_character);
  CancelInvoke("AutoSetOff");
  InvokeRepeating("AutoSetOff", 0.0, 1.0, [this] { AutoSetOff(); });
}

void LineObject::AutoSetOff() {
  SetOffIfLeftBehind(GetGameObject(), Tf_Character.Get());
}

}  // namespace deepdrill
