# velmar_deferred_library_set(<name> SYMBOLS <file> LIBRARIES <path>...
#                             [LABEL <text>] [GLOBAL])
#
# Makes the object library <name>: one function per symbol listed in <file>
# (one name a line, # starts a comment) that loads LIBRARIES (by the shared
# object names the linked files carry) on its first call and then jumps
# straight to the library's own function. An executable
# that links <name> with --as-needed no longer loads LIBRARIES at start
# (see platform/loader/DeferredLibraries.h). The functions are hidden, so
# the libraries' own calls between each other never come through them.
#
# Only for x86-64, where the jump and the resolver's saving of argument
# registers are written out below; elsewhere VELMAR_DEFERRED_LIBRARIES is off
# and the libraries are linked as usual.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(VELMAR_DEFERRED_LIBRARIES_DEFAULT ON)
else()
  set(VELMAR_DEFERRED_LIBRARIES_DEFAULT OFF)
endif()
option(VELMAR_DEFERRED_LIBRARIES "Load FFmpeg and GTK on demand in the application" ${VELMAR_DEFERRED_LIBRARIES_DEFAULT})
if(VELMAR_DEFERRED_LIBRARIES)
  enable_language(ASM)
endif()

# The name a shared library is loaded by at run time (its SONAME), which the
# file linked at build time (libx.so) carries.
function(velmar_soname_of var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library}
    OUTPUT_VARIABLE dump RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "no shared object name in ${library}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" soname)
  set(${var} ${soname} PARENT_SCOPE)
endfunction()

function(velmar_deferred_library_set name)
  cmake_parse_arguments(D "GLOBAL" "SYMBOLS;LABEL" "LIBRARIES" ${ARGN})
  set(sonames "")
  foreach(library IN LISTS D_LIBRARIES)
    velmar_soname_of(soname ${library})
    list(APPEND sonames ${soname})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${D_SYMBOLS})
  file(STRINGS ${D_SYMBOLS} lines)
  set(symbols "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${D_SYMBOLS}: not a function name: ${line}")
    endif()
    list(APPEND symbols ${line})
  endforeach()
  list(LENGTH symbols count)
  if(NOT D_LABEL)
    set(D_LABEL ${name})
  endif()
  if(D_GLOBAL)
    set(global true)
  else()
    set(global false)
  endif()

  set(prefix velmar_deferred_${name})
  set(asm "# Generated from ${D_SYMBOLS}: do not edit.\n")
  string(APPEND asm "    .section .note.GNU-stack,\"\",@progbits\n    .text\n")
  set(index 0)
  foreach(symbol IN LISTS symbols)
    math(EXPR offset "${index} * 8")
    string(APPEND asm
      "    .p2align 4\n    .globl ${symbol}\n    .hidden ${symbol}\n    .type ${symbol},@function\n"
      "${symbol}:\n    jmp *${prefix}_slots+${offset}(%rip)\n    .size ${symbol},.-${symbol}\n"
      "    .globl ${prefix}_resolve_${index}\n    .hidden ${prefix}_resolve_${index}\n"
      "${prefix}_resolve_${index}:\n    pushq \$${index}\n    jmp ${prefix}_common\n")
    math(EXPR index "${index} + 1")
  endforeach()
  # The caller's argument registers, %rax (a variadic call's vector count)
  # included, are kept across the resolver; the stack holds the symbol's
  # index above them and is 16-byte aligned at the call.
  string(APPEND asm
    "    .p2align 4\n${prefix}_common:\n"
    "    pushq %rdi\n    pushq %rsi\n    pushq %rdx\n    pushq %rcx\n    pushq %r8\n    pushq %r9\n    pushq %rax\n"
    "    subq \$136, %rsp\n")
  foreach(i RANGE 7)
    math(EXPR at "${i} * 16")
    string(APPEND asm "    movdqu %xmm${i}, ${at}(%rsp)\n")
  endforeach()
  string(APPEND asm
    "    leaq ${prefix}_set(%rip), %rdi\n    movq 192(%rsp), %rsi\n"
    "    call velmar_deferred_resolve@PLT\n    movq %rax, %r11\n")
  foreach(i RANGE 7)
    math(EXPR at "${i} * 16")
    string(APPEND asm "    movdqu ${at}(%rsp), %xmm${i}\n")
  endforeach()
  string(APPEND asm
    "    addq \$136, %rsp\n"
    "    popq %rax\n    popq %r9\n    popq %r8\n    popq %rcx\n    popq %rdx\n    popq %rsi\n    popq %rdi\n"
    "    addq \$8, %rsp\n    jmp *%r11\n")

  set(cpp "// Generated from ${D_SYMBOLS}: do not edit.\n#include \"DeferredLibraries.h\"\n\nextern \"C\" {\n")
  set(i 0)
  foreach(symbol IN LISTS symbols)
    string(APPEND cpp "void ${prefix}_resolve_${i}();\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND cpp "void* ${prefix}_slots[] = {\n")
  set(i 0)
  foreach(symbol IN LISTS symbols)
    string(APPEND cpp "    reinterpret_cast<void*>(&${prefix}_resolve_${i}),\n")
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND cpp "};\n}\n\nnamespace {\nconst char* const sonames[] = {\n")
  foreach(soname IN LISTS sonames)
    string(APPEND cpp "    \"${soname}\",\n")
  endforeach()
  string(APPEND cpp "};\nconst char* const symbols[] = {\n")
  foreach(symbol IN LISTS symbols)
    string(APPEND cpp "    \"${symbol}\",\n")
  endforeach()
  list(LENGTH sonames soname_count)
  string(APPEND cpp "};\n}  // namespace\n\n"
    "extern \"C\" {\nvelmar_deferred::LibrarySet ${prefix}_set{\n"
    "    \"${D_LABEL}\", sonames, ${soname_count}, symbols, ${prefix}_slots, ${count}, ${global}};\n}\n\n"
    "namespace {\n[[maybe_unused]] const bool registered = (velmar_deferred::registerSet(${prefix}_set), true);\n}  // namespace\n")

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  # Written through a copy that changes only when the text does, so a
  # configure run doesn't rebuild them.
  file(WRITE ${out}.S.new "${asm}")
  file(WRITE ${out}.cpp.new "${cpp}")
  configure_file(${out}.S.new ${out}.S COPYONLY)
  configure_file(${out}.cpp.new ${out}.cpp COPYONLY)
  add_library(${name} OBJECT ${out}.S ${out}.cpp)
  target_link_libraries(${name} PUBLIC platform ${CMAKE_DL_LIBS})
endfunction()
