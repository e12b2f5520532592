# A lower library calling a routine that only the library above it defines must make the link
# check fail and name both; the same pair with that routine moved down must pass. A call to a
# routine outside the libraries read (the runtime's) is never counted.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

function(planted_archive name source)
  file(WRITE ${SCRATCH}/${name}.cpp "${source}")
  file(REMOVE ${SCRATCH}/lib${name}.a)
  execute_process(COMMAND ${CXX} -c ${name}.cpp -o ${name}.o WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    execute_process(COMMAND ${AR} qc lib${name}.a ${name}.o WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot build the planted library ${name} (status ${rc})")
  endif()
endfunction()

function(planted_check result output)
  execute_process(COMMAND sh ${CHECK} ${NM} ${SCRATCH}/liblow.a ${SCRATCH}/libhigh.a
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

planted_archive(low "int RaiseChart(int);
int OutsideTheLibraries(int);
int Redraw(int w) { return RaiseChart(w) + OutsideTheLibraries(w); }
")
planted_archive(high "int Redraw(int);
int RaiseChart(int w) { return w; }
int Menu() { return Redraw(2); }
")
planted_check(rc out)
if(rc EQUAL 0 OR NOT out MATCHES "liblow\\.a\\[low\\.o\\] needs RaiseChart\\(int\\), defined only in libhigh\\.a\\[high\\.o\\]"
   OR NOT out MATCHES ", 1 to a library above")
  message(FATAL_ERROR "planted upward call not reported (status ${rc}):\n${out}")
endif()

planted_archive(low "int OutsideTheLibraries(int);
int RaiseChart(int w) { return w; }
int Redraw(int w) { return RaiseChart(w) + OutsideTheLibraries(w); }
")
planted_archive(high "int Redraw(int);
int Menu() { return Redraw(2); }
")
planted_check(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "libraries calling only downward failed:\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
