# kp_module(name dir deps...): a static library of every .cpp in dir.
# Its headers are reachable as "dir/x.h" only through its own include
# directory, a link to dir alone, so a file sees the headers of the modules
# its own module links and no others.
function(kp_module name dir)
  string(REGEX REPLACE "^src/" "" relative ${dir})
  set(include_dir ${CMAKE_BINARY_DIR}/kp_include/${name})
  get_filename_component(parent ${include_dir}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${include_dir}/${relative} SYMBOLIC)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_dir})
    target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE kp_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dir})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# kp_tests(name dir deps... [SLOW filter...]): one GoogleTest program of
# every *_test.cpp in dir. Tests see the headers of the modules they link and
# the shared test helpers. Its cases are labelled "unit", except those the
# SLOW gtest filters name, labelled "slow", so that ctest -L unit is quick.
function(kp_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SLOW")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} kp_testing GTest::gtest GTest::gtest_main kp_warnings)
  target_compile_definitions(${name} PRIVATE
    KP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Parameterised cases are named by their suites' name generators; CMake's
  # pretty values would glue a dump of the parameter onto such names.
  set(common DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set(environment "KP_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(arg_SLOW)
    list(JOIN arg_SLOW ":" slow)
    gtest_discover_tests(${name} ${common} TEST_FILTER "${slow}" TEST_LIST ${name}_slow
      PROPERTIES ENVIRONMENT "${environment}" LABELS slow)
    gtest_discover_tests(${name} ${common} TEST_FILTER "-${slow}" TEST_LIST ${name}_unit
      PROPERTIES ENVIRONMENT "${environment}" LABELS unit)
  else()
    gtest_discover_tests(${name} ${common} PROPERTIES ENVIRONMENT "${environment}" LABELS unit)
  endif()
endfunction()
