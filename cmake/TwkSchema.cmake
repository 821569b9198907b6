# Generates the database constants (DYN_/STA_/GAM_/INF_) of twk_database from the schema
# manifest with the schemagen tool, at build time, again whenever the manifest changes.
set(TWK_SCHEMA_MANIFEST ${PROJECT_SOURCE_DIR}/data/schema/schema.txt)
set(TWK_SCHEMA_OUT ${PROJECT_BINARY_DIR}/generated/database)
file(MAKE_DIRECTORY ${TWK_SCHEMA_OUT})
add_custom_command(
  OUTPUT ${TWK_SCHEMA_OUT}/dbs_constants.h ${TWK_SCHEMA_OUT}/dbs_constants.cpp
  COMMAND schemagen ${TWK_SCHEMA_MANIFEST} ${TWK_SCHEMA_OUT}/dbs_constants.h ${TWK_SCHEMA_OUT}/dbs_constants.cpp
  DEPENDS schemagen ${TWK_SCHEMA_MANIFEST}
  COMMENT "Generating database constants from data/schema/schema.txt"
  VERBATIM)
target_sources(twk_database PRIVATE ${TWK_SCHEMA_OUT}/dbs_constants.h ${TWK_SCHEMA_OUT}/dbs_constants.cpp)
if(TARGET database_tests)
  target_link_libraries(database_tests PRIVATE twk_schemagen)
  target_compile_definitions(database_tests PRIVATE TWK_SCHEMA_MANIFEST="${TWK_SCHEMA_MANIFEST}")
endif()
