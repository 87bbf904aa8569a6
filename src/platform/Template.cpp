/*
 * Hands the template, parent and name straight to the current engine, which does the
 * instantiating.
 */
#include "platform/Template.h"

#include "platform/Engine.h"

namespace deepdrill::platform {

GameObject* Instantiate(const Template& buildTemplate, Transform* parent, std::string name) {
  return Engine::Current().Instantiate(buildTemplate, parent, std::move(name));
}

}  // namespace deepdrill::platform
