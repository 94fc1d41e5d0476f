# What `cmake --install` puts under the prefix, and the Debian package made of it
# (`cpack -G DEB --config build/release/CPackConfig.cmake`). The binary finds its data in
# ../share/mechshift from its own folder, so those two places are fixed; the rest follows the
# usual freedesktop layout.
include(GNUInstallDirs)

# Installed folders are world-readable whatever umask the build ran under.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(MECHSHIFT_MAINTAINER "The Mechshift developers <mechshift@users.noreply.github.com>")
set(APP_ID org.mechshift.mechshift)  # the desktop entry's and the AppStream metadata's name
set(PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(STAGED ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS mechshift RUNTIME DESTINATION bin)
# Debian keeps games in /usr/games (its policy, and lintian's rule for section games): the package
# moves the binary there, where it still finds its data (/usr/games/../share/mechshift). A link in
# /usr/bin keeps `mechshift` on every PATH, root's included (lintian only warns of it).
install(CODE [[
  if(MECHSHIFT_GAMES_FOLDER)
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(RENAME "${root}/bin" "${root}/games")
    file(MAKE_DIRECTORY "${root}/bin")
    file(CREATE_LINK ../games/mechshift "${root}/bin/mechshift" SYMBOLIC)
  endif()
]])
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/mechshift PATTERN .gitkeep EXCLUDE)

install(FILES ${PACKAGING}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PACKAGING}/${APP_ID}.metainfo.xml.in ${STAGED}/${APP_ID}.metainfo.xml @ONLY)
install(FILES ${STAGED}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme's sizes come from the game's own icon files (tools/gen_app_icon.py draws them).
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/mechshift-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME mechshift.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/mechshift.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog are compressed as Debian wants them (no time stamp inside, so
# each build makes the same bytes); the version and the release date are the ones set above.
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND date -u -R -d "${MECHSHIFT_RELEASE_DATE} 12:00" OUTPUT_VARIABLE MECHSHIFT_RELEASE_DATE_RFC
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PACKAGING}/mechshift.6 ${STAGED}/mechshift.6 @ONLY)
configure_file(${PACKAGING}/changelog.in ${STAGED}/changelog @ONLY)
foreach(file mechshift.6 changelog)
  execute_process(COMMAND ${GZIP_PROGRAM} -9n -c ${STAGED}/${file} OUTPUT_FILE ${STAGED}/${file}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${STAGED}/mechshift.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The licence, as the machine-readable copyright file Debian reads.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")  # the title and the copyright line
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${STAGED}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mechshift

Files: *
Copyright: 2027 The Mechshift developers
License: Expat
 ${licence}
")
install(FILES ${STAGED}/copyright ${STAGED}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME mechshift)
set(CPACK_PACKAGE_VENDOR "The Mechshift developers")
set(CPACK_PACKAGE_CONTACT "${MECHSHIFT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game with a transforming combat robot")
set(CPACK_PACKAGE_DESCRIPTION "You command a transforming combat robot through 24 story levels: walk,
shoot with twin guns, use four special powers (stomp, kick, laser,
fireball), and change into a sports car or a jet. Gunners, turrets, enemy
robots, tanks, armed cars, zombies and a dragon stand in your way.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links, as dpkg-shlibdeps finds them; and what it opens at run time without
# linking it: OpenGL (through libepoxy) and the interface's font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${PACKAGING}/CPackOptions.cmake)
include(CPack)
