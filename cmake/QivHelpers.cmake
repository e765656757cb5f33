# Shared build helpers. Sources of a subsystem or of a test area are picked up by
# globbing, so that adding a class never needs an edit of a shared CMake file.

# qiv_add_subsystem(<target> [LIBS <libs>...] [EXCLUDE <paths>...])
# One static library from every .cpp/.h/.ui below the current source directory but the
# files and folders EXCLUDE names (relative to it), which a library of their own builds.
# Its only include root is main-project/, so every include names its subsystem folder.
function(qiv_add_subsystem target)
    cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    foreach(excluded ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/main-project)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# qiv_add_test(<name> SOURCES <files>... [LIBS <libs>...] [TIMEOUT <seconds>])
# One Qt Test executable registered with CTest. Every test runs in its own build
# directory, on the offscreen platform, with a settings folder of its own and without a
# session bus, so that no test reaches the settings or the desktop keyring of the user
# who runs it.
function(qiv_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")
    if(ARG_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    endif()
endfunction()

# Adds every direct subdirectory of the current source directory that holds a
# CMakeLists.txt.
function(qiv_add_all_subdirectories)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
