# The Debian package: compressed manual pages, the copyright notice and changelog
# Debian asks for, and CPack's DEB generator with dependencies computed from the
# binaries by dpkg-shlibdeps. Included from the top-level CMakeLists.txt.

# The version is the one the programs show in their banner (versionText).
file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/paksift/*.h)
foreach(header ${headers})
  file(STRINGS ${header} version_line REGEX "versionText = ")
  if(version_line)
    break()
  endif()
endforeach()
string(REGEX MATCH "\"([0-9.]+)" version_match "${version_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "No versionText found in the headers of paksift/")
endif()
set(paksift_version ${CMAKE_MATCH_1})
# A reserved domain (RFC 2606): the project has no public mail address yet.
set(paksift_maintainer "PAKSIFT developers <dev@paksift.example>")

set(staged ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${staged})
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${staged}/changelog @ONLY)

# Debian wants manual pages and changelogs gzip-compressed without a time stamp.
set(compressed "")
foreach(page ${PAKSIFT_INSTALLED_PROGRAMS})
  list(APPEND compressed ${CMAKE_SOURCE_DIR}/man/${page}.1)
endforeach()
list(APPEND compressed ${staged}/changelog)
set(compressed_outputs "")
foreach(source ${compressed})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${staged}/${name}.gz
    COMMAND sh -c "gzip -9n -c '${source}' > '${staged}/${name}.gz'"
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_outputs ${staged}/${name}.gz)
endforeach()
add_custom_target(debian_compressed_files ALL DEPENDS ${compressed_outputs})
foreach(page ${PAKSIFT_INSTALLED_PROGRAMS})
  install(FILES ${staged}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${staged}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paksift)
set(CPACK_PACKAGE_VERSION ${paksift_version})
set(CPACK_PACKAGE_CONTACT ${paksift_maintainer})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${paksift_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scanner for QWK offline mail packets")
# CPack puts the summary on the first line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "PAKSIFT searches QWK mail packets and REP reply packets for one or two
strings, lists the matching messages for marking, and hands the marked
messages to a reader, a text file, the printer, a new conference inside
the packet, or a filter that blanks them in place. Searches can be saved
and run unattended against a packet. The screens keep a DOS text-mode
look in the terminal. pakconf edits the settings.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
