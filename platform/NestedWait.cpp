/*
 * Counts live NestedWait objects, so running() holds until the last is destroyed.
 */
#include "NestedWait.h"

namespace {
int &Depth()
{
    static int depth = 0;
    return depth;
}
}

NestedWait::NestedWait()
{
    ++Depth();
}

NestedWait::~NestedWait()
{
    --Depth();
}

bool NestedWait::running()
{
    return Depth() > 0;
}
