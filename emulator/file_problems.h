// Why a file the user named could not be opened or written, said in words of the current
// language after the file's path ("big.k7: larger than the 16 MiB a tape can hold", "is a
// folder", "permission denied"), for the boxes and the runner's messages.
#pragma once
#include "emulator/regular_file.h"
#include <string>

enum class FileProblem {
    missing,
    folder,
    notRegular,
    tapeTooLarge,
    permissionDenied,
    unreadable,
    folderMissing,
    notWritten
};

// What made a read of `path` end with `result` (not FileRead::read): a folder and a file the
// program may not read are told apart from the other cases.
FileProblem readProblemOf(const std::string& path, FileRead result);
// What made a write to `path` fail, from what the file system shows now.
FileProblem writeProblemOf(const std::string& path);
// "PATH: REASON" (French: "PATH : RAISON").
std::string fileProblemText(const std::string& path, FileProblem problem);
