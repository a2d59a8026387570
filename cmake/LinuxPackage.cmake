# The Linux players' package (scripts/package-linux.sh): the editor and quorlane-skills in
# /usr/bin, the desktop entry and the icons where the desktop looks for them, the README,
# the changelog and the copyright file as documentation; a Debian package made by CPack,
# its dependencies computed by dpkg-shlibdeps.
include(GNUInstallDirs)

set(QUORLANE_PACKAGE_NAME quorlane-skill-editor)
set(QUORLANE_PACKAGE_DOC ${CMAKE_INSTALL_DATADIR}/doc/${QUORLANE_PACKAGE_NAME})

install(TARGETS quorlane-skill-editor quorlane-skills RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/quorlane-skill-editor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/quorlane-skill-editor-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quorlane-skill-editor.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/resources/linux/copyright
        DESTINATION ${QUORLANE_PACKAGE_DOC})
# Debian keeps a package's changelog compressed, without a time stamp in the gzip header;
# a native package (a version without a Debian revision) names it changelog.gz.
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/resources/linux/changelog > ${changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/linux/changelog VERBATIM)
add_custom_target(quorlane_package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${QUORLANE_PACKAGE_DOC})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORLANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Quorlane skill editor developers <developers@quorlane-skill-editor.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skill board editor for the game Quorlane")
# The synopsis comes from the summary; CPack indents the lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Opens the game's archive (LINKDATA.BIN and LINKDATA.IDX, or LINKDATA_T.BIN and
LINKDATA_T.IDX) in the folder it runs from, shows every officer's 49 skill
slots, changes them and rewires each officer's skill board, and writes the
changes back in place; nothing else in the archive is written. The command
line quorlane-skills dumps, compares, checks and changes the same tables.")
# Not "games": the package edits a game's data and holds no game.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: Qt's platform plugins (the desktop's xcb or Wayland),
# which the editor loads at start, and a face for the Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
