/*
 * Checks the built-in game catalog and the lookup that picks one row from it. The first test walks
 * the rows in order and holds them to their shape: field formats, unique games and codes, and one
 * unbroken run of rows for each game. The others check that selection needs an exact name and
 * server, and that the configured game can be found.
 */
#include "app/game_catalog.h"

#include <gtest/gtest.h>

#include <set>

#include "build_settings.h"
#include "platform/base/text.h"

namespace {

TEST(GameCatalog, RowsFollowTheCatalogShape) {
  const std::vector<WD_ITEM_INFO> rows = BuildGameCatalog();
  ASSERT_EQ(rows.size(), 40u);
  std::set<std::u16string> games;
  std::set<std::u16string> codes;
  // Index of the first row of the current game's run.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WD_ITEM_INFO& r = rows[i];
    SCOPED_TRACE(Utf16ToUtf8(r.name));
    EXPECT_FALSE(r.name.empty());
    EXPECT_GE(r.code.size(), 2u);
    EXPECT_LE(r.code.size(), 6u);
    for (char16_t c : r.code) EXPECT_TRUE(c >= u'a' && c <= u'z');
    if (r.serverId != u"0") {
      EXPECT_EQ(r.serverId.size(), 7u);
      for (char16_t c : r.serverId) EXPECT_TRUE(c >= u'0' && c <= u'9');
    }
    EXPECT_GE(r.gameId, 100);
    EXPECT_LE(r.gameId, 9999);
    if (i > 0 && rows[i - 1].name == r.name) {
      // A game's rows stand together and differ only in the server.
      EXPECT_EQ(rows[i - 1].code, r.code);
      EXPECT_EQ(rows[i - 1].gameId, r.gameId);
      // Compares with the whole run, as equal servers need not be neighbours.
      for (std::size_t j = runStart; j < i; ++j) EXPECT_NE(rows[j].serverId, r.serverId);
      // With a run starting at row 5, row 8 is the fourth and passes; row 9 would fail.
      EXPECT_LE(i - runStart + 1, 4u);
    } else {
      runStart = i;
      EXPECT_TRUE(games.insert(r.name).second) << "a game's rows are not together";
      EXPECT_TRUE(codes.insert(r.code).second);
    }
  }
  EXPECT_EQ(games.size(), 22u);
}

TEST(GameCatalog, SelectionNeedsNameAndServerOfOneRow) {
  const std::vector<WD_ITEM_INFO> rows = BuildGameCatalog();
  // The wanted server among a game's several rows, wherever it stands.
  for (const WD_ITEM_INFO& wanted : rows) {
    WD_ITEM_INFO got = SelectGame(rows, wanted.name, wanted.serverId);
    EXPECT_EQ(got.name, wanted.name);
    EXPECT_EQ(got.serverId, wanted.serverId);
    EXPECT_EQ(got.code, wanted.code);
    EXPECT_EQ(got.gameId, wanted.gameId);
  }
  // Near misses: another game's server, a server one digit short, a name with a trailing space,
  // empty keys and an empty catalog.
  const WD_ITEM_INFO none[] = {
      SelectGame(rows, u"星海远征", u"3200101"),  // a server of another game
      SelectGame(rows, u"星海远征", u"310002"),
      SelectGame(rows, u"星海远征 ", u"3100021"),
      SelectGame(rows, u"", u""),
      SelectGame({}, u"星海远征", u"3100021"),
  };
  for (const WD_ITEM_INFO& g : none) {
    EXPECT_EQ(g.name, u"");
    EXPECT_EQ(g.code, u"");
    EXPECT_EQ(g.serverId, u"");
    // Zero lies outside the 100 to 9999 of real rows, so it marks "nothing found".
    EXPECT_EQ(g.gameId, 0);
  }
}

TEST(GameCatalog, FirstMatchingRowWins) {
  std::vector<WD_ITEM_INFO> rows = {{u"甲", u"aa", u"1000001", 101},
                                    {u"甲", u"bb", u"1000002", 102},
                                    {u"甲", u"cc", u"1000002", 103}};
  // Two rows match; the earlier one, 102, is returned.
  EXPECT_EQ(SelectGame(rows, u"甲", u"1000002").gameId, 102);
}

TEST(GameCatalog, BuildGameIsInTheCatalog) {
  WD_ITEM_INFO game = SelectBuildGame();
  EXPECT_EQ(game.name, BuildSettings::kGameName);
  EXPECT_EQ(game.serverId, BuildSettings::kGameServerId);
  EXPECT_FALSE(game.code.empty());
}

}  // namespace
