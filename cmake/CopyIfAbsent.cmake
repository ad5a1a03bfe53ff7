# cmake -DFROM=<file> -DTO=<file> -P CopyIfAbsent.cmake: lays down a starting file once and never
# again, so a rebuild keeps the settings the farmer has made since.
if(NOT EXISTS "${TO}")
  configure_file("${FROM}" "${TO}" COPYONLY)
endif()
