# One static library per unit, from every source file in its folders; a unit
# with no sources yet is an interface library so dependants still link.
function(velmar_add_unit name)
  cmake_parse_arguments(U "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS U_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${U_DIRS})
    target_link_libraries(${name} PUBLIC ${U_DEPS} PRIVATE ${U_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${U_DIRS})
    target_link_libraries(${name} INTERFACE ${U_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder; every test runs as its own CTest
# test so ctest -j spreads them over the cores. COST puts a suite's tests at
# the front of the queue (ctest starts costly tests first), so the long
# whole-application tests don't trail at the end of a run on a fresh clone.
# A suite not named in VELMAR_TEST_SUITES (when that is set) is not built.
# With VELMAR_THREADS_TESTS_ONLY a suite keeps only the test files that hold
# a concurrency suite (named "...Threads") and its support sources, and is
# not built when none does: the thread-checker build compiles no more.
function(velmar_add_test_suite name dir)
  cmake_parse_arguments(T "" "COST" "DEPS" ${ARGN})
  if(VELMAR_TEST_SUITES AND NOT name IN_LIST VELMAR_TEST_SUITES)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(VELMAR_THREADS_TESTS_ONLY)
    set(kept "")
    set(has_threads_tests FALSE)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "Test\\.cpp$")
        list(APPEND kept ${source})
        continue()
      endif()
      file(STRINGS ${source} threads_suites REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]*Threads,")
      if(threads_suites)
        list(APPEND kept ${source})
        set(has_threads_tests TRUE)
      endif()
    endforeach()
    if(NOT has_threads_tests)
      return()
    endif()
    set(sources ${kept})
  endif()
  if(NOT sources)
    return()
  endif()
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # A parameterised case keeps the name its suite gives it: the printed value
  # (often a pointer's bytes, new at each build) would make ctest's names,
  # and so the test times it keeps to start the longest tests first, change
  # with every build; a name with spaces does not even read back from them.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS ${name} COST ${T_COST})
endfunction()
