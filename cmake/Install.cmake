# Install rules: the program and its tools in bin/, everything else it ships under
# share/. Installed, the program needs nothing from the build tree: its pictures are
# compiled in, and share/karimoa (found beside bin/) marks it as installed, which moves
# its settings file to the user's configuration folder.
include(GNUInstallDirs)

set(KARIMOA_APP_ID org.karimoa.Karimoa)
set(KARIMOA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/karimoa)

install(TARGETS karimoa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command-line tools that exist in this tree; each is optional.
set(KARIMOA_TOOLS)
foreach(tool hy3 tp ticket)
    if(TARGET ${tool})
        list(APPEND KARIMOA_TOOLS ${tool})
        install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The sample route with its broadcast file, sounds and plug-ins, and the built-in panel
# picture as a starting point for one's own panels.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${KARIMOA_DATA_DIR}/samples)
install(FILES ${CMAKE_SOURCE_DIR}/assets/panel.png DESTINATION ${KARIMOA_DATA_DIR})

# What a user reads: the README (with the screenshot it shows), the ticket plug-in format
# and the licence.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/ticket-plugin.md
        ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The icon in the hicolor theme: the drawing and its two rendered sizes.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/karimoa.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KARIMOA_APP_ID}.svg)
foreach(size 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/karimoa-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KARIMOA_APP_ID}.png)
endforeach()

# The AppStream file shows the repository's screenshot (docs/screenshot.png) by its web
# address, which must be absolute: set KARIMOA_WEB_URL to where the repository's files are
# published. The launcher and the AppStream file are written when installing, when the
# prefix is known (cmake/InstallLauncher.cmake).
set(KARIMOA_WEB_URL "https://example.org/karimoa" CACHE STRING
    "Web address where this repository's files are published (the AppStream screenshot)")
install(CODE "
    set(KARIMOA_SOURCE \"${CMAKE_SOURCE_DIR}\")
    set(KARIMOA_BINARY \"${CMAKE_BINARY_DIR}\")
    set(KARIMOA_APP_ID ${KARIMOA_APP_ID})
    set(KARIMOA_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
    set(KARIMOA_DATA_DIR \"${KARIMOA_DATA_DIR}\")
    set(KARIMOA_SHARE_DIR \"${CMAKE_INSTALL_DATADIR}\")
    set(KARIMOA_SCREENSHOT_URL \"${KARIMOA_WEB_URL}/docs/screenshot.png\")
")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallLauncher.cmake)
