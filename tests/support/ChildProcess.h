#pragma once
// Running part of a test in a forked child: two processes at once against the same file, or an unprivileged
// user where the test runs as root and root's rights would hide a refusal.

#include <functional>

namespace vw::test {

// Runs `body` in a forked child and returns its result (0..255), or -1 when the child did not end normally.
// The child never returns into the test framework: an escaping exception gives 255.
int RunInChild(const std::function<int()>& body);

// Starts `body` in a forked child and returns at once; WaitForChild collects its result as RunInChild does.
int StartChild(const std::function<int()>& body);
int WaitForChild(int child);

// As RunInChild, but the child first drops to the unprivileged user 65534 (nobody) when it runs as root.
int RunAsUnprivilegedChild(const std::function<int()>& body);

} // namespace vw::test
