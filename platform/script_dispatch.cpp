/*
 * Scans the method table for an exact name; null if absent.
 */
#include "platform/script_dispatch.h"

const ScriptMethod* ScriptDispatchMap::Find(std::u16string_view name) const {
  for (const ScriptMethod& method : m_methods) {
    if (method.name == name) return &method;
  }
  return nullptr;
}
