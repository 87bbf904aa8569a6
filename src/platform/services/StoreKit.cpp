/*
 * Runs purchases through a confirmation sheet in the game itself. Initialize creates the agent
 * object and marks it ready after a delay; Purchase then checks the request, builds the sheet and
 * remembers the product, and the sheet's buttons lead to Answer, which raises the matching event.
 * The catalogue is state of the engine rather than of the agent, so Configure may come before or
 * after Initialize.
 */
#include "platform/services/StoreKit.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/KitAgent.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {

namespace {

// Gives the product list a type of its own, by which the engine's state is looked up.
struct StoreCatalogue {
  std::vector<StoreProduct> products;
};

}  // namespace

KitEvent<const std::string&>& StoreKit::PurchaseCompleted() {
  // Both events have the same type, so the Tag local to each function is what keeps completed and
  // failed purchases apart.
  struct Tag;
  return RunKitEvent<Tag, KitEvent<const std::string&>>();
}

KitEvent<const std::string&>& StoreKit::PurchaseFailed() {
  struct Tag;
  return RunKitEvent<Tag, KitEvent<const std::string&>>();
}

const std::vector<StoreProduct>& StoreKit::Catalogue() {
  static const std::vector<StoreProduct> none;
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->FacadeState<StoreCatalogue>().products : none;
}

void StoreKit::Configure(std::vector<StoreProduct> catalogue) {
  // Replacing the list invalidates pointers that Find returned earlier.
  if (Engine* engine = Engine::CurrentOrNull()) engine->FacadeState<StoreCatalogue>().products = std::move(catalogue);
}

// Takes the first match, so a later entry with the same name is not reached. The pointer leads
// into the catalogue and must not be kept across Configure.
const StoreProduct* StoreKit::Find(std::string_view name) {
  for (const StoreProduct& product : Catalogue()) {
    if (product.name == name) return &product;
  }
  return nullptr;
}

StoreKit* StoreKit::Agent(bool create) { return KitAgent<StoreKit>("StoreKit", create); }

void StoreKit::Initialize() {
  StoreKit* agent = Agent(true);
  if (agent == nullptr || agent->starting_ || agent->initialized_) return;
  agent->starting_ = true;
  agent->StartCoroutine(agent->FinishInitialize());
}

Coroutine StoreKit::FinishInitialize() {
  // The store answers its product query from its own servers; a second stands for that.
  co_await WaitSecondsRealtime(kInitDelaySec);
  // Until this point starting_ keeps a second Initialize from launching another coroutine;
  // afterwards initialized_ does.
  starting_ = false;
  initialized_ = true;
  Log::Info("(StoreKit) purchasing initialised");
}

bool StoreKit::IsInitialized() {
  const StoreKit* agent = Agent(false);
  return agent != nullptr && agent->initialized_;
}

bool StoreKit::IsPurchasing() {
  const StoreKit* agent = Agent(false);
  return agent != nullptr && agent->sheet_.Get() != nullptr;
}

std::optional<StoreLocalizedData> StoreKit::LocalizedData(std::string_view name) {
  const StoreProduct* product = Find(name);
  if (product == nullptr) return std::nullopt;
  return StoreLocalizedData{ServiceOverlay::Localized(product->titleEnglish, product->titleKorean),
                            ServiceOverlay::Localized(product->priceEnglish, product->priceKorean)};
}

std::optional<std::string> StoreKit::SubscriptionInfo(std::string_view name) {
  (void)name;
  return std::nullopt;
}

void StoreKit::Purchase(std::string_view name) {
  const std::string productName(name);
  StoreKit* agent = Agent(false);
  const StoreProduct* product = Find(name);
  const char* refusal = nullptr;
  // The first matching reason wins, so an uninitialised module is reported even when the product
  // is unknown too. This check also comes before agent is dereferenced for its sheet.
  if (agent == nullptr || !agent->initialized_) {
    refusal = "purchasing is not initialised";
  } else if (product == nullptr) {
    refusal = "the product is not in the catalogue";
  } else if (agent->sheet_.Get() != nullptr) {
    refusal = "another purchase is in progress";
  }
  if (refusal != nullptr) {
    Log::Info("(StoreKit) purchase of " + productName + " failed: " + refusal);
    // Raised within this call, so a listener has to be attached before Purchase is called to hear
    // a refusal.
    PurchaseFailed().Raise(productName);
    return;
  }

  // Holds a value here, because the checks above have already found the same name in the
  // catalogue.
  const StoreLocalizedData texts = *LocalizedData(name);
  GameObject* sheet = ServiceOverlay::Create("StoreSheet");
  GameObject* panel = ServiceOverlay::AddPanel(*sheet, {620.0f, 480.0f});
  ServiceOverlay::AddLabel(*panel, "StoreTitle", ServiceOverlay::Caption(&ServiceCaptions::purchaseTitle),
                           {0.0f, 160.0f}, {560.0f, 70.0f}, 44.0f, true);
  ServiceOverlay::AddLabel(*panel, "StoreProduct", texts.title, {0.0f, 70.0f}, {560.0f, 60.0f}, 36.0f);
  ServiceOverlay::AddLabel(*panel, "StorePrice", texts.priceText, {0.0f, 0.0f}, {560.0f, 60.0f}, 40.0f, true);
  // Two buttons 250 wide centred at -145 and 145 span -270 to -20 and 20 to 270, which leaves 40
  // units between them and 40 to each edge of the 620 wide panel.
  ServiceOverlay::AddButton(*panel, kCancelButtonName, ServiceOverlay::Caption(&ServiceCaptions::purchaseCancel),
                            {-145.0f, -150.0f}, {250.0f, 90.0f}, false, [agent] { agent->Answer(false); });
  ServiceOverlay::AddButton(*panel, kBuyButtonName, ServiceOverlay::Caption(&ServiceCaptions::purchaseBuy), {145.0f, -150.0f},
                            {250.0f, 90.0f}, true, [agent] { agent->Answer(true); });
  agent->sheet_ = sheet;
  agent->pendingProduct_ = productName;
}

// The sheet is a persistent root of its own and would not go away with this component. A purchase
// still open ends here without an event.
void StoreKit::OnDestroy() {
  if (GameObject* sheet = sheet_.Get()) Engine::Current().Destroy(sheet);
}

void StoreKit::Answer(bool bought) {
  GameObject* sheet = sheet_.Get();
  // With the sheet gone, a further click on either button does nothing, so one sheet gives one
  // answer.
  if (sheet == nullptr) return;
  Engine::Current().Destroy(sheet);
  // The sheet and the pending name are reset before an event is raised, so a listener may call
  // Purchase again at once: it is not refused as in progress, and the new pending name is not
  // wiped afterwards. The event uses the local copy for the same reason.
  sheet_ = nullptr;
  const std::string product = std::move(pendingProduct_);
  pendingProduct_.clear();
  if (bought) {
    PurchaseCompleted().Raise(product);
  } else {
    PurchaseFailed().Raise(product);
  }
}

}  // namespace deepdrill::platform
