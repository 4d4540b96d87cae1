# Build-time tools: the target `screen_compiler` runs on the build machine.
#
# In a native build it is an ordinary target of this tree. When the tree is
# cross-compiled (CMAKE_CROSSCOMPILING: a Windows build, a Debian cross
# build, the page) it is built for the build machine by its own small
# project, cmake/build_tools/, with the build machine's C++ compiler
# (QOR_BUILD_CXX, by default the `c++` or `g++` on PATH) and none of the
# target's flags, and imported here under the same name. QOR_SCREEN_COMPILER
# names an already built tool instead.
set(QOR_SCREEN_COMPILER "" CACHE FILEPATH "A screen_compiler for the build machine (cross builds)")

function(qor_build_tools)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(screen_compiler IMPORTED GLOBAL)
  if(QOR_SCREEN_COMPILER)
    set_target_properties(screen_compiler PROPERTIES IMPORTED_LOCATION ${QOR_SCREEN_COMPILER})
    return()
  endif()
  find_program(QOR_BUILD_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
               DOC "The build machine's C++ compiler, for the build-time tools")
  if(NOT QOR_BUILD_CXX)
    message(FATAL_ERROR "Cross-compiling needs a C++ compiler for the build machine: set QOR_BUILD_CXX")
  endif()
  set(tools_dir ${CMAKE_BINARY_DIR}/build_tools)
  set(tool ${tools_dir}/screen_compiler${CMAKE_HOST_EXECUTABLE_SUFFIX})
  include(ExternalProject)
  # The target's compiler and flags reach the tools through neither the
  # cache nor the environment (dpkg-buildflags and the like export them).
  ExternalProject_Add(qor_build_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/build_tools
    BINARY_DIR ${tools_dir}
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CXX --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS
                  ${CMAKE_COMMAND}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QOR_BUILD_CXX} -DCMAKE_BUILD_TYPE=Release
               -DQOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${tool}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
  set_target_properties(screen_compiler PROPERTIES IMPORTED_LOCATION ${tool})
  add_dependencies(screen_compiler qor_build_tools)
endfunction()
