# `cmake --install`: the program folder at the install prefix, and the desktop entry, its icon and the
# type of the database files in a share folder that application menus read.
#
# The default prefix is the folder the programs use when they find no registry entry, so that an
# install there runs without one. Menus read $XDG_DATA_DIRS (/usr/local/share and /usr/share by
# default), never a folder inside /opt: an install at that default puts the desktop files under
# /usr/local/share; an install at another prefix (`--prefix DIR`, or CMAKE_INSTALL_PREFIX) keeps them
# under DIR/share, so that it writes nothing outside DIR. KF_DESKTOP_PREFIX, when set, chooses the
# prefix of that share folder instead (~/.local for a user's own menu; a relative value is taken
# inside the install prefix).
# A build tree configured before these rules existed holds CMake's own default, /usr/local, for the
# install prefix and the old default of KF_DESKTOP_PREFIX: each is replaced once as well.
set(_kf_tree_configured_before "${KF_INSTALL_PREFIX_DEFAULTED}")
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
   OR (NOT KF_INSTALL_PREFIX_DEFAULTED AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
  set(CMAKE_INSTALL_PREFIX "/opt/Kinfolio_V2.7" CACHE PATH "Program folder to install into" FORCE)
endif()
set(KF_INSTALL_PREFIX_DEFAULTED ON CACHE INTERNAL "The install prefix's default has been set")
set(KF_DEFAULT_PROGRAM_DIR "/opt/Kinfolio_V2.7")
include(GNUInstallDirs)
set(_kf_desktop_doc "Prefix whose share folder receives the desktop entry, the icon and the type (empty: /usr/local \
for the default program folder, the install prefix otherwise; relative: inside the install prefix)")
if(_kf_tree_configured_before AND NOT KF_DESKTOP_PREFIX_DEFAULTED AND KF_DESKTOP_PREFIX STREQUAL "/usr/local")
  set(KF_DESKTOP_PREFIX "" CACHE PATH "${_kf_desktop_doc}" FORCE)
endif()
set(KF_DESKTOP_PREFIX_DEFAULTED ON CACHE INTERNAL "The desktop prefix's default has been set")
set(KF_DESKTOP_PREFIX "" CACHE PATH "${_kf_desktop_doc}")

# The program folder: what the build lays out in build/program, except the settings file, which
# belongs to whoever runs the program (see tools/firstsettings).
install(TARGETS Kinfolio Kinquick Jotbook kf_xlsreader RUNTIME DESTINATION ".")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/program/" DESTINATION ".")

install(CODE "
  set(KF_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/desktop/Kinfolio.desktop.in\")
  set(KF_DESKTOP_PREFIX \"${KF_DESKTOP_PREFIX}\")
  set(KF_DEFAULT_PROGRAM_DIR \"${KF_DEFAULT_PROGRAM_DIR}\")
  set(KF_DATAROOTDIR \"${CMAKE_INSTALL_DATAROOTDIR}\")
  set(KF_DESKTOP_STAGING \"${CMAKE_BINARY_DIR}/desktop-entry\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/KfInstallDesktopEntry.cmake\")
")
