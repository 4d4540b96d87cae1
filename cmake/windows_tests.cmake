# The pure tests of the Windows build: the console's core, input and
# output profile, the Windows console's keys and cells, the command line,
# and both programs' bodies on a scripted device, cross-built and run
# under wine (the toolchain's emulator). What needs a pseudo-terminal, a
# terminal emulator or POSIX files is tested by the native build; the
# programs themselves under wine by the native build's wine tests.

# qor_windows_tests(<name> SOURCES <files...> LIBRARIES <targets...>)
function(qor_windows_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

qor_windows_tests(console_core_tests
  SOURCES console/core/test/console_test.cpp console/core/test/screen_test.cpp
  LIBRARIES console_core qor_testing)
qor_windows_tests(console_input_tests
  SOURCES console/input/test/key_decoder_test.cpp LIBRARIES console_input)
qor_windows_tests(console_output_tests
  SOURCES console/output/test/profile_test.cpp LIBRARIES console_output)
qor_windows_tests(console_windows_device_tests
  SOURCES console/hosts/windows/test/console_keys_test.cpp console/hosts/windows/test/console_cells_test.cpp
          console/hosts/windows/test/windows_device_test.cpp
  LIBRARIES console_windows_device)
qor_windows_tests(console_launcher_tests
  SOURCES console/launcher/test/options_test.cpp LIBRARIES console_launcher)

set(appgen_windows_test_sources
  answer_entry_test.cpp artwork_test.cpp form_file_test.cpp form_file_windows_test.cpp
  kind_selector_test.cpp panels_test.cpp question_pages_test.cpp script_parser_test.cpp
  widgets_test.cpp)
list(TRANSFORM appgen_windows_test_sources PREPEND appgen/test/)
qor_windows_tests(appgen_tests SOURCES ${appgen_windows_test_sources}
  LIBRARIES appgen_core qor_testing)
target_include_directories(appgen_tests PRIVATE ${PROJECT_SOURCE_DIR}/appgen/test)

add_library(litview_test_pictures STATIC ${PROJECT_SOURCE_DIR}/litview/test/screen_picture.cpp
                                         ${PROJECT_SOURCE_DIR}/litview/test/menu_picture.cpp)
target_include_directories(litview_test_pictures PUBLIC ${PROJECT_SOURCE_DIR}/litview/test)
target_link_libraries(litview_test_pictures PUBLIC qor_testing GTest::gtest)
set(litview_windows_test_sources
  choice_parser_test.cpp content_test.cpp line_editor_test.cpp reader_test.cpp piece_page_test.cpp)
list(TRANSFORM litview_windows_test_sources PREPEND litview/test/)
qor_windows_tests(litview_tests SOURCES ${litview_windows_test_sources}
  LIBRARIES litview_core litview_test_pictures qor_testing)
