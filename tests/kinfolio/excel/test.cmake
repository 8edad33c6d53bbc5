# The kill tests start the child process that they kill part-way.
add_dependencies(${KF_TEST_TARGET} kf_kill_child)
target_compile_definitions(${KF_TEST_TARGET} PRIVATE KF_KILL_CHILD="$<TARGET_FILE:kf_kill_child>")
# Legacy workbooks are read by the helper process of the program folder.
add_dependencies(${KF_TEST_TARGET} kf_xlsreader)
