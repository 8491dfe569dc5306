# The Debian package (`make package`): the two programs, the content, the desktop entry, the icons,
# the AppStream metainfo and man pages written from the programs' own --help. CPack builds it;
# dpkg-shlibdeps names the shared libraries it needs.
include_guard(GLOBAL)

set(TG_APP_ID "org.taxigame.taxigame" CACHE STRING "The AppStream component id")
set(TG_HOMEPAGE "https://taxigame.example.org" CACHE STRING "Where the game is published")
set(TG_SCREENSHOT_URL "${TG_HOMEPAGE}/docs" CACHE STRING "Where the files of docs/ are published")
set(TG_RELEASE_DATE "2027-01-03" CACHE STRING "The date of this version's release")
option(TG_MAN_PAGES "Write the man pages with help2man" OFF)

# ---- AppStream -------------------------------------------------------------------------------
# Screenshots come from the gallery in docs/: "file|caption", the first is the default.
set(TG_SCREENSHOTS
  "screens/car-selection.png|Choosing a car in the showroom"
  "screens/level-pickup.png|The passenger gets in"
  "taxi-in-traffic.png|The taxi in the city's traffic, the route on the minimap"
  "instruction-panel.png|A career job's briefing")
set(TG_METAINFO_SCREENSHOTS "")
set(kind "default")
foreach(entry IN LISTS TG_SCREENSHOTS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 caption)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/docs/${file})
    message(FATAL_ERROR "metainfo screenshot docs/${file} does not exist")
  endif()
  string(APPEND TG_METAINFO_SCREENSHOTS
    "    <screenshot type=\"${kind}\">\n      <caption>${caption}</caption>\n"
    "      <image type=\"source\" width=\"1280\" height=\"720\">${TG_SCREENSHOT_URL}/${file}</image>\n    </screenshot>\n")
  set(kind "extra")
endforeach()
string(STRIP "${TG_METAINFO_SCREENSHOTS}" TG_METAINFO_SCREENSHOTS)
set(TG_METAINFO ${PROJECT_BINARY_DIR}/${TG_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/taxigame.metainfo.xml.in ${TG_METAINFO} @ONLY)

# ---- Man pages -------------------------------------------------------------------------------
if(TG_MAN_PAGES)
  find_program(TG_HELP2MAN help2man REQUIRED)
  set(pages "")
  foreach(prog IN ITEMS taxigame-sim taxigame)
    if(NOT TARGET ${prog})
      continue()
    endif()
    if(prog STREQUAL "taxigame")
      set(what "drive a taxi through the city, pick up customers and drop them off")
    else()
      set(what "the taxi game without a window: scenario scripts and a bot player")
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${prog}.6.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy
              ${PROJECT_SOURCE_DIR}/scripts/make-man.sh $<TARGET_FILE:${prog}> ${prog} "${what}"
              ${PROJECT_BINARY_DIR}/man/${prog}.6.gz
      DEPENDS ${prog} ${PROJECT_SOURCE_DIR}/scripts/make-man.sh
      COMMENT "Man page of ${prog}" VERBATIM)
    list(APPEND pages ${PROJECT_BINARY_DIR}/man/${prog}.6.gz)
  endforeach()
  add_custom_target(man ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# ---- What a package holds besides the programs and content ----------------------------------
if(TG_BUILD_DESKTOP)
  install(FILES ${PROJECT_SOURCE_DIR}/data/taxigame.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${TG_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
set(TG_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/taxigame)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${TG_DOC_DIR})
# Debian wants a compressed changelog without a timestamp in the gzip header.
set(TG_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TG_CHANGELOG}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/data/changelog > ${TG_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${TG_CHANGELOG})
install(FILES ${TG_CHANGELOG} DESTINATION ${TG_DOC_DIR})

# ---- CPack -----------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taxigame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The taxigame developers <developers@taxigame.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "taxi-driving game in a 3D city")
set(CPACK_PACKAGE_DESCRIPTION "Take the customer's call, drive through a city full of traffic,
pedestrians and water, pick the passenger up and drop them off. Training,
career, time trial and free mode; coins buy faster cars. Keyboard, gamepad,
mouse and touch. Also ships taxigame-sim, the game without a window, for
scenario scripts and a bot player.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TG_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GL and EGL libraries at run time, and the window reads its text and icon fonts from
# the system, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core, fonts-fork-awesome")
# Mesa draws when the machine has no GL driver of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
