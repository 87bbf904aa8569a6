#pragma once
// The maker's static helpers beside the services facade: time and price texts, random
// draws on the game-wide generator, list operations, rounding, the device vibration,
// opening a web address, sending the app to the background and a special-character test.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SeededRandom.h"
#include "platform/services/WebView.h"

namespace Zembra {

class Utilities {
 public:
  Utilities() = delete;

  /// "HH:MM:SS" below one day, "NNHours" (whole hours, at least two digits) from one day on.
  static std::string ConvertToTime(int remainSecond);
  /// On a Korean device, "W" followed by the price without its currency sign (its first
  /// character); otherwise, or for an empty price, the price unchanged.
  static std::string LocalizedToPrice(std::string_view price);
  /// True when txt holds one of the characters not allowed in names: ~ ! @ # $ % ^ & * ( )
  /// = + | \ / : ; ? " < > '
  static bool CheckingSpecialText(std::string_view txt);
  /// Opens an http or https address: popup false hands it to the system's browser, popup
  /// true shows it in a new in-app web view (kept in webView; an earlier one stays open)
  /// with 50-pixel margins. Any other address is refused with one log line.
  static void OpenURL(bool popup, std::string_view url);
  /// The web view the latest OpenURL with popup true made.
  static inline deepdrill::platform::Ref<deepdrill::platform::WebView> webView;

  /// Sends the application to the background without ending it.
  static void MoveTaskToBack();
  /// One vibration: 100 ms when strong, 20 ms otherwise.
  static void Vibrate(bool strong);

  /// Shuffles list in place with its own generator seeded by seed; the same seed gives the
  /// same order. The n seeds from any multiple of n (n the list's length) on share one
  /// shuffled order, each turned by a different number of places, so across them every
  /// entry lands in every place exactly once.
  template <class T>
  static std::vector<T>& ShuffleList(std::vector<T>& list, int seed) {
    const int count = static_cast<int>(list.size());
    if (count < 2) return list;
    // Floor division, so negative seeds group the same way as positive ones.
    const long long wide = seed;
    const int turn = static_cast<int>(((wide % count) + count) % count);
    deepdrill::platform::SeededRandom random(static_cast<int>((wide - turn) / count));
    for (int i = 0; i < count - 1; ++i) {
      const int j = random.Range(i, count);
      std::swap(list[i], list[j]);
    }
    // A row of the shaft is shuffled with one of only a few seeds: without the turn, some
    // entries (the gap, the lone block, the crazy number) would never reach some columns.
    std::rotate(list.begin(), list.begin() + turn, list.end());
    return list;
  }

  /// Takes the element at oldIndex out and inserts it at newIndex (an index into the list
  /// after the removal); either index out of range leaves the list as it is.
  template <class T>
  static std::vector<T>& MoveIdx(std::vector<T>& list, int oldIndex, int newIndex) {
    const int count = static_cast<int>(list.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count) return list;
    T moved = std::move(list[oldIndex]);
    list.erase(list.begin() + oldIndex);
    list.insert(list.begin() + newIndex, std::move(moved));
    return list;
  }

  /// True unless the device reports the internet as not reachable.
  static bool CheckNetworkState();
  /// index limited to [min, max]; below min gives min first, so min wins when min > max.
  static int Clamp(int index, int min, int max);

  /// True when rate >= a uniform draw from [0, 1].
  static bool SucceedInGamble(float rate);
  /// Uniform integer in [min, range); min when range <= min.
  static int RandomValue(int min, int range);
  /// Uniform float in [min, range], both ends included.
  static float RandomValue(float min, float range);
  /// The float draw above rounded to the nearest integer, halves to even.
  static int RandomRoundToInt(float min, float range);
  /// Three uniform [0, 1] draws as x, y, z, normalised to length 1 (zero stays zero).
  static deepdrill::platform::Vector3 RandomNormalVector();

  /// Nearest integer, halves to even; NaN gives 0 and values beyond int saturate.
  static int RoundToInt(float value);
  /// value rounded to iDigit decimals (clamped to 0..15) in double precision, halves to even.
  /// The float's exact binary value is what gets rounded: 2.675f is 2.67499995..., so it
  /// gives 2.67, while an exact half such as 0.125f with 2 digits gives 0.12.
  static float RoundToFloat(float value, int iDigit);
  /// f to the power p, rounded to the nearest integer, halves to even.
  static int PowToInt(float f, float p);
  /// f to the power p.
  static float Pow(float f, float p);

  /// True when some element of array equals target (false for an empty array).
  static bool IsExistInArray(int target, std::span<const int> array);
  /// True when array exists and some element equals target.
  static bool IsExistInArray(int target, const std::vector<int>* array);
};

}  // namespace Zembra
