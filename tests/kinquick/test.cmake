# The converted databases are opened by Kinfolio's own open command, and pxlib reads their files.
target_link_libraries(${KF_TEST_TARGET} PRIVATE kinfolio_core kf_window_test_support px)
target_sources(${KF_TEST_TARGET} PRIVATE "${CMAKE_SOURCE_DIR}/tests/platform/paradox/PxlibPeer.cpp")
