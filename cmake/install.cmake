# What `cmake --install` puts where, the manual page and completion it installs, and the
# Debian package cpack makes from the same rules.
#
#   bin/q472                                  the tool
#   share/q472/template, share/q472/tour      what it reads at run time (found from bin/)
#   lib/q472/                                 shared objects it loads on demand
#   share/man/man1/q472.1.gz                  made from `q472 help` at build time
#   share/bash-completion/completions/q472    likewise
# A shared object the tool loads (the window front end) is installed by naming its target
# in the global property Q472_PLUGINS; the binary looks for it in app::run_time_files().
include(GNUInstallDirs)

set(Q472_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/q472)
set(Q472_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/q472)

# The binary finds its files relative to itself, so the tree works under any prefix and
# DESTDIR, and the Debian package's /usr as well as /usr/local.
function(q472_relative out to)
    if(IS_ABSOLUTE ${to})
        set(full ${to})
    else()
        set(full ${CMAKE_INSTALL_PREFIX}/${to})
    endif()
    if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR})
        set(bin ${CMAKE_INSTALL_BINDIR})
    else()
        set(bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
    endif()
    file(RELATIVE_PATH rel ${bin} ${full})
    set(${out} ${rel} PARENT_SCOPE)
endfunction()
q472_relative(Q472_BIN_TO_DATA ${Q472_DATA_INSTALL_DIR})
q472_relative(Q472_BIN_TO_PLUGINS ${Q472_PLUGIN_INSTALL_DIR})

set(q472_generated ${PROJECT_BINARY_DIR}/q472_generated/install)
file(MAKE_DIRECTORY ${q472_generated})
file(CONFIGURE OUTPUT ${q472_generated}/q472_install_dirs.h CONTENT
"// Made by cmake/install.cmake: where the run-time files are, seen from the binary's folder.
#pragma once
#define Q472_BUILD_DIR \"${PROJECT_BINARY_DIR}\"
#define Q472_BIN_TO_DATA \"${Q472_BIN_TO_DATA}\"
#define Q472_BIN_TO_PLUGINS \"${Q472_BIN_TO_PLUGINS}\"
#define Q472_VERSION \"${PROJECT_VERSION}\"
")
target_include_directories(app_core PRIVATE ${q472_generated})

# The manual page and the completion, made by running the tool that was just built.
set(q472_man ${PROJECT_BINARY_DIR}/q472.1)
set(q472_completion ${PROJECT_BINARY_DIR}/q472.bash-completion)
add_custom_command(OUTPUT ${q472_man} ${q472_completion}
    COMMAND q472_manual --q472 $<TARGET_FILE:q472> --version ${PROJECT_VERSION}
        --roff ${q472_man}
        --completion-script ${PROJECT_SOURCE_DIR}/tools/manual/q472-completion.bash
        --completion ${q472_completion}
    DEPENDS q472 q472_manual ${PROJECT_SOURCE_DIR}/tools/manual/q472-completion.bash
    COMMENT "Writing the manual page and the bash completion from q472 help"
    VERBATIM)
add_custom_command(OUTPUT ${q472_man}.gz
    COMMAND gzip -9 -n -f -k ${q472_man}
    DEPENDS ${q472_man}
    VERBATIM)
add_custom_target(q472_docs ALL DEPENDS ${q472_man}.gz ${q472_completion})

install(TARGETS q472 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_property(q472_plugins GLOBAL PROPERTY Q472_PLUGINS)
foreach(p ${q472_plugins})
    install(TARGETS ${p} LIBRARY DESTINATION ${Q472_PLUGIN_INSTALL_DIR})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/template/ DESTINATION ${Q472_DATA_INSTALL_DIR}/template
    PATTERN README.md EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/app/tour/ DESTINATION ${Q472_DATA_INSTALL_DIR}/tour
    FILES_MATCHING PATTERN "*.q472")
install(FILES ${q472_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${q472_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME q472)

# The Debian package: its library dependencies come from dpkg-shlibdeps; the fonts the
# programs draw their text with are read from the system and so are named here.
set(CPACK_PACKAGE_NAME q472)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Q472 developers <q472@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "display adapter utilities for Windows 3.1 in a simulated PC")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A PC of 1994 with an S3 Trio32 display adapter and Windows 3.1, simulated, with the\n adapter's installer, mode setup utility and power saver.")
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-unifont, xfonts-75dpi, xfonts-100dpi")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
