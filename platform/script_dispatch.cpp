/*
 * Searches in the order of adding, so the first of equal names wins.
 */
#include "platform/script_dispatch.h"

const ScriptMethod* ScriptDispatchMap::Find(std::u16string_view name) const {
  for (const ScriptMethod& method : methods_) {
    if (method.name == name) return &method;
  }
  return nullptr;
}
