# The Debian package of the installed tree: `cpack -G DEB` in the build
# folder. Library dependencies come from dpkg-shlibdeps; the fonts the skins
# name and the opener of outside links are run-time needs it cannot see.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QVE_PROGRAM_NAME} RENAME copyright)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for a browser game")

# The changelog and the manual page (made from the client's own --help), both
# compressed as Debian keeps them: gzip at its best, no name or time inside.
if(TARGET qveclient)
  find_program(QVE_HELP2MAN help2man REQUIRED)
  find_program(QVE_GZIP gzip REQUIRED)
  set(doc ${PROJECT_BINARY_DIR}/doc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${doc}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${doc}/changelog.gz
    COMMAND ${QVE_GZIP} -9nkf ${doc}/changelog
    DEPENDS ${doc}/changelog
    VERBATIM)
  add_custom_command(
    OUTPUT ${doc}/${QVE_PROGRAM_NAME}.1.gz
    COMMAND ${QVE_HELP2MAN} --no-info --section=1 --name=${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
            --output=${doc}/${QVE_PROGRAM_NAME}.1 $<TARGET_FILE:qveclient>
    COMMAND ${QVE_GZIP} -9nf ${doc}/${QVE_PROGRAM_NAME}.1
    DEPENDS qveclient
    VERBATIM)
  add_custom_target(qve_package_docs ALL DEPENDS ${doc}/changelog.gz ${doc}/${QVE_PROGRAM_NAME}.1.gz)
  install(FILES ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QVE_PROGRAM_NAME})
  install(FILES ${doc}/${QVE_PROGRAM_NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME ${QVE_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QVE client developers")
set(CPACK_PACKAGE_CONTACT ${QVE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION "A skinned launcher shows the game's artwork, four platform buttons and the
platform's login page. After login a maximised game window opens with its own
caption bar, platform buttons and an assist menu to reload the game, clear the
browser's cache or switch the account. Pages are shown by WebKitGTK.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${QVE_PROGRAM_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The client installs in bin/, not games/: a program of the misc section.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
if(QVE_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QVE_HOMEPAGE_URL})
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
