# Runs a benchmark program with its output going to a pipe and fails when the output holds
# terminal colour codes: those belong on a terminal only.
execute_process(COMMAND ${BENCH} --benchmark_filter=${FILTER} --benchmark_min_time=0.01
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} failed (${rc}):\n${out}\n${err}")
endif()
string(ASCII 27 escape)
string(FIND "${out}" "${escape}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "colour codes in piped output:\n${out}")
endif()
if(NOT out MATCHES "${FILTER}")
  message(FATAL_ERROR "no result row in the output:\n${out}")
endif()
