#pragma once

#include <stdexcept>
#include <string>

namespace veltrano {

// A failure as the error report shows it: a number and a description a user can act on.
// Every component throws this (or a subclass); an empty description means "use the standard
// text for the number".
class Failure : public std::runtime_error {
public:
    Failure(int number, const std::string& description)
        : std::runtime_error(description), number_(number)
    {
    }

    int number() const noexcept { return number_; }
    std::string description() const { return what(); }

private:
    int number_;
};

}  // namespace veltrano
