cmake_minimum_required(VERSION 3.20)

# Checks that a library (LIBRARY) defines exactly the dynamic symbols named in EXPECTED (a
# ;-list): nothing else exported, none of them missing.
execute_process(COMMAND nm -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${output}")
list(REMOVE_ITEM symbols "")
set(expected ${EXPECTED})
set(extra ${symbols})
set(missing ${expected})
if(expected)
  list(REMOVE_ITEM extra ${expected})
endif()
if(symbols)
  list(REMOVE_ITEM missing ${symbols})
endif()
if(extra OR missing)
  message(FATAL_ERROR "${LIBRARY} exports what it should not:\n  ${extra}\n"
                      "and misses:\n  ${missing}")
endif()
