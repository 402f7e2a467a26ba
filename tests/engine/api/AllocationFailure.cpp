// The allocation-failure switch of the state tests, linked into this test program too.
#include "tests/engine/state/AllocationFailure.cpp"
