// The catalog of the platform's games compiled into the program, and the
// choice of this build's row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WD_ITEM_INFO {
  std::u16string name;      // display name
  std::u16string code;      // lower-case short code: URL path segment and subdomain label
  std::u16string serverId;  // seven decimal digits, or "0" for a game without servers
  std::int32_t gameId = 0;  // the game's number on the platform
};

// The rows in their fixed order; each game's rows stand together.
std::vector<WD_ITEM_INFO> BuildGameCatalog();

// The first row whose name and server id both equal the wanted ones
// (exact comparison); an empty row with game id 0 when none does.
WD_ITEM_INFO SelectGame(const std::vector<WD_ITEM_INFO>& catalog, std::u16string_view wantedName,
                        std::u16string_view wantedServerId);

// The build's row: the catalog searched for BuildSettings::kGameName and
// BuildSettings::kGameServerId.
WD_ITEM_INFO SelectBuildGame();
