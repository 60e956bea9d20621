# What `cmake --install build --prefix P` puts where, and the packages cpack
# makes of it (a .deb whose dependencies dpkg-shlibdeps works out from the
# executables, and a .tar.gz of the same tree):
#
#   P/bin/                          turbine, levelplay, levelcheck, lodestone
#   P/share/turbine/                the data folder (levels/, shaders/, ...), found
#                                   by the programs as ../share/turbine, and
#                                   docs/level-language.md for the console's help
#   P/share/applications/           turbine.desktop
#   P/share/icons/hicolor/NxN/apps/ turbine.png (tools/assets/make_desktop_icons.sh)
#   P/share/doc/turbine/            README.md, level-language.md, the fonts' licences
#
# Paths are fixed, not GNUInstallDirs': the programs find their data at
# ../share/turbine from bin/, whatever the prefix.

set(TURBINE_INSTALLED_PROGRAMS "")
foreach(program turbine levelplay levelcheck lodestone)
  if(TARGET ${program})
    list(APPEND TURBINE_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
if(TURBINE_INSTALLED_PROGRAMS)  # a build of part of the chain may have none
  install(TARGETS ${TURBINE_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
endif()

foreach(sub ${TURBINE_DATA_SUBFOLDERS})
  install(DIRECTORY ${TURBINE_DATA_DIR}/${sub} DESTINATION share/turbine)
endforeach()
# The language's reference, which the console's help reads from the data folder.
install(FILES ${CMAKE_SOURCE_DIR}/docs/level-language.md DESTINATION share/turbine/docs)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/turbine.desktop DESTINATION share/applications)
file(GLOB icon_sizes RELATIVE ${CMAKE_SOURCE_DIR}/packaging/icons ${CMAKE_SOURCE_DIR}/packaging/icons/*)
foreach(size ${icon_sizes})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/turbine.png DESTINATION share/icons/hicolor/${size}/apps)
endforeach()

file(GLOB font_licences ${TURBINE_DATA_DIR}/fonts/*-LICENSE.txt)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/level-language.md ${font_licences}
  DESTINATION share/doc/turbine)

set(CPACK_PACKAGE_NAME turbine)
set(CPACK_PACKAGE_VENDOR "Turbine")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turbine - A Game Between Phases: a first-person game of phased worlds")
set(CPACK_PACKAGE_DESCRIPTION
  "A first-person game on a small OpenGL 3 engine: walk, jump, carry and shoot through levels where objects collide only when their phases share a colour, and the gun shifts phases. Levels are programs in a Forth-like language; levelplay and levelcheck help to write them, lodestone shows the game's log.")
set(CPACK_PACKAGE_CONTACT "Turbine developers <turbine@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the executables use, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/turbine")
include(CPack)
