# Helpers shared by every folder's CMakeLists.

set(ORBLEK_BIN_DIR "${CMAKE_BINARY_DIR}/Bin" CACHE INTERNAL "Where the program and its data files go")

function(orblek_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The libraries of our layer and the subsystems are shared: linked once, not
# again into each of the test programs and benches that use them.
option(ORBLEK_SHARED_LIBS "Build our layer and the subsystems as shared libraries" ON)

# orblek_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A folder with no sources yet becomes an interface target, so that the
# program can link every subsystem from the start.
function(orblek_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    if(ARG_SOURCES)
        if(ORBLEK_SHARED_LIBS)
            add_library(${name} SHARED ${ARG_SOURCES})
            # A library names every library it uses, so that a missing
            # dependency fails its link instead of a later program's start.
            target_link_options(${name} PRIVATE LINKER:--no-undefined)
        else()
            add_library(${name} STATIC ${ARG_SOURCES})
        endif()
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
        orblek_warnings(${name})
        if(name MATCHES "_ui$|^orblek_dbcontrols$|^orblek_app$")
            orblek_use_pch(${name} ui)
        else()
            orblek_use_pch(${name} core)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    endif()
endfunction()

# Test code is compiled without optimisation: it only drives the optimised
# libraries, and -O2 made its compile a third slower.
function(orblek_test_code target)
    target_compile_options(${target} PRIVATE -O0)
    orblek_warnings(${target})
    orblek_use_pch(${target} test)
endfunction()

# orblek_test_support(name SOURCES ... [LIBS ...])
# Test sources that several test programs list, built once: a test program
# that lists one of them links this library instead of compiling it again.
function(orblek_test_support name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC orblek_testsupport ${ARG_LIBS})
    orblek_test_code(${name})
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path "${source}" ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY ORBLEK_TEST_SHARED_SOURCES "${path}|${name}")
    endforeach()
endfunction()

# The sources of a test program without those a test support library holds
# (in out_sources), and those libraries (in out_libs).
function(orblek_split_test_sources out_sources out_libs)
    get_property(shared GLOBAL PROPERTY ORBLEK_TEST_SHARED_SOURCES)
    set(sources "")
    set(libs "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE)
        set(library "")
        foreach(entry IN LISTS shared)
            string(REPLACE "|" ";" pair "${entry}")
            list(GET pair 0 shared_path)
            if(shared_path STREQUAL path)
                list(GET pair 1 library)
            endif()
        endforeach()
        if(library)
            list(APPEND libs ${library})
        else()
            list(APPEND sources "${source}")
        endif()
    endforeach()
    set(${out_sources} "${sources}" PARENT_SCOPE)
    set(${out_libs} "${libs}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)

# orblek_test(name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program; CTest runs it one test suite at a time.
function(orblek_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    orblek_split_test_sources(sources support ${ARG_SOURCES})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${support} orblek_testsupport orblek_library_misses ${ARG_LIBS})
    orblek_test_code(${name})
    orblek_add_test_suites(${name} LABELS ${ARG_LABELS} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# orblek_build_paths(target NAME path [NAME path ...])
# Hands a test program files of the build and source folders as compile
# definitions, each path relative to the build folder (TestEnvironment::
# buildPath makes it whole again at run time). No compile flag then holds the
# checkout's own folder, so a clone in another folder hits the compiler cache.
function(orblek_build_paths target)
    set(definitions "")
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name path)
        list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\"")
    endwhile()
    target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# orblek_bench(name SOURCES ... LIBS ...)
# The bench support sources are built once into orblek_bench_support.
# ORBLEK_EMPTY_DB_IMAGE: the empty company database, relative to the bench's
# own folder (no compile flag holds the checkout's folder).
function(orblek_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources "")
    foreach(source IN LISTS ARG_SOURCES)
        if(NOT source MATCHES "/support/[A-Za-z]+\\.cpp$")
            list(APPEND sources "${source}")
        endif()
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE orblek_bench_support orblek_library_misses ${ARG_LIBS})
    orblek_use_pch(${name} core)
    target_compile_definitions(${name} PRIVATE
        ORBLEK_EMPTY_DB_IMAGE="$<PATH:RELATIVE_PATH,${ORBLEK_EMPTY_DB_IMAGE},${CMAKE_CURRENT_BINARY_DIR}>")
    orblek_warnings(${name})
endfunction()

# orblek_asan_library(name SOURCES ... [LIBS ...])
# Sources built a second time with AddressSanitizer, for the tests that feed
# them damaged input; only those tests link the result.
function(orblek_asan_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PUBLIC -fsanitize=address -fno-omit-frame-pointer)
    target_link_options(${name} PUBLIC -fsanitize=address)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    orblek_warnings(${name})
endfunction()
