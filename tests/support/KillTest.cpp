/*
 * Forks the work into a child process, kills it after a random delay, and reaps it.
 */
#include "KillTest.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

void KillDuring(const std::function<void()> &work, QRandomGenerator &random, int maxMicros)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    // If fork fails, nothing runs.
    if (child < 0)
        return;
    usleep(useconds_t(random.bounded(maxMicros)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}
