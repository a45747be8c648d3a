#pragma once

#include <QRandomGenerator>
#include <functional>

// Runs `work` in a child process (which must open the portfolio on its own connection, as
// another program would) and kills it with SIGKILL at a random moment within `maxMicros` of
// its start; returns once the child is gone. The child never returns from `work` normally:
// it ends by the kill, or exits when `work` returns.
void KillDuring(const std::function<void()> &work, QRandomGenerator &random, int maxMicros);
