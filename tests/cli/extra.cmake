# The clock window's own command line is run as a program too (the Qt shell's
# target; it is not built without Qt).
if(TARGET horolune-lite)
  target_compile_definitions(test_cli PRIVATE HOROLUNE_LITE_PATH="$<TARGET_FILE:horolune-lite>")
  add_dependencies(test_cli horolune-lite)
else()
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/clock_program_args_test.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)
endif()
# The iCalendar output is read back by libical.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET libical)
target_link_libraries(test_cli PRIVATE PkgConfig::LIBICAL)
