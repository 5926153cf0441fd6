# What `cmake --install` puts where, and the Debian package CPack makes of it (scripts/package).
#
# The programs and the decoder library live together in lib/tavrel/: the saver reads its
# settings file beside itself and finds libmpegdll.so there, and tavrel-make finds the program
# it copies beside itself. bin/ holds links to them.
include(GNUInstallDirs)
set(TAVREL_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/tavrel)
install(TARGETS tavrel tavrel-make RUNTIME DESTINATION ${TAVREL_PRIVATE_DIR})
if(TARGET mpegdll)
  install(TARGETS mpegdll LIBRARY DESTINATION ${TAVREL_PRIVATE_DIR} NAMELINK_SKIP)
endif()
foreach(program tavrel tavrel-make)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${TAVREL_PRIVATE_DIR}/${program}
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
endforeach()
install(FILES packaging/xscreensaver/tavrel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES packaging/applications/tavrel-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Man pages and the documentation folder Debian asks for, compressed as its policy says.
set(doc_build ${CMAKE_BINARY_DIR}/package-doc)
foreach(page tavrel.1 tavrel-make.1)
  add_custom_command(OUTPUT ${doc_build}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_build}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/man/${page} > ${doc_build}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page})
  list(APPEND doc_outputs ${doc_build}/${page}.gz)
  install(FILES ${doc_build}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${doc_build}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_build}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${doc_build}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
list(APPEND doc_outputs ${doc_build}/changelog.gz)
add_custom_target(package_documents ALL DEPENDS ${doc_outputs})
# A package of our own making has no separate Debian revision, so its changelog is changelog.gz.
install(FILES ${doc_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrel)
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavrel maintainers <tavrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture slideshow screen saver with animated transitions")
set(CPACK_PACKAGE_DESCRIPTION "Tavrel shows your pictures full screen and passes from one to the next through
127 animated transition styles, with captions, a background colour or picture
and background music. It runs on its own, inside xscreensaver or a screen
locker, and as a live preview; tavrel-make assembles a saver of your own
pictures in one command.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrel.example.org/")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_SOURCE_DIR}/out/package)
include(CPack)
