# The link report of the logic libraries, written once every target exists (a deferred call reads its
# arguments when it runs: the path is put into it now).
set(_kf_link_report "${CMAKE_BINARY_DIR}/tests/architecture/link-report.txt")
cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL kf_write_link_report \"${_kf_link_report}\")")
target_compile_definitions(${KF_TEST_TARGET} PRIVATE KF_LINK_REPORT="${_kf_link_report}")
