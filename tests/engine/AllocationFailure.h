// Lets a test make the n-th following heap allocation of this thread's code fail with
// std::bad_alloc, and count the allocations still live, by replacing the global operator
// new and delete of the test program.
#pragma once

namespace allocation_failure {

// The allocation after `n` successful ones throws; every later one succeeds again.
void failAfter(long n);
void disarm();
// Whether the armed failure has happened.
bool failed();
// Allocations made through operator new and not yet freed.
long live();

// Runs `call` with the allocation after `n` successful ones failing, and disarms the failure
// however `call` ends. Returns whether that allocation was reached (and failed).
template <typename Call>
bool runFailingAfter(long n, Call&& call)
{
    struct Disarm {
        ~Disarm() { disarm(); }
    } disarmOnExit;
    failAfter(n);
    call();
    return failed();
}

} // namespace allocation_failure
