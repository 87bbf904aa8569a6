/*
 * Builds service screens from ordinary game objects: Create makes the root with its canvas and
 * backdrop, AddPanel puts a panel on it, and AddLabel and AddButton fill a parent with text and
 * clickable shapes. A click reaches the caller through the onClick it passed in. The caption terms
 * are kept as state of the current engine, so SetCaptions has to run before an overlay is built
 * for Caption to find them. Caption and Localized return finished strings, so an overlay already
 * built keeps the language it was made in.
 */
#include "platform/services/ServiceOverlay.h"

#include <utility>

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiBuilder.h"

namespace deepdrill::platform {

namespace {

constexpr Color kBackdrop = Color::FromHex(0x0B0F14, 0.72f);
constexpr Color kPanelFill = Color::FromHex(0xF7F9FB);
constexpr Color kPanelRim = Color::FromHex(0xC9D2DB);
constexpr Color kLabelColor = Color::FromHex(0x1E2630);
constexpr Color kPrimaryFill = Color::FromHex(0x2F7CF6);
constexpr Color kSecondaryFill = Color::FromHex(0xE3E8EE);
constexpr Color kPrimaryCaption = Color::FromHex(0xFFFFFF);
constexpr Color kSecondaryCaption = Color::FromHex(0x2A333D);
constexpr float kPanelCornerRadius = 28.0f;
constexpr float kButtonCornerRadius = 22.0f;

// Places the new rectangle by its centre: pos is the offset from the middle of parent, not from a
// corner.
GameObject* MakeRect(std::string name, GameObject& parent, Vector2 pos, Vector2 size) {
  return UiBuilder::MakeRect(parent, std::move(name), UiBuilder::Layout::Centered(pos, size));
}

}  // namespace

GameObject* ServiceOverlay::Create(std::string name) {
  Engine& engine = Engine::Current();
  GameObject* root = engine.CreateGameObject(std::move(name));
  // What the system shows over the game stays up across the game's scene changes.
  engine.DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  // The dim takes every press, so nothing of the game beneath reacts while the overlay is up.
  UiBuilder::MakeImage(*root, "Backdrop", UiBuilder::Layout::Filling(), UiBuilder::Box(kBackdrop))->raycastTarget = true;
  return root;
}

GameObject* ServiceOverlay::AddPanel(GameObject& overlay, Vector2 size, Vector2 offset) {
  GameObject* panel = MakeRect("Panel", overlay, offset, size);
  auto* image = panel->AddComponent<Image>();
  image->shape.kind = ShapeKind::RoundedRectangle;
  image->shape.cornerRadius = kPanelCornerRadius;
  image->shape.fill = kPanelFill;
  image->shape.outlineWidth = 2.0f;
  image->shape.outline = kPanelRim;
  return panel;
}

Text* ServiceOverlay::AddLabel(GameObject& parent, std::string name, std::string text, Vector2 pos, Vector2 size,
                               float fontSize, bool bold) {
  GameObject* go = MakeRect(std::move(name), parent, pos, size);
  auto* label = go->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->bold = bold;
  label->wrap = true;
  label->color = kLabelColor;
  // AddButton lays a label over its whole button, so a label that took presses would keep them
  // from the button beneath.
  label->raycastTarget = false;
  return label;
}

Button* ServiceOverlay::AddButton(GameObject& parent, std::string name, std::string caption, Vector2 pos,
                                  Vector2 size, bool primary, std::function<void()> onClick) {
  GameObject* go = MakeRect(std::move(name), parent, pos, size);
  auto* image = go->AddComponent<Image>();
  image->shape.kind = ShapeKind::RoundedRectangle;
  image->shape.cornerRadius = kButtonCornerRadius;
  image->shape.fill = primary ? kPrimaryFill : kSecondaryFill;
  auto* button = go->AddComponent<Button>();
  button->onClick = std::move(onClick);
  button->mainAction = primary;
  // The caption fills the button and its font follows the height: a button 90 units high gets
  // 37.8.
  Text* label = AddLabel(*go, "Caption", std::move(caption), {}, size, size.y * 0.42f, true);
  // AddLabel has already set its own colour and wrapping, so both are overridden after the call.
  // Without wrapping the caption stays on one line.
  label->color = primary ? kPrimaryCaption : kSecondaryCaption;
  label->wrap = false;
  return button;
}

void ServiceOverlay::SetCaptions(ServiceCaptions terms) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->FacadeState<ServiceCaptions>() = std::move(terms);
}

// Returns a reference, so the empty fallback is static and outlives the call when no engine runs.
const ServiceCaptions& ServiceOverlay::Captions() {
  static const ServiceCaptions none;
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->FacadeState<ServiceCaptions>() : none;
}

std::string ServiceOverlay::Caption(std::string ServiceCaptions::*caption, std::initializer_list<FormatArg> args) {
  const std::string& term = Captions().*caption;
  // An unnamed caption ends here, before an empty key could reach the term lookup.
  if (term.empty()) return {};
  return Localization::FormatTerm(term, args);
}

// Only the exact name "Korean" selects the Korean text; every other language gets the English one.
// With no current language and a device set to "Korean", the result is Korean.
std::string ServiceOverlay::Localized(std::string_view english, std::string_view korean) {
  std::string language = Localization::CurrentLanguage();
  // Before the game's table is loaded the device's own language decides.
  if (language.empty()) language = Application::SystemLanguage();
  return std::string(language == "Korean" ? korean : english);
}

}  // namespace deepdrill::platform
