# The icon drawer links Qt's painting only: the application's library takes
# the images it writes as resources, so it cannot be built on that library.
set_property(TARGET make_icons PROPERTY LINK_LIBRARIES Qt6::Gui tvue_warnings)
target_include_directories(make_icons PRIVATE ${PROJECT_SOURCE_DIR})
