#pragma once
// GoalLine: the line that ends a stage; its cover takes the stage's map colour.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class SpriteRenderer;
}

namespace deepdrill {

class GoalLine : public platform::Component {
 public:
  std::vector<platform::Ref<platform::SpriteRenderer>> bottomCover;

  void Initialize(platform::Color coverColor);
};

}  // namespace deepdrill
