#pragma once

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <memory>
#include <utility>

namespace veltrano::procedures {

// A counted object reference that may be empty (never set, or released). Using it while empty is
// failure 91, which the calling procedure reports and resumes after, never a crash.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(std::shared_ptr<T> object) : object_(std::move(object)) {}

    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    T& get() const
    {
        if (!object_)
            throw Failure(failure::ObjectNotSet, "");
        return *object_;
    }

    bool isEmpty() const { return !object_; }
    void release() { object_.reset(); }

private:
    std::shared_ptr<T> object_;
};

}  // namespace veltrano::procedures
