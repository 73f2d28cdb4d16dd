# Installing on a Linux desktop, and the Debian package: the program, its desktop entry and icons, the AppStream
# metadata, the manual page, the screenshots and the licence. The generated parts need tools that only the
# package build installs (rsvg-convert, help2man), so they come with OSTREL_PACKAGE=ON (./setup.sh package).
include(GNUInstallDirs)

set(OSTREL_HOMEPAGE "https://ostrel.example/merge" CACHE STRING "The project's home page (package and AppStream metadata)")
# The font is a system file: the package must depend on the package that ships it.
set(OSTREL_FONT_PACKAGE "fonts-dejavu-core")
set(OSTREL_SCREENSHOT_WIDTH 720)
set(OSTREL_SCREENSHOT_HEIGHT 1280)
set(OSTREL_SCREENSHOTS board new-piece shop)

set(ostrel_datadir ${CMAKE_INSTALL_DATAROOTDIR})
set(ostrel_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/ostrel-merge)
set(ostrel_icondir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)

# A game: in the games folder beside the programs' (/usr/games in the package), as Debian's policy for the
# games section asks. The desktop entry names it by its full path, since that folder is not on every PATH.
set(ostrel_gamesdir games)
set(OSTREL_INSTALLED_PROGRAM ${CMAKE_INSTALL_PREFIX}/${ostrel_gamesdir}/ostrel-merge)
install(TARGETS ostrel-merge RUNTIME DESTINATION ${ostrel_gamesdir})
# The desktop entry, the metadata and the icons are named after the application identifier, as desktop files are.
configure_file(app/ostrel-merge.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${OSTREL_APP_IDENTIFIER}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${OSTREL_APP_IDENTIFIER}.desktop DESTINATION ${ostrel_datadir}/applications)
configure_file(app/ostrel-merge.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${OSTREL_APP_IDENTIFIER}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${OSTREL_APP_IDENTIFIER}.metainfo.xml DESTINATION ${ostrel_datadir}/metainfo)
install(FILES content/Sprites/app_icon.svg DESTINATION ${ostrel_icondir}/scalable/apps
  RENAME ${OSTREL_APP_IDENTIFIER}.svg)
# Debian keeps the licences as the package's copyright file: the game's, then that of the SoundFont its music
# and sounds are played with (the SoundFont's package's own copyright file, which names its authors).
find_file(OSTREL_SOUNDFONT_COPYRIGHT copyright HINTS /usr/share/doc/musescore-general-soundfont-small
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "The copyright file of the SoundFont's Debian package")
file(READ LICENSE ostrel_copyright)
string(APPEND ostrel_copyright "\n\nThe music and the sound effects are rendered while the game is built with the "
  "MuseScore General SoundFont (MuseScore_General_Lite.sf3, Debian package musescore-general-soundfont-small), "
  "under the MIT licence:\n\n")
if(OSTREL_SOUNDFONT_COPYRIGHT)
  file(READ ${OSTREL_SOUNDFONT_COPYRIGHT} ostrel_soundfont_copyright)
  string(APPEND ostrel_copyright "${ostrel_soundfont_copyright}")
elseif(OSTREL_PACKAGE)
  message(FATAL_ERROR "the SoundFont's copyright file was not found (Debian package musescore-general-soundfont-small)")
endif()
# Copied only when it changed, so that a new configure does not reinstall it.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright.new "${ostrel_copyright}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/copyright.new ${CMAKE_CURRENT_BINARY_DIR}/copyright COPYONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${ostrel_docdir})

