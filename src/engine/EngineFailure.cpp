#include "engine/EngineFailure.h"

#include <cerrno>
#include <cstring>

namespace veltrano::engine {

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// One of three errno mappings: a file here, so a missing one is 53 (file not found), and the disk's
// own states (read-only, full) get their own words.
Failure systemFailure(int err, const std::string& path, const std::string& action)
{
    const std::string subject = "The file " + quoted(path) + " " + action + ": ";
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return Failure(failure::FileNotFound, subject + "it does not exist.");
    case EACCES:
    case EPERM:
        return Failure(failure::PermissionDenied, subject + "permission denied.");
    case EROFS:
        return Failure(failure::PermissionDenied, subject + "the disk is read-only.");
    case ENOSPC:
    case EDQUOT:
        return Failure(failure::DiskFull, subject + "the disk is full.");
    case EFBIG:
        return Failure(failure::DiskFull, subject + "it would be larger than this system allows.");
    case EISDIR:
        return Failure(failure::PathFileAccessError, subject + "it is a folder.");
    default:
        return Failure(failure::PathFileAccessError, subject + std::strerror(err) + ".");
    }
}

}  // namespace veltrano::engine
