cmake_minimum_required(VERSION 3.20)

# Checks that libtamzelpm (LIBRARY) defines exactly the functions that the public headers
# (HEADERS, a folder) declare with PMAPI: none of them hidden, nothing else exported.
file(GLOB headers ${HEADERS}/*.h)
set(EXPECTED "")
foreach(header ${headers})
  file(STRINGS ${header} declarations REGEX "^PMAPI ")
  foreach(line ${declarations})
    string(REGEX REPLACE "^PMAPI [^(]*[ *]([A-Za-z_0-9]+)\\(.*$" "\\1" name "${line}")
    list(APPEND EXPECTED ${name})
  endforeach()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake)
