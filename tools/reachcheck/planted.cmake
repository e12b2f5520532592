# A routine that nothing calls must make the reach check fail and name it; called from an object
# outside the layer (a test's), or only through one constructor variant, it passes.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/layer/CMakeFiles/routines.dir ${SCRATCH}/tests/CMakeFiles/caller.dir)
file(WRITE ${SCRATCH}/allow.txt "")
file(WRITE ${SCRATCH}/layer/stray.o "")  # not a target's object: never read

# As a target's object of the build: <folder>/CMakeFiles/<name>.dir/<name>.o.
function(planted_object folder name source)
  set(dir ${SCRATCH}/${folder}/CMakeFiles/${name}.dir)
  file(WRITE ${dir}/${name}.cpp "${source}")
  execute_process(COMMAND ${CXX} -O0 -c ${name}.cpp -o ${name}.o WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot build the planted object ${name} (status ${rc})")
  endif()
endfunction()

function(planted_check result output)
  execute_process(COMMAND ${PYTHON} ${CHECK} ${SCRATCH} ${SCRATCH}/allow.txt layer
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

planted_object(layer routines "struct Series { Series(int n); int n; };
Series::Series(int k) : n(k) {}
static int Helper(int x) { return x + 1; }
int Used(int x) { return Helper(x); }
int CalledInside(int x) { return x * 2; }
int Outer(int x) { return CalledInside(x); }
int Forgotten(int x) { return x - 1; }
")
planted_object(tests caller "struct Series { Series(int n); int n; };
int Used(int);
int Outer(int);
int main() { Series s(3); return Used(s.n) + Outer(1); }
")
planted_check(rc out)
if(rc EQUAL 0 OR NOT out MATCHES "routines\\.o: Forgotten\\(int\\) is reached by nothing"
   OR NOT out MATCHES ", 1 reached by nothing")
  message(FATAL_ERROR "planted routine nothing calls not reported (status ${rc}):\n${out}")
endif()

file(WRITE ${SCRATCH}/allow.txt "Forgotten  # listed\n")
planted_check(rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a routine the allow-list names still failed:\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
