# Install rules: `cmake --install <build> [--prefix P]` (DESTDIR honoured)
# puts the programs in bin/, their manual pages in share/man/man1/ and the
# README, the board recipes, licence and changelog in share/doc/<package>/.
include(GNUInstallDirs)

# The Debian package's name (debian/control), also the name of the
# documents' folder.
set(QOR_PACKAGE_NAME qor-textmode)
set(QOR_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${QOR_PACKAGE_NAME}")
# Where the manual pages say the board recipes are.
set(QOR_DOC_FULL_DIR "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/${QOR_PACKAGE_NAME}")

install(TARGETS appgen litview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# qor_gzip(<source> <output>): gzip -9n at build time, as Debian wants
# manual pages and changelogs (-n: no name or time stamp, so the bytes
# depend on the content alone).
find_program(QOR_GZIP gzip REQUIRED)
function(qor_gzip source output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" "${QOR_GZIP}" "${source}" "${output}"
    DEPENDS "${source}"
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()

# The release date of this version, from its heading in CHANGELOG.md
# ("## [1.1.0] - 2026-12-30"): the manual pages' date, so that it does not
# depend on the day of the build.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" release_heading
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(release_heading MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
  set(QOR_RELEASE_DATE "${CMAKE_MATCH_1}")
else()
  message(WARNING "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
  string(TIMESTAMP QOR_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")

# The manual pages, with the version and date filled in, in build/man/.
set(QOR_MAN_PAGES appgen.1 litview.1)
set(compressed_man_pages)
foreach(page IN LISTS QOR_MAN_PAGES)
  set(page_file "${PROJECT_BINARY_DIR}/man/${page}")
  configure_file("${PROJECT_SOURCE_DIR}/docs/man/${page}.in" "${page_file}" @ONLY)
  qor_gzip("${page_file}" "${page_file}.gz")
  list(APPEND compressed_man_pages "${page_file}.gz")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_man_pages})
install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package keeps README.md and CHANGELOG.md; its copyright file
# holds the licence in place of LICENSE (debian/rules).
install(FILES README.md LICENSE CHANGELOG.md docs/doors.md DESTINATION ${QOR_DOC_DIR} COMPONENT docs)
