/*
 * Saves a variable's earlier value, or its absence, and restores it on destruction, so overlapping
 * changes to one name must end in reverse order.
 */
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

// Sets or unsets an environment variable for the life of the object.
class EnvironmentChange {
 public:
  EnvironmentChange(const char* name, const char* value) : m_name(name) {
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  EnvironmentChange(const EnvironmentChange&) = delete;
  EnvironmentChange& operator=(const EnvironmentChange&) = delete;
  ~EnvironmentChange() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Not copied: the text must outlive the object.
  const char* m_name;
  std::optional<std::string> m_old;
};