if(OSTREL_PACKAGE)
  find_program(OSTREL_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(OSTREL_HELP2MAN help2man REQUIRED)
  find_program(OSTREL_GZIP gzip REQUIRED)
  find_program(OSTREL_DPKG_QUERY dpkg-query REQUIRED)

  # The font's path is compiled in; the hand-declared dependency is only right if that package owns the file.
  foreach(font ${OSTREL_FONT_REGULAR} ${OSTREL_FONT_BOLD})
    execute_process(COMMAND ${OSTREL_DPKG_QUERY} -S ${font} OUTPUT_VARIABLE owner RESULT_VARIABLE rc ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    if(NOT rc EQUAL 0 OR NOT owner STREQUAL OSTREL_FONT_PACKAGE)
      message(FATAL_ERROR "The font ${font} is not a file of the package ${OSTREL_FONT_PACKAGE} "
        "(owner: '${owner}'), so the Debian package's dependency would not provide it")
    endif()
  endforeach()

  # Icons at the hicolor theme's usual sizes, rasterised from the game's own icon picture.
  set(app_icon ${CMAKE_CURRENT_SOURCE_DIR}/content/Sprites/app_icon.svg)
  set(icon_files "")
  foreach(size 32 48 64 128 256 512)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/apps)
    set(png ${dir}/${OSTREL_APP_IDENTIFIER}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${OSTREL_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${app_icon}
      DEPENDS ${app_icon}
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND icon_files ${png})
    install(FILES ${png} DESTINATION ${ostrel_icondir}/${size}x${size}/apps)
  endforeach()

  # The manual page comes from --help and --version, so that it keeps up with the options. Games are section 6.
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/man/ostrel-merge.6)
  # Where the installed game and its data are, for the page's FILES section.
  set(man_files ${CMAKE_CURRENT_BINARY_DIR}/man/files.h2m)
  file(WRITE ${man_files} "[FILES]\n"
    ".TP\n.I ${OSTREL_INSTALLED_PROGRAM}\nthe game\n"
    ".TP\n.I ~/.local/share/ostrel-merge/\nthe saved game and settings (\\fB$XDG_DATA_HOME/ostrel-merge/\\fR when that is set)\n")
  add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${OSTREL_HELP2MAN} --no-info --section 6 --name "a portrait merge idle game"
      --include ${man_files} --output ${man_page} $<TARGET_FILE:ostrel-merge>
    COMMAND ${OSTREL_GZIP} -9nf ${man_page}
    DEPENDS ostrel-merge
    COMMENT "Generating the manual page"
    VERBATIM)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

  # Screenshots taken by the game itself; the metadata names them under the home page.
  set(shot_dir ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
  set(shot_files "")
  foreach(name ${OSTREL_SCREENSHOTS})
    list(APPEND shot_files ${shot_dir}/${name}.png)
  endforeach()
  add_custom_command(OUTPUT ${shot_files}
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:ostrel-merge>
      -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/tools/screenshots.txt -DDIR=${shot_dir}
      -DSCREEN=${OSTREL_SCREENSHOT_WIDTH}x${OSTREL_SCREENSHOT_HEIGHT} "-DEXPECT=${OSTREL_SCREENSHOTS}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/take-screenshots.cmake
    DEPENDS ostrel-merge ${CMAKE_CURRENT_SOURCE_DIR}/tools/screenshots.txt
      ${CMAKE_CURRENT_SOURCE_DIR}/tools/take-screenshots.cmake
    COMMENT "Taking the screenshots"
    VERBATIM)
  install(FILES ${shot_files} DESTINATION ${ostrel_datadir}/ostrel-merge/screenshots)

  set(CPACK_PACKAGE_CONTACT "The Ostrel Merge developers <developers@ostrel.example>")
  # Debian wants a changelog beside the copyright; this one has the release of the AppStream metadata.
  execute_process(COMMAND date -R -u -d ${OSTREL_RELEASE_DATE} OUTPUT_VARIABLE release_date
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog
    "ostrel-merge (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}: see the release notes in\n"
    "    /usr/share/metainfo/${OSTREL_APP_IDENTIFIER}.metainfo.xml.\n\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${release_date}\n")
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${OSTREL_GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
    VERBATIM)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${ostrel_docdir})

  add_custom_target(ostrel-package-files ALL
    DEPENDS ${icon_files} ${man_page}.gz ${shot_files} ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ostrel-merge)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The Ostrel Merge developers")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait merge idle game")
  # Lines of the long description stay within 80 columns, as Debian asks.
  set(CPACK_PACKAGE_DESCRIPTION [=[
Boxes drop onto a board of tiles, a tap opens a box into a piece, and
dragging a piece onto an equal one merges the two into a piece of the next
level. Every piece produces coins, which buy further pieces in the shop.]=])
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${OSTREL_HOMEPAGE})
  # The libraries (SDL2 and its image, font and sound parts, OpenSSL, the C++ runtime, and any added later)
  # are found by dpkg-shlibdeps from what the program links; the font is data, so it is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${OSTREL_FONT_PACKAGE})
  # The balance lab (--simulate) draws its plots with gnuplot; without it the lab still writes its tables.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot-nox)
  include(CPack)
endif()
