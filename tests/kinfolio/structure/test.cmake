# The window tests of the structure share the fixture that creates every window of the program.
target_sources(${KF_TEST_TARGET} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/kinfolio/shell/ShellFixture.cpp")
target_include_directories(${KF_TEST_TARGET} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/kinfolio/shell")
