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
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ENABLE_ESCAPE_CODES=0")
endfunction()
