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

# What a user reads: the README and the ticket plug-in format.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/ticket-plugin.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon in the hicolor theme: the drawing and its two rendered sizes.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/karimoa.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KARIMOA_APP_ID}.svg)
foreach(size 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/karimoa-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KARIMOA_APP_ID}.png)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/${KARIMOA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher starts the program in the installed samples folder, so the sample route is
# found without any setting, as scripts/run does in the source tree. The prefix is known
# only when installing (cmake --install --prefix), so the entry is written then.
set(entry_in ${CMAKE_SOURCE_DIR}/assets/desktop/${KARIMOA_APP_ID}.desktop.in)
set(entry_out ${CMAKE_BINARY_DIR}/install/${KARIMOA_APP_ID}.desktop)
install(CODE "
    set(KARIMOA_SAMPLES \"\${CMAKE_INSTALL_PREFIX}/${KARIMOA_DATA_DIR}/samples\")
    configure_file(\"${entry_in}\" \"${entry_out}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${entry_out}\")
")
