# The Linux shell's windows, run on Qt's offscreen platform: no display needed.
target_link_libraries(test_qt PRIVATE horolune_qt)
