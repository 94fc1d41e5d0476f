# Read by cpack once for each generator it runs, with CPACK_GENERATOR set to that one.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_CUSTOM_INSTALL_VARIABLES MECHSHIFT_GAMES_FOLDER=ON)
endif()
