#include "browser/failed_loads.h"

#include "platform/web/browser_engine.h"
#include "services/app_config.h"

bool FailedLoadShowsErrorPage(bool topLevel, LONG status) {
  if (status == INET_E_RESOURCE_NOT_FOUND) return true;
  if (!topLevel) return false;
  // The engine reports an HTTP answer by its status code, everything that
  // kept an answer from arriving as a negative error code.
  return status < 0 || (status >= 500 && status <= 599);
}

DWORD LoadDeadlineFromConfig(const AppConfig& config) {
  const int seconds = config.GetInt(u"Network", u"loadtimeout");
  if (seconds < 1 || seconds > kLongestLoadDeadlineSeconds) return kDefaultLoadDeadlineMs;
  return static_cast<DWORD>(seconds) * 1000;
}
