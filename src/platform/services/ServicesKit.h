#pragma once
// ServicesKit: the runtime of the mobile services kit. Initialising it starts the modules
// that start with the app: the first rewarded ad is requested, the purchasing module
// begins its start-up, and push messaging watches the data folder's inbox.

namespace deepdrill::platform {

/// Static; its state lasts one application run (one engine). Main thread.
class ServicesKit {
 public:
  ServicesKit() = delete;

  /// True once Initialize ran in this run.
  static bool IsInitialized();
  /// Starts the modules (a live engine needed); again in the same run: nothing.
  static void Initialize();
};

}  // namespace deepdrill::platform
