#include "services/Utilities.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/services/UrlLauncher.h"
#include "services/Vibration.h"

namespace Zembra {

namespace platform = deepdrill::platform;

namespace {

constexpr int kStrongVibrationMs = 100;
constexpr int kWeakVibrationMs = 20;
constexpr int kSecondsPerHour = 3600;
constexpr int kLastSecondOfDay = 86399;
constexpr int kMaxRoundDigits = 15;
constexpr int kWebViewMarginPx = 50;
constexpr std::string_view kSpecialCharacters = "~!@#$%^&*()=+|\\/:;?\"<>'";

// Created on first use, like the device's vibrator service.
Vibration& Vib() {
  static Vibration vibration;
  return vibration;
}

// Independent of the floating-point rounding mode, so results are the same everywhere.
double RoundHalfEven(double value) {
  // Infinity minus its own floor is NaN, which would fail both comparisons below and land in the
  // tie case.
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction < 0.5) return floor;
  if (fraction > 0.5) return floor + 1.0;
  // Exact halves end here: 2.5 has the even floor 2 and gives 2, 3.5 gives 4, and -2.5 has the odd
  // floor -3 and gives -2.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

int SaturatingToInt(double value) {
  // Casting NaN or an out-of-range double to int is undefined behaviour, so these cases are
  // settled before the cast.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::string Utilities::ConvertToTime(int remainSecond) {
  const int hours = remainSecond / kSecondsPerHour;
  if (remainSecond > kLastSecondOfDay) return platform::Localization::FormatTerm("UI_Label_Hours", {hours});
  return platform::Format("{0:D2}:{1:D2}:{2:D2}", hours, (remainSecond % kSecondsPerHour) / 60,
                          remainSecond % 60);
}

std::string Utilities::LocalizedToPrice(std::string_view price) {
  if (price.empty() || platform::Application::SystemLanguage() != "Korean") return std::string(price);
  // The currency sign is one code point but may span several bytes ("₩" is three).
  std::size_t signEnd = 1;
  // UTF-8 continuation bytes have the bit form 10xxxxxx. For "₩1,000" signEnd moves from 1 to 3,
  // and the result is "W1,000"; a one-byte sign leaves it at 1.
  while (signEnd < price.size() && (static_cast<unsigned char>(price[signEnd]) & 0xC0) == 0x80) {
    ++signEnd;
  }
  std::string localized = "W";
  localized.append(price.substr(signEnd));
  return localized;
}

bool Utilities::CheckingSpecialText(std::string_view txt) {
  // Every listed character is ASCII, and no byte of a multi-byte UTF-8 sequence is, so a
  // byte search cannot mistake part of a Hangul syllable for one of them.
  return txt.find_first_of(kSpecialCharacters) != std::string_view::npos;
}

void Utilities::OpenURL(bool popup, std::string_view url) {
  const std::string address(url);
  // The address may come from a push message: only web pages, never files or other apps.
  if (!platform::UrlLauncher::IsWebAddress(address)) {
    platform::Log::Warning("OpenURL refused an address that is not http or https");
    return;
  }
  if (!popup) {
    platform::UrlLauncher::Current().Open(address);
    return;
  }
  if (platform::Engine::CurrentOrNull() == nullptr) return;
  platform::GameObject* holder = platform::Engine::Current().CreateGameObject("WebViewObject");
  // A page opened from a push message may arrive during the splash: it stays up over scene
  // loads until the player closes it.
  platform::Engine::Current().DontDestroyOnLoad(holder);
  platform::WebView* view = holder->AddComponent<platform::WebView>();
  webView = view;
  platform::WebViewOptions options;
  options.onMessage = [](const std::string&) {};
  view->Init(std::move(options));
  view->LoadURL(address);
  view->SetVisibility(true);
  view->SetMargins(kWebViewMarginPx, kWebViewMarginPx, kWebViewMarginPx, kWebViewMarginPx);
}

void Utilities::MoveTaskToBack() {
  platform::Application::Minimize();
}

void Utilities::Vibrate(bool strong) {
  Vib().Vibrate(strong ? kStrongVibrationMs : kWeakVibrationMs);
}

bool Utilities::CheckNetworkState() {
  return platform::Application::IsInternetReachable();
}

int Utilities::Clamp(int index, int min, int max) {
  if (index < min) return min;
  if (index > max) return max;
  return index;
}

bool Utilities::SucceedInGamble(float rate) {
  // A rate of 1 or more succeeds on every draw and a negative one on none; 0.3 wins about three
  // times in ten.
  return rate >= platform::Random::Value();
}

// The second argument is the upper bound and not a width: RandomValue(5, 8) gives 5, 6 or 7.
int Utilities::RandomValue(int min, int range) {
  return platform::Random::Range(min, range);
}

float Utilities::RandomValue(float min, float range) {
  return platform::Random::Range(min, range);
}

// The two end values come up about half as often as the inner ones: between 0 and 3, draws up to
// 0.5 give 0, while those from there to 1.5 give 1.
int Utilities::RandomRoundToInt(float min, float range) {
  return RoundToInt(RandomValue(min, range));
}

platform::Vector3 Utilities::RandomNormalVector() {
  // Separate statements fix the draw order x, y, z; as constructor arguments they could be
  // evaluated in any order.
  const float x = platform::Random::Value();
  const float y = platform::Random::Value();
  const float z = platform::Random::Value();
  return platform::Vector3(x, y, z).Normalized();
}

int Utilities::RoundToInt(float value) {
  return SaturatingToInt(RoundHalfEven(value));
}

float Utilities::RoundToFloat(float value, int iDigit) {
  const int digits = std::clamp(iDigit, 0, kMaxRoundDigits);
  const double scale = std::pow(10.0, digits);
  // 1.375f with two digits scales to 137.5, rounds to the even 138 and comes back as 1.38.
  const double scaled = static_cast<double>(value) * scale;
  // Out of double range after scaling: the value has no decimals to round.
  if (!std::isfinite(scaled)) return value;
  return static_cast<float>(RoundHalfEven(scaled) / scale);
}

int Utilities::PowToInt(float f, float p) {
  return RoundToInt(Pow(f, p));
}

float Utilities::Pow(float f, float p) {
  return std::pow(f, p);
}

bool Utilities::IsExistInArray(int target, std::span<const int> array) {
  return std::find(array.begin(), array.end(), target) != array.end();
}

// The null test must come first, because the span is built from the dereferenced vector.
bool Utilities::IsExistInArray(int target, const std::vector<int>* array) {
  return array != nullptr && IsExistInArray(target, std::span<const int>(*array));
}

}  // namespace Zembra
