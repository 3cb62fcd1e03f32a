# Helpers shared by every folder's CMakeLists.

set(ORBLEK_BIN_DIR "${CMAKE_BINARY_DIR}/Bin" CACHE INTERNAL "Where the program and its data files go")
# The installed program's own libraries and tools (the Debian package).
set(ORBLEK_INSTALL_LIBDIR "lib/orblek")

function(orblek_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The libraries of our layer and the subsystems are shared: linked once, not
# again into each of the test programs and benches that use them.
option(ORBLEK_SHARED_LIBS "Build our layer and the subsystems as shared libraries" ON)

# Unity units: a library's sources are compiled in groups of up to
# ORBLEK_UNITY_SIZE, each group one file that includes them (the compiler
# then loads the precompiled headers and instantiates the common templates
# once per group instead of once per file: about a third of the CPU). The
# group files name the sources relative to the checkout, so that a clone in
# another folder hits the compiler cache. Configure with -DORBLEK_UNITY=OFF
# to compile each file on its own (a file that misses an include of its own
# then shows).
option(ORBLEK_UNITY "Compile the sources of the libraries, tests and benches in groups" ON)
set(ORBLEK_UNITY_SIZE 8 CACHE STRING "Sources in one unity unit")

# The meta-object file of a unit's source, when its header declares a class
# for the meta-object compiler, joins the unit right after the source: it
# is then compiled with what the unit already parsed, not again in the
# target's own file of meta-objects. A header that gains such a class only
# later goes to that file until the next configuration.
function(orblek_unit_moc_include group_var path)
    string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
    if(NOT EXISTS "${header}")
        return()
    endif()
    file(STRINGS "${header}" meta REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)")
    if(meta)
        file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${header}")
        get_filename_component(dir "${relative}" DIRECTORY)
        get_filename_component(base "${relative}" NAME_WE)
        set(${group_var} "${${group_var}}#include \"${dir}/moc_${base}.cpp\"\n" PARENT_SCOPE)
    endif()
endfunction()

# The sources a library compiles (in out_var): its unity units, of about
# the same size, and the headers beside its sources, for the meta-object
# compiler, which finds a class's header through its source file. The
# sources of a unit share their file-local names, so two that define the
# same name cannot share one: those listed in alone (named as in SOURCES)
# are compiled on their own, and leaving the units they would have joined
# does not move any other source to another unit.
function(orblek_unity_sources target out_var alone)
    set(result "")
    set(cpps "")
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            get_filename_component(path "${source}" ABSOLUTE)
            list(APPEND cpps "${path}")
            string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
            if(EXISTS "${header}")
                list(APPEND result "${header}")
            endif()
        else()
            list(APPEND result "${source}")
        endif()
    endforeach()
    set(alone_paths "")
    foreach(source IN LISTS alone)
        get_filename_component(path "${source}" ABSOLUTE)
        if(NOT path IN_LIST cpps)
            message(FATAL_ERROR "${target}: ${source}, to be compiled on its own, is not among its sources")
        endif()
        list(APPEND alone_paths "${path}")
    endforeach()
    list(LENGTH cpps total)
    math(EXPR units "(${total} + ${ORBLEK_UNITY_SIZE} - 1) / ${ORBLEK_UNITY_SIZE}")
    set(unit 0)
    set(group "")
    set(index 0)
    foreach(path IN LISTS cpps)
        if(path IN_LIST alone_paths)
            list(APPEND result "${path}")
        else()
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
            string(APPEND group "#include \"${relative}\"\n")
            orblek_unit_moc_include(group "${path}")
        endif()
        math(EXPR index "${index} + 1")
        # Unit u ends after source (u + 1) * total / units.
        math(EXPR last "(${unit} + 1) * ${total} / ${units}")
        if(index EQUAL last)
            if(group)
                set(file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${unit}.cpp")
                file(CONFIGURE OUTPUT "${file}" CONTENT "// The sources of ${target} compiled together.\n${group}" @ONLY)
                list(APPEND result "${file}")
            endif()
            math(EXPR unit "${unit} + 1")
            set(group "")
        endif()
    endforeach()
    set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

# The options of a target whose sources are compiled in unity units.
function(orblek_unity_options target)
    if(ORBLEK_UNITY)
        # A class of a unit's source that holds a file-local type is not
        # in a header, although the compiler sees it in an included file.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# The files a target compiles, as they are named in its CMakeLists (not its
# unity units), with the headers beside its sources: the layer check (see
# orblek_write_layers) knows each project file's target from them.
function(orblek_layer_sources target)
    set(paths "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE)
        list(APPEND paths "${path}")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
        if(NOT header STREQUAL path AND EXISTS "${header}")
            list(APPEND paths "${header}")
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY ORBLEK_LAYER_SOURCES "${paths}")
endfunction()

# orblek_library(name SOURCES ... [ALONE ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A folder with no sources yet becomes an interface target, so that the
# program can link every subsystem from the start.
function(orblek_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;ALONE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    set(own_sources ${ARG_SOURCES})
    if(ARG_SOURCES)
        if(ORBLEK_UNITY)
            orblek_unity_sources(${name} ARG_SOURCES "${ARG_ALONE}" ${ARG_SOURCES})
        endif()
        if(ORBLEK_SHARED_LIBS)
            add_library(${name} SHARED ${ARG_SOURCES})
            # A library names every library it uses, so that a missing
            # dependency fails its link instead of a later program's start.
            target_link_options(${name} PRIVATE LINKER:--no-undefined)
            install(TARGETS ${name} LIBRARY DESTINATION ${ORBLEK_INSTALL_LIBDIR})
        else()
            add_library(${name} STATIC ${ARG_SOURCES})
        endif()
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
        orblek_warnings(${name})
        orblek_unity_options(${name})
        if(name MATCHES "_ui$|^orblek_dbcontrols$|^orblek_app$")
            orblek_use_pch(${name} ui)
        else()
            orblek_use_pch(${name} core)
        endif()
        orblek_moc_without_pch(${name})
        orblek_layer_sources(${name} ${own_sources})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    endif()
endfunction()

# The meta-object compiler's file of a target holds nothing (the meta-object
# files join the unity units; a test file with a class of its own includes
# its own), yet loading the precompiled header cost each about 6 s of CPU:
# it is compiled without.
function(orblek_moc_without_pch target)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Test code is compiled without optimisation: it only drives the optimised
# libraries, and -O2 made its compile a third slower.
function(orblek_test_code target)
    target_compile_options(${target} PRIVATE -O0)
    orblek_warnings(${target})
    orblek_unity_options(${target})
    orblek_use_pch(${target} test)
    orblek_moc_without_pch(${target})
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

# orblek_test(name [WAITING] SOURCES ... LIBS ... [ALONE ...] [LABELS ...])
# One GoogleTest program; CTest runs it one test suite at a time (WAITING:
# see orblek_add_test_suites). Its
# sources are compiled in unity units as a library's are (ALONE as there;
# a source that includes its own meta-object file must be alone, for the
# meta-object compiler looks for that include in the target's sources).
function(orblek_test name)
    cmake_parse_arguments(ARG "WAITING" "" "SOURCES;ALONE;LIBS;LABELS" ${ARGN})
    orblek_split_test_sources(sources support ${ARG_SOURCES})
    if(ORBLEK_UNITY)
        orblek_unity_sources(${name} sources "${ARG_ALONE}" ${sources})
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${support} orblek_testsupport orblek_library_misses ${ARG_LIBS})
    orblek_test_code(${name})
    set(waiting "")
    if(ARG_WAITING)
        set(waiting WAITING)
    endif()
    orblek_add_test_suites(${name} ${waiting} LABELS ${ARG_LABELS} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# orblek_tool(name SOURCES ... LIBS ...)
# A program the build runs to make its data files, compiled as a library's
# sources are (unity units, the precompiled headers): each of its files
# otherwise parsed the Qt headers on its own.
function(orblek_tool name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(ORBLEK_UNITY)
        orblek_unity_sources(${name} sources "" ${ARG_SOURCES})
    endif()
    add_executable(${name} ${sources})
    orblek_layer_sources(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    orblek_warnings(${name})
    orblek_unity_options(${name})
    orblek_use_pch(${name} core)
    orblek_moc_without_pch(${name})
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
    add_dependencies(benches ${name})
    target_link_libraries(${name} PRIVATE orblek_bench_support orblek_library_misses ${ARG_LIBS})
    orblek_use_pch(${name} core)
    orblek_moc_without_pch(${name})
    target_compile_definitions(${name} PRIVATE
        ORBLEK_EMPTY_DB_IMAGE="$<PATH:RELATIVE_PATH,${ORBLEK_EMPTY_DB_IMAGE},${CMAKE_CURRENT_BINARY_DIR}>")
    orblek_warnings(${name})
endfunction()

# orblek_asan_library(name SOURCES ... [LIBS ...])
# Sources built a second time with AddressSanitizer, for the tests that feed
# them damaged input; only those tests link the result. They are compiled in
# unity units as the library's own (without the precompiled headers, made
# without the sanitizer): one by one they parsed the Qt headers 25 times.
function(orblek_asan_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(ORBLEK_UNITY)
        orblek_unity_sources(${name} sources "" ${ARG_SOURCES})
    endif()
    add_library(${name} STATIC ${sources})
    orblek_layer_sources(${name} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PUBLIC -fsanitize=address -fno-omit-frame-pointer)
    target_link_options(${name} PUBLIC -fsanitize=address)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    orblek_warnings(${name})
    orblek_unity_options(${name})
endfunction()

# The targets made in folder dir and below, but for the tests and benches
# (they stand above every layer).
function(orblek_layer_targets dir out_var)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${folder}" NORMALIZE inside)
        file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${folder}")
        if(NOT inside OR NOT relative MATCHES "^(tests|bench)(/|$)")
            orblek_layer_targets("${folder}" more)
            list(APPEND targets ${more})
        endif()
    endforeach()
    set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

# orblek_write_layers(file)
# The stack of the project's targets, as their CMakeLists declare it, for
# the layer check (tests/layers): for each library ("library name") and
# program ("program name"), the project targets it links (PUBLIC, PRIVATE or
# INTERFACE) and its own files, relative to the checkout. Called once every
# folder is added.
function(orblek_write_layers file)
    orblek_layer_targets("${CMAKE_SOURCE_DIR}" targets)
    set(names "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "UTILITY")
            list(APPEND names ${target})
        endif()
    endforeach()
    set(text "")
    foreach(target IN LISTS names)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            string(APPEND text "program ${target}\n")
        else()
            string(APPEND text "library ${target}\n")
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            if(link IN_LIST names)
                string(APPEND text "link ${link}\n")
            endif()
        endforeach()
        get_target_property(sources ${target} ORBLEK_LAYER_SOURCES)
        if(NOT sources)
            get_target_property(sources ${target} SOURCES)
        endif()
        get_target_property(folder ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${folder}")
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
            cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE inside)
            cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE built)
            if(relative MATCHES "\\.(cpp|h)$" AND inside AND NOT built)
                string(APPEND text "file ${relative}\n")
            endif()
        endforeach()
    endforeach()
    file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
