# Build helpers shared by every folder of the engine.

# vx_library(name DEPS ...): one static library from every source file of the
# calling folder (sub-folders included); DEPS are the lower libraries it uses.
# A folder with no sources yet makes an interface library, so that the layers
# above can name it already. A "*_main.cpp" is a command-line tool's entry
# point, never part of the library.
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  vx_check_layer_deps(${name} ${ARG_DEPS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A layer links only the layers before it in VX_LAYERS: a DEPS entry at or
# above the library stops the configure, naming both.
function(vx_check_layer_deps name)
  list(FIND VX_LAYERS ${name} own)
  foreach(dep ${ARGN})
    list(FIND VX_LAYERS ${dep} at)
    if(own GREATER_EQUAL 0 AND at GREATER_EQUAL own)
      message(FATAL_ERROR "library ${name} links ${dep}, a layer at or above it in VX_LAYERS")
    endif()
  endforeach()
endfunction()

# vx_builder(name source DEPS ...): one offline builder, a command-line
# program over the libraries; no target may link it.
function(vx_builder name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VX_BUILDERS ${name})
endfunction()

# Once the whole tree is read: no target links a builder, and no target of a
# layer's folder (its library, or the shell's shared library) links a layer
# at or above that one, whichever call added the link.
function(vx_check_links)
  get_property(builders GLOBAL PROPERTY VX_BUILDERS)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    set(layer "")
    if(rel MATCHES "^src/([^/]+)")
      set(layer ${CMAKE_MATCH_1})
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(links ${t} LINK_LIBRARIES)
      endif()
      if(NOT links)
        continue()
      endif()
      foreach(dep ${links})
        if(dep IN_LIST builders)
          message(FATAL_ERROR "${t} links ${dep}, a builder: builders are programs, never linked")
        endif()
      endforeach()
      if(layer)
        list(FIND VX_LAYERS ${layer} own)
        foreach(dep ${links})
          list(FIND VX_LAYERS "${dep}" at)
          if(own GREATER_EQUAL 0 AND at GREATER_EQUAL own)
            message(FATAL_ERROR "${t} (src/${layer}) links ${dep}, a layer at or above ${layer} in VX_LAYERS")
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()
cmake_language(DEFER CALL vx_check_links)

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
