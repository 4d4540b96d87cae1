# qor_add_fuzzer(<name> <source> <libraries...>)
# A libFuzzer target (clang, fuzz preset only), collected in `fuzz_targets`
# and run briefly by CTest under the label "fuzz".
if(QOR_BUILD_FUZZ)
  # Instrument every library, so the fuzzer sees coverage in the code it
  # drives, not only in its own harness.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
endif()
set(QOR_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")

function(qor_add_fuzzer name source)
  if(NOT QOR_BUILD_FUZZ OR NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_dependencies(fuzz_targets ${name})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${QOR_FUZZ_SECONDS} -rss_limit_mb=2048)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
