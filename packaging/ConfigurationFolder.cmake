# The system's configuration folder of an installation prefix, by GNUInstallDirs' rule for
# CMAKE_INSTALL_FULL_SYSCONFDIR: /etc for the prefixes / and /usr, /etc/opt/<prefix> for a prefix below /opt, else
# <prefix>/etc (an absolute sysconfdir as it is). The install runs this with the prefix it installs to, and names the
# file it puts there in the installation's mark (qor_marked_defaults), where the program finds it. The folder has one
# slash between its names and none at its end, and is empty for the root folder, so that "${folder}/qoredit" names
# one slash too.
function(qor_configuration_folder prefix sysconfdir out)
  string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
  if(IS_ABSOLUTE "${sysconfdir}")
    set(folder "${sysconfdir}")
  elseif(prefix STREQUAL "/" OR prefix STREQUAL "/usr")
    set(folder "/${sysconfdir}")
  elseif(prefix MATCHES "^/opt/" AND NOT prefix MATCHES "^/opt/homebrew/")
    set(folder "/${sysconfdir}${prefix}")
  else()
    set(folder "${prefix}/${sysconfdir}")
  endif()
  string(REGEX REPLACE "/+" "/" folder "${folder}")
  string(REGEX REPLACE "/$" "" folder "${folder}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The line of the installation's mark that names the defaults' file (qoredit::markedSettingsFile): relative to the
# program's folder <prefix>/<program_dir> where the file lies in the prefix, so that it moves with the installation,
# else as it is (/etc/qoredit/..., /etc/opt/<prefix>/...), where the installation finds it wherever it is moved.
function(qor_marked_defaults prefix program_dir file out)
  string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
  cmake_path(IS_PREFIX prefix "${file}" NORMALIZE inside)
  if(inside AND NOT prefix STREQUAL "/")
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${prefix}/${program_dir}")
  endif()
  set(${out} "defaults=${file}" PARENT_SCOPE)
endfunction()
