# Installation and the Debian package.
#   cmake --install build --prefix P   P/bin/polystack, the viewer module in P/lib/polystack,
#                                      P/share/polystack/examples, the man page
#                                      (compressed) and the bash completion of the command words
#   (cd build && cpack -G DEB)         polystack_<version>_<arch>.deb with the shared libraries
#                                      it needs declared as dependencies
include(GNUInstallDirs)

install(TARGETS polystack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(POLYSTACK_BUILD_VIEWER)
  # Where the program's loader looks for it, relative to the program's own folder.
  install(TARGETS polystack_viewer_module LIBRARY DESTINATION ${POLYSTACK_VIEWER_INSTALL_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/polystack/examples
  FILES_MATCHING PATTERN "*.off")

# Debian keeps man pages compressed; -n leaves the name and time out, so the file is reproducible.
find_program(POLYSTACK_GZIP gzip REQUIRED)
set(man_page_gz ${CMAKE_BINARY_DIR}/polystack.1.gz)
add_custom_command(OUTPUT ${man_page_gz}
  COMMAND ${POLYSTACK_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/polystack.1 > ${man_page_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/polystack.1
  VERBATIM)
add_custom_target(polystack_man_page ALL DEPENDS ${man_page_gz})
install(FILES ${man_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/polystack.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME polystack)

set(CPACK_PACKAGE_NAME polystack)
set(CPACK_PACKAGE_VENDOR "polystack developers")
set(CPACK_PACKAGE_CONTACT "polystack developers <polystack@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line calculator for exact 3D Nef polyhedra")
set(CPACK_PACKAGE_DESCRIPTION
  "polystack combines, rewrites, transforms and inspects three-dimensional Nef polyhedra with exact
arithmetic, reads and writes OFF surfaces and nef3 files, and shows polyhedra in an OpenGL viewer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the program links (GMP, MPFR, and with the viewer Qt 5, OpenGL, GLU) become the
# package's dependencies through dpkg-shlibdeps; Mesa's drivers are needed at run time only.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(POLYSTACK_BUILD_VIEWER)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
