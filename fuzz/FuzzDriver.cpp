// The plain-program front of a fuzz target, for builds without libFuzzer: feeds the target
// every file of its seed folder, then a fixed number of inputs made from the seeds by
// seeded mutations, so the suite replays the same inputs on every machine. A fault shows
// as the program's abort or sanitizer report; the input that caused it is written first
// to <target>.crash-input in the working folder, to hand to the real fuzzer or a debugger.
//
//   <target> SEED_FOLDER [--runs N] [--seed S]

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Inputs longer than this are cut: the targets' own limits are far below it.
constexpr std::size_t kMaxInputBytes = 1 << 20;

// Bytes that often turn a valid input into an interesting one: text boundaries, JSON and
// script punctuation, control bytes, a multibyte lead and continuation, a format character.
const std::string_view kTokens[] = {
    "\"", "{", "}", "[", "]", ":", ",", "\\", "\\u0000", "\n", "\r\n", "\t", " ", "#", "-", ".", "e9", "0", "-1",
    "2147483648", "99999999999999999999", "null", "true", "1e309", "\x1b[", "\x7f", "\x80", "\xc0\xaf", "\xed\xa0\x80",
    "\xf4\x90\x80\x80", "\xe2\x80\xae", "\xef\xbb\xbf", std::string_view("\0", 1),
};

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  // One to four edits of input, with pieces of other seeds spliced in now and then.
  Bytes Mutate(Bytes input, const std::vector<Bytes>& seeds) {
    const int edits = 1 + Below(4);
    for (int i = 0; i < edits; ++i) Edit(input, seeds);
    if (input.size() > kMaxInputBytes) input.resize(kMaxInputBytes);
    return input;
  }

 private:
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::size_t Position(const Bytes& input) { return Below(input.size() + 1); }

  void Edit(Bytes& input, const std::vector<Bytes>& seeds) {
    switch (Below(8)) {
      case 0:  // flip one bit
        if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // any byte
        if (!input.empty()) input[Below(input.size())] = static_cast<char>(Below(256));
        break;
      case 2: {  // drop a run
        if (input.empty()) break;
        const std::size_t at = Below(input.size());
        input.erase(at, 1 + Below(std::min<std::size_t>(16, input.size() - at)));
        break;
      }
      case 3:  // a token
        input.insert(Position(input), kTokens[Below(std::size(kTokens))]);
        break;
      case 4: {  // repeat a run, sometimes many times, to reach limits of size and nesting
        if (input.empty()) break;
        const std::size_t at = Below(input.size());
        const Bytes run = input.substr(at, 1 + Below(std::min<std::size_t>(32, input.size() - at)));
        const std::size_t times = Below(4) == 0 ? 1 + Below(5000) : 1 + Below(4);
        Bytes repeated;
        for (std::size_t t = 0; t < times && repeated.size() < kMaxInputBytes; ++t) repeated += run;
        input.insert(at, repeated);
        break;
      }
      case 5: {  // a piece of another seed
        const Bytes& other = seeds[Below(seeds.size())];
        if (other.empty()) break;
        const std::size_t from = Below(other.size());
        input.insert(Position(input), other.substr(from, 1 + Below(other.size() - from)));
        break;
      }
      case 6:  // cut the end off
        input.resize(Below(input.size() + 1));
        break;
      default: {  // a small number, often next to a limit of the reader
        const std::string number = std::to_string(static_cast<long long>(Below(2000)) - 1000);
        input.insert(Position(input), number);
        break;
      }
    }
  }

  std::mt19937_64 random_;
};

void RunOne(const fs::path& crashFile, const Bytes& input) {
  // A crash leaves no time to say which input caused it: keep it on disk while it runs.
  std::ofstream(crashFile, std::ios::binary | std::ios::trunc) << input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

bool ParseCount(std::string_view text, std::uint64_t& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t runs = 1000;
  std::uint64_t seed = 1;
  fs::path folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--runs" && i + 1 < argc && ParseCount(argv[i + 1], runs)) {
      ++i;
    } else if (arg == "--seed" && i + 1 < argc && ParseCount(argv[i + 1], seed)) {
      ++i;
    } else if (folder.empty() && !arg.starts_with("--")) {
      folder = arg;
    } else {
      std::cerr << "usage: " << argv[0] << " SEED_FOLDER [--runs N] [--seed S]\n";
      return 2;
    }
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec || files.empty()) {
    std::cerr << argv[0] << ": no seed files in " << folder << "\n";
    return 2;
  }
  // The folder's listing order differs between machines; the inputs must not.
  std::sort(files.begin(), files.end());
  std::vector<Bytes> seeds;
  for (const fs::path& file : files) seeds.push_back(ReadFile(file));

  const fs::path crashFile = fs::path(argv[0]).filename().string() + ".crash-input";
  for (const Bytes& input : seeds) RunOne(crashFile, input);
  Mutator mutator(seed);
  for (std::uint64_t i = 0; i < runs; ++i) {
    const Bytes& base = seeds[i % seeds.size()];
    RunOne(crashFile, mutator.Mutate(base, seeds));
  }
  fs::remove(crashFile, ec);
  std::cout << argv[0] << ": " << seeds.size() << " seeds and " << runs << " mutations, no fault\n";
  return 0;
}
