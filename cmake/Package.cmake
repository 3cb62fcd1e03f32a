# The Debian package of the system, for the whole machine under /usr: the
# program in bin/, its libraries and the setup tools in lib/orblek/, its data
# files in the program folder share/QUILLMERE/ORBLEK/ (Bin/, SetUp/, Doc/,
# and Reports/ with the report definitions, resources/reports) that the
# folder layout finds beside bin/, the menu entry and the icon. The database
# server and client come from the distribution's Firebird 3
# packages; the package manager keeps the file list, so no update site and
# no install record are involved.
#
# The program and the setup tools install themselves where they are made.
# Not built by default: "ninja -C build deb_package" builds the program and
# runs CPack, which leaves orblek_<version>_<arch>.deb in the build folder.
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib/orblek;$ORIGIN")
set(ORBLEK_PROGRAM_SHARE "share/QUILLMERE/ORBLEK")

install(DIRECTORY "${ORBLEK_BIN_DIR}/" DESTINATION "${ORBLEK_PROGRAM_SHARE}/Bin"
    PATTERN "ORBLEK" EXCLUDE PATTERN "Install" EXCLUDE PATTERN "Uninstall" EXCLUDE)
install(DIRECTORY "${CMAKE_BINARY_DIR}/SetUp/" DESTINATION "${ORBLEK_PROGRAM_SHARE}/SetUp")
install(DIRECTORY "${CMAKE_BINARY_DIR}/Doc/" DESTINATION "${ORBLEK_PROGRAM_SHARE}/Doc")
install(FILES "${CMAKE_SOURCE_DIR}/resources/icons/orblek.svg" DESTINATION share/icons/hicolor/scalable/apps)
set(PROGRAM "/usr/bin/ORBLEK")
set(ICON "orblek")
configure_file("${CMAKE_SOURCE_DIR}/resources/icons/orblek.desktop.in" "${CMAKE_BINARY_DIR}/package/orblek.desktop" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/package/orblek.desktop" DESTINATION share/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orblek)
set(CPACK_PACKAGE_VENDOR QUILLMERE)
set(CPACK_PACKAGE_CONTACT "QUILLMERE <support@quillmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bilingual accounting and business management")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6, libqt6printsupport6, libqt6network6, libqt6svg6, qt6-qpa-plugins, libfbclient2, firebird3.0-server-core, firebird3.0-utils, libssl3 | libssl3t64, libcurl4 | libcurl4t64, libxlsxwriter4, fonts-dejavu-core")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
include(CPack)

add_custom_target(deb_package
    COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CMAKE_BINARY_DIR}/CPackConfig.cmake" -B "${CMAKE_BINARY_DIR}/package"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    COMMENT "Building the Debian package"
    USES_TERMINAL)
