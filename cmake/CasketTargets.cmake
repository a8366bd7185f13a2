# casket_library(NAME [DEPS...]): a static library of every .cpp beside the calling CMakeLists.txt
# (and in its platform/ folder), headers included as "<folder>/<file>.h" from the source root.
function(casket_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
         ${CMAKE_CURRENT_SOURCE_DIR}/platform/*_linux.cpp)
    if(NOT sources)
        # A library whose code has not arrived yet still links.
        set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${sources} "")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_link_libraries(${name} PRIVATE casket_warnings)
endfunction()

# Every GoogleTest binary of the build, one path a line, in testing/gtest-binaries.list of the build
# tree, written once the whole tree is configured: scripts/test-shuffled runs each once more whole.
function(casket_list_test_binary name)
    set_property(GLOBAL APPEND PROPERTY CASKET_TEST_BINARIES "$<TARGET_FILE:${name}>")
endfunction()
function(casket_write_test_binary_list)
    get_property(binaries GLOBAL PROPERTY CASKET_TEST_BINARIES)
    list(JOIN binaries "\n" content)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/testing/gtest-binaries.list CONTENT "${content}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL casket_write_test_binary_list)

# casket_tests(NAME [DEPS...]): one GoogleTest binary of every .cpp in the calling folder. It depends on
# casketkeeper, which end-to-end tests run, so that a targeted build never tests a stale executable.
function(casket_tests name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} casket_testing casket_warnings GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    add_dependencies(${name} casketkeeper)
    target_compile_definitions(${name} PRIVATE CASKET_EXECUTABLE="$<TARGET_FILE:casketkeeper>"
                                               CASKET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # Test names stay as gtest gives them: the cases of a table are named (Testing::caseName), and the
    # parameter is not appended as bytes.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ENABLE_ESCAPE_CODES=set:0")
    casket_list_test_binary(${name})
endfunction()

# casket_gui_tests(NAME [DEPS...]): one GoogleTest binary of every *_test.cpp (and helper .cpp) in the
# calling folder, linked with casket_testing_gui, whose main creates the QApplication: offscreen platform,
# QT_QPA_PLATFORMTHEME=generic, XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a fresh temporary directory,
# native dialogs off. CTest runs every test in a process of its own, as the program has a fresh
# QApplication; none may need that, though: the harness fails a test that leaves the application's
# state changed, and scripts/test-shuffled runs each binary whole, in a shuffled order.
# Test suites whose names start with "Xvfb" are real-window checks (see testing/gui/realinput.h): they
# are left out of the offscreen run and each runs instead on an Xvfb server of its own with
# QT_QPA_PLATFORM=xcb (the binary's --casket-xvfb flag re-runs it through testing/gui/xvfb-check).
# They carry the CTest label "xvfb" and fail when no X server can be had.
function(casket_gui_tests name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} casket_testing_gui casket_warnings)
    # Some of these run the built program: a targeted build must not test a stale one.
    add_dependencies(${name} casketkeeper)
    target_compile_definitions(${name} PRIVATE CASKET_EXECUTABLE="$<TARGET_FILE:casketkeeper>"
                                               CASKET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_LIST ${name}_offscreen
                         TEST_FILTER "-Xvfb*"
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ENABLE_ESCAPE_CODES=set:0" TIMEOUT 120)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_LIST ${name}_xvfb TEST_FILTER "Xvfb*"
                         EXTRA_ARGS --casket-xvfb
                         PROPERTIES ENVIRONMENT "ENABLE_ESCAPE_CODES=0" LABELS xvfb TIMEOUT 90)
    casket_list_test_binary(${name})
endfunction()

# casket_xvfb_test(NAME COMMAND [ARGS...]): a CTest test running its command on an Xvfb server of its
# own (xvfb-run -a, through testing/gui/xvfb-check) with QT_QPA_PLATFORM=xcb, QT_QPA_PLATFORMTHEME=generic
# and a fresh XDG_CONFIG_HOME; for checks that drive the built casketkeeper or a script rather than a
# casket_gui_tests binary. Labelled "xvfb"; it fails, never skips, when no X server can be had.
function(casket_xvfb_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND")
    if(NOT arg_COMMAND)
        message(FATAL_ERROR "casket_xvfb_test(${name}) needs a COMMAND")
    endif()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/testing/gui/xvfb-check ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ENABLE_ESCAPE_CODES=0" LABELS xvfb TIMEOUT 90)
endfunction()
