# Run by cmake --install (install(SCRIPT)): writes the launcher and the AppStream file for
# the prefix being installed to, which is known only now, and installs them. Set before it
# runs: KARIMOA_SOURCE, KARIMOA_BINARY (folders), KARIMOA_APP_ID, KARIMOA_BIN_DIR,
# KARIMOA_DATA_DIR, KARIMOA_SHARE_DIR (relative to the prefix), KARIMOA_SCREENSHOT_URL.

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program "${prefix}/${KARIMOA_BIN_DIR}/karimoa")

# The launcher starts the installed program by its full path, so it works when the
# prefix's bin/ is not on PATH (~/.local/bin often is not). Exec is a command line: a path
# with a blank or another reserved character is quoted, with ", `, $ and \ escaped inside
# the quotes, and every \ of the value escaped once more as the entry's strings are; a %
# is written %% (field codes). TryExec is a plain path.
set(exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" KARIMOA_EXEC "${exec}")
string(REPLACE "\\" "\\\\" KARIMOA_TRY_EXEC "${program}")
# The launcher starts the program in the installed samples folder, so the sample route is
# found without any setting, as scripts/run does in the source tree.
string(REPLACE "\\" "\\\\" KARIMOA_SAMPLES "${prefix}/${KARIMOA_DATA_DIR}/samples")

set(entry "${KARIMOA_BINARY}/install/${KARIMOA_APP_ID}.desktop")
configure_file("${KARIMOA_SOURCE}/assets/desktop/${KARIMOA_APP_ID}.desktop.in" "${entry}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${KARIMOA_SHARE_DIR}/applications" TYPE FILE
     FILES "${entry}")

set(metainfo "${KARIMOA_BINARY}/install/${KARIMOA_APP_ID}.metainfo.xml")
configure_file("${KARIMOA_SOURCE}/assets/desktop/${KARIMOA_APP_ID}.metainfo.xml.in"
               "${metainfo}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${KARIMOA_SHARE_DIR}/metainfo" TYPE FILE
     FILES "${metainfo}")
