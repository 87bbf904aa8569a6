/*
 * Looks the component up at call time, then runs the operation by name.
 */
#include "ui/BackBtnItem.h"

namespace deepdrill {

bool BackBtnItem::Invoke() const {
  platform::Component* target = script.Get();
  if (target == nullptr || method.empty()) return false;
  target->CallOperation(method);
  return true;
}

}  // namespace deepdrill
