# `cmake --install` lays the programs out as Linux programs that carry a folder of their own do:
#   PREFIX/lib/kinfolio/   the program folder (KF_INSTALL_PROGRAM_DIR): what the build lays out in
#                          build/program, except the settings file, which belongs to whoever runs the
#                          program (see tools/firstsettings);
#   PREFIX/bin/            the launchers kinfolio, kinquick and jotbook: links to the three programs,
#                          which find their folder through the link (platform/system/Registry.h);
#   PREFIX/share/          the desktop entries of the three programs, their icons and the type of the
#                          database files, where application menus read them ($XDG_DATA_DIRS); the
#                          copyright and changelog files in share/doc/kinfolio/.
# PREFIX is CMake's default, /usr/local, unless given (`--prefix DIR`, CMAKE_INSTALL_PREFIX); the
# Debian package (`cpack -G DEB`) installs under /usr. KF_DESKTOP_PREFIX, when set, chooses the
# prefix of the share folder instead (~/.local for a user's own menu; a relative value is taken inside
# the install prefix).
#
# A build tree configured when the program folder itself was the install prefix holds that old
# default, /opt/Kinfolio_V2.7: it is replaced once by CMake's own.
if(KF_INSTALL_PREFIX_DEFAULTED AND CMAKE_INSTALL_PREFIX STREQUAL "/opt/Kinfolio_V2.7")
  set(CMAKE_INSTALL_PREFIX "/usr/local" CACHE PATH "Install directory used by install." FORCE)
endif()
unset(KF_INSTALL_PREFIX_DEFAULTED CACHE)
unset(KF_DESKTOP_PREFIX_DEFAULTED CACHE)
set(KF_DESKTOP_PREFIX "" CACHE PATH "Prefix whose share folder receives the desktop entries, the icons and the type \
(empty: the install prefix; relative: inside the install prefix)")

install(TARGETS Kinfolio Kinquick Jotbook kf_xlsreader RUNTIME DESTINATION "${KF_INSTALL_PROGRAM_DIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/program/" DESTINATION "${KF_INSTALL_PROGRAM_DIR}")

# The launchers: relative links, made in the build tree and installed as links, so that the install
# works the same at any prefix and under DESTDIR.
set(_kf_launchers "${CMAKE_BINARY_DIR}/launchers")
file(MAKE_DIRECTORY "${_kf_launchers}")
file(RELATIVE_PATH _kf_to_program_dir "/prefix/bin" "/prefix/${KF_INSTALL_PROGRAM_DIR}")
foreach(_kf_program Kinfolio Kinquick Jotbook)
  string(TOLOWER "${_kf_program}" _kf_launcher)
  file(CREATE_LINK "${_kf_to_program_dir}/${_kf_program}" "${_kf_launchers}/${_kf_launcher}" SYMBOLIC)
  install(FILES "${_kf_launchers}/${_kf_launcher}" DESTINATION "bin")
endforeach()

install(CODE "
  set(KF_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/resources/desktop\")
  set(KF_DESKTOP_PREFIX \"${KF_DESKTOP_PREFIX}\")
  set(KF_DESKTOP_STAGING \"${CMAKE_BINARY_DIR}/desktop-entry\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/KfInstallDesktopEntry.cmake\")
")

# The copyright and changelog files, in the form a Debian package holds them, and the Debian package:
# `cpack -G DEB` in the build folder makes kinfolio_<version>_<arch>.deb, the install above at /usr.
# Its dependencies are the packages of the programs' libraries (dpkg-shlibdeps) and the fonts the
# windows and the PDF export are drawn with.
set(KF_PACKAGE_MAINTAINER "Kinfolio maintainers <maintainers@kinfolio.example.org>"
    CACHE STRING "Maintainer named by the Debian package")
set(KF_DEB_RELEASE 1)
set(KF_DEB_VERSION "${PROJECT_VERSION}-${KF_DEB_RELEASE}")
set(_kf_doc "${CMAKE_BINARY_DIR}/package-doc")
file(MAKE_DIRECTORY "${_kf_doc}")
configure_file("${CMAKE_SOURCE_DIR}/resources/debian/changelog.Debian.in" "${_kf_doc}/changelog.Debian" @ONLY)
# Compressed without a name or a time stamp, so that the same sources give the same package.
execute_process(COMMAND gzip -9nc INPUT_FILE "${_kf_doc}/changelog.Debian" OUTPUT_FILE "${_kf_doc}/changelog.Debian.gz"
                RESULT_VARIABLE _kf_gzip)
if(NOT _kf_gzip EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the package's changelog")
endif()
install(FILES "${CMAKE_SOURCE_DIR}/resources/debian/copyright" "${_kf_doc}/changelog.Debian.gz"
        DESTINATION "share/doc/kinfolio")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kinfolio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KF_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "genealogy program with quick entry and a notepad")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
# Staged with DESTDIR, so that the install rules see the package's own prefix (the desktop entries'
# Exec lines name /usr/bin) and leave the desktop's caches to the target system's triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${KF_DEB_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# The extended description, under the summary line (cpack indents it and marks the blank line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kinfolio records persons, families, events, sources, repositories and
pictures; browses them around one person on a pedigree page; draws
ancestor and descendant charts; checks the data; prints; and exchanges
it as GEDCOM 5.5, spreadsheet workbooks, a web site, a PDF file and zip
backups, in French or English.

Kinquick enters simplified person records quickly and converts them into
a Kinfolio database; Jotbook is a notepad of six rich-text pages.")
include(CPack)
