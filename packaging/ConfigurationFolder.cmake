# The system's configuration folder of an installation prefix, by GNUInstallDirs' rule for
# CMAKE_INSTALL_FULL_SYSCONFDIR: /etc for the prefixes / and /usr, /etc/opt/<prefix> for a prefix below /opt, else
# <prefix>/etc (an absolute sysconfdir as it is). The installed program finds the same folder from its own
# (qoredit::installationSettingsFile); the install runs this with the prefix it installs to.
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
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()
