# pxlib reads our files back as an independent check.
target_link_libraries(${KF_TEST_TARGET} PRIVATE px)
