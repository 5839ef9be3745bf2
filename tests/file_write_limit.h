// Makes every write to a file fail past a given size while the object lives, as a full disk
// would, even for root: the process's file size limit is lowered and the signal that its
// breach raises is ignored, so the write returns an error instead. Both come back at the end.
#pragma once
#include <csignal>
#include <sys/resource.h>

class FileWriteLimit {
  public:
    explicit FileWriteLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileWriteLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileWriteLimit(const FileWriteLimit&) = delete;
    FileWriteLimit& operator=(const FileWriteLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};
