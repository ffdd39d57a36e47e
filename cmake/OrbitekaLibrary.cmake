# orbiteka_library(NAME DIR LINKS...): a static library of every .cpp in DIR
# (not its subfolders), linking the given libraries publicly. The project
# root is the include root, so headers are included as "store/tables.h";
# which folder may include which is tools/layers.txt's to say, and each
# library links only the libraries of the layers its folder may use.
function(orbiteka_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# orbiteka_tests(NAME DIR LINKS... [PROPERTIES PROP VALUE...]): one GoogleTest executable
# of every .cpp in DIR; the ctest properties go to each of its tests.
function(orbiteka_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PROPERTIES")
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
      ORBITEKA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      ORBITEKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ORBITEKA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(arg_PROPERTIES)
      gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60
        PROPERTIES ${arg_PROPERTIES})
    else()
      gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
