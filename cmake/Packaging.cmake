# The Debian package of the installed tree: `cpack -G DEB` in the build
# folder. Library dependencies come from dpkg-shlibdeps; the fonts the skins
# name and the opener of outside links are run-time needs it cannot see.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QVE_PROGRAM_NAME} RENAME copyright)

set(CPACK_PACKAGE_NAME ${QVE_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QVE client developers")
set(CPACK_PACKAGE_CONTACT "The QVE client developers <noreply@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for a browser game")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${QVE_PROGRAM_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
