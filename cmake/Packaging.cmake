# The Debian package, built by `make package` (CPack's DEB generator): the program, its manual
# page and the copyright file and changelog Debian asks for, with the run-time dependencies
# that dpkg-shlibdeps finds in the binary. The package's version is the program's own with a
# Debian revision after it.
set(KVL_DEBIAN_REVISION 1)
set(KVL_DEBIAN_VERSION "${PROJECT_VERSION}-${KVL_DEBIAN_REVISION}")
set(KVL_MAINTAINER "KVL maintainers <maintainers@users.noreply.c-seed-e7ce90c2.example>")

# A new version of the program gets its own entry at the top of packaging/debian/changelog.in.

# Debian wants the manual page and the changelog compressed with gzip -9n: no name and no
# time stamp inside, so that the same sources give the same package.
find_program(KVL_GZIP gzip REQUIRED)
function(kvl_gzipped source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${KVL_GZIP} -9n --stdout ${source} > ${output}
                     DEPENDS ${source}
                     COMMENT "Compressing ${source}")
endfunction()

set(kvl_doc_build_dir ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/man/kvl.1.in ${kvl_doc_build_dir}/kvl.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${kvl_doc_build_dir}/changelog.Debian @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${kvl_doc_build_dir}/copyright @ONLY)
kvl_gzipped(${kvl_doc_build_dir}/kvl.1 ${kvl_doc_build_dir}/kvl.1.gz)
kvl_gzipped(${kvl_doc_build_dir}/changelog.Debian ${kvl_doc_build_dir}/changelog.Debian.gz)
add_custom_target(kvl_docs ALL DEPENDS ${kvl_doc_build_dir}/kvl.1.gz ${kvl_doc_build_dir}/changelog.Debian.gz)

install(FILES ${kvl_doc_build_dir}/kvl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kvl_doc_build_dir}/copyright ${kvl_doc_build_dir}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KVL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen logger for the Marovel QSO party")
# dpkg shows the description as it stands, so its lines are broken here, within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "KVL logs one amateur-radio contest, the Marovel QSO party, on a text terminal"
       "of 80 x 25 characters: one entry line per contact, an immediate dupe check,"
       "the time in UTC, serial numbers, and the multipliers and the claimed score"
       "on screen. It keys a transmitter on a serial port's DTR line or plays a side"
       "tone, and after the contest writes the entry: summary and dupe sheets, the"
       "log listing, a Cabrillo log and an ADIF file."
       "The log is an SQLite database; every QSO is on disk before the screen shows"
       "it.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KVL_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
