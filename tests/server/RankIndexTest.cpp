/*
 * Checks an ordered index of players' scores against ranks worked out by hand and against a plain
 * sort. Entries go in as account, score and the moment the score was reached; a higher score ranks
 * first, and among equals the earlier moment. The first two tests pin ties, replacement and range
 * limits on a handful of entries. The last drives the index and an ordinary map through the same
 * seeded changes and compares the two at intervals, so a fault in keeping the order shows up as a
 * differing rank.
 */
#include "server/RankIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/SeededRandom.h"

namespace deepdrill::server {
namespace {

// The ranking as a plain sort would make it: the order the index must answer.
std::vector<RankIndex::Entry> Sorted(const std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>>& entries) {
  std::vector<RankIndex::Entry> sorted;
  // The map's pair is score, then moment reached. The rank stays 0 until the order is known.
  for (const auto& [account, value] : entries) sorted.push_back({account, value.first, value.second, 0});
  // Negating the score puts high scores first while the other two keys ascend. The account settles
  // what is left, so the order is total.
  std::sort(sorted.begin(), sorted.end(), [](const RankIndex::Entry& a, const RankIndex::Entry& b) {
    return std::make_tuple(-a.score, a.reached, a.account) < std::make_tuple(-b.score, b.reached, b.account);
  });
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i].rank = static_cast<std::int64_t>(i) + 1;
  return sorted;
}

// Accounts 7 and 8 both hold 500, but 8 reached it at 1 and 7 at 3, so 8 takes rank 2 and 7 rank
// 3: ties share no rank.
TEST(RankIndexTest, EqualScoresRankByWhoReachedThemFirstAndEveryEntryHasItsOwnRank) {
  RankIndex index;
  index.Set(7, 500, 3);
  index.Set(8, 500, 1);
  index.Set(9, 900, 2);
  index.Set(10, 100, 4);
  EXPECT_EQ(index.Find(9)->rank, 1);
  EXPECT_EQ(index.Find(8)->rank, 2);
  EXPECT_EQ(index.Find(7)->rank, 3);
  EXPECT_EQ(index.Find(10)->rank, 4);
  EXPECT_FALSE(index.Find(11).has_value());
  // A raised best replaces the player's entry: one entry per player, at its new place.
  index.Set(10, 700, 5);
  // Still four entries after five calls of Set. The 700 lands between 900 and the two 500s, which
  // pushes account 7 from rank 3 to 4.
  EXPECT_EQ(index.Size(), 4u);
  EXPECT_EQ(index.Find(10)->rank, 2);
  EXPECT_EQ(index.Find(10)->score, 700);
  EXPECT_EQ(index.Find(7)->rank, 4);
}

TEST(RankIndexTest, RangesAreClippedToTheRanking) {
  RankIndex index;
  for (std::int64_t account = 1; account <= 5; ++account) index.Set(account, account * 10, account);
  struct Case {
    std::int64_t from, to;
    std::vector<std::int64_t> accounts;
  };
  // Account 5 has the top score, 50. Ranges reaching past either end are cut to ranks 1 to 5; one
  // wholly past the end, or with its ends reversed, is empty.
  const Case cases[] = {{1, 2, {5, 4}}, {-3, 1, {5}}, {4, 99, {2, 1}}, {6, 9, {}}, {3, 2, {}}, {1, 5, {5, 4, 3, 2, 1}}};
  for (const Case& c : cases) {
    std::vector<std::int64_t> accounts;
    // A range from -3 starts at rank 1, so the expected count starts there too.
    std::int64_t expectedRank = std::max<std::int64_t>(c.from, 1);
    for (const RankIndex::Entry& entry : index.Range(c.from, c.to)) {
      accounts.push_back(entry.account);
      EXPECT_EQ(entry.rank, expectedRank++) << "ranks " << c.from << " to " << c.to;
    }
    EXPECT_EQ(accounts, c.accounts) << "ranks " << c.from << " to " << c.to;
  }
}

TEST(RankIndexTest, AnswersAsASortOfTheSameEntriesThroughManySeededChanges) {
  auto random = platform::SeededRandom::FromSeed64(20270102);
  RankIndex index;
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> plain;
  std::int64_t reached = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::int64_t account = random.Range(0, 400);
    // Few distinct scores, so ties are everywhere.
    const std::int64_t score = random.Range(0, 30);
    // An account drawn again may get a lower score than it had, so entries move down as well as
    // up. The moment grows with each call, so no two entries tie on it.
    index.Set(account, score, ++reached);
    plain[account] = {score, reached};
    // Compares after steps 499, 999 and so on to 2999, six times in all; sorting at each step
    // would be slow.
    if (step % 500 != 499) continue;
    const std::vector<RankIndex::Entry> sorted = Sorted(plain);
    ASSERT_EQ(index.Size(), sorted.size());
    const std::vector<RankIndex::Entry> all = index.Range(1, static_cast<std::int64_t>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_EQ(all[i].account, sorted[i].account) << "rank " << i + 1 << " after step " << step;
      ASSERT_EQ(index.Find(sorted[i].account)->rank, sorted[i].rank) << "account " << sorted[i].account;
    }
  }
}

}  // namespace
}  // namespace deepdrill::server
