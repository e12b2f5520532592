# A database file that includes a shell header, and a shell room that includes a room above it,
# must each make the layer check fail and name the line; a file of the shell outside its rooms
# too. The same tree with every include pointing down must pass.
string(REPLACE "," ";" layers "${LAYERS}")
list(FIND layers "--rooms" at)
if(at LESS 0)
  message(FATAL_ERROR "no shell rooms given: ${LAYERS}")
endif()
math(EXPR first "${at} + 2")
list(SUBLIST layers ${first} -1 rooms)
list(GET rooms 0 lowest)
list(GET rooms -1 highest)

function(expect_fault file text pattern)
  file(REMOVE_RECURSE ${SCRATCH})
  file(WRITE ${SCRATCH}/database/good.cpp "#include \"platform/types.h\"\n")
  file(WRITE ${SCRATCH}/shell/${highest}/top.h "#include \"shell/${lowest}/low.h\"\n#include \"database/good.h\"\n")
  file(WRITE ${SCRATCH}/${file} "${text}")
  execute_process(COMMAND ${CHECK} ${SCRATCH} ${layers} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc EQUAL 0 OR NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "planted ${file} not reported as ${pattern} (status ${rc}):\n${out}")
  endif()
endfunction()

expect_fault(database/bad.cpp "#include \"platform/types.h\"\n  #  include \"shell/${highest}/mainloop.h\"\n"
             "database/bad.cpp:2: database includes the higher layer shell")
expect_fault(shell/${lowest}/low.cpp "#include \"shell/${lowest}/low.h\"\n#include \"shell/${highest}/top.h\"\n"
             "shell/${lowest}/low.cpp:2: ${lowest} includes the higher room ${highest}")
expect_fault(shell/loose.cpp "#include \"platform/types.h\"\n" "shell/loose.cpp: lies in no room of shell")
expect_fault(shell/${lowest}/low.cpp "#include \"shell/loose.h\"\n"
             "shell/${lowest}/low.cpp:1: ${lowest} includes shell/loose.h, which lies in no room")

file(WRITE ${SCRATCH}/shell/${lowest}/low.cpp "#include \"shell/${lowest}/low.h\"\n#include \"platform/types.h\"\n")
execute_process(COMMAND ${CHECK} ${SCRATCH} ${layers} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree with only downward includes failed:\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
