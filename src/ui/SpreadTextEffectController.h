#pragma once
// The floating "+N" texts beside the drill when it picks up a heal: a small fixed pool of
// world texts, each played by its own animator. An item is free while its text is
// switched off; the "play" animation switches it on for its length and off at the end.

#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TextMesh.h"

namespace deepdrill {

class SpreadTextEffectController : public platform::Component {
 public:
  struct EffectItem {
    platform::Ref<platform::TextMesh> _text;
    platform::Ref<platform::Animator> _animator;
  };

  std::vector<EffectItem> items;

  // Frees every item.
  void Start() override;
  // Plays "+hp" on the first free item; with every item busy nothing is shown.
  void Show(int hp);
};

}  // namespace deepdrill
