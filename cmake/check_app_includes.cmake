cmake_minimum_required(VERSION 3.25)
# The host side reaches the Windows stand-in through win16/host/ and the Win16 API of
# windows.h only: app/ with its tests, the test-support library, and the programs' flow
# tests (tests/flow/ beside each program), which drive them as the q472 command does.
# Run with -DROOT=<source dir>; fails naming every include that crosses the line. Entries of the form "file|header" in ALLOWED would be known exceptions; there are none.
set(ALLOWED)

set(files)
foreach(dir app testsupport */tests/flow)
    foreach(ext cpp h hpp inc)
        file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${dir}/*.${ext})
        list(APPEND files ${found})
    endforeach()
endforeach()
set(bad)
foreach(f ${files})
    file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
        # Any path that names a win16 folder, written from the root or relative to a file.
        if(NOT header MATCHES "(^|/)win16/")
            continue()
        endif()
        string(REGEX REPLACE "^(\\.\\./)+" "" plain "${header}")
        if(plain MATCHES "^win16/host/[^/]+$" OR plain STREQUAL "win16/include/windows.h")
            continue()
        endif()
        if("${f}|${plain}" IN_LIST ALLOWED)
            continue()
        endif()
        list(APPEND bad "${f}: #include ${header}")
    endforeach()
endforeach()

if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "The host side includes Windows stand-in headers outside win16/host/ and windows.h:\n  ${text}\n"
        "Ask through win16/host/ instead (add what is missing to it).")
endif()
