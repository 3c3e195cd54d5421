# The ready data folder: the term table and its index built from
# data/terms.tsv, the six help sheets in code page 437 with CR LF line ends,
# and Z0.XAN.  `make run` starts the program inside it; cmake/install.cmake
# installs it.
if(NOT TARGET vocadb OR NOT EXISTS ${CMAKE_SOURCE_DIR}/data/terms.tsv)
  return()
endif()

set(VOCA_DATA_DIR ${CMAKE_BINARY_DIR}/voca-data)
set(VOCA_DATA_FILES)

foreach(n 1 2 3 4 5 6)
  set(source ${CMAKE_SOURCE_DIR}/data/sheets/voca${n}.txt)
  if(EXISTS ${source})
    add_custom_command(
      OUTPUT ${VOCA_DATA_DIR}/Voca${n}.xan
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VOCA_DATA_DIR}
      COMMAND vocadb sheet ${source} ${VOCA_DATA_DIR}/Voca${n}.xan
      DEPENDS vocadb ${source}
      COMMENT "Converting help sheet ${n}"
      VERBATIM)
    list(APPEND VOCA_DATA_FILES ${VOCA_DATA_DIR}/Voca${n}.xan)
  endif()
endforeach()

if(EXISTS ${CMAKE_SOURCE_DIR}/data/Z0.XAN)
  add_custom_command(
    OUTPUT ${VOCA_DATA_DIR}/Z0.XAN
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOCA_DATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/Z0.XAN ${VOCA_DATA_DIR}/Z0.XAN
    DEPENDS ${CMAKE_SOURCE_DIR}/data/Z0.XAN
    VERBATIM)
  list(APPEND VOCA_DATA_FILES ${VOCA_DATA_DIR}/Z0.XAN)
endif()

# The table last: `vocadb build` copies into its folder the help sheets and
# Z0.XAN that it lacks, from whatever dictionary the builder has, so they
# are made before it.
set(VOCA_COMPANION_FILES ${VOCA_DATA_FILES})
add_custom_command(
  OUTPUT ${VOCA_DATA_DIR}/VOCA.DBF ${VOCA_DATA_DIR}/XAN_TER.NTX
  COMMAND vocadb build ${CMAKE_SOURCE_DIR}/data/terms.tsv ${VOCA_DATA_DIR}
  DEPENDS vocadb ${CMAKE_SOURCE_DIR}/data/terms.tsv ${VOCA_COMPANION_FILES}
  COMMENT "Building the term table and its index"
  VERBATIM)
list(PREPEND VOCA_DATA_FILES ${VOCA_DATA_DIR}/VOCA.DBF ${VOCA_DATA_DIR}/XAN_TER.NTX)

add_custom_target(voca_data ALL DEPENDS ${VOCA_DATA_FILES})

# The shipped dictionary must meet every width, code and style rule.
if(BUILD_TESTING)
  add_test(NAME vocadb.check_terms
    COMMAND vocadb check --estricto ${CMAKE_SOURCE_DIR}/data/terms.tsv)
  set_tests_properties(vocadb.check_terms PROPERTIES LABELS unit TIMEOUT ${VOCA_UNIT_TIMEOUT})
endif()
