# The shaders live as files in app/shaders/ and are compiled into the program as string constants,
# so the executable carries them and runs from any directory with nothing to find at start-up.
# Each front end prepends its own preamble (the version line, and on OpenGL ES the precision)
# when it compiles them.
#
# embed_shaders(TARGET HEADER FILE...) generates HEADER at build time from the files and adds its
# folder to TARGET's include path; "lit.vert" becomes `ms::shaders::kLitVertex`, "ui.frag"
# `kUiFragment`. A changed file regenerates the header.
#
# Run as a script (cmake -DOUT=... -DFILES=a|b -P EmbedShaders.cmake) it writes the header.

function(embed_shaders target header)
  string(REPLACE ";" "|" files "${ARGN}")
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DOUT=${header} -DFILES=${files} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
    COMMENT "Embedding the shaders in ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  get_filename_component(dir ${header} DIRECTORY)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND OUT)
  string(REPLACE "|" ";" files "${FILES}")
  set(text "// Generated at build time by cmake/EmbedShaders.cmake from the shader files; edit those.\n")
  string(APPEND text "#pragma once\n\nnamespace ms::shaders {\n")
  foreach(file IN LISTS files)
    get_filename_component(fname ${file} NAME)
    get_filename_component(name ${file} NAME_WE)
    get_filename_component(kind ${file} LAST_EXT)
    if(kind STREQUAL ".vert")
      set(kind Vertex)
    elseif(kind STREQUAL ".frag")
      set(kind Fragment)
    else()
      message(FATAL_ERROR "${file}: a shader is a .vert or a .frag file")
    endif()
    # lit -> Lit, ui_fill -> UiFill
    string(REPLACE "_" ";" words ${name})
    set(id "")
    foreach(word IN LISTS words)
      string(SUBSTRING ${word} 0 1 first)
      string(SUBSTRING ${word} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND id ${first} ${rest})
    endforeach()
    file(READ ${file} source)
    if(source MATCHES "\\)glsl\"")
      message(FATAL_ERROR "${file} holds the text that ends the embedded string")
    endif()
    string(APPEND text "\n// ${fname}\ninline constexpr char k${id}${kind}[] = R\"glsl(${source})glsl\";\n")
  endforeach()
  string(APPEND text "\n}  // namespace ms::shaders\n")
  file(WRITE ${OUT} "${text}")
endif()
