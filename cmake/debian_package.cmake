# The Debian package: `make deb` (cpack in the programs' build) makes
# <package>_<version>-<release>_<arch>.deb from the install rules, with its
# Depends computed by dpkg-shlibdeps, stripped programs, files owned by root,
# and the two files Debian wants in /usr/share/doc/<package>/: copyright
# (the licence) and changelog.Debian.gz.
set(QOR_PACKAGE_MAINTAINER "The QoR group <qor@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(QOR_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the package")

# The Debian changelog carries the release date of CHANGELOG.md (install.cmake).
execute_process(COMMAND date -u -R -d "${QOR_RELEASE_DATE}"
                OUTPUT_VARIABLE release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_status)
if(NOT date_status EQUAL 0)
  string(TIMESTAMP release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

set(debian_dir "${PROJECT_BINARY_DIR}/debian")
file(WRITE "${debian_dir}/changelog.Debian"
"${QOR_PACKAGE_NAME} (${PROJECT_VERSION}-${QOR_PACKAGE_RELEASE}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; CHANGELOG.md in this folder lists the changes.

 -- ${QOR_PACKAGE_MAINTAINER}  ${release_date}
")
qor_gzip("${debian_dir}/changelog.Debian" "${debian_dir}/changelog.Debian.gz")
qor_gzip("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${debian_dir}/changelog.gz")
add_custom_target(debian_docs ALL DEPENDS "${debian_dir}/changelog.Debian.gz"
                                          "${debian_dir}/changelog.gz")

# The package's documents under Debian's names: the licence as copyright,
# the changelog as changelog.gz, and the package's own changelog. A plain
# `cmake --install` leaves this component out.
install(FILES README.md "${debian_dir}/changelog.gz" "${debian_dir}/changelog.Debian.gz"
        DESTINATION ${QOR_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION ${QOR_DOC_DIR} RENAME copyright
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QOR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QoR group")
set(CPACK_PACKAGE_CONTACT "${QOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "application form generator and reader of the QoR art group")
set(CPACK_PACKAGE_DESCRIPTION
"Two full-screen programs drawn on an 80 x 25 colour text screen with the PC
character set (code page 437), shown faithfully in today's terminals.
appgen, the application form generator, asks the questions of an application
to the group as an artist, a courier or a distribution site and writes the
answers to a code page 437 form file in the current directory. litview is a
reader for a collection of six short literary pieces.")
# The package holds the programs and manual pages (install rules without a
# component) and the Debian documents; a new install rule with a component
# of its own must be listed here too.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QOR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")
include(CPack)
