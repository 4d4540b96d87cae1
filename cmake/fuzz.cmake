# qor_add_fuzzer(<name> <source> <libraries...>
#                [MAX_LEN <bytes>] [DICT <file>] [SEEDS <folder>])
# A libFuzzer target (clang, fuzz preset only), collected in `fuzz_targets`
# and run briefly by CTest under the label "fuzz". MAX_LEN is the longest
# input worth trying (longer ones reach nothing new and only slow each run
# down); DICT names fragments of the input's syntax; SEEDS holds inputs to
# start from (read, never written). Both are relative to the calling
# folder. What the fuzzer finds is kept in fuzz_corpus/<name> in the build
# folder, for the next run. Every target is listed in fuzz_targets.txt
# there, with its options and folders, for `make fuzz`.
if(QOR_BUILD_FUZZ)
  # Instrument every library, so the fuzzer sees coverage in the code it
  # drives, not only in its own harness. The build is optimised (the fuzz
  # preset's -O2), so a worker spends its time in the code under test and
  # not in un-inlined library calls; the standard library's own checks
  # catch an index past a string's or vector's size, which the sanitizers
  # miss inside an allocation. The ignore list keeps coverage off code that
  # says nothing about the input (a change to it needs a clean build).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS
                      -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz_coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
  set(QOR_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
  file(WRITE ${QOR_FUZZ_LIST} "")
endif()
set(QOR_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")

function(qor_add_fuzzer name source)
  if(NOT QOR_BUILD_FUZZ OR NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 FUZZ "" "MAX_LEN;DICT;SEEDS" "")
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${FUZZ_UNPARSED_ARGUMENTS})
  add_dependencies(fuzz_targets ${name})
  set(options -rss_limit_mb=2048)
  if(FUZZ_MAX_LEN)
    list(APPEND options -max_len=${FUZZ_MAX_LEN})
  endif()
  if(FUZZ_DICT)
    list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${FUZZ_DICT})
  endif()
  set(corpora ${CMAKE_BINARY_DIR}/fuzz_corpus/${name})
  file(MAKE_DIRECTORY ${corpora})
  if(FUZZ_SEEDS)
    list(APPEND corpora ${CMAKE_CURRENT_SOURCE_DIR}/${FUZZ_SEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${QOR_FUZZ_SECONDS} ${options} ${corpora})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
  # One line a target: name|program|options|folders (the first one written).
  list(JOIN options " " optionLine)
  list(JOIN corpora " " corpusLine)
  file(APPEND ${QOR_FUZZ_LIST}
       "${name}|${CMAKE_CURRENT_BINARY_DIR}/${name}|${optionLine}|${corpusLine}\n")
endfunction()
