# mv_library(NAME DIR [QT] LIBS ...): a library of every .cpp in DIR (not recursive).
# Without sources it is an INTERFACE library, so empty layers still link.
function(mv_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# mv_test(NAME DIR LIBS ...): one GoogleTest executable of every .cpp in DIR.
# Tests know the program folder (MV_BIN_DIR) and the source tree (MV_SOURCE_DIR).
function(mv_test name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MV_BIN_DIR="${MV_BIN_DIR}" MV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(${name} mvdata)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
