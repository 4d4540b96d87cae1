# The Windows release archive (`make windows-zip`): both programs, the
# Windows README and the licence, in build/windows/, the same bytes on
# every build of one commit (cmake/windows_zip.py).
find_program(QOR_PYTHON3 python3 REQUIRED)
set(QOR_WINDOWS_ZIP_NAME ${QOR_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
add_custom_target(windows-zip
  COMMAND ${QOR_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/windows_zip.py
          ${CMAKE_BINARY_DIR}/${QOR_WINDOWS_ZIP_NAME}.zip ${QOR_WINDOWS_ZIP_NAME} ${PROJECT_SOURCE_DIR}
          $<TARGET_FILE:appgen> $<TARGET_FILE:litview>
          ${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
  DEPENDS appgen litview
  COMMENT "Packing ${QOR_WINDOWS_ZIP_NAME}.zip"
  VERBATIM)

# The programs as released: nothing imported beyond Windows' own DLLs, PE
# hardening, no time stamp, and the archive's members and bytes.
if(BUILD_TESTING)
  add_test(NAME windows_release
           COMMAND ${QOR_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/test/windows_release_test.py
                   ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${QOR_WINDOWS_ZIP_NAME})
endif()
