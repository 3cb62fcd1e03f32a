# Registers a GoogleTest program with CTest one test per test suite: the
# cases of a suite run in one process, one after the other (each case still
# makes its own book and homes), so a run pays the start of a process, of Qt
# and of the database engine once per suite instead of once per case.
# The list of suites is read from the program when CTest runs.
# A suite takes one of the run's cores (the resource "cores" of the file
# ./test.sh hands to CTest), unless its program is WAITING: it spends most of
# its time waiting for another process (a road waits for the real program's
# windows and uses about a fifth of a core), and runs beside the suites that
# keep the cores busy. CTest run without that file ignores the cores.
# ORBLEK_TEST_LAUNCHER, when set as CTest runs, is a command put before every
# suite's program (scripts/testcost.sh records each suite's processor time).
#   orblek_add_test_suites(target [WAITING] LABELS ... ENVIRONMENT ...)
function(orblek_add_test_suites target)
    cmake_parse_arguments(ARG "WAITING" "" "LABELS;ENVIRONMENT" ${ARGN})
    set(cores "")
    if(NOT ARG_WAITING)
        set(cores "RESOURCE_GROUPS cores:1")
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT "
set(orblek_program \"$<TARGET_FILE:${target}>\")
if(NOT EXISTS \"\${orblek_program}\")
    add_test(${target}_NOT_BUILT \"${target}_NOT_BUILT\")
else()
    separate_arguments(orblek_launcher UNIX_COMMAND \"\$ENV{ORBLEK_TEST_LAUNCHER}\")
    execute_process(COMMAND \"\${orblek_program}\" --gtest_list_tests
        WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" TIMEOUT 60
        OUTPUT_VARIABLE orblek_list ERROR_VARIABLE orblek_errors RESULT_VARIABLE orblek_result)
    if(NOT orblek_result EQUAL 0)
        message(WARNING \"${target} could not list its tests: \${orblek_errors}\")
        add_test(${target}_NOT_LISTED \"\${orblek_program}\" --gtest_list_tests)
    else()
        string(REPLACE \";\" \",\" orblek_list \"\${orblek_list}\")
        string(REGEX MATCHALL \"(^|\\n)[^ \\n][^\\n]*\" orblek_suites \"\${orblek_list}\")
        foreach(orblek_line IN LISTS orblek_suites)
            string(REGEX REPLACE \"^\\n\" \"\" orblek_line \"\${orblek_line}\")
            # A suite's line is its name and a dot (the program's own lines,
            # gtest_main's \"Running main() from\", are not suites).
            if(NOT orblek_line MATCHES \"^[^ ]+\\\\.( |$)\")
                continue()
            endif()
            string(REGEX REPLACE \"\\\\..*$\" \"\" orblek_suite \"\${orblek_line}\")
            add_test(\"\${orblek_suite}\" \${orblek_launcher} \"\${orblek_program}\" \"--gtest_filter=\${orblek_suite}.*\")
            set_tests_properties(\"\${orblek_suite}\" PROPERTIES
                WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"
                LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${ARG_ENVIRONMENT}\" ${cores})
        endforeach()
    endif()
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
