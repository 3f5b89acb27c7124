# The compile policy every target shares, and helpers that make one library per folder and one test program per folder.

add_library(lx_compile_policy INTERFACE)
target_compile_features(lx_compile_policy INTERFACE cxx_std_20)
target_include_directories(lx_compile_policy INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_definitions(lx_compile_policy INTERFACE QT_NO_KEYWORDS QT_NO_CONTEXTLESS_CONNECT)
target_compile_options(lx_compile_policy INTERFACE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
if(LECTRIX_WERROR)
  target_compile_options(lx_compile_policy INTERFACE -Werror)
endif()
if(LECTRIX_SANITIZE)
  target_compile_options(lx_compile_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
  target_link_options(lx_compile_policy INTERFACE -fsanitize=address,undefined)
endif()

# lx_add_folder_library(<target> [DEPS <libs>...]): a static library of every source in the current folder.
function(lx_add_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC lx_compile_policy ${ARG_DEPS})
endfunction()

# lx_add_test_folder(<folder> [DEPS <libs>...]): one GoogleTest program of tests/<folder>/*.cpp, registered with ctest.
function(lx_add_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE lx_compile_policy lx_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
