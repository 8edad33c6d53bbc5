# `cmake --install`: the program folder at the install prefix, and the desktop entry and icon in a
# share folder that application menus read.
#
# The default prefix is the folder the programs use when they find no registry entry, so that an
# install there runs without one. Menus read $XDG_DATA_DIRS (/usr/local/share and /usr/share by
# default), never a folder inside /opt, so the desktop entry goes under KF_DESKTOP_PREFIX
# (/usr/local by default; ~/.local for a user's own menu; a relative value is taken inside the prefix).
# A build tree configured before this rule existed holds CMake's own default, /usr/local, which is
# replaced once as well.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
   OR (NOT KF_INSTALL_PREFIX_DEFAULTED AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
  set(CMAKE_INSTALL_PREFIX "/opt/Kinfolio_V2.7" CACHE PATH "Program folder to install into" FORCE)
endif()
set(KF_INSTALL_PREFIX_DEFAULTED ON CACHE INTERNAL "The install prefix's default has been set")
include(GNUInstallDirs)
set(KF_DESKTOP_PREFIX "/usr/local" CACHE PATH
    "Prefix whose share folder receives the desktop entry and the icon (relative: inside the install prefix)")

# The program folder: what the build lays out in build/program, except the settings file, which
# belongs to whoever runs the program (see tools/firstsettings).
install(TARGETS Kinfolio Kinquick Jotbook kf_xlsreader RUNTIME DESTINATION ".")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/program/" DESTINATION ".")

string(REGEX REPLACE "/+$" "" KF_DESKTOP_SHARE_DIR "${KF_DESKTOP_PREFIX}")
set(KF_DESKTOP_SHARE_DIR "${KF_DESKTOP_SHARE_DIR}/${CMAKE_INSTALL_DATAROOTDIR}")
install(CODE "
  set(KF_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/desktop/Kinfolio.desktop.in\")
  set(KF_DESKTOP_SHARE \"${KF_DESKTOP_SHARE_DIR}\")
  set(KF_DESKTOP_STAGING \"${CMAKE_BINARY_DIR}/desktop-entry\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/KfInstallDesktopEntry.cmake\")
")
