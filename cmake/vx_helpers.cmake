# Build helpers shared by every folder of the engine.

# vx_library(name DEPS ...): one static library from every source file of the
# calling folder (sub-folders included); DEPS are the lower libraries it uses.
# A "*_main.cpp" is a command-line tool's entry point, never part of the library.
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vx_tests(lib): one GoogleTest executable per *_test.cpp file of the calling
# folder and its sub-folders, named after the file, linked with the library
# under test.
function(vx_tests lib)
  if(NOT TARGET ${lib})
    return()
  endif()
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    add_executable(${name} ${t})
    target_link_libraries(${name} PRIVATE ${lib} GTest::gtest GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "VX_TEST_TMP=${CMAKE_BINARY_DIR}/test_tmp")
  endforeach()
endfunction()

# vx_benchmarks(lib): one Google Benchmark executable per *_bench.cpp file.
function(vx_benchmarks lib)
  find_package(benchmark REQUIRED)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(b ${benches})
    get_filename_component(name ${b} NAME_WE)
    add_executable(${name} ${b})
    target_link_libraries(${name} PRIVATE ${lib} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  endforeach()
endfunction()

# vx_python_with(module package out): the first of the found interpreter and the
# system's /usr/bin/python3 that imports module (Debian's python3-* packages
# may live only in the system's interpreter); a fatal error naming the
# package to install when neither does.
function(vx_python_with module package out)
  foreach(py ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${py} -c "import ${module}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      set(${out} ${py} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no Python with the ${module} module: run scripts/setup.sh (${package})")
endfunction()
