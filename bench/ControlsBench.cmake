add_executable(controls_bench "${CMAKE_CURRENT_LIST_DIR}/ControlsBench.cpp")
target_link_libraries(controls_bench PRIVATE qm::control qm::design platform::igraphics
    platform::iplug benchmark::benchmark)
target_compile_definitions(controls_bench PRIVATE
    LUMENFOLD_BENCH_RESOURCES="${LUMENFOLD_RESOURCES_DIR}")
lumenfold_warnings(controls_bench)
if(TARGET lumenfold_resources)
    add_dependencies(controls_bench lumenfold_resources)
endif()
