# The in-memory table files of the engine's tests stand in for the Paradox files here too.
target_sources(${KF_TEST_TARGET} PRIVATE "${CMAKE_SOURCE_DIR}/tests/platform/db/MemoryTableFile.cpp")
