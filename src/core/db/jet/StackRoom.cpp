#include "core/db/jet/StackRoom.h"

#include "core/Errors.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace qw::db::jet {
namespace {

// The room kept free below the deepest level. One level of nesting (a parenthesis, a function
// call, a subquery: some sixteen calls of the parser, or a few of the passes over its tree)
// takes at most, measured on Linux x86-64 with GCC 12 as the stack a statement 450 levels deep
// takes less what one 100 levels deep takes, over the 350 levels between:
//     RelWithDebInfo (-O2 -g)                                 1.3 KB
//     Debug (-O0)                                             2.4 KB
//     Debug with -fsanitize=address,undefined                 3.4 KB
//     RelWithDebInfo with -fsanitize=address,undefined       14.9 KB
// So 1,000 levels may need 15 MB: more than the main thread's 8 MB, let alone a worker thread's
// stack (a std::thread or QThread gets the stack limit, 8 MB, or 2 MB under glibc when there is
// no limit; 1 MB on Windows). The room is checked as a statement goes deeper instead; what is
// kept holds the deepest level measured seventeen times over, with the raising of the error that
// refuses the statement. A thread that reads statements needs a stack well above it: every
// thread of the program has 2 MB or more.
constexpr std::size_t reserve = 256 * 1024;

// Stands for a stack whose bottom cannot be told.
constexpr std::uintptr_t unknownBottom = 1;

// The lowest address of the calling thread's stack; unknownBottom when it cannot be told.
std::uintptr_t stackBottom()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return unknownBottom;
    void *address = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0 && address;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<std::uintptr_t>(address) : unknownBottom;
}

} // namespace

std::size_t stackRoom()
{
    // Asked at every level of every statement: the bottom is looked up once per thread.
    thread_local std::uintptr_t bottom = 0;
    if (bottom == 0)
        bottom = stackBottom();
    if (bottom == unknownBottom)
        return std::numeric_limits<std::size_t>::max();
    // The frame's own address, also where a sanitizer keeps local variables elsewhere.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here > bottom ? here - bottom : 0;
}

bool roomForAnotherLevel()
{
    return stackRoom() >= reserve;
}

void requireRoomForAnotherLevel()
{
    if (!roomForAnotherLevel())
        throw DatabaseError(
            QStringLiteral("The statement is nested more deeply than there is room for."));
}

} // namespace qw::db::jet
