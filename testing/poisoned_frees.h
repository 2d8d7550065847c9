#pragma once

// Makes a use after free visible. While a PoisonedFrees lives, every block the
// program deletes is filled with 0xDD and held back from reuse, so code that
// reads a deleted object reads the pattern: a virtual call through it is an
// access violation, not a call into whatever the heap put there next. An
// access violation in the scope ends the program with exit code 3, even in a
// window procedure, where Windows would swallow it. The held blocks are freed
// when the scope ends.
//
// A test program that uses it lists testing/poisoned_frees.cpp among its
// sources: that file replaces the global operator delete.
class PoisonedFrees
{
public:
    PoisonedFrees();
    ~PoisonedFrees();
    PoisonedFrees(const PoisonedFrees&) = delete;
    PoisonedFrees& operator=(const PoisonedFrees&) = delete;
};
