# The windows as a window manager shows them: the tests start their own X server (Xvfb) and openbox
# (tests/wm/WmMain.cpp) and put the program's windows there, on the xcb platform instead of the
# offscreen one of the other folders. xdotool sends real input, xprop reads the stacking order.
target_link_libraries(${KF_TEST_TARGET} PRIVATE kinfolio_core kf_window_test_support)
add_dependencies(${KF_TEST_TARGET} programs)
