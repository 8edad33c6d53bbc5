# The lock tests run a second program beside the test: it holds a database, writes into it, or stops
# a restore at a chosen step. A backup holding a huge entry is written by hand with zlib.
add_dependencies(${KF_TEST_TARGET} kf_lock_child)
target_compile_definitions(${KF_TEST_TARGET} PRIVATE KF_LOCK_CHILD="$<TARGET_FILE:kf_lock_child>")
target_link_libraries(${KF_TEST_TARGET} PRIVATE PkgConfig::ZLIB)
