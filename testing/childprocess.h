#pragma once

// Running part of a test in a forked child: for what must not touch the test process (a file-size
// limit, dropped privileges, a crash on purpose) and for permission tests, which CI runs as root.

#include <cstdint>
#include <functional>
#include <string>

namespace Testing {

// What the child's body returns is its exit code; whatever it puts into message reaches the parent
// (through a pipe, since the child may not be able to write a file).
using ChildBody = std::function<int(std::string &message)>;

// Exit codes the helpers give beside the body's own.
inline constexpr int childSetUpFailed = 97; // the child could not limit itself or drop its rights
inline constexpr int childThrew = 98;       // the body let an exception out
inline constexpr int childLostMessage = 96; // the message did not fit through the pipe

struct ChildOutcome
{
    int exitCode = -1; // -1 when no child could be started; 128 + the signal when it was killed
    std::string message;
};

// Runs body in a forked child and waits for it. setUp, when given, runs first in the child; false
// from it ends the child with childSetUpFailed.
ChildOutcome runInChild(const ChildBody &body, const std::function<bool()> &setUp = {});

// As runInChild, as the user nobody when the test runs as root (otherwise as the test's own user),
// so that a test of refused access means something under CI.
ChildOutcome runAsNobody(const ChildBody &body);

// As runInChild, with files that may not grow beyond limit bytes. SIGXFSZ keeps its default action
// (it ends the process), so a body that gets EFBIG shows that the program ignores the signal itself.
ChildOutcome runWithFileSizeLimit(std::uint64_t limit, const ChildBody &body);

// As runInChild, with an address space (RLIMIT_AS) limited to what the child holds as it starts and
// headroom bytes more: for what must fail for want of memory, however much the test process holds.
ChildOutcome runWithAddressSpaceHeadroom(std::uint64_t headroom, const ChildBody &body);

// Limits the address space (RLIMIT_AS) of process pid to its present size (VmSize) and headroom bytes
// more; false when that failed.
bool limitAddressSpaceToPresentAnd(int pid, std::uint64_t headroom);

// Whether a process still runs under such a limit: AddressSanitizer reserves terabytes of shadow
// memory, which no limit near a process's size leaves room for.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSpaceCanBeLimited = false;
#else
inline constexpr bool addressSpaceCanBeLimited = true;
#endif

// Becomes nobody (user and group, no supplementary groups) when running as root; true when that worked or was not
// needed. For a forked child only: there is no way back.
bool dropRootPrivileges();

// The user and group nobody.
inline constexpr unsigned nobodyId = 65534;

} // namespace Testing
