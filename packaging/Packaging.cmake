# Installation and the Debian package: the guide and the board checker, their manual pages, the
# desktop entry, the icon in the desktop's icon theme, the AppStream metainfo for software centres,
# and the package's copyright and changelog. Included from the top-level CMakeLists.txt once the
# programs are defined.
include(GNUInstallDirs)

set(APPSTREAM_ID org.example.tq5210.settings)
set(PACKAGE_DOCUMENTS_DIR ${CMAKE_BINARY_DIR}/package-documents)
file(MAKE_DIRECTORY ${PACKAGE_DOCUMENTS_DIR})

# The release's version and date come from the newest entry of the changelog, which must be for
# this version: the manual pages and the metainfo are dated with it, so builds are reproducible.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_lines)
list(GET changelog_lines 0 changelog_heading)
if(NOT changelog_heading MATCHES "^tq5210-settings \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not start with a tq5210-settings entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
list(FILTER changelog_lines INCLUDE REGEX "^ -- .*>  ")
list(GET changelog_lines 0 changelog_trailer)
string(REGEX REPLACE "^ -- .*>  " "" RELEASE_TIME "${changelog_trailer}")
execute_process(COMMAND date -u -d "${RELEASE_TIME}" +%s OUTPUT_VARIABLE RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d "${RELEASE_TIME}" +%F OUTPUT_VARIABLE RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Manual pages, written in scdoc beside the code in docs/man and turned into compressed roff.
find_program(SCDOC scdoc REQUIRED)
set(MANUAL_PAGES tq5210-settings tq5210-check-board)
set(compressed_pages)
foreach(page ${MANUAL_PAGES})
  set(source ${PACKAGE_DOCUMENTS_DIR}/${page}.1.scd)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.scd ${source} @ONLY)
  add_custom_command(
    OUTPUT ${PACKAGE_DOCUMENTS_DIR}/${page}.1 ${PACKAGE_DOCUMENTS_DIR}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${RELEASE_EPOCH}
            sh -c "\"$0\" < \"$1\" > \"$2\"" ${SCDOC} ${source} ${page}.1
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${page}.1 ${page}.1.gz
    DEPENDS ${source}
    WORKING_DIRECTORY ${PACKAGE_DOCUMENTS_DIR}
    COMMENT "Writing the manual page ${page}(1)"
    VERBATIM)
  list(APPEND compressed_pages ${PACKAGE_DOCUMENTS_DIR}/${page}.1.gz)
endforeach()

# Debian keeps a native package's changelog as changelog.gz, compressed without a time stamp.
add_custom_command(
  OUTPUT ${PACKAGE_DOCUMENTS_DIR}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/changelog changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  WORKING_DIRECTORY ${PACKAGE_DOCUMENTS_DIR}
  VERBATIM)
# The reference of the board format for card makers, compressed as Debian keeps documents.
add_custom_command(
  OUTPUT ${PACKAGE_DOCUMENTS_DIR}/board-definition.md.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/docs/board-definition.md board-definition.md.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/board-definition.md
  WORKING_DIRECTORY ${PACKAGE_DOCUMENTS_DIR}
  VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${compressed_pages} ${PACKAGE_DOCUMENTS_DIR}/changelog.gz
                                                ${PACKAGE_DOCUMENTS_DIR}/board-definition.md.gz)

set(METAINFO ${PACKAGE_DOCUMENTS_DIR}/${APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/resources/${APPSTREAM_ID}.metainfo.xml.in ${METAINFO} @ONLY)

set(PROGRAMS tq5210-settings tq5210-check-board)
install(TARGETS ${PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped installation (cpack, or cmake --install --strip) also loses the compiler's .comment
# and the .note section, as Debian's dh_strip does; nothing reads them at run time.
foreach(program ${PROGRAMS})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES resources/tq5210-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES resources/icons/${size}x${size}/tq5210-settings.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright ${PACKAGE_DOCUMENTS_DIR}/changelog.gz ${PACKAGE_DOCUMENTS_DIR}/board-definition.md.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tq5210-settings)
# The example board, a card maker's starting point, whole: its definition names its photograph.
install(FILES examples/TQ8044/TQ8044.board examples/TQ8044/TQ8044.jpg examples/TQ8044/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tq5210-settings/examples/TQ8044)

# The Debian package (cpack -G DEB in the build folder, or scripts/package.sh, which also checks
# it). It is a native package: the version has no Debian revision, and packaging/changelog is its
# changelog. The dependencies come from the libraries the programs link.
set(CPACK_PACKAGE_NAME tq5210-settings)
set(CPACK_PACKAGE_VENDOR "Norvane")
set(CPACK_PACKAGE_CONTACT "TQ-5210 board guide developers <tq5210-guide@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Setup guide for the Norvane TQ-5210 data-acquisition card")
# The long description, below the summary: lines of at most 79 characters, an empty line between
# paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The TQ-5210 board guide shows how the jumpers of the Norvane TQ-5210"
  "data-acquisition card must be set before the card goes into a computer. Its"
  "window shows a photograph of the card's circuit board with highlight circles"
  "over the parts that matter. Pointing at a circle opens a panel in which check"
  "boxes and drawings of the jumpers mirror each other, so the drawing always"
  "shows where each jumper goes; on the TQ-5210 these are the eight input"
  "filters. A menu lists the circles, and a short tour walks through them."
  ""
  "The package also contains tq5210-check-board, with which card makers check a"
  "board definition (the file the guide builds its window from) as the guide"
  "reads it, and save pictures of its windows without a display.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
