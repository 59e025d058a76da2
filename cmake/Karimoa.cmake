# karimoa_library(<folder> <link libraries>...)
# Builds every source of <folder>/ into a static library named like the folder.
# A folder without sources yet becomes an interface library, so the graph stays whole.
function(karimoa_library name)
    file(GLOB cpps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
    file(GLOB others CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.h ${CMAKE_SOURCE_DIR}/${name}/*.qrc)
    if(cpps)
        add_library(${name} STATIC ${cpps} ${others})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# karimoa_tests(<folder> [SESSION_BUS] <link libraries>...)
# Every tests/<folder>/tst_*.cpp is one Qt Test executable, run headless by CTest.
# SESSION_BUS runs each one inside a private session bus of its own (dbus-run-session).
function(karimoa_tests folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SESSION_BUS" "" "")
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
    foreach(src ${srcs})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_libraries(${name} PRIVATE testsupport ${arg_UNPARSED_ARGUMENTS} Qt6::Test)
        if(arg_SESSION_BUS)
            add_test(NAME ${name} COMMAND dbus-run-session -- $<TARGET_FILE:${name}>)
        else()
            add_test(NAME ${name} COMMAND ${name})
        endif()
        set_tests_properties(${name} PROPERTIES
            LABELS ${folder}
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;KARIMOA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endforeach()
endfunction()

# karimoa_runtime_headers(<target> <imported library targets>...)
# Gives <target> the include directories and compile options of libraries it opens at run
# time rather than links.
function(karimoa_runtime_headers target)
    foreach(lib ${ARGN})
        target_include_directories(${target} PUBLIC
            $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_options(${target} PUBLIC $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_OPTIONS>)
    endforeach()
endfunction()

# karimoa_runtime_soname(<target> <definition> <soname>)
# Defines <definition> as the soname of a library <target> opens at run time, after making
# sure the system has a library of that name.
function(karimoa_runtime_soname target definition soname)
    find_library(${definition}_PATH NAMES ${soname})
    if(NOT ${definition}_PATH)
        message(FATAL_ERROR "${soname} not found: install the runtime libraries (scripts/setup)")
    endif()
    target_compile_definitions(${target} PRIVATE ${definition}="${soname}")
endfunction()
