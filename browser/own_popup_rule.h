// Which new-window requests open in the client's popup window as the
// asking page's own popup (window.opener set, so the two can post messages
// to each other): a platform page opening a social-login provider's page.
// Every other request keeps the rules that send it outside.
#pragma once

#include <string_view>

#include "platform/web/script_bridge.h"

// The pages of the platform's own hosts (portal, game sites, user centre,
// customer service).
ScriptAccessPolicy PlatformPages();

bool OpensAsOwnPopup(std::u16string_view askingUrl, std::u16string_view url);
