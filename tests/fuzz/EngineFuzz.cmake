# The engine's libFuzzer harnesses (libfuzzer/, a clang project of its own) are built beside
# the main tree and each replays its checked-in corpus (corpus/<name>) plus a short run of new
# inputs under ctest. New inputs go to a scratch folder in the build tree, never into the corpus.
find_program(ZN_FUZZ_CXX clang++-14)
find_program(ZN_FUZZ_CC clang-14)
if(NOT ZN_FUZZ_CXX OR NOT ZN_FUZZ_CC)
  message(WARNING "clang-14 not found: the fuzz harnesses are not built or run (apt-get install clang-14)")
  return()
endif()

include(ExternalProject)
set(ZN_FUZZ_BIN ${CMAKE_BINARY_DIR}/libfuzzer)
ExternalProject_Add(zn_fuzz
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/libfuzzer
  BINARY_DIR ${ZN_FUZZ_BIN}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ZN_FUZZ_CXX} -DCMAKE_C_COMPILER=${ZN_FUZZ_CC}
  BUILD_ALWAYS ON  # the harnesses compile engine sources: let their own build decide what changed
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# Runs per harness: a few seconds each on one core (opening a store touches the disk).
set(ZN_FUZZ_RUNS_bake 20000)
set(ZN_FUZZ_RUNS_script 50000)
set(ZN_FUZZ_RUNS_bool_array 50000)
set(ZN_FUZZ_RUNS_store 1500)
foreach(name bake script bool_array store)
  set(scratch ${ZN_FUZZ_BIN}/scratch/${name})
  add_test(NAME Fuzz.${name}
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$2\" -seed=1 -runs=$3 -print_final_stats=1 \"$1\" \"$4\""
                   fuzz ${scratch} ${ZN_FUZZ_BIN}/fuzz_${name} ${ZN_FUZZ_RUNS_${name}}
                   ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
endforeach()
