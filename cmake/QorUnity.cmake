# Unity build of the test command's builds (QOR_UNITY): the sources of a library or program are compiled a
# dozen at a time, each group one translation unit, so the headers they share are parsed and their templates
# instantiated once a group instead of once a source. That is most of a build's time on two cores.
#
# A source's group follows from a hash of its path alone, so a new source joins one group and leaves the others
# as they were (the groups of a target are renumbered only when its count of sources passes a multiple of
# QOR_UNITY_GROUP_SIZE). Two sources of one group share one translation unit: a name both define in an anonymous
# namespace or as static, or a macro one defines and the other uses, is an error of the compiler in the unity
# source (build/<preset>/<folder>/CMakeFiles/<target>.dir/Unity/unity_<group>_cxx.cxx). Sources that define one
# name at file scope are found before that (qor_unity_names) and compiled on their own; a source the compiler
# still refuses in its group is given a name of its own. Only the test command's presets group (ci, asan and the
# fuzzers' build); the default build compiles each source on its own.
option(QOR_UNITY "Compile the sources of each library and program in groups (unity build)" OFF)
set(QOR_UNITY_GROUP_SIZE 12 CACHE STRING "Sources per unity group (on average)")

# The names a source defines at file scope (column 0: constants, variables, functions, types, macros, aliases)
# and the enumerators of its file-scope enumerations (indented by two). Two sources of one target that define
# one such name are each compiled on their own, before any group could hold both: the conventional names of
# file-scope constants (kFile, kUnit, kCaption, ...), helpers and test tables of one name. A member's definition
# (Class::name) and a declaration alone are no definition of a name here. Reading too much only leaves a source
# alone; what the reading misses (a name defined in an indented block, say) the compiler refuses in the group.
function(qor_unity_names source out)
  file(STRINGS ${source} lines REGEX
       "^(#define |using |struct |class |enum |union |  [A-Za-z_][A-Za-z0-9_]*( = [^;]*,?|,)$|[A-Za-z_][^;]*[ *&][A-Za-z_][A-Za-z0-9_]* *[=({[])")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define ([A-Za-z_][A-Za-z0-9_]*)" OR line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) =")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(struct|class|enum class|enum|union) ([A-Za-z_][A-Za-z0-9_]*) *[^ ;]")
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_]*)( = [^;]*,?|,)$")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^(namespace|using|return|else|typedef|template|friend|class|struct|enum|union)[ {<]"
           AND NOT line MATCHES "\\);$"
           AND line MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,* &]*[ *&]([A-Za-z_][A-Za-z0-9_]*) *[=({[]")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# qor_unity(<target> <shared sources>): the target's C++ sources in groups by the hash of their paths.
function(qor_unity target shared)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(grouped)
  set(candidates)
  set(defined)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative MATCHES "^\\.\\." OR path IN_LIST shared)
      continue()
    endif()
    qor_unity_names(${path} names)
    set(names_${relative} ${names})
    list(APPEND defined ${names})
    list(APPEND candidates ${path})
  endforeach()
  # A name defined twice leaves every source that defines it alone.
  set(twice)
  list(SORT defined)
  set(previous "")
  foreach(name IN LISTS defined)
    if(name STREQUAL previous)
      list(APPEND twice ${name})
    endif()
    set(previous ${name})
  endforeach()
  foreach(path IN LISTS candidates)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    set(alone OFF)
    foreach(name IN LISTS names_${relative})
      if(name IN_LIST twice)
        set(alone ON)
        break()
      endif()
    endforeach()
    if(NOT alone)
      list(APPEND grouped ${path})
    endif()
  endforeach()
  list(LENGTH grouped count)
  if(count LESS 2)
    return()
  endif()
  math(EXPR groups "(${count} + ${QOR_UNITY_GROUP_SIZE} - 1) / ${QOR_UNITY_GROUP_SIZE}")
  foreach(path IN LISTS grouped)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(MD5 hash "${relative}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "g${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a grouped source for a header and warns of its anonymous-namespace types used in a test's class,
    # which in a source of its own are no fault (-Wsubobject-linkage).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# qor_unity_targets(<folder> <out>): every library and program made in the folder and below it.
function(qor_unity_targets folder out)
  set(found)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qor_unity_targets(${subfolder} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qor_unity_all(<folder>): groups the sources of every library and program of the folder and below it. A
# source two targets compile (a fuzzer's body in a test program, say) stays alone in both: its group is a
# property of the source, not of the target.
function(qor_unity_all folder)
  if(NOT QOR_UNITY)
    return()
  endif()
  qor_unity_targets(${folder} targets)
  set(seen)
  set(shared)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_folder} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST seen)
        list(APPEND shared ${path})
      else()
        list(APPEND seen ${path})
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS targets)
    qor_unity(${target} "${shared}")
  endforeach()
endfunction()
