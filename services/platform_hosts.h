// The platform's hosts this run talks to: the build's settings, with the
// port of every host that names one replaced by QVE_PLATFORM_PORT when that
// is set. A platform served on a port picked at run time (a test's demo
// platform on port 0) is reached without rebuilding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PlatformHosts {
  std::u16string portal;          // host[:port]
  std::u16string gameSiteDomain;  // with its leading dot
  std::u16string userCenter;
  std::u16string service;
  std::vector<std::u16string> socialLogin;

  // The build's hosts with `port` (empty: none) applied.
  static PlatformHosts FromBuild(std::u16string_view port);
  // FromBuild with QVE_PLATFORM_PORT, read once per process.
  static const PlatformHosts& Current();
};

// `host` with its ":digits" end replaced by ":" `port`; unchanged when it
// names no port or `port` is empty.
std::u16string WithPort(std::u16string_view host, std::u16string_view port);
