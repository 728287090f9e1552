/*
 * Builds the table of games and picks this build's row from it. SelectBuildGame makes a fresh
 * table, and SelectGame walks it from the top and returns a copy, so the result stays valid after
 * the table is gone. Nothing is kept between calls.
 */
#include "app/game_catalog.h"

#include "build_settings.h"

std::vector<WD_ITEM_INFO> BuildGameCatalog() {
  std::vector<WD_ITEM_INFO> catalog;
  // The braces fill WD_ITEM_INFO by position, so the arguments must stay in the order of its
  // members.
  auto add = [&catalog](const char16_t* name, const char16_t* code, const char16_t* serverId, std::int32_t gameId) {
    catalog.push_back(WD_ITEM_INFO{name, code, serverId, gameId});
  };
  // A game has one row per server, and only the server id differs between them: 星海远征 has four
  // rows, all with game id 1021.
  add(u"星海远征", u"xhyz", u"3100020", 1021);
  add(u"星海远征", u"xhyz", u"3100021", 1021);
  add(u"星海远征", u"xhyz", u"3100025", 1021);
  add(u"星海远征", u"xhyz", u"3100030", 1021);
  add(u"龙城霸业", u"lcby", u"3200101", 1033);
  add(u"龙城霸业", u"lcby", u"3200102", 1033);
  add(u"龙城霸业", u"lcby", u"3200108", 1033);
  add(u"仙域奇缘", u"xyqy", u"3300011", 1045);
  add(u"仙域奇缘", u"xyqy", u"3300012", 1045);
  add(u"烽火三国", u"fhsg", u"3400201", 987);
  add(u"御剑江湖", u"yjjh", u"3500301", 1102);
  add(u"御剑江湖", u"yjjh", u"3500302", 1102);
  add(u"御剑江湖", u"yjjh", u"3500303", 1102);
  add(u"御剑江湖", u"yjjh", u"3500309", 1102);
  // The search has no special case for a game without servers; the wanted id must be the text "0"
  // as well.
  add(u"幻灵物语", u"hlwy", u"0", 1117);
  add(u"沧澜诀", u"cljue", u"3600401", 1120);
  add(u"沧澜诀", u"cljue", u"3600402", 1120);
  add(u"九州战歌", u"jzzg", u"3700501", 1136);
  add(u"九州战歌", u"jzzg", u"3700502", 1136);
  add(u"九州战歌", u"jzzg", u"3700503", 1136);
  add(u"天机变", u"tj", u"3800601", 842);
  add(u"神魔之境", u"smzj", u"3900701", 1158);
  add(u"神魔之境", u"smzj", u"3900702", 1158);
  add(u"云梦仙踪", u"ymxz", u"0", 1163);
  add(u"铁血雄关", u"txxg", u"4000801", 1171);
  add(u"逐鹿天下", u"zltx", u"4100901", 1189);
  add(u"逐鹿天下", u"zltx", u"4100902", 1189);
  add(u"逐鹿天下", u"zltx", u"4100905", 1189);
  add(u"百战封神", u"bzfs", u"4201001", 1194);
  add(u"百战封神", u"bzfs", u"4201002", 1194);
  add(u"星辰秘录", u"xcml", u"4301101", 1207);
  add(u"山海异闻", u"shyw", u"4401201", 1212);
  add(u"山海异闻", u"shyw", u"4401202", 1212);
  add(u"凌霄战纪", u"lxzj", u"4501301", 1225);
  add(u"琉璃幻境", u"llhj", u"0", 1233);
  add(u"破晓之刃", u"pxzr", u"4601401", 1248);
  add(u"破晓之刃", u"pxzr", u"4601402", 1248);
  add(u"墨剑长歌", u"mjcg", u"4701501", 1256);
  add(u"风起苍岚", u"fqcl", u"4801601", 1261);
  add(u"玄武天途", u"xuanwu", u"4901701", 1279);
  return catalog;
}

WD_ITEM_INFO SelectGame(const std::vector<WD_ITEM_INFO>& catalog, std::u16string_view wantedName,
                        std::u16string_view wantedServerId) {
  // Name and server id must match in the same row: 星海远征 with 3100025 gives the third row, but with
  // 3200101 it gives none, because that id stands under 龙城霸业.
  for (const WD_ITEM_INFO& row : catalog) {
    if (row.name != wantedName) continue;
    if (row.serverId == wantedServerId) return row;
  }
  // No catalog row has game id 0, so a caller can tell a miss by that id.
  return WD_ITEM_INFO{};
}

WD_ITEM_INFO SelectBuildGame() {
  return SelectGame(BuildGameCatalog(), BuildSettings::kGameName, BuildSettings::kGameServerId);
}
