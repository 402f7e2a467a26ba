// The allocation-failure switch of the engine tests, linked into this test program.
#include "tests/engine/AllocationFailure.cpp"
