# tamzel_embed(<target> <symbol-prefix> <file>...)
# Compiles each file into <target> as a byte array named <symbol-prefix>_<file stem> with
# its size in <symbol-prefix>_<file stem>_size, both hidden (module-private) C symbols.
function(tamzel_embed target prefix)
  foreach(file ${ARGN})
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(stem ${file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${prefix}_${stem}" symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.c)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol}
              -P ${CMAKE_SOURCE_DIR}/cmake/TamzelEmbedFile.cmake
      DEPENDS ${abs} ${CMAKE_SOURCE_DIR}/cmake/TamzelEmbedFile.cmake
      COMMENT "Embedding ${file}")
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
