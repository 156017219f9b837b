# The Debian package: `cmake --build build --target package` writes
# razoziraz_<version>_amd64.deb into the build folder.
#   /usr/bin             razoziraz, razoziraz-cli, tarvisim
#   /usr/lib/razoziraz   filedisk, fatformat; our shared libraries in its lib/
#                        (a private folder the dynamic linker's cache never sees)
#   /usr/share/razoziraz Examples, Templates, Firmware, FormattedDiskImages, help
# The program finds each part from its own executable (platform/ProgramFolder),
# so the same files also run unpacked into any folder.
set(razo_lib_dir lib/razoziraz)
set(razo_private_lib_dir ${razo_lib_dir}/lib)
set(razo_data_dir share/razoziraz)

foreach(program razoziraz razoziraz-cli tarvisim)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${razo_private_lib_dir}")
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
# The helpers need none of our libraries (and are linked statically where possible).
set_target_properties(filedisk fatformat PROPERTIES INSTALL_RPATH "" SKIP_BUILD_RPATH ON)
install(TARGETS filedisk fatformat RUNTIME DESTINATION ${razo_lib_dir})
install(TARGETS comms varnik tessel LIBRARY DESTINATION ${razo_private_lib_dir})
foreach(folder Examples Templates Firmware FormattedDiskImages sitepackhelp)
  install(DIRECTORY ${RAZOZIRAZ_BIN_DIR}/${folder} DESTINATION ${razo_data_dir}
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# Debian's documentation files of a package.
set(razo_changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${razo_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/data/linux/changelog' > '${razo_changelog}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/data/linux/changelog VERBATIM)
add_custom_target(razo_package_docs ALL DEPENDS ${razo_changelog})
install(FILES ${razo_changelog} ${CMAKE_SOURCE_DIR}/data/linux/copyright DESTINATION share/doc/razoziraz)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/lintian-overrides DESTINATION share/lintian/overrides RENAME razoziraz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME razoziraz)
set(CPACK_PACKAGE_VERSION ${RAZO_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Harkel <support@harkel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "publish web projects to small embedded web servers")
set(CPACK_PACKAGE_DESCRIPTION "Tarvimax Razoziraz keeps the web pages and configuration files of a
Tarvi board's web server as a project on the PC, edits them and publishes
them to the board over a serial port (file by file or as one FAT disk image)
or over FTP. It also upgrades board firmware from Intel HEX files and
formats the board's disk. Includes the command-line tool razoziraz-cli and
the board simulator tarvisim.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.harkel.example/tarvimax/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries live in the private folder; dpkg-shlibdeps finds them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/razoziraz-${RAZO_VERSION}-Linux/usr/${razo_private_lib_dir})
# The programs the disk-image builder and the checks start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "mtools, dosfstools")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lpc21isp")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
