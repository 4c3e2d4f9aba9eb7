add_executable(resampler_bench "${CMAKE_CURRENT_LIST_DIR}/ResamplerBench.cpp")
target_link_libraries(resampler_bench PRIVATE platform::r8b benchmark::benchmark)
lumenfold_warnings(resampler_bench)
