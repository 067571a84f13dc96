# Helpers shared by every library of the tree.
#
# kiv_library(<target> [DEPS <targets...>] [EXCLUDE <subfolders...>] [DIRS <folders...>])
#   A static library from every .cpp below the calling folder, except those in
#   test/ folders. Its tests are every .cpp in test/ folders below it; they
#   build into <target>_test and register with CTest. DIRS adds further folders
#   to the same target (libraries that include each other and so are one);
#   then each folder's tests build into kiv_<folder name>_test.
#   Tests in test/x11/ folders need a display: they build into <target>_x11_test
#   (kiv_<folder name>_x11_test with DIRS), run under their own Xvfb server
#   (test_support/XvfbServer.h) and carry the CTest label x11.
#   Libraries form layers (scripts/layers.txt): no cycle of targets, so the
#   linker never needs to scan an archive twice.

set(KIV_INCLUDE_ROOTS ${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/app)
set(KIV_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 warns about overlapping copies inside libstdc++'s own string
# concatenation when optimising (a false positive of that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KIV_WARNINGS -Wno-restrict)
endif()

file(WRITE ${PROJECT_BINARY_DIR}/kiv_empty.cpp "// A library that has no source of its own yet.\n")

function(kiv_warnings target)
  target_compile_options(${target} PRIVATE ${KIV_WARNINGS})
endfunction()

# The .cpp files below dir, split into sources (out_srcs) and tests (out_tests).
function(kiv_collect dir excludes out_srcs out_tests)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(srcs ${all})
  list(FILTER srcs EXCLUDE REGEX "/test/")
  set(tests ${all})
  list(FILTER tests INCLUDE REGEX "/test/")
  foreach(ex IN LISTS excludes)
    list(FILTER srcs EXCLUDE REGEX "${dir}/${ex}/")
    list(FILTER tests EXCLUDE REGEX "${dir}/${ex}/")
  endforeach()
  set(${out_srcs} ${srcs} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()

function(kiv_library_tests name exe tests)
  set(x11_tests ${tests})
  list(FILTER x11_tests INCLUDE REGEX "/test/x11/")
  list(FILTER tests EXCLUDE REGEX "/test/x11/")
  if(x11_tests)
    string(REGEX REPLACE "_test$" "_x11_test" x11_exe ${exe})
    kiv_library_test_exe(${name} ${x11_exe} "${x11_tests}" x11)
  endif()
  if(tests)
    kiv_library_test_exe(${name} ${exe} "${tests}" "")
  endif()
endfunction()

function(kiv_library_test_exe name exe tests label)
  add_executable(${exe} ${tests})
  target_link_libraries(${exe} PRIVATE ${name} kiv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  kiv_warnings(${exe})
  foreach(t IN LISTS tests)
    file(STRINGS ${t} uses_alloc REGEX "test_support/AllocCounter.h")
    if(uses_alloc)
      # Whole archive: the replaced operator new must win over the C++ library's.
      target_link_libraries(${exe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kiv_test_alloc>")
      break()
    endif()
  endforeach()
  if(label STREQUAL "x11")
    # The server environment registers itself from a file nothing names.
    target_link_libraries(${exe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kiv_test_xvfb>")
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS x11)
  else()
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()

function(kiv_library name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE;DIRS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d IN LISTS A_DIRS)
    get_filename_component(d ${d} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND dirs ${d})
  endforeach()
  set(srcs)
  set(test_sets)
  foreach(d IN LISTS dirs)
    kiv_collect(${d} "${A_EXCLUDE}" d_srcs d_tests)
    list(APPEND srcs ${d_srcs})
    if(d_tests)
      if(A_DIRS)
        get_filename_component(folder ${d} NAME)
        set(exe kiv_${folder}_test)
      else()
        set(exe ${name}_test)
      endif()
      list(APPEND test_sets ${exe})
      set(tests_of_${exe} ${d_tests})
    endif()
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_BINARY_DIR}/kiv_empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${KIV_INCLUDE_ROOTS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  kiv_warnings(${name})
  foreach(exe IN LISTS test_sets)
    kiv_library_tests(${name} ${exe} "${tests_of_${exe}}")
  endforeach()
endfunction()

# Embeds the files of resource folders into a program or test target: a
# generated source defines a kiv::sys::ResourceLoader::Table of them, named
# by the upper-case file name (found in any letter case). The source is part
# of the target itself, so the linker keeps the table.
#   kiv_resources(<target> <folder>...)
function(kiv_resources target)
  set(dirs)
  set(deps)
  foreach(d IN LISTS ARGN)
    get_filename_component(d ${d} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND dirs ${d})
    file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${d}/*)
    list(APPEND deps ${files})
  endforeach()
  string(REPLACE ";" "|" dirs_arg "${dirs}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DDIRS=${dirs_arg}" -P ${PROJECT_SOURCE_DIR}/cmake/KivResources.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/KivResources.cmake
    COMMENT "Resource table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE kiv_sysutil)
endfunction()

# Turns PNG skin pictures into "APIC" resources of a target at build time
# (lib/sperl_apic's converter): a generated source holds their table, named
# "APIC/<NAME>" (found in any letter case).
#   kiv_apic_resources(<target> <NAME> <mode> <file.png> [<NAME> <mode> <file.png>]...)
# Modes: palette, palette_alpha, rgb, rgb_alpha, font.
function(kiv_apic_resources target)
  set(args ${ARGN})
  set(cmd_args)
  set(deps)
  list(LENGTH args n)
  math(EXPR rem "${n} % 3")
  if(n EQUAL 0 OR NOT rem EQUAL 0)
    message(FATAL_ERROR "kiv_apic_resources(${target}): NAME mode file triples expected")
  endif()
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR i_mode "${i} + 1")
    math(EXPR i_file "${i} + 2")
    list(GET args ${i} name)
    list(GET args ${i_mode} mode)
    list(GET args ${i_file} file)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    string(TOUPPER "${name}" name)
    list(APPEND cmd_args "${name}=${mode}:${file}")
    list(APPEND deps ${file})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_apic.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND kiv_png_to_apic ${out} ${cmd_args}
    DEPENDS kiv_png_to_apic ${deps}
    COMMENT "APIC resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE kiv_sysutil)
endfunction()

# Makes a target and every static kiv_ library it links, directly or not,
# position-independent: what a shared object (a plug-in library) links.
# Libraries linked later are seen only once their targets exist, so callers
# below libraries defined after them defer the call to the end of the
# top-level directory (cmake_language(DEFER DIRECTORY ...)).
#   kiv_make_pic(<target>)
function(kiv_make_pic target)
  get_target_property(done ${target} KIV_PIC_DONE)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON KIV_PIC_DONE ON)
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(TARGET ${dep} AND dep MATCHES "^kiv_")
      get_target_property(type ${dep} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        kiv_make_pic(${dep})
      endif()
    endif()
  endforeach()
endfunction()
