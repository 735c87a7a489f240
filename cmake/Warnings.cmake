# Headers nearly every file of ours includes, compiled once per target.
set(ZN_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <memory> <string>
    <string_view> <unordered_map> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
option(ZN_PCH "Precompiled headers for our targets" ON)

# Warnings are errors in our own code; third-party headers come in as system includes. Every
# target of ours comes through here, so it also gets the precompiled header.
function(zn_warnings target)
  if(ZN_PCH)
    target_precompile_headers(${target} PRIVATE ${ZN_PCH_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    # GCC 12 reports -Wrestrict falsely inside std::string at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# A library of ours: warnings, C++20, and the common precompiled header.
function(zn_library target)
  add_library(${target} STATIC ${ARGN})
  zn_warnings(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A GoogleTest executable registered with ctest.
function(zn_test target)
  add_executable(${target} ${ARGN})
  zn_warnings(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  if(ZN_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# A benchmark executable bench_<area>: prints "name: value unit" lines; --quick runs each once.
function(zn_bench target)
  add_executable(${target} ${ARGN})
  zn_warnings(${target})
  target_link_libraries(${target} PRIVATE zn_alloc_counter)
  set_property(GLOBAL APPEND PROPERTY ZN_BENCHES ${target})
endfunction()
