#pragma once
// One entry of the back-key stack: the component to call and the name of the operation
// (one of its Operations()) a back press runs on it.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

struct BackBtnItem {
  platform::Ref<platform::Component> script;  // none once the handler's object is gone
  std::string method;

  // Runs the operation on the component; false when the component is gone or the name is
  // empty (the stack is then stale and must be emptied).
  bool Invoke() const;
};

}  // namespace deepdrill
