# The hand-made workbooks of the reader's tests are zipped with libzip.
target_link_libraries(${KF_TEST_TARGET} PRIVATE PkgConfig::LIBZIP)
