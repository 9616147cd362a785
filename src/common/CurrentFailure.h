#pragma once

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <exception>
#include <new>

namespace veltrano {

// The failure that the exception being handled stands for: a Failure as it is, running out of
// memory as failure 7, any other exception as failure 51 with its message. Call only from inside
// a catch block.
inline Failure failureOfCurrentException()
{
    try {
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return Failure(failure::OutOfMemory, "");
    } catch (const std::exception& exception) {
        return Failure(failure::InternalError, exception.what());
    } catch (...) {
        return Failure(failure::InternalError, "");
    }
}

}  // namespace veltrano
