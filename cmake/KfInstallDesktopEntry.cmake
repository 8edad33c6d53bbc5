# Run by `cmake --install`: writes the desktop entries of the three programs with the Exec line of this
# installation (the install prefix is known only now, `--prefix` may change it) and installs them, with
# their icons and the type of the database files (*.kfo) that Kinfolio's entry opens.
# In: KF_DESKTOP_SOURCE (resources/desktop); KF_DESKTOP_PREFIX (empty, absolute, or relative to the
#     install prefix); KF_DESKTOP_STAGING (a folder of the build tree).
string(REGEX REPLACE "/+$" "" _prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" _desktop_prefix "${KF_DESKTOP_PREFIX}")
if(KF_DESKTOP_PREFIX STREQUAL "")
  set(_share "${_prefix}/share")
elseif(IS_ABSOLUTE "${KF_DESKTOP_PREFIX}")
  set(_share "${_desktop_prefix}/share")
else()
  set(_share "${_prefix}/${_desktop_prefix}/share")
endif()

# One staging folder per destination, so that installs to several places at once do not mix.
string(MD5 _tag "$ENV{DESTDIR}|${_prefix}|${_share}")
foreach(_program Kinfolio Kinquick Jotbook)
  string(TOLOWER "${_program}" _launcher)
  # Exec: the launcher's path in double quotes, where " ` $ and \ take a backslash; then, as in every
  # value of the file, each backslash is doubled; a literal % is written %%.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_prefix}/bin/${_launcher}")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  string(REPLACE "%" "%%" _exec "${_exec}")
  set(KF_DESKTOP_EXEC "\"${_exec}\"")
  set(_staged "${KF_DESKTOP_STAGING}/${_tag}/${_program}.desktop")
  configure_file("${KF_DESKTOP_SOURCE}/${_program}.desktop.in" "${_staged}" @ONLY)
  file(INSTALL DESTINATION "${_share}/applications" TYPE FILE FILES "${_staged}")
  file(INSTALL DESTINATION "${_share}/icons/hicolor/scalable/apps" TYPE FILE
       FILES "${KF_DESKTOP_SOURCE}/${_launcher}.svg")
endforeach()
file(INSTALL DESTINATION "${_share}/mime/packages" TYPE FILE FILES "${KF_DESKTOP_SOURCE}/kinfolio-database.xml")
# Installed in place (no DESTDIR: a package's own triggers do this on the target system), the
# desktop's caches learn the new type and the program that opens it.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(_update_mime update-mime-database)
  find_program(_update_desktop update-desktop-database)
  if(_update_mime)
    execute_process(COMMAND "${_update_mime}" "${_share}/mime" RESULT_VARIABLE _ignored)
  endif()
  if(_update_desktop)
    execute_process(COMMAND "${_update_desktop}" "${_share}/applications" RESULT_VARIABLE _ignored)
  endif()
endif()
