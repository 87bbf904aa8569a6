/*
 * Keeps one ranking in two structures that must agree: a sorted tree of keys, which knows
 * positions, and a hash map from each account to the key it currently holds in that tree. Set and
 * Clear change both together. Find goes from the map to the tree, while Range and Size read the
 * tree alone. Nothing here locks, so a caller that shares an index between threads has to.
 */
#include "server/RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace deepdrill::server {

namespace {

// Negated score first, so the tree's ascending order is the ranking's order.
using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

Key KeyOf(std::int64_t account, std::int64_t score, std::int64_t reached) { return {-score, reached, account}; }

}  // namespace

// libstdc++'s policy-based red-black tree keeps each node's subtree size, which answers
// "how many keys come before this one" and "the k-th key" in logarithmic time.
struct RankIndex::Tree {
  // The account inside the key keeps two players with equal score and reached apart; without it
  // the second would be lost as a duplicate.
  __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      ordered;
  std::unordered_map<std::int64_t, Key> keys;
};

RankIndex::RankIndex() : tree_(std::make_unique<Tree>()) {}
RankIndex::~RankIndex() = default;
RankIndex::RankIndex(RankIndex&&) noexcept = default;
RankIndex& RankIndex::operator=(RankIndex&&) noexcept = default;

void RankIndex::Set(std::int64_t account, std::int64_t score, std::int64_t reached) {
  const Key key = KeyOf(account, score, reached);
  // The old key must leave the tree before the slot is overwritten, since the slot is the sole
  // record of it; otherwise the account would be ranked twice.
  const auto [slot, added] = tree_->keys.try_emplace(account, key);
  if (!added) {
    tree_->ordered.erase(slot->second);
    slot->second = key;
  }
  tree_->ordered.insert(key);
}

void RankIndex::Clear() {
  tree_->ordered.clear();
  tree_->keys.clear();
}

std::optional<RankIndex::Entry> RankIndex::Find(std::int64_t account) const {
  const auto slot = tree_->keys.find(account);
  if (slot == tree_->keys.end()) return std::nullopt;
  const auto& [negatedScore, reached, owner] = slot->second;
  return Entry{owner, -negatedScore, reached,
               static_cast<std::int64_t>(tree_->ordered.order_of_key(slot->second)) + 1};
}

std::vector<RankIndex::Entry> RankIndex::Range(std::int64_t fromRank, std::int64_t toRank) const {
  std::vector<Entry> entries;
  const auto size = static_cast<std::int64_t>(tree_->ordered.size());
  // Clipping comes before the casts to unsigned: with 12 entries, 0 to 20 becomes 1 to 12, and an
  // empty ranking gives toRank 0 and returns nothing.
  fromRank = std::max<std::int64_t>(fromRank, 1);
  toRank = std::min(toRank, size);
  if (fromRank > toRank) return entries;
  entries.reserve(static_cast<std::size_t>(toRank - fromRank + 1));
  auto it = tree_->ordered.find_by_order(static_cast<std::size_t>(fromRank - 1));
  for (std::int64_t rank = fromRank; rank <= toRank; ++rank, ++it) {
    const auto& [negatedScore, reached, owner] = *it;
    entries.push_back({owner, -negatedScore, reached, rank});
  }
  return entries;
}

std::size_t RankIndex::Size() const { return tree_->ordered.size(); }

}  // namespace deepdrill::server
