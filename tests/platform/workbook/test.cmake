# The hand-made workbooks of the reader's tests are zipped with libzip.
target_link_libraries(${KF_TEST_TARGET} PRIVATE PkgConfig::LIBZIP)
# Legacy workbooks are read by the helper process of the program folder.
add_dependencies(${KF_TEST_TARGET} kf_xlsreader)
