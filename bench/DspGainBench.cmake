add_executable(dsp_gain_bench "${CMAKE_CURRENT_LIST_DIR}/DspGainBench.cpp")
target_link_libraries(dsp_gain_bench PRIVATE qm::dsp benchmark::benchmark)
lumenfold_warnings(dsp_gain_bench)
