# Installing, and the Debian package (cmake --build build --target package):
# both programs, the translations, a desktop entry, icons drawn by our own
# code and the man pages.
include(GNUInstallDirs)
install(TARGETS unpacking unpacking-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(ICON_SIZES 16 32 48 64 128 256)
set(ICON_FILES ${CMAKE_BINARY_DIR}/icons/tarvassa-unpacking.svg)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FILES ${CMAKE_BINARY_DIR}/icons/tarvassa-unpacking-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND make-icons ${CMAKE_BINARY_DIR}/icons
  DEPENDS make-icons
  COMMENT "Drawing the icons")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/unpacking-cli.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/unpacking-cli.1 > ${CMAKE_BINARY_DIR}/unpacking-cli.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/unpacking-cli.1
  COMMENT "Compressing the man page")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/ru/unpacking-cli.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/ru
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/unpacking-cli.ru.1 > ${CMAKE_BINARY_DIR}/ru/unpacking-cli.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/unpacking-cli.ru.1
  COMMENT "Compressing the Russian man page")
add_custom_target(desktop_files ALL
                  DEPENDS ${ICON_FILES} ${CMAKE_BINARY_DIR}/unpacking-cli.1.gz ${CMAKE_BINARY_DIR}/ru/unpacking-cli.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/tarvassa-unpacking.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${UNPACKING_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvassa-unpacking/translations)
install(FILES ${CMAKE_BINARY_DIR}/icons/tarvassa-unpacking.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/tarvassa-unpacking-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarvassa-unpacking.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/unpacking-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/ru/unpacking-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvassa-unpacking)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Tarvassa UnPacking developers <unpacking@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find, view, extract and put back the compressed graphics of a Game Boy Color ROM")
set(CPACK_PACKAGE_DESCRIPTION "A window program (unpacking) and a command line (unpacking-cli) for ROM translators:
they find the compressed tile graphics of the game Tarvassa, show them, extract them as pictures
and put edited pictures back, as a new ROM or as a BPS or IPS patch.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, libc6, libstdc++6")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
