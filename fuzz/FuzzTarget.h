#pragma once
// The entry point each fuzz target defines, called with every input by libFuzzer or, in
// the suite, by FuzzDriver.cpp.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
