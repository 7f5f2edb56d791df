cmake_minimum_required(VERSION 3.20)

# The layer check on small trees: a clean one passes, and each fault it must find fails it with
# its own message.
#
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
set(failures "")

# A tree that keeps every rule: each folder includes from below it, in every include form.
function(clean_tree root)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/platform/CMakeLists.txt
       "add_library(tamzelpm SHARED \${CMAKE_CURRENT_SOURCE_DIR}/src/core/windows.cpp)\n")
  file(WRITE ${root}/platform/include/pm/window.h "#pragma once\n")
  foreach(folder base backend services gpi core controls msgbox help filedlg)
    file(WRITE ${root}/platform/src/${folder}/${folder}.h "#pragma once\n#include \"pm/window.h\"\n")
  endforeach()
  file(WRITE ${root}/platform/src/gpi/ps.cpp
       "#include \"gpi.h\"\n#include \"../base/base.h\"\n#include <cairo.h>\n")
  file(WRITE ${root}/platform/src/core/windows.cpp
       "#include \"gpi/gpi.h\"\n#  include <services/services.h>\n#include \"base/base.h\"\n")
  file(WRITE ${root}/platform/src/filedlg/filedialog.cpp "#include \"help/help.h\"\n")
  file(WRITE ${root}/commondata/include/tamzelrc.h "#pragma once\n")
  file(WRITE ${root}/config/CMakeLists.txt
       "target_include_directories(tamzelcf PRIVATE \${CMAKE_CURRENT_SOURCE_DIR})\n")
  file(WRITE ${root}/config/configure.cpp "#include \"tamzelrc.h\"\n#include \"configure.h\"\n")
  file(WRITE ${root}/config/configure.h "#pragma once\n")
  file(WRITE ${root}/frame/programrc.h "#include \"tamzelrc.h\"\n")
  file(WRITE ${root}/frame/clockwindow.cpp "#include \"programrc.h\"\n")
endfunction()

# check_case(<name> <expected message regex> [<file> <content>]...): a clean tree with the
# files written over it; an empty regex expects the check to pass.
function(check_case name expected)
  set(root ${WORK}/${name})
  clean_tree(${root})
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET pairs ${i} path)
      list(GET pairs ${j} content)
      file(WRITE ${root}/${path} "${content}\n")
    endforeach()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: a clean tree fails:\n${out}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: the check passes")
  elseif(NOT out MATCHES "${expected}")
    list(APPEND failures "${name}: not the expected message (${expected}):\n${out}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_case(clean "")
# Graphics below the window core, in each include form.
check_case(gpi_includes_core "gpi/ps.cpp: includes core/core.h \\(gpi/ may not use core/\\)"
           platform/src/gpi/ps.cpp "#include \"core/core.h\"")
check_case(gpi_includes_core_upwards "gpi/text.cpp: includes core/core.h"
           platform/src/gpi/text.cpp "#include \"../core/core.h\"")
check_case(gpi_includes_core_angled "gpi/text.cpp: includes core/core.h"
           platform/src/gpi/text.cpp "#include <core/core.h>")
check_case(gpi_includes_core_spaced "gpi/gpi.h: includes core/core.h"
           platform/src/gpi/gpi.h "#pragma once\n  #  include \"core/core.h\"")
# One rung does not include the other folder of its rung, nor a folder above.
check_case(services_includes_backend "services/services.h: includes backend/backend.h"
           platform/src/services/services.h "#include \"backend/backend.h\"")
check_case(core_includes_controls "core/windows.cpp: includes controls/controls.h"
           platform/src/core/windows.cpp "#include \"controls/controls.h\"")
check_case(msgbox_includes_help "msgbox/messagebox.cpp: includes help/help.h"
           platform/src/msgbox/messagebox.cpp "#include \"help/help.h\"")
check_case(help_includes_filedlg "help/helpmanager.cpp: includes filedlg/filedlg.h"
           platform/src/help/helpmanager.cpp "#include \"filedlg/filedlg.h\"")
check_case(folder_without_rung "platform/src/extras/ has no rung"
           platform/src/extras/extra.cpp "#include \"base/base.h\"")
# Controls and standard windows draw through the painter, which alone draws with cairo.
check_case(control_draws_with_cairo "controls/button.cpp: draws with <cairo.h> instead of"
           platform/src/controls/button.cpp "#include <cairo.h>")
check_case(message_box_draws_with_pango "msgbox/messagebox.cpp: draws with <pango/pangocairo.h>"
           platform/src/msgbox/messagebox.cpp "#include <pango/pangocairo.h>")
check_case(painter_draws_with_cairo ""
           platform/src/controls/painter.cpp "#include <cairo.h>")
# The platform builds nothing of the program's and includes none of its headers.
check_case(platform_builds_common
           "platform/CMakeLists.txt: reaches outside the platform: .*common/boundedfile.cpp"
           platform/CMakeLists.txt "add_library(tamzelpm SHARED \${CMAKE_SOURCE_DIR}/common/boundedfile.cpp)")
check_case(platform_includes_common "help/helplibrary.cpp: includes \"boundedfile.h\" from outside"
           common/include/boundedfile.h "#pragma once"
           platform/src/help/helplibrary.cpp "#include \"boundedfile.h\"")
# No library includes the program's folder.
check_case(library_includes_frame_header
           "config/configure.cpp: includes \"programrc.h\" of the program's folder frame/"
           config/configure.cpp "#include \"programrc.h\"")
check_case(library_includes_frame_path "config/configure.cpp: includes \"../frame/programrc.h\""
           config/configure.cpp "#include \"../frame/programrc.h\"")
check_case(library_puts_frame_on_its_path "config/CMakeLists.txt: puts frame/ on the include path"
           config/CMakeLists.txt "target_include_directories(tamzelcf PRIVATE \${CMAKE_SOURCE_DIR}/frame)")

file(REMOVE_RECURSE ${WORK})
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the layer check:\n  ${text}")
endif()
