#pragma once
// One ranking held in memory as an order-statistic tree: the rank of a player, the entries
// at a range of ranks and the size all in O(log N), so a million players cost a rank lookup
// no more than a hundred do. The store rebuilds it from its file at start and keeps it in
// step with every accepted score.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace deepdrill::server {

/// The entries of one ranking, best first: higher score, then the one that reached its
/// score first (lower reached), then the lower account; every entry has a rank of its own.
class RankIndex {
 public:
  /// One ranked player.
  struct Entry {
    std::int64_t account = 0;
    std::int64_t score = 0;
    /// When the score was reached, as the store's ever-growing sequence number.
    std::int64_t reached = 0;
    /// 1 for the best entry.
    std::int64_t rank = 0;
  };

  RankIndex();
  ~RankIndex();
  RankIndex(RankIndex&&) noexcept;
  RankIndex& operator=(RankIndex&&) noexcept;

  /// Places account at score, reached at reached, replacing its earlier entry.
  void Set(std::int64_t account, std::int64_t score, std::int64_t reached);
  /// Removes every entry.
  void Clear();
  /// The entry of account with its rank; nullopt when it holds none.
  std::optional<Entry> Find(std::int64_t account) const;
  /// The entries ranked fromRank to toRank (both included, clipped to the ranking).
  std::vector<Entry> Range(std::int64_t fromRank, std::int64_t toRank) const;
  /// How many entries the ranking holds.
  std::size_t Size() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace deepdrill::server
