# Build-time compilation of resource scripts and text tables.
#
# q472_resources(TARGET [MODULE NAME] FILES a.rc:1252 b.rc:950 ...)
#   Compiles the scripts of one module (default name: TARGET) into a table and adds it to
#   TARGET. The generated header NAME_resources.h declares resources::NAME(), the table to
#   hand to win16::register_resource_module. Each script's texts go to the code page after
#   its colon (1252, 950 or 932).
# q472_texts(TARGET FILES x.texts ...)
#   Turns each text table into x_texts.h / x_texts.cpp with one `const char NAME[]` per text,
#   in the code page of its section.

if(Q472_WEB)
    # The compiler has to run here, so the browser build takes the native build's.
    add_executable(q472_rc IMPORTED)
    set_target_properties(q472_rc PROPERTIES IMPORTED_LOCATION ${Q472_HOST_BUILD}/q472_rc)
else()
    add_library(q472_rc_core STATIC
        ${PROJECT_SOURCE_DIR}/tools/rc/code_page.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/emit.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/expression.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/icon_file.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/lexer.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/preprocessor.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/resource_script.cpp
        ${PROJECT_SOURCE_DIR}/tools/rc/text_table.cpp
        ${PROJECT_SOURCE_DIR}/pc/file_io.cpp)
    target_include_directories(q472_rc_core PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/win16/include)

    add_executable(q472_rc ${PROJECT_SOURCE_DIR}/tools/rc/main.cpp)
    target_link_libraries(q472_rc PRIVATE q472_rc_core)
endif()

function(q472_resources target)
    cmake_parse_arguments(R "" "MODULE" "FILES" ${ARGN})
    if(NOT R_MODULE)
        set(R_MODULE ${target})
    endif()
    if(NOT R_FILES)
        message(FATAL_ERROR "q472_resources(${target}): no FILES given")
    endif()
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/q472_generated/${target})
    file(MAKE_DIRECTORY ${outdir})
    set(source ${outdir}/${R_MODULE}_resources.cpp)
    set(header ${outdir}/${R_MODULE}_resources.h)
    set(depfile ${outdir}/${R_MODULE}_resources.d)
    set(inputs)
    set(deps)
    foreach(f ${R_FILES})
        if(NOT f MATCHES "^(.+):([0-9]+)$")
            message(FATAL_ERROR "q472_resources(${target}): ${f} needs its code page, e.g. ${f}:1252")
        endif()
        set(path ${CMAKE_MATCH_1})
        set(cp ${CMAKE_MATCH_2})
        if(NOT IS_ABSOLUTE ${path})
            set(path ${CMAKE_CURRENT_SOURCE_DIR}/${path})
        endif()
        list(APPEND inputs ${path}:${cp})
        list(APPEND deps ${path})
    endforeach()
    add_custom_command(OUTPUT ${source} ${header}
        COMMAND q472_rc resources --module ${R_MODULE} --source ${source} --header ${header}
            --depfile ${depfile} -I ${PROJECT_SOURCE_DIR}/win16/include -I ${PROJECT_SOURCE_DIR} ${inputs}
        DEPENDS q472_rc ${deps}
        DEPFILE ${depfile}
        COMMENT "Compiling the resources of ${R_MODULE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source} ${header})
    target_include_directories(${target} PUBLIC ${outdir})
    target_link_libraries(${target} PUBLIC win16_resource)
endfunction()

function(q472_texts target)
    cmake_parse_arguments(T "" "" "FILES" ${ARGN})
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/q472_generated/${target})
    file(MAKE_DIRECTORY ${outdir})
    foreach(f ${T_FILES})
        set(path ${f})
        if(NOT IS_ABSOLUTE ${path})
            set(path ${CMAKE_CURRENT_SOURCE_DIR}/${path})
        endif()
        get_filename_component(stem ${path} NAME_WE)
        set(source ${outdir}/${stem}_texts.cpp)
        set(header ${outdir}/${stem}_texts.h)
        add_custom_command(OUTPUT ${source} ${header}
            COMMAND q472_rc texts --source ${source} --header ${header} ${path}
            DEPENDS q472_rc ${path}
            COMMENT "Compiling the texts of ${stem}"
            VERBATIM)
        target_sources(${target} PRIVATE ${source} ${header})
    endforeach()
    target_include_directories(${target} PUBLIC ${outdir})
endfunction()
