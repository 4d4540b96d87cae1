# qor_program(<target>): how appgen and litview are linked.
#
# A fully static program shows its first picture in about half the time:
# no dynamic loader, no relocations. glibc links cleanly that way since
# neither program looks up users, hosts or locales. The release preset
# builds them so; an installed or packaged build keeps the system's C
# library and libtinfo shared, as a distribution expects, and takes only
# the C++ and GCC runtimes in. The sanitizers need the shared runtimes.
option(QOR_STATIC_PROGRAMS "Link appgen and litview fully statically" OFF)
function(qor_program target)
  if(QOR_STATIC_PROGRAMS AND NOT QOR_SANITIZE)
    target_link_options(${target} PRIVATE -static)
  elseif(NOT QOR_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
