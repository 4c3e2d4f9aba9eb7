add_executable(dsp_delay_bench "${CMAKE_CURRENT_LIST_DIR}/DspDelayBench.cpp")
target_link_libraries(dsp_delay_bench PRIVATE qm::dsp benchmark::benchmark)
lumenfold_warnings(dsp_delay_bench)
