# Helpers shared by every library of the tree.
#
# kiv_library(<target> [DEPS <targets...>])
#   A static library from every .cpp below the calling folder, except those in
#   test/ folders. Its tests are every .cpp in test/ folders below it; they
#   build into <target>_test and register with CTest.

set(KIV_INCLUDE_ROOTS ${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/app)
set(KIV_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

file(WRITE ${PROJECT_BINARY_DIR}/kiv_empty.cpp "// A library that has no source of its own yet.\n")

function(kiv_warnings target)
  target_compile_options(${target} PRIVATE ${KIV_WARNINGS})
endfunction()

function(kiv_library name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(srcs ${all})
  list(FILTER srcs EXCLUDE REGEX "/test/")
  set(tests ${all})
  list(FILTER tests INCLUDE REGEX "/test/")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
    list(FILTER tests EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_BINARY_DIR}/kiv_empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${KIV_INCLUDE_ROOTS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  # The base libraries call each other (the formatter logs, the log formats),
  # so the linker may need to see a cycle of archives more than twice.
  set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
  kiv_warnings(${name})
  if(tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} kiv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    kiv_warnings(${name}_test)
    foreach(t IN LISTS tests)
      file(STRINGS ${t} uses_alloc REGEX "test_support/AllocCounter.h")
      if(uses_alloc)
        # Whole archive: the replaced operator new must win over the C++ library's.
        target_link_libraries(${name}_test PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kiv_test_alloc>")
        break()
      endif()
    endforeach()
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()
