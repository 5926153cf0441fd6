# Each folder's sources are gathered by glob, so adding a file needs no edit here;
# CONFIGURE_DEPENDS makes the build notice new files.
function(tavrel_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
