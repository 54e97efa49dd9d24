# Warnings are set per target, never through global flag strings.
function(varnolet_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>)
  if(VARNOLET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
