# The tests run the first-settings tool, read the build graph of the programs target and run
# `cmake --install` of this build tree into temporary folders.
find_program(KF_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(KF_UPDATE_MIME_DATABASE update-mime-database)
find_program(KF_UPDATE_DESKTOP_DATABASE update-desktop-database)
add_dependencies(${KF_TEST_TARGET} programs)
target_compile_definitions(${KF_TEST_TARGET} PRIVATE
  KF_FIRST_SETTINGS_TOOL="$<TARGET_FILE:kf_first_settings>"
  KF_CMAKE_COMMAND="${CMAKE_COMMAND}"
  KF_BINARY_DIR="${CMAKE_BINARY_DIR}"
  KF_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}"
  KF_DESKTOP_PREFIX="${KF_DESKTOP_PREFIX}"
  KF_DEFAULT_PROGRAM_DIR="${KF_DEFAULT_PROGRAM_DIR}"
  KF_DESKTOP_FILE_VALIDATE="${KF_DESKTOP_FILE_VALIDATE}"
  KF_UPDATE_MIME_DATABASE="${KF_UPDATE_MIME_DATABASE}"
  KF_UPDATE_DESKTOP_DATABASE="${KF_UPDATE_DESKTOP_DATABASE}")
