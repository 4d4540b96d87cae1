# qor_embed_files(<target> <symbol-prefix> <files...>)
# Turns content files into a generated C++ source holding their bytes, so the
# programs read nothing at run time. Each file becomes
#   extern const std::string_view <prefix>_<stem>;
# declared in the generated header <target>.h.
function(qor_embed_files target prefix)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(cpp "${out_dir}/${target}.cpp")
  set(hdr "${out_dir}/${target}.h")
  add_custom_command(
    OUTPUT "${cpp}" "${hdr}"
    COMMAND ${CMAKE_COMMAND} -DOUT_CPP=${cpp} -DOUT_H=${hdr} -DPREFIX=${prefix}
            "-DFILES=${ARGN}" -P "${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake"
    DEPENDS ${ARGN} "${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake"
    COMMENT "Embedding ${target}"
    VERBATIM)
  add_library(${target} STATIC "${cpp}")
  target_include_directories(${target} PUBLIC "${out_dir}")
endfunction()
