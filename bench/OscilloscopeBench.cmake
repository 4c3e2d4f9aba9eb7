add_executable(oscilloscope_bench "${CMAKE_CURRENT_LIST_DIR}/OscilloscopeBench.cpp")
target_link_libraries(oscilloscope_bench PRIVATE qm::control qm::design platform::igraphics
    benchmark::benchmark)
target_compile_definitions(oscilloscope_bench PRIVATE
    LUMENFOLD_BENCH_RESOURCES="${LUMENFOLD_RESOURCES_DIR}")
if(TARGET lumenfold_resources)
    add_dependencies(oscilloscope_bench lumenfold_resources)
endif()
lumenfold_warnings(oscilloscope_bench)
