#include "platform/Localization.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/KoreanParticles.h"
#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

constexpr const char* kEnglish = "English";
constexpr const char* kKorean = "Korean";

struct Table {
  std::vector<std::string> languages;
  // term key -> one text per language, in the order of `languages`; absent texts are nullopt.
  std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> terms;
};

struct LocalizationState {
  std::mutex mutex;
  Table table;
  int current = -1;  // index into table.languages
  std::set<std::string, std::less<>> warned;  // "language/key" already reported missing
  std::map<int, std::function<void()>> listeners;
  int nextListenerId = 1;
};

LocalizationState& State() {
  static LocalizationState state;
  return state;
}

// Reads the table, or says in `error` what is wrong with it.
std::optional<Table> ParseTable(std::string_view jsonText, std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (root.is_discarded()) {
    *error = "not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object() || !root.contains("languages") || !root["languages"].is_array() ||
      !root.contains("terms") || !root["terms"].is_object()) {
    *error = "expected an object with a \"languages\" array and a \"terms\" object";
    return std::nullopt;
  }
  Table table;
  for (const auto& language : root["languages"]) {
    if (!language.is_string() || language.get_ref<const std::string&>().empty()) {
      *error = "a language name is not a non-empty string";
      return std::nullopt;
    }
    const std::string& name = language.get_ref<const std::string&>();
    for (const std::string& known : table.languages) {
      if (known == name) {
        *error = "language \"" + name + "\" listed twice";
        return std::nullopt;
      }
    }
    table.languages.push_back(name);
  }
  if (table.languages.empty()) {
    *error = "no languages listed";
    return std::nullopt;
  }
  for (const auto& [key, texts] : root["terms"].items()) {
    if (!texts.is_object()) {
      *error = "term \"" + key + "\" is not an object of texts";
      return std::nullopt;
    }
    std::vector<std::optional<std::string>> row(table.languages.size());
    for (const auto& [language, text] : texts.items()) {
      if (!text.is_string()) {
        *error = "text of term \"" + key + "\" in \"" + language + "\" is not a string";
        return std::nullopt;
      }
      for (size_t i = 0; i < table.languages.size(); ++i) {
        if (table.languages[i] == language) row[i] = text.get<std::string>();
      }
    }
    table.terms.emplace(key, std::move(row));
  }
  return table;
}

int IndexOf(const std::vector<std::string>& languages, std::string_view name) {
  for (size_t i = 0; i < languages.size(); ++i) {
    if (languages[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void NotifyListeners() {
  LocalizationState& state = State();
  std::vector<int> ids;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& [id, fn] : state.listeners) ids.push_back(id);
  }
  // Called outside the lock, since a listener reads terms; each is looked up again just
  // before its call, so one that an earlier listener removed is not called. Listeners added
  // meanwhile wait for the next change.
  for (int id : ids) {
    std::function<void()> fn;
    {
      std::lock_guard lock(state.mutex);
      const auto it = state.listeners.find(id);
      if (it == state.listeners.end()) continue;
      fn = it->second;
    }
    if (fn) fn();
  }
}

// Installs the table in jsonText; `source` names it in the error line.
bool Install(std::string_view jsonText, const std::string& source) {
  std::string error;
  std::optional<Table> table = ParseTable(jsonText, &error);
  if (!table) {
    Log::Error("Localization: cannot load the term table" + source + ": " + error);
    return false;
  }
  {
    LocalizationState& state = State();
    std::lock_guard lock(state.mutex);
    // Keep the language the player chose; a first table starts in the system's language.
    const std::string previous = state.current >= 0 ? state.table.languages[state.current] : std::string();
    int current = IndexOf(table->languages, previous);
    if (current < 0) current = IndexOf(table->languages, Localization::SystemLanguage());
    if (current < 0) current = 0;
    state.table = *std::move(table);
    state.current = current;
    state.warned.clear();
  }
  NotifyListeners();
  return true;
}

}  // namespace

bool Localization::LoadJson(std::string_view jsonText) { return Install(jsonText, ""); }

bool Localization::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Localization: cannot read the term table \"" + file.string() + "\"");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Install(text.str(), " \"" + file.string() + "\"");
}

std::string Localization::Term(std::string_view key) {
  LocalizationState& state = State();
  std::string warning;
  {
    std::lock_guard lock(state.mutex);
    const auto it = state.table.terms.find(key);
    if (it != state.table.terms.end() && state.current >= 0 && it->second[state.current]) {
      return *it->second[state.current];
    }
    const std::string language = state.current >= 0 ? state.table.languages[state.current] : std::string();
    if (state.warned.insert(language + "/" + std::string(key)).second) {
      warning = it == state.table.terms.end()
                    ? "Localization: missing term \"" + std::string(key) + "\""
                    : "Localization: term \"" + std::string(key) + "\" has no text in " + language;
    }
  }
  if (!warning.empty()) Log::Warning(warning);
  return {};
}

std::string Localization::FormatTerm(std::string_view key, std::span<const FormatArg> args) {
  return ChooseKoreanParticles(FormatSpan(Term(key), args));
}

bool Localization::HasTerm(std::string_view key) {
  LocalizationState& state = State();
  std::lock_guard lock(state.mutex);
  return state.table.terms.find(key) != state.table.terms.end();
}

std::string Localization::CurrentLanguage() {
  LocalizationState& state = State();
  std::lock_guard lock(state.mutex);
  return state.current >= 0 ? state.table.languages[state.current] : std::string();
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  {
    LocalizationState& state = State();
    std::lock_guard lock(state.mutex);
    const int index = IndexOf(state.table.languages, name);
    if (index < 0) return false;
    if (index == state.current) return true;
    state.current = index;
  }
  NotifyListeners();
  return true;
}

std::vector<std::string> Localization::Languages() {
  LocalizationState& state = State();
  std::lock_guard lock(state.mutex);
  return state.table.languages;
}

std::string Localization::LanguageForLocale(std::string_view locale) {
  // The language part ends at the territory, codeset or modifier: "ko_KR.UTF-8", "ko-KR",
  // "ko@x". A mere "ko" prefix would also take "kok" (Konkani).
  const size_t end = locale.find_first_of("_-.@");
  const std::string_view language = locale.substr(0, end);
  const bool korean =
      language.size() == 2 && (language[0] == 'k' || language[0] == 'K') && (language[1] == 'o' || language[1] == 'O');
  return korean ? kKorean : kEnglish;
}

std::string Localization::SystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return LanguageForLocale(value);
  }
  return kEnglish;
}

int Localization::AddLanguageChangedListener(std::function<void()> fn) {
  LocalizationState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.nextListenerId++;
  state.listeners.emplace(id, std::move(fn));
  return id;
}

void Localization::RemoveLanguageChangedListener(int id) {
  LocalizationState& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners.erase(id);
}

}  // namespace deepdrill::platform
