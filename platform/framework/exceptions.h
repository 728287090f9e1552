// The framework's exceptions. Nothing in the program catches them: they
// end the run, as a failure the program cannot recover from should.
#pragma once

#include <stdexcept>

// A system resource (a window class, a window) could not be made.
class CResourceException : public std::runtime_error {
 public:
  CResourceException() : std::runtime_error("resource failure") {}
};

[[noreturn]] void AfxThrowResourceException();
