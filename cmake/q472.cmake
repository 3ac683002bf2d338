# q472_layer(NAME DIRS dir... [DEPS lib...])
# Builds one static library from every .cpp in the listed folders (so adding a file needs
# no CMake edit), one GoogleTest executable from every *_test.cpp in their tests/ folders,
# and one benchmark executable from every *_bench.cpp in their bench/ folders.
function(q472_layer name)
    cmake_parse_arguments(L "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
    set(srcs)
    set(tests)
    set(benches)
    foreach(d ${L_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
        list(APPEND srcs ${s})
        file(GLOB t CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/tests/*.cpp)
        list(APPEND tests ${t})
        file(GLOB b CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/bench/*.cpp)
        list(APPEND benches ${b})
    endforeach()
    # The browser build takes web/ counterparts for the files that need native libraries.
    foreach(swap ${Q472_WEB_SWAPS})
        string(REPLACE "=" ";" pair "${swap}")
        list(GET pair 0 native)
        list(GET pair 1 web)
        list(FIND srcs ${PROJECT_SOURCE_DIR}/${native} at)
        if(NOT at EQUAL -1)
            list(REMOVE_AT srcs ${at})
            list(APPEND srcs ${PROJECT_SOURCE_DIR}/${web})
        endif()
    endforeach()
    if(Q472_WEB)
        set(tests)
        set(benches)
    endif()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${L_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${L_DEPS})
    endif()
    if(tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ${name} ${L_TEST_DEPS} GTest::gtest GTest::gtest_main)
        target_compile_definitions(${name}_tests PRIVATE
            Q472_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            Q472_BINARY_DIR="${PROJECT_BINARY_DIR}")
        gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "Q472_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
    if(benches AND TARGET benchmark::benchmark)
        add_executable(${name}_bench ${benches})
        target_link_libraries(${name}_bench PRIVATE ${name} ${L_TEST_DEPS} benchmark::benchmark benchmark::benchmark_main)
        target_compile_definitions(${name}_bench PRIVATE Q472_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
endfunction()

# q472_flow_tests(NAME DIR dir)
# One GoogleTest executable from every *_test.cpp in DIR: tests that drive a program as the
# q472 command does, in process through win16/host or by running the built tool, with the
# test-support library. They keep the host side's rule (only win16/host/ and windows.h of
# the Windows stand-in), which app_includes_only_the_host_face checks.
function(q472_flow_tests name dir)
    if(Q472_WEB)
        return()
    endif()
    file(GLOB t CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
    add_executable(${name} ${t})
    target_link_libraries(${name} PRIVATE app_core q472_testsupport GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        Q472_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        Q472_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # The tests run the tool this build makes.
    add_dependencies(${name} q472)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "Q472_BIN=${PROJECT_BINARY_DIR}/q472")
endfunction()
