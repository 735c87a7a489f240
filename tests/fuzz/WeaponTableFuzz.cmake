# The weapon table reader's harness: libFuzzer with ZN_FUZZ under clang, else a corpus replay.
set(ZN_WEAPON_FUZZ_SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzWeaponTable.cpp ${PROJECT_SOURCE_DIR}/weapons/WeaponData.cpp)
if(ZN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_weapon_table ${ZN_WEAPON_FUZZ_SOURCES})
  target_compile_definitions(fuzz_weapon_table PRIVATE ZN_LIBFUZZER=1)
  target_compile_options(fuzz_weapon_table PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_weapon_table PRIVATE -fsanitize=fuzzer,address,undefined)
else()
  add_executable(fuzz_weapon_table ${ZN_WEAPON_FUZZ_SOURCES})
  add_test(NAME Fuzz.WeaponTableCorpus
           COMMAND fuzz_weapon_table ${PROJECT_SOURCE_DIR}/data/weapons/weapons.json
                   ${CMAKE_CURRENT_LIST_DIR}/weapon_table_corpus/truncated.json
                   ${CMAKE_CURRENT_LIST_DIR}/weapon_table_corpus/deep.json
                   ${CMAKE_CURRENT_LIST_DIR}/weapon_table_corpus/huge_numbers.json)
endif()
target_include_directories(fuzz_weapon_table PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_weapon_table PRIVATE nlohmann_json::nlohmann_json)
