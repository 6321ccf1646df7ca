#pragma once

/** Counts the allocations made through operator new on this thread while it exists.

    The test program replaces the global operator new and delete for this; memory
    taken with malloc directly is not seen.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    int count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
