#pragma once
// LocalizedText: binds the label on its object to a term of the localisation table, so a
// static caption (a button's text, a heading) shows the current language's text and
// changes with the language. A term with placeholders keeps its arguments and is filled
// again in the new language ("Level {0}" becomes "레벨 {0}" with the same level).

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Format.h"

namespace deepdrill::platform {

class Text;

/// Writes the term's text into the object's Text when bound, when it wakes (its object first
/// shown) unless it has followed the language since SetTerm, and, from SetTerm or waking on
/// for as long as it lives, on every language change or table reload, shown or hidden (even
/// under a screen never shown yet); so a screen always opens in the current language. Text
/// the game writes into the label stays until the next change.
class LocalizedText final : public Component {
 public:
  /// Key of the term shown; empty shows nothing and writes nothing.
  std::string term;
  /// What the term's placeholders are filled with (Localization::FormatTerm); none: the
  /// term's text as it stands.
  std::vector<FormatArg> args;

  /// Binds the label to key filled with arguments, shows it at once and follows language
  /// changes from now on.
  void SetTerm(std::string key, std::vector<FormatArg> arguments = {});
  /// Binds label's object to key filled with arguments, adding a LocalizedText when it has
  /// none. An empty key ends the binding and empties the label, so a label the game fills
  /// by term at one time and leaves blank at another is not refilled by a language change.
  static void Show(Text& label, std::string key, std::vector<FormatArg> arguments = {});
  /// Writes the term's current text into the object's Text (when both exist).
  void Refresh();

  /// Shows the term and starts following language changes, unless SetTerm already did.
  void Awake() override;
  /// Stops following language changes.
  void OnDestroy() override;
  /// Stops following language changes (a label never shown gets no OnDestroy).
  ~LocalizedText() override;

 private:
  void StartListening();
  void StopListening();

  int listenerId_ = 0;
  bool written_ = false;  // the label has shown the term at least once
};

}  // namespace deepdrill::platform
