# The tests run the first-settings tool, read the build graph of the programs target, run
# `cmake --install` of this build tree into temporary folders, start the three programs' start-up
# from a copy of the program folder, and make the Debian package with cpack.
find_program(KF_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(KF_UPDATE_MIME_DATABASE update-mime-database)
find_program(KF_UPDATE_DESKTOP_DATABASE update-desktop-database)
find_program(KF_XDG_MIME xdg-mime)
find_program(KF_LINTIAN lintian)
find_program(KF_DPKG_DEB dpkg-deb)
get_filename_component(_kf_cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
find_program(KF_CPACK_COMMAND cpack HINTS "${_kf_cmake_bin}" NO_DEFAULT_PATH)
target_link_libraries(${KF_TEST_TARGET} PRIVATE kinfolio_core kinquick_core jotbook_core)
add_dependencies(${KF_TEST_TARGET} programs)
target_compile_definitions(${KF_TEST_TARGET} PRIVATE
  KF_FIRST_SETTINGS_TOOL="$<TARGET_FILE:kf_first_settings>"
  KF_CMAKE_COMMAND="${CMAKE_COMMAND}"
  KF_CPACK_COMMAND="${KF_CPACK_COMMAND}"
  KF_BINARY_DIR="${CMAKE_BINARY_DIR}"
  KF_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}"
  KF_INSTALL_PROGRAM_DIR="${KF_INSTALL_PROGRAM_DIR}"
  KF_DESKTOP_PREFIX="${KF_DESKTOP_PREFIX}"
  KF_PROJECT_VERSION="${PROJECT_VERSION}"
  KF_DESKTOP_FILE_VALIDATE="${KF_DESKTOP_FILE_VALIDATE}"
  KF_UPDATE_MIME_DATABASE="${KF_UPDATE_MIME_DATABASE}"
  KF_UPDATE_DESKTOP_DATABASE="${KF_UPDATE_DESKTOP_DATABASE}"
  KF_XDG_MIME="${KF_XDG_MIME}"
  KF_LINTIAN="${KF_LINTIAN}"
  KF_DPKG_DEB="${KF_DPKG_DEB}")
