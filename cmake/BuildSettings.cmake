# Build configuration: which game this build serves and where the platform
# lives. The defaults point at the bundled demo platform on loopback, so a
# fresh build runs end to end without a network.
set(QVE_GAME_NAME "星海远征" CACHE STRING "Display name of the game this build serves")
set(QVE_GAME_SERVER_ID "3100021" CACHE STRING "Server id of the game this build serves")
set(QVE_PORTAL_HOST "127.0.0.1:18080" CACHE STRING "Portal main host (host[:port])")
set(QVE_GAMESITE_DOMAIN ".localhost:18080" CACHE STRING "Game-site domain, with its leading dot")
set(QVE_USERCENTER_HOST "127.0.0.2:18080" CACHE STRING "User-centre host (host[:port])")
set(QVE_SERVICE_HOST "127.0.0.3:18080" CACHE STRING "Customer-service host (host[:port])")
set(QVE_SOCIAL_LOGIN_HOSTS "127.0.0.4:18080;graph.social.localhost" CACHE STRING "Social-login provider hosts (list)")
set(QVE_BROWSER_PROGRAM "" CACHE STRING "External browser program tried first for outside links (empty: none)")

# The installed layout: the executable in bin/, its run-time files in
# share/<program>/, found from the executable's folder at run time.
include(GNUInstallDirs)
set(QVE_PROGRAM_NAME qveclient)
set(QVE_APP_ID org.qve.Client)
file(RELATIVE_PATH QVE_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/${QVE_PROGRAM_NAME})
string(APPEND QVE_DATA_FROM_BIN "/")
# The software centre's page of the program and the package's fields: its
# home, the folder the screenshots of docs/images are published in and the
# maintainer. Without a home page or screenshot folder the metainfo and the
# package leave them out; the maintainer's default only stands in until a
# packager names a real one.
set(QVE_HOMEPAGE_URL "" CACHE STRING "Home page named in the AppStream metainfo and the package (empty: none)")
set(QVE_SCREENSHOTS_URL "" CACHE STRING
    "Folder URL (ending in /) that serves docs/images for the AppStream metainfo (empty: none)")
set(QVE_PACKAGE_MAINTAINER "QVE client developers <maintainers@qveclient.invalid>" CACHE STRING
    "Maintainer named in the Debian package")

list(JOIN QVE_SOCIAL_LOGIN_HOSTS "\", u\"" QVE_SOCIAL_LOGIN_HOSTS_INIT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${PROJECT_BINARY_DIR}/generated/build_settings.h @ONLY)
