#pragma once
// The localisation service: a table of terms, one text per language, and the current
// language. Code asks for a term at the moment it shows the text; labels bound to a term
// subscribe to language changes and refresh themselves.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

namespace deepdrill::platform {

/// Process-wide term table and current language. Main thread only.
class Localization {
 public:
  /// Loads the term table (JSON: {"languages": [...], "terms": {key: {language: text}}})
  /// from a file; false + one log line on failure, the previous table kept.
  static bool LoadFile(const std::filesystem::path& file);
  /// Loads the term table from JSON text; false + one log line on failure, the previous table kept.
  static bool LoadJson(std::string_view jsonText);

  /// The term's text in the current language; a missing term gives empty text and one
  /// warning line (once per key and language).
  static std::string Term(std::string_view key);
  /// The term's text filled with args (see Format); a Korean particle written with both
  /// forms after a placeholder, "{0}을(를)", becomes the one the filled-in word takes (see
  /// ChooseKoreanParticles).
  static std::string FormatTerm(std::string_view key, std::span<const FormatArg> args);
  /// FormatTerm with a braced list of arguments.
  static std::string FormatTerm(std::string_view key, std::initializer_list<FormatArg> args) {
    return FormatTerm(key, std::span<const FormatArg>(args.begin(), args.size()));
  }
  /// True when the table holds key.
  static bool HasTerm(std::string_view key);
  /// The current language's name ("English" or "Korean"); empty before a table is loaded.
  static std::string CurrentLanguage();
  /// Switches to the named language and tells the listeners; false (no change) for names
  /// the table does not offer.
  static bool SetCurrentLanguage(std::string_view name);
  /// The languages of the table, in its order.
  static std::vector<std::string> Languages();

  /// "Korean" for a locale whose language is "ko" (ko_KR.UTF-8, ko), else "English".
  static std::string LanguageForLocale(std::string_view locale);
  /// From LC_ALL / LC_MESSAGES / LANG, the first one set and not empty.
  static std::string SystemLanguage();

  /// Subscribes fn to language changes (and table reloads); returns the id to remove it by.
  static int AddLanguageChangedListener(std::function<void()> fn);
  /// Unsubscribes the listener with id; unknown ids are ignored.
  static void RemoveLanguageChangedListener(int id);
};

}  // namespace deepdrill::platform
