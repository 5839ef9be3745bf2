// The reasons of failed reads and writes, in words.
#include "emulator/file_problems.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

FileProblem readProblemOf(const std::string& path, FileRead result) {
    std::error_code error;
    switch (result) {
    case FileRead::missing: return FileProblem::missing;
    case FileRead::tooLarge: return FileProblem::tapeTooLarge;
    case FileRead::notRegularFile:
        return fs::is_directory(path, error) ? FileProblem::folder : FileProblem::notRegular;
    case FileRead::read:
    case FileRead::unreadable: break;
    }
    if (fs::is_directory(path, error)) return FileProblem::folder;
    if (access(path.c_str(), R_OK) != 0 && errno == EACCES) return FileProblem::permissionDenied;
    return FileProblem::unreadable;
}

FileProblem writeProblemOf(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return FileProblem::folder;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, error)) return FileProblem::folderMissing;
    if (access(folder.c_str(), W_OK) != 0 && errno == EACCES) return FileProblem::permissionDenied;
    if (fs::exists(path, error) && access(path.c_str(), W_OK) != 0 && errno == EACCES)
        return FileProblem::permissionDenied;
    return FileProblem::notWritten;
}

std::string fileProblemText(const std::string& path, FileProblem problem) {
    int row = textRow::fileProblemNotWritten;
    switch (problem) {
    case FileProblem::missing: row = textRow::fileProblemMissing; break;
    case FileProblem::folder: row = textRow::fileProblemFolder; break;
    case FileProblem::notRegular: row = textRow::fileProblemNotRegular; break;
    case FileProblem::tapeTooLarge: row = textRow::fileProblemTapeTooLarge; break;
    case FileProblem::permissionDenied: row = textRow::fileProblemPermission; break;
    case FileProblem::unreadable: row = textRow::fileProblemUnreadable; break;
    case FileProblem::folderMissing: row = textRow::fileProblemFolderMissing; break;
    case FileProblem::notWritten: break;
    }
    return path + (settings.language == 0 ? " : " : ": ") + uiText(row);
}
