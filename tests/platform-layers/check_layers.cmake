cmake_minimum_required(VERSION 3.20)

# Fails when an include runs against the layers (docs/architecture.md):
# - a folder of the platform layer includes a header of a folder on its own rung or above it,
#   or a header from outside the platform (the platform builds nothing of the program's);
# - a folder of platform/src/ has no rung;
# - a control or standard window draws with cairo or pango itself instead of through the
#   painter (controls/painter.cpp);
# - the platform's build compiles a source from outside platform/;
# - a library (or a common module) includes a header of the program's folder frame/, or puts
#   frame/ on its include path.
# Every include form counts: "folder/name.h", "../folder/name.h", a bare "name.h", <folder/name.h>.
#
#   cmake -DROOT=<repository> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the repository) is not set")
endif()
set(platform ${ROOT}/platform)
set(sources ${platform}/src)

# The rungs of the platform layer, lowest first.  A folder includes only from the rungs below
# its own; the folders of one rung do not include each other.
set(rung_base 0)
set(rung_backend 1)
set(rung_services 1)
set(rung_gpi 2)
set(rung_core 3)
set(rung_controls 4)
set(rung_msgbox 5)
set(rung_help 5)
set(rung_filedlg 6)  # its Help button opens the help manager's window

# The folders whose windows draw through the painter, and the painter.
set(painted controls msgbox filedlg help)
set(painter controls/painter.cpp)

# The libraries and common modules, which the program's folder builds on.
set(libraries calendar config quicksetup common commondata mdm)

set(failures "")

# The include lines of a file: "<form><path>" for each, form " or <.
function(include_lines file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(found "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*$" "\\1\\2" entry
                         "${line}")
    list(APPEND found "${entry}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The file an include names, as the compiler of the platform finds it: beside the including
# file, then under platform/src and platform/include; empty when it is none of these.
function(resolve_platform file entry out)
  string(SUBSTRING "${entry}" 0 1 form)
  string(SUBSTRING "${entry}" 1 -1 path)
  get_filename_component(dir ${file} DIRECTORY)
  set(candidates ${sources}/${path} ${platform}/include/${path})
  if(form STREQUAL "\"")
    list(PREPEND candidates ${dir}/${path})
  endif()
  foreach(candidate ${candidates})
    if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      get_filename_component(resolved ${candidate} REALPATH)
      set(${out} ${resolved} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# ---- The platform layer ----
get_filename_component(sources_real ${sources} REALPATH)
get_filename_component(public_real ${platform}/include REALPATH)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${sources} ${sources}/*)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${sources}/${folder})
    continue()
  endif()
  if(NOT DEFINED rung_${folder})
    list(APPEND failures "platform/src/${folder}/ has no rung in the layers")
    continue()
  endif()
  file(GLOB_RECURSE files ${sources}/${folder}/*.h ${sources}/${folder}/*.cpp
       ${sources}/${folder}/*.c)
  foreach(file ${files})
    file(RELATIVE_PATH name ${sources} ${file})
    include_lines(${file} entries)
    foreach(entry ${entries})
      string(SUBSTRING "${entry}" 0 1 form)
      string(SUBSTRING "${entry}" 1 -1 path)
      if(folder IN_LIST painted AND NOT name STREQUAL painter AND path MATCHES "^(cairo|pango)")
        list(APPEND failures "${name}: draws with <${path}> instead of through the painter")
      endif()
      resolve_platform(${file} "${entry}" resolved)
      if(resolved STREQUAL "")
        # A system header (<...>), or a header of the program or a library found through an
        # include path that the platform must not have.
        if(form STREQUAL "\"")
          list(APPEND failures "${name}: includes \"${path}\" from outside the platform")
        endif()
        continue()
      endif()
      string(FIND "${resolved}" "${public_real}/" in_public)
      if(in_public EQUAL 0)
        continue()
      endif()
      string(FIND "${resolved}" "${sources_real}/" in_sources)
      if(NOT in_sources EQUAL 0)
        list(APPEND failures "${name}: includes \"${path}\" from outside the platform")
        continue()
      endif()
      file(RELATIVE_PATH inside ${sources_real} ${resolved})
      string(REGEX REPLACE "/.*$" "" used "${inside}")
      if(used STREQUAL folder)
        continue()
      endif()
      if(NOT DEFINED rung_${used})
        list(APPEND failures "${name}: includes ${inside}, of a folder with no rung")
      elseif(NOT rung_${used} LESS rung_${folder})
        list(APPEND failures "${name}: includes ${inside} (${folder}/ may not use ${used}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

# The platform's build compiles its own sources only.
file(STRINGS ${platform}/CMakeLists.txt build_lines REGEX "CMAKE_SOURCE_DIR}/|\\.\\./")
foreach(line ${build_lines})
  if(NOT line MATCHES "CMAKE_SOURCE_DIR}/platform/" OR line MATCHES "\\.\\./")
    string(STRIP "${line}" line)
    list(APPEND failures "platform/CMakeLists.txt: reaches outside the platform: ${line}")
  endif()
endforeach()

# ---- The libraries do not include the program's folder ----
get_filename_component(frame_real ${ROOT}/frame REALPATH)
file(GLOB shared_includes LIST_DIRECTORIES true ${ROOT}/*/include)
foreach(library ${libraries})
  if(NOT IS_DIRECTORY ${ROOT}/${library})
    continue()
  endif()
  file(GLOB_RECURSE build_files ${ROOT}/${library}/CMakeLists.txt)
  foreach(build_file ${build_files})
    file(STRINGS ${build_file} lines REGEX "/frame([/ )\"]|$)")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      file(RELATIVE_PATH name ${ROOT} ${build_file})
      list(APPEND failures "${name}: puts frame/ on the include path: ${line}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE files ${ROOT}/${library}/*.h ${ROOT}/${library}/*.cpp ${ROOT}/${library}/*.c)
  foreach(file ${files})
    file(RELATIVE_PATH name ${ROOT} ${file})
    get_filename_component(dir ${file} DIRECTORY)
    include_lines(${file} entries)
    foreach(entry ${entries})
      string(SUBSTRING "${entry}" 0 1 form)
      string(SUBSTRING "${entry}" 1 -1 path)
      if(NOT form STREQUAL "\"")
        continue()
      endif()
      set(where "")
      foreach(candidate ${dir}/${path} ${ROOT}/${library}/${path} ${ROOT}/${path})
        if(where STREQUAL "" AND EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
          get_filename_component(where ${candidate} REALPATH)
        endif()
      endforeach()
      # A bare name that no folder of the library's own or shared include folders holds, but
      # frame/ does, is found only through frame/.
      if(where STREQUAL "")
        set(shared FALSE)
        foreach(include_dir ${shared_includes})
          if(EXISTS ${include_dir}/${path})
            set(shared TRUE)
          endif()
        endforeach()
        if(NOT shared AND EXISTS ${ROOT}/frame/${path})
          get_filename_component(where ${ROOT}/frame/${path} REALPATH)
        endif()
      endif()
      string(FIND "${where}" "${frame_real}/" in_frame)
      if(in_frame EQUAL 0)
        list(APPEND failures "${name}: includes \"${path}\" of the program's folder frame/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
