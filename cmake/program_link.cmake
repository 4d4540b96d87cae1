# qor_program(<target>): how appgen and litview are linked.
#
# A fully static program shows its first picture in about half the time:
# no dynamic loader, no relocations. glibc links cleanly that way since
# neither program looks up users, hosts or locales. The release preset
# builds them so (QOR_STATIC_PROGRAMS). Every other build, the installed
# and packaged ones among them, links all the system's libraries shared
# (the C and C++ libraries, libgcc, libtinfo), as a distribution expects:
# no private copies, and the package's dependencies name them all.
option(QOR_STATIC_PROGRAMS "Link appgen and litview fully statically" OFF)

# The shared link of every build but the static one.
function(qor_shared_program target)
  if(QOR_ADD_PIE)
    target_link_options(${target} PRIVATE -pie)
  endif()
endfunction()

function(qor_program target)
  if(QOR_STATIC_PROGRAMS AND NOT QOR_SANITIZE)
    target_link_options(${target} PRIVATE -static)
  else()
    qor_shared_program(${target})
  endif()
endfunction()
