// Running a piece of a test in a child process that holds no privilege: as root the child
// becomes user nobody, without the right to override file permissions, so that a folder
// without write permission really refuses new files. Files the child must write are given to
// that user first.
#pragma once
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t otherUser = 65534; // "nobody"
constexpr gid_t otherGroup = 65534;

// Runs `body` in such a child; its exit status, 0 when `body` gave 0.
inline int exitStatusWithoutPrivilege(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(otherGroup, otherGroup, otherGroup) != 0 ||
             setresuid(otherUser, otherUser, otherUser) != 0))
            _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes `path` belong to the user that exitStatusWithoutPrivilege runs as.
inline void giveToUnprivilegedUser(const std::string& path) {
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), otherUser, otherGroup), 0) << path;
    }
}
