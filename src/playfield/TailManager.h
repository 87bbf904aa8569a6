#pragma once
// TailManager: the drill's trailing body. Each segment stands where the member before it
// stood waitFrame frames earlier, so the chain snakes along the drill's route.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "playfield/SnakeMovement.h"

namespace deepdrill {

class TailManager : public platform::Component {
 public:
  static TailManager* Instance();
  static inline platform::Ref<TailManager> _instance;

  int StartLevel = 5;      // number of segments
  float interval = 0.56f;  // vertical spacing at the build, world units
  int waitFrame = 5;       // frames between a segment and its predecessor
  platform::Template TailPrefab;
  platform::Ref<platform::GameObject> Tf_character;
  std::vector<platform::Ref<platform::GameObject>> bodies;  // 0 is the drill
  std::vector<SnakeMovement> bodyInformations;             // same index as bodies
  int curLevel = 0;
  bool moving = false;  // the chain is updated

  void Start() override;       // builds the chain
  void LateUpdate() override;  // moves it after the drill has moved

  void Pause(bool state);
};

}  // namespace deepdrill
