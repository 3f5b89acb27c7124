# The compile policy every target shares, and helpers that make one library per folder and one test program per folder.

add_library(lx_compile_policy INTERFACE)
target_compile_features(lx_compile_policy INTERFACE cxx_std_20)
target_include_directories(lx_compile_policy INTERFACE "${PROJECT_SOURCE_DIR}")
# Qt API deprecated up to 6.4, the oldest Qt we build with, is an error rather than a warning.
target_compile_definitions(lx_compile_policy INTERFACE QT_NO_KEYWORDS QT_NO_CONTEXTLESS_CONNECT
                                                       QT_DISABLE_DEPRECATED_UP_TO=0x060400)
# A local that shadows another name is an error too: with camelCase locals and parameters, a clash would otherwise
# quietly change which variable code reads.
target_compile_options(lx_compile_policy INTERFACE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual
                                                   -Wold-style-cast -Wshadow)
if(LECTRIX_WERROR)
  target_compile_options(lx_compile_policy INTERFACE -Werror)
endif()
if(LECTRIX_SANITIZE)
  target_compile_options(lx_compile_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
  target_link_options(lx_compile_policy INTERFACE -fsanitize=address,undefined)
  # The web engine's inner objects (its page items among them) are built without type information, so the dynamic
  # type check takes every call on them, such as an application-wide event filter's, for a call on a broken object.
  if(LECTRIX_GUI)
    target_compile_options(lx_compile_policy INTERFACE -fno-sanitize=vptr)
  endif()
endif()

# lx_add_library(<target> SOURCES <files>... [PUBLIC <libs>...] [PRIVATE <libs>...]): a static library of the listed
# sources. PUBLIC holds what the library's own headers need; everything else is PRIVATE.
function(lx_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "lx_add_library(${target}): no SOURCES given")
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC lx_compile_policy ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(LECTRIX_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LECTRIX_UNITY_BATCH})
  endif()
endfunction()

# lx_add_test_folder(<folder> [DEPS <libs>...]): one GoogleTest program of the tests in tests/<folder>/ (that folder
# only, not its sub-folders), named test_<folder> with "/" as "_", registered with ctest as one test. A folder without
# tests is a configure error. A process per test case would cost more than most cases: each would start the
# application object and open the modules its fixture needs again; run the program with --gtest_filter for one case.
function(lx_add_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "lx_add_test_folder(${folder}): no tests in ${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  endif()
  string(REPLACE "/" "_" target "test_${folder}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE lx_compile_policy lx_test_support ${ARG_DEPS} Qt6::Concurrent GTest::gtest
                                          GTest::gmock)
  lx_batch_test_sources(${target})
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
endfunction()

# lx_batch_test_sources(<target>): with LECTRIX_UNITY_TESTS, the test target's sources are compiled in batches.
function(lx_batch_test_sources target)
  if(LECTRIX_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LECTRIX_UNITY_BATCH})
    # A batch includes the test sources like headers, so GCC takes a fixture in an unnamed namespace, the base of the
    # test classes beside it, for a header type with internal linkage; in one translation unit that is harmless.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
