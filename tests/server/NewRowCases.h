#pragma once
// What a new row of a fresh player keeps, the same in both storage modes: a ranked column
// takes no score before a best is verified and none over it after, so a refused report
// leaves no unproven score in the row for the next login to read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "server/RankingStorage.h"

namespace deepdrill::test {

inline void ExpectNewRowsTakeAtMostTheVerifiedBest(server::RankingStorage& store, std::int64_t account,
                                                   const std::string& runTag) {
  const auto inserted = [&](const char* table, const nlohmann::json& values, const char* column) {
    const std::string inDate = store.Insert(account, table, values).GetInDate();
    EXPECT_FALSE(inDate.empty()) << values;
    const nlohmann::json rows = store.MyRows(account, table).GetReturnValuetoJSON()["rows"];
    for (const auto& row : rows) {
      if (row["inDate"]["S"] != inDate) continue;
      return row.contains(column) ? row[column].begin()->get<std::string>() : std::string("none");
    }
    return std::string("no row");
  };
  struct Case {
    const char* table;
    nlohmann::json values;
    const char* column;
    const char* kept;
  };
  // Before any best: the first report's row.
  const Case fresh[] = {
      {"Score", {{"val", 1200}, {"plays", 2}}, "val", "none"},
      {"Score", {{"val", 1200}, {"plays", 2}}, "plays", "2"},  // the rest of the row as it comes
      {"Score", {{"val", 0}}, "val", "none"},
      {"Stats", {{"val", 1200}}, "val", "1200"},  // no ranking is fed from it
  };
  for (const Case& c : fresh) EXPECT_EQ(inserted(c.table, c.values, c.column), c.kept) << c.values;
  const std::string firstRow = store.Insert(account, "Score", {{"val", 1200}}).GetInDate();
  ASSERT_EQ(store.ReportScore(account, "Score", "val", 1200, firstRow, "run 1100" + runTag).StatusCode(), 422);
  EXPECT_EQ(inserted("Score", {{"val", 1200}}, "val"), "none") << "a refused report proves nothing";
  ASSERT_EQ(store.ReportScore(account, "Score", "val", 500, firstRow, "run 500" + runTag).StatusCode(), 204);
  const Case ranked[] = {
      {"Score", {{"val", 400}}, "val", "400"},
      {"Score", {{"val", 500}}, "val", "500"},
      {"Score", {{"val", 501}}, "val", "none"},
      {"Score", {{"val", "400"}}, "val", "none"},  // no text is a verified best
  };
  for (const Case& c : ranked) EXPECT_EQ(inserted(c.table, c.values, c.column), c.kept) << c.values;
}

}  // namespace deepdrill::test
