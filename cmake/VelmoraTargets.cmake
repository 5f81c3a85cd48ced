# velmora_library(<name> [LINK <targets...>])
# Builds every .cpp in the calling folder into one static library. A folder
# with no sources yet makes an INTERFACE library, so callers can link it early.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# Seconds a test program may take to list its tests when CTest starts. A
# sanitized program on a machine busy with other work (another suite beside
# this one) took longer than CTest's default five, and the whole suite failed
# before any test ran.
set(VELMORA_TEST_DISCOVERY_TIMEOUT 300)

# velmora_tests(<name> LINK <targets...>)
# One test program per tests/ folder (sub-folders included); each TEST is its own CTest case.
function(velmora_tests name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} velmora_testsupport GTest::gtest GTest::gmock)
  # Suites named *Child run only inside a child process that another test
  # starts (the window host under Xvfb), so CTest does not list them.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${VELMORA_TEST_DISCOVERY_TIMEOUT}
    TEST_FILTER "-*Child.*"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VELMORA_BUILD_DIR=${PROJECT_BINARY_DIR};VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
