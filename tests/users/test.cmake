# Two users run the three programs of one program folder, each as a process of its own: the test
# executable runs itself again for each user (as another uid when it runs as root).
target_link_libraries(${KF_TEST_TARGET} PRIVATE kinfolio_core kf_window_test_support kinquick_core jotbook_core)
add_dependencies(${KF_TEST_TARGET} programs)
