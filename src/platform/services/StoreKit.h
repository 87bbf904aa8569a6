#pragma once
// StoreKit: the in-app purchasing module of the mobile services kit. It holds the product
// catalogue the game configures it with, becomes initialised about a second
// after Initialize, and shows a purchase as a confirmation sheet ("StoreBuy",
// "StoreCancel") whose answer is reported as the purchase completed or failed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Ref.h"
#include "platform/services/KitEvent.h"

namespace deepdrill::platform {

class GameObject;

/// How the store sells a product.
enum class StoreProductType { Consumable, NonConsumable, Subscription };

/// One catalogue entry, with the store's localised texts in both languages.
struct StoreProduct {
  std::string name;
  std::string storeId;
  StoreProductType type = StoreProductType::Consumable;
  std::string titleEnglish;
  std::string titleKorean;
  std::string priceEnglish;
  std::string priceKorean;
};

/// What the store shows for a product in the current language.
struct StoreLocalizedData {
  std::string title;
  std::string priceText;
};

/// Static front of the purchasing module; its state lasts one application run (one engine).
class StoreKit final : public Component {
 public:
  /// Real time from Initialize to the module being ready.
  static constexpr double kInitDelaySec = 1.0;
  /// Names of the confirmation sheet's buttons.
  static constexpr const char* kBuyButtonName = "StoreBuy";
  static constexpr const char* kCancelButtonName = "StoreCancel";

  /// Raised on the main thread with the product name of each completed purchase.
  static KitEvent<const std::string&>& PurchaseCompleted();
  /// Raised on the main thread with the product name of each failed or cancelled purchase.
  static KitEvent<const std::string&>& PurchaseFailed();

  /// The products the kit of the current engine is configured with, in catalogue order;
  /// none until the game configures it.
  static const std::vector<StoreProduct>& Catalogue();
  /// Replaces the catalogue of the current engine (none running: nothing).
  static void Configure(std::vector<StoreProduct> catalogue);

  /// Starts the module; it reports initialised kInitDelaySec later. Again while starting
  /// or started: nothing.
  static void Initialize();
  /// True once the module of this run finished starting.
  static bool IsInitialized();
  /// The store's title and price text of a catalogue product in the current language;
  /// none for a name the catalogue does not hold.
  static std::optional<StoreLocalizedData> LocalizedData(std::string_view name);
  /// The subscription details the store reports for a product; none for products that are
  /// not subscriptions (this store sells none).
  static std::optional<std::string> SubscriptionInfo(std::string_view name);
  /// Shows the confirmation sheet for a catalogue product. A product not in the catalogue,
  /// a module not initialised or a sheet already up fail the purchase at once (one log
  /// line, PurchaseFailed with that name).
  static void Purchase(std::string_view name);
  /// True while the confirmation sheet is up.
  static bool IsPurchasing();

  /// Takes the sheet down with the kit: its buttons call back into the kit.
  void OnDestroy() override;

 private:
  static StoreKit* Agent(bool create);
  static const StoreProduct* Find(std::string_view name);
  Coroutine FinishInitialize();
  void Answer(bool bought);


  bool starting_ = false;
  bool initialized_ = false;
  Ref<GameObject> sheet_;
  std::string pendingProduct_;
};

}  // namespace deepdrill::platform
